// Document files: every record and font survives a save and an open; damaged or truncated
// files are refused, naming the line, and leave the open documents as they were.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/host/document_commands.h"
#include "platform/host/mus_file.h"
#include "platform/host/score_builder.h"
#include "platform/win/win.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::DataCase;
// Case file whose "DamagedFiles" section feeds DamagedFileTest; each case gives a "text" to parse
// and the exact "message" it must be refused with.
constexpr const char* kCases = "platform/mus_file.cases";

using host::Bytes;
using host::RecordKey;
using hostapi::MakeTag;

/// A document with records of every family, odd keys and bytes that need escapes.
std::unique_ptr<host::Document> EveryKindOfRecord() {
    host::ScoreBuilder builder("every kind");
    // Fonts at numbers 0 and 7, one with a non-ASCII name, and a staff name holding a quote and
    // ending in a backslash, so the writer's escaping of text is exercised.
    builder.Font(0, "Maestro").Font(7, "Bärenschrift").Staff("Flöte \"solo\"", "Fl.\\").Measures(3);
    host::Document& document = builder.Current();
    host::RecordStore& records = document.Records();
    records.Save(RecordKey::Detail(MakeTag("SDNG"), 0, 1, 0), Bytes(30, 0x5A));
    // An entry number of 70000 does not fit 16 bits, and the next line's -5 is negative; both must
    // come back as the same keys.
    records.Save(RecordKey::EntryDetail(MakeTag("edED"), 70000, 2), {1, 2, 3});
    records.Save(RecordKey::EntryDetail(MakeTag("edED"), -5, 0), {0xFF});
    records.Save(RecordKey::Global(MakeTag("pfLA"), 3), {4, 0, 0, 0});
    records.Save(RecordKey::Other(MakeTag("ot12"), -2, 0), Bytes(12, 0));
    records.Save(RecordKey::Other(MakeTag("zz\x01Q"), 4, 1), {});  // unknown tag, empty record
    // Each of the 24 bytes has its high bit set, so the record is not plain ASCII.
    records.Save(RecordKey::Other(MakeTag("O\x02SS"), 1, 0), Bytes(24, 0x80));
    records.Save(RecordKey::Other(MakeTag("txve"), 1, 0), {'a', 0, 'b', 0});  // a zero inside: hex
    records.Save(RecordKey::Other(MakeTag("txch"), 1, 0), {'\t', 'x', 0});    // a control character
    records.Save(RecordKey::Other(MakeTag("txse"), 1, 0), {'x', 'y'});        // no terminator
    // The records saved through Current() belong to the document that Build hands over.
    return builder.Build();
}

// DesktopTest supplies TempFolder(), where each test writes its files.
class MusFileTest : public testsupport::DesktopTest {};

TEST_F(MusFileTest, SaveAndOpenKeepEveryRecord) {
    const auto original = EveryKindOfRecord();
    const auto path = TempFolder() / "every.MUS";
    host::WriteMusFile(*original, path);
    const auto read = host::ReadMusFile(path);
    EXPECT_TRUE(read->SameContent(*original));
    // The loop below only looks up the original's keys; equal counts rule out extra records in the
    // read document.
    EXPECT_EQ(read->Records().Count(), original->Records().Count());
    for (const auto& [key, bytes] : original->Records().Records()) {
        // Names the record in any failure inside this iteration.
        SCOPED_TRACE(key.Description());
        const Bytes* back = read->Records().Find(key);
        // ASSERT, not EXPECT, so a missing record ends the test before back is dereferenced.
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(*back, bytes);
    }
    EXPECT_EQ(read->Fonts(), original->Fonts());
    // The name comes from the file's stem, "every", not from the builder's "every kind".
    EXPECT_EQ(read->Name(), "every");
    EXPECT_EQ(read->Path(), path);
    // Writing again gives the same text: a file diffs only where the document changed.
    EXPECT_EQ(host::MusText(*read), host::MusText(*original));
    // No "every.MUS.tmp" is left once the write has succeeded; the failed-save test below checks
    // the same when writing fails.
    EXPECT_FALSE(std::filesystem::exists(TempFolder() / "every.MUS.tmp"));
}

TEST_F(MusFileTest, TheTextHasOneSortedLineARecord) {
    host::Document document("small");
    document.Fonts()[3] = "Times New Roman";
    // Font numbers include a negative one, and a name that is a single byte above ASCII; the
    // expected file spells out both.
    document.Fonts()[-1] = "\xFC";
    document.Records().Save(RecordKey::EntryDetail(MakeTag("edED"), 70000, 2), {1, 2, 3});
    document.Records().Save(RecordKey::Other(MakeTag("txbl"), 1, 0), {'a', '"', 'b', 0xE9, 0});
    document.Records().Save(RecordKey::Other(MakeTag("SOMS"), 2, 0), {0xF0, 0, 0, 0});
    // Two 'SOMS' records differ only in key and one is empty, so the expected text fixes both the
    // sort order and how an empty record is written.
    document.Records().Save(RecordKey::Other(MakeTag("SOMS"), -1, 0), {});
    document.Records().Save(RecordKey::Other(MakeTag("O\x02S "), 1, 0), {0x20});  // a blank: escaped too
    document.Records().Save(RecordKey::Global(MakeTag("pfdf"), 0), {9});
    // The expected text is a data file; any change in line order, escaping or layout shows as a
    // mismatch here.
    const std::string expected = testsupport::DataFile("platform/mus_file-written.MUS");
    EXPECT_EQ(host::MusText(document), expected);
    // Parsing the expected text back gives the same document, so writer and reader agree on this
    // format in both directions.
    EXPECT_TRUE(host::ParseMusText(expected, "x")->SameContent(document));
}

class DamagedFileTest : public ::testing::TestWithParam<DataCase> {};

// Reaching ADD_FAILURE means the text parsed; only DocumentFileError counts as a refusal, and any
// other exception fails the test as uncaught.
TEST_P(DamagedFileTest, IsRefusedNamingTheLine) {
    try {
        host::ParseMusText(GetParam()["text"], "damaged");
        ADD_FAILURE() << "read without complaint: " << GetParam()["text"];
    } catch (const host::DocumentFileError& e) {
        // The message is compared whole, so it must carry the line number the case expects.
        EXPECT_EQ(e.what(), GetParam()["message"]);
    }
}

// DataCaseName gives each instance its case's own name in the test list.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "DamagedFiles")),
                         testsupport::DataCaseName);

TEST_F(MusFileTest, AFileCutAnywhereIsRefused) {
    const std::string text = host::MusText(*EveryKindOfRecord());
    // Cuts at a third and a half of the text, and 5 and 4 bytes before its end, so a file lacking
    // only its last few bytes is refused as well as one cut deep inside.
    for (size_t cut : {text.size() / 3, text.size() / 2, text.size() - 5, text.size() - 4}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(host::ParseMusText(text.substr(0, cut), "cut"), host::DocumentFileError);
    }
}

TEST_F(MusFileTest, AFailedOpenLeavesTheOpenDocumentsAsTheyWere) {
    host::Host host;
    host.AddDocument(host::ScoreBuilder("first").Staff("Horn").Build());
    const auto good = TempFolder() / "good.MUS";
    host::WriteMusFile(*EveryKindOfRecord(), good);
    ASSERT_TRUE(host::OpenDocumentFile(host, good));
    // Document 1 is brought to the front and its text kept, so the checks below can show the
    // failed opens leave it alone.
    ASSERT_TRUE(host.BringToFront(1));
    const std::string before = host::MusText(host.DocumentAt(1));

    const auto bad = TempFolder() / "bad.MUS";
    std::ofstream(bad) << "MUS 1\nrecord SOMS other 1 0 hex 2 00\nend\n";
    EXPECT_FALSE(host::OpenDocumentFile(host, bad));
    EXPECT_EQ(win::TranscriptLines().back(),
              "host: cannot open " + bad.string() + ": line 2: the record announces 2 bytes but holds 1");
    // A missing file is refused too, with a message naming the file and its folder.
    EXPECT_FALSE(host::OpenDocumentFile(host, TempFolder() / "none.MUS"));
    EXPECT_EQ(win::TranscriptLines().back(), "host: cannot open " + (TempFolder() / "none.MUS").string() +
                                                 ": there is no file none.MUS in " + TempFolder().string());
    // Both failures leave the two documents, the front number and document 1's text as they were.
    EXPECT_EQ(host.DocumentCount(), 2);
    EXPECT_EQ(host.FrontNumber(), 1);
    EXPECT_EQ(host::MusText(host.DocumentAt(1)), before);
    // The main window's title still names "first", the front document.
    EXPECT_EQ(win::GetWindowText(host.MainWindow()), "Finale 2000 - [first]");
}

TEST_F(MusFileTest, SavingNamesTheDocumentAfterItsFile) {
    host::Host host;
    host.AddDocument(host::ScoreBuilder("first").Staff("Horn").Build());
    const auto path = TempFolder() / "horn.MUS";
    ASSERT_TRUE(host::SaveFrontDocument(host, path));
    // After the save the document is called after the file's stem, while the title shows the file
    // name with its extension.
    EXPECT_EQ(host.FrontDocument()->Name(), "horn");
    EXPECT_EQ(win::GetWindowText(host.MainWindow()), "Finale 2000 - [horn.MUS]");
    // Saving into a folder that does not exist fails and keeps the name from the earlier save.
    EXPECT_FALSE(host::SaveFrontDocument(host, TempFolder() / "missing" / "x.MUS"));
    EXPECT_EQ(host.FrontDocument()->Name(), "horn");
    // The file from the good save reads back as the front document.
    EXPECT_TRUE(host::ReadMusFile(path)->SameContent(*host.FrontDocument()));
}

// A save that fails half way (the disk is full) says so and loses nothing: the old file is whole,
// no temporary file is left, and the document keeps its name, its file and its unsaved changes.
TEST_F(MusFileTest, AFailedSaveKeepsTheFileAndTheDocumentAsTheyWere) {
    host::Host host;
    host.AddDocument(host::ScoreBuilder("first").Staff("Horn").Build());
    const auto path = TempFolder() / "horn.MUS";
    ASSERT_TRUE(host::SaveFrontDocument(host, path));
    const std::string saved = testsupport::FileText(path);
    // All file names in the folder, compared after the failed saves to show that no temporary file
    // stayed.
    const std::vector<std::string> files = testsupport::FileNames(TempFolder());
    host::Document& document = *host.FrontDocument();
    // 4000 new bytes make the text far longer than the saved file, so it cannot fit under the
    // limit of the old size plus 100 bytes.
    document.Records().Save(RecordKey::Other(MakeTag("ot12"), 9, 0), Bytes(4000, 0x11));
    const std::string changed = host::MusText(document);
    {
        // The size limit holds only inside this block; it is lifted before the checks and the
        // final save.
        testsupport::FileSizeLimit full(saved.size() + 100);
        EXPECT_FALSE(host::SaveFrontDocument(host, path));
        EXPECT_EQ(win::TranscriptLines().back(),
                  "host: cannot save " + path.string() +
                      ": the file cannot be written (File too large); the file is as it was");
        // A save under a new name fails as well, and leaves no other.MUS behind.
        EXPECT_FALSE(host::SaveFrontDocument(host, TempFolder() / "other.MUS"));
    }
    EXPECT_EQ(testsupport::FileText(path), saved);
    EXPECT_EQ(testsupport::FileNames(TempFolder()), files);
    EXPECT_EQ(document.Name(), "horn");
    EXPECT_EQ(document.Path(), path);
    EXPECT_EQ(host::MusText(document), changed);
    EXPECT_EQ(win::GetWindowText(host.MainWindow()), "Finale 2000 - [horn.MUS]");
    // With room again the same document saves whole.
    ASSERT_TRUE(host::SaveFrontDocument(host, path));
    // The changed text, with its 4000-byte record, is now the file's text.
    EXPECT_EQ(testsupport::FileText(path), changed);
}

// A save replaces the file in one step and keeps the file's permissions; a folder in the way
// is refused.
TEST_F(MusFileTest, ASaveReplacesTheFileKeepingItsPermissions) {
    const auto path = TempFolder() / "x.MUS";
    host::WriteMusFile(*EveryKindOfRecord(), path);
    // Owner read and write plus group read; the rewrite below must keep exactly these.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    host::WriteMusFile(*host::ScoreBuilder("small").Staff("Horn").Build(), path);
    // Masked with perms::all so that only the permission bits are compared.
    EXPECT_EQ(
        std::filesystem::status(path).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
    // The file was rewritten from a document built as "small", yet it reads back named after the
    // file, "x".
    EXPECT_EQ(host::ReadMusFile(path)->Name(), "x");
    // A folder with a document's name stands where the file would go.
    std::filesystem::create_directory(TempFolder() / "folder.MUS");
    const std::vector<std::string> files = testsupport::FileNames(TempFolder());
    try {
        host::WriteMusFile(*EveryKindOfRecord(), TempFolder() / "folder.MUS");
        ADD_FAILURE() << "a folder was written over";
    } catch (const host::DocumentFileError& e) {
        // what() is a C string, so EXPECT_STREQ compares its text.
        EXPECT_STREQ(e.what(), "the file cannot be written (Is a directory); the file is as it was");
    }
    // The refused write adds nothing to the folder.
    EXPECT_EQ(testsupport::FileNames(TempFolder()), files);
}

}  // namespace
