// Music in score texts and document files: clefs and notes in the compact notation, the
// listing of "dump cells", the round trip of a score through save and open, and the mistakes
// the notation, the builder and the file reader refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/hostsim/script.h"
#include "platform/host/cell_dump.h"
#include "platform/host/entry_notation.h"
#include "platform/host/host.h"
#include "platform/host/mus_file.h"
#include "platform/host/score_text.h"
#include "platform/hostapi/bytes.h"
#include "platform/hostapi/music_records.h"
#include "platform/win/transcript.h"
#include "tests/platform/host_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::DataCase;
// Names the data file that holds every table of cases the parameterized suites below read, each
// looked up by its section name.
constexpr const char* kCases = "platform/score_music.cases";

using hostapi::MakeTag;

// Two staves, four measures: D major in 4/4, then E-flat major in 3/4.
const std::string kDuet = testsupport::DataFile("platform/score_music.score");

// Adds nothing to ScriptRunnerTest; it gives these script-driven tests their own suite name, and
// DumpCellsMistakeTest derives from it.
class ScoreMusicTest : public ScriptRunnerTest {};

// Copies the lines from index from to the end. from must not be past lines.size(); the callers
// check the size with ASSERT_EQ before calling.
std::vector<std::string> Tail(const std::vector<std::string>& lines, size_t from) {
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
}

// A dump of cells made from the score text must match the expected listing, and so must a dump of
// the same music after it is saved to a MUS file and reopened under another name.
TEST_F(ScoreMusicTest, TheMusicOfAScoreSurvivesSaveAndOpen) {
    const std::vector<std::string> duetCells = testsupport::DataListing(kCases, "DuetCells");
    std::ofstream(TempFolder() / "duet.score") << kDuet;
    // The first three output lines come before the listing header at index 3, so every cell line
    // is at index 4 or later. This is why both size checks add 4.
    const std::vector<std::string> made = Run("new " + Path("duet.score") + "\ndump cells\n");
    ASSERT_EQ(made.size(), 4 + duetCells.size());
    EXPECT_EQ(made[3], "cells of document 1 \"duet\": all staves, all measures");
    testsupport::ExpectLines(duetCells, Tail(made, 4));

    Run("save " + Path("duet.MUS") + "\n");
    // Opening a copy rather than duet.MUS gives the reopened document the name "copy", so its
    // header can be told apart from document 1's.
    std::filesystem::copy_file(TempFolder() / "duet.MUS", TempFolder() / "copy.MUS");
    const std::vector<std::string> reopened = Run("open " + Path("copy.MUS") + "\ndump cells\n");
    ASSERT_EQ(reopened.size(), 4 + duetCells.size());
    EXPECT_EQ(reopened[3], "cells of document 2 \"copy\": all staves, all measures");
    testsupport::ExpectLines(duetCells, Tail(reopened, 4));
    // Equal dumps might still hide differences the listing does not show, so the two documents are
    // also compared content for content.
    EXPECT_TRUE(m_host->DocumentAt(1).SameContent(m_host->DocumentAt(2)));

    // Ranges: one staff, some measures; a measure without entries says so.
    testsupport::ExpectLines(testsupport::DataListing(kCases, "DuetCellsStaff2Measures2To3"),
                             Run("dump cells 2 2-3\n"));
    // Clears the cell of staff 2, measure 3 in document 2 so that the dump must report a measure
    // with no entries.
    m_host->DocumentAt(2).SetEntries({2, 3, 0}, {});
    testsupport::ExpectLines(
        {"> dump cells 2 3", "cells of document 2 \"copy\": staff 2, measure 3", "  staff 2, measure 3: no entries"},
        Run("dump cells 2 3\n"));
}

// The entries of a cell must be written as separate entry lines after the record lines, and those
// lines must read back to the same document.
TEST_F(ScoreMusicTest, EntriesAreDocumentLinesOfTheirOwn) {
    // One staff and one measure: a quarter C4 (1024 EDU) and a dotted half rest (2048 + 1024 =
    // 3072 EDU).
    const auto document = host::ParseScoreText("staff \"A\"\nmeasures 1\nnotes 1 1 c4/4 r/2.\n", "one");
    const std::string text = host::MusText(*document);
    // The expected line is a fixed head, then 55 copies of "0000 " from the lambda, then a fixed
    // tail. The test only needs this text to appear somewhere in the output.
    const std::string first = "entry 1 1 1 hex 146 0100 0000 0004 0000 0008 0040 0000 0100 0000 0000 0100 0000 0000 " +
                              [] {
                                  std::string zeros;
                                  for (int i = 0; i < 55; ++i) {
                                      zeros += "0000 ";
                                  }
                                  return zeros;
                              }() +
                              "0000 0000 0004 0000 0000\n";
    // On failure the whole MUS text is printed.
    EXPECT_NE(text.find(first), std::string::npos) << text;
    // If either word were missing, find would return npos, the largest value, so this comparison
    // fails unless both are present and in order.
    EXPECT_LT(text.find("record "), text.find("entry ")) << "entries follow the records";
    // Reading the written text back must rebuild the same content, including the entries.
    EXPECT_TRUE(host::ParseMusText(text, "again")->SameContent(*document));
}

// Each case has a "line" and the exact "message" expected from DocumentFileError.
class EntryLineDamageTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(EntryLineDamageTest, IsRefusedWithItsLine) {
    try {
        // Places the damaged line between a "MUS 1" header and "end", so the entry line itself is
        // the only fault in the file.
        host::ParseMusText("MUS 1\n" + GetParam()["line"] + "\nend\n", "damaged");
        FAIL() << "accepted: " << GetParam()["line"];
    } catch (const host::DocumentFileError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam()["message"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryLineDamageTest,
                         ::testing::ValuesIn(testsupport::DataCases(kCases, "EntryLineDamage")),
                         testsupport::DataCaseName);

// ---- The notation ----

TEST(EntryNotationTest, ReadsPitchesDurationsAndFlags) {
    // Three notes joined by "+": C#4, Ebb5 tied by "~", and G-1. The duration is a quarter with
    // two dots, and the trailing "h" marks the entry hidden.
    const host::WrittenEntry chord = host::ParseWrittenEntry("C#4+ebb5~+g-1/4..h");
    ASSERT_EQ(chord.notes.size(), 3u);
    // Steps count diatonic degrees from C4 as 0. E5 is 7 + 2 = 9, and G-1 is five octaves down
    // plus 4, so -35 + 4 = -31.
    EXPECT_EQ(chord.notes[0].pitch.step, 0);
    EXPECT_EQ(chord.notes[0].pitch.accidental, 1);
    EXPECT_EQ(chord.notes[1].pitch.step, 9);
    EXPECT_EQ(chord.notes[1].pitch.accidental, -2);
    EXPECT_TRUE(chord.notes[1].tieStart);
    EXPECT_FALSE(chord.notes[0].tieStart);
    EXPECT_EQ(chord.notes[2].pitch.step, -31);
    // A quarter is 1024 EDU, and each dot adds half of the value before it: 1024 + 512 + 256 =
    // 1792.
    EXPECT_EQ(chord.duration, 1024 + 512 + 256);
    EXPECT_TRUE(chord.hidden);
    EXPECT_FALSE(chord.grace);

    const host::WrittenEntry rest = host::ParseWrittenEntry("r/128");
    EXPECT_TRUE(rest.notes.empty());
    // A whole is 4096 EDU, so a 128th is 4096 / 128 = 32.
    EXPECT_EQ(rest.duration, 32);
    // "n" gives a natural (accidental 0), and "g" followed by "h" marks a grace entry that is also
    // hidden. B3 is one step below C4, so its step is -1.
    const host::WrittenEntry grace = host::ParseWrittenEntry("bn3/16gh");
    EXPECT_EQ(grace.notes[0].pitch.step, -1);
    EXPECT_EQ(grace.notes[0].pitch.accidental, 0);
    EXPECT_TRUE(grace.grace);
    // A dotted whole is 4096 + 2048 = 6144.
    EXPECT_EQ(host::ParseWrittenEntry("b3/1.").duration, 6144);
}

class EntryNotationMistakeTest : public ::testing::TestWithParam<DataCase> {};

// Each case gives the word, the reason text, and the character offset "at" where the parser
// stopped.
TEST_P(EntryNotationMistakeTest, SaysWhyAndWhere) {
    try {
        host::ParseWrittenEntry(GetParam()["word"]);
        FAIL() << "accepted: " << GetParam()["word"];
    } catch (const host::NotationError& e) {
        // The message always quotes the whole word before the case's reason.
        EXPECT_EQ(std::string(e.what()), "\"" + GetParam()["word"] + "\" is not an entry: " + GetParam()["message"]);
        EXPECT_EQ(e.Offset(), GetParam().Number<size_t>("at"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryNotationMistakeTest,
                         ::testing::ValuesIn(testsupport::DataCases(kCases, "NotationMistakes")),
                         testsupport::DataCaseName);

// ---- Statements ----

TEST(ScoreTextMistakesTest, EveryMistakeIsFoundAndAShortMeasureIsAWarning) {
    // Three measures of 3/4, so each layer of a measure holds 3 × 1024 = 3072 EDU.
    const std::string head = "staff \"A\"\nmeasures 3 time 3/4\n";
    std::vector<host::ScoreTextNote> warnings;
    try {
        host::ParseScoreText(head + "notes 1 1 c4/2 d4/2\nnotes 1 2 c44/4 d4/4 e4/4\nnotes 1 3 e4/2\n", "bad",
                             &warnings);
        FAIL() << "accepted";
    } catch (const host::ScoreTextError& e) {
        // The exception reports the first mistake in its Line and Column and lists the later ones
        // in More().
        EXPECT_EQ(e.Line(), 3u);
        EXPECT_EQ(e.Column(), 16u);
        ASSERT_EQ(e.More().size(), 1u);
        EXPECT_EQ(e.More()[0].detail,
                  "notes: \"c44/4\" is not an entry: the octave 44 is out of range (-1 to 9; 4 is "
                  "middle C's) (notes STAFF MEASURE [layer 1-4] ENTRY...)");
        // Column 12 is inside "c44/4", on its octave digits, not at the start of the word.
        EXPECT_EQ(e.More()[0].line, 4u);
        EXPECT_EQ(e.More()[0].column, 12u);
    }
    // The warnings are filled in even though the parse throws.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].detail,
              "staff 1, measure 3, layer 1 is short: the entries last 2 beats (2048 EDU); the "
              "measure has 3 (3072 EDU)");
    EXPECT_EQ(warnings[0].line, 5u);
    // A measure left empty is no warning.
    warnings.clear();
    // A dotted half is exactly 3072 EDU. Measures 2 and 3 get no notes, and an empty measure
    // yields no warning.
    host::ParseScoreText(head + "notes 1 1 c4/2.\n", "good", &warnings);
    EXPECT_TRUE(warnings.empty());
}

class MusicStatementMistakeTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(MusicStatementMistakeTest, StopsTheScoreText) {
    try {
        // Every case's text follows a head of one staff and two measures of 3/4.
        host::ParseScoreText("staff \"A\"\nmeasures 2 time 3/4\n" + GetParam()["text"], "bad");
        FAIL() << "accepted: " << GetParam()["text"];
    } catch (const host::ScoreTextError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam()["message"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicStatementMistakeTest,
                         ::testing::ValuesIn(testsupport::DataCases(kCases, "StatementMistakes")),
                         testsupport::DataCaseName);

// Staff 2 gets bass in measure 1. Staff 1 gets treble in measure 2 and then alto at 2048 EDU. A
// single clef and a clef that changes within the measure are stored differently.
TEST(ScoreClefTest, ClefsAreCellRecordsOfBothFormsAndChangeLists) {
    const auto document =
        host::ParseScoreText("staff \"A\"\nstaff \"B\"\nmeasures 2\nclef 2 1 bass\nclef 1 2 treble alto@2048\n", "c");
    const host::RecordStore& records = document->Records();
    // Reads a 16-bit word at offset from the record under key, or returns -9999 if that record is
    // missing, so a missing record fails the comparison.
    const auto word = [&](const host::RecordKey& key, size_t offset) {
        const host::Bytes* bytes = records.Find(key);
        return bytes == nullptr ? -9999 : hostapi::ReadI16(bytes->data(), offset);
    };
    // A single clef is written in both record forms. The newer form holds 3 at offset 0, and the
    // 1997 form holds the same 3 at offset 2 in a 10-byte record.
    EXPECT_EQ(word(host::RecordKey::Detail(hostapi::kTagCellClef, 2, 1, 0), 0), 3);
    EXPECT_EQ(word(host::RecordKey::Detail(hostapi::kTagCellClef, 2, 1, 0), 2), 0);
    EXPECT_EQ(word(host::RecordKey::Detail(hostapi::kTagCellClef1997, 2, 1, 0), 2), 3);
    EXPECT_EQ(records.Find(host::RecordKey::Detail(hostapi::kTagCellClef1997, 2, 1, 0))->size(), 10u);
    // A clef that changes within the measure stores the number of its change list (1) at offset 0.
    // The value at offset 2 of the newer form matches offset 0 of the 1997 form.
    EXPECT_EQ(word(host::RecordKey::Detail(hostapi::kTagCellClef, 1, 2, 0), 0), 1) << "the key of list 1";
    EXPECT_EQ(word(host::RecordKey::Detail(hostapi::kTagCellClef, 1, 2, 0), 2), 0x400);
    EXPECT_EQ(word(host::RecordKey::Detail(hostapi::kTagCellClef1997, 1, 2, 0), 0), 0x400);
    // Change list 1 holds one record per clef, in order: inci 0 for treble, then inci 1 for alto,
    // whose word at offset 2 is its position, 2048.
    EXPECT_EQ(word(host::RecordKey::Other(hostapi::kTagClefChange, 1, 0), 0), 0);
    EXPECT_EQ(word(host::RecordKey::Other(hostapi::kTagClefChange, 1, 1), 0), 1);
    EXPECT_EQ(word(host::RecordKey::Other(hostapi::kTagClefChange, 1, 1), 2), 2048);

    // The clef definitions of every host year: eight clefs in three forms.
    size_t definitions = 0;
    // Counts every record whose tag is described as a clef definition, across all tags the store
    // holds.
    for (const auto& [key, bytes] : records.Records()) {
        const auto info = hostapi::FindRecordTag(key.tag);
        definitions += info && std::string(info->what) == "clef definition" ? 1 : 0;
    }
    EXPECT_EQ(definitions, 24u);
    EXPECT_EQ(word(host::RecordKey::Other(hostapi::kTagClefDefinitions2001, -2, 4), 6), 2) << "bass, odd";
    EXPECT_EQ(word(host::RecordKey::Global(hostapi::kTagClefDefinition2000, 1), 0), -4);
    EXPECT_EQ(word(host::RecordKey::Other(MakeTag("ot35"), -2, 0), 0), 0) << "baritone";

    // A score without music carries none.
    EXPECT_EQ(host::ParseScoreText("staff \"A\"\nmeasures 1\n", "plain")->Records().Count(), 5u);
}

// Combines the script fixture with a DataCase parameter, because TEST_P needs WithParamInterface.
class DumpCellsMistakeTest : public ScoreMusicTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DumpCellsMistakeTest, StopsTheScript) {
    std::ofstream(TempFolder() / "duet.score") << kDuet;
    std::string error;
    Run("new " + Path("duet.score") + "\n" + GetParam()["line"] + "\n", &error);
    // Compares just the first line of the error text.
    EXPECT_EQ(error.substr(0, error.find('\n')), "test.script:2:" + GetParam()["error"]);
}

INSTANTIATE_TEST_SUITE_P(Lines, DumpCellsMistakeTest,
                         ::testing::ValuesIn(testsupport::DataCases(kCases, "DumpCellsMistakes")),
                         testsupport::DataCaseName);

}  // namespace
