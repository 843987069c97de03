// Score texts for what the commands read and write about entries: tuplets timed as the host
// times them, placed and floating rests, entry and note flags, ties over barlines, articulations
// and their definitions, per-note performance data, layer settings, line heights and stored MIDI
// events; their bytes, the cell and record listings that show them, the mistakes named by line
// and column, and the document file that keeps them.
#include <gtest/gtest.h>

#include "platform/host/cell_dump.h"
#include "platform/host/mus_file.h"
#include "platform/host/record_dump.h"
#include "platform/host/score_text.h"
#include "platform/hostapi/bytes.h"
#include "platform/hostapi/entry_records.h"
#include "platform/hostapi/layout_records.h"
#include "platform/hostapi/music_records.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using host::Bytes;
using host::RecordKey;
using hostapi::ConstEntryView;

/// Bytes as the hexadecimal pairs a record line shows, e.g. "0300 0002".
std::string HexOf(const Bytes* bytes) {
    // For a null pointer HexOf returns "(missing)", so a comparison shows an absent record instead
    // of dereferencing null.
    if (bytes == nullptr) {
        return "(missing)";
    }
    std::string text;
    char pair[4];
    for (size_t i = 0; i < bytes->size(); ++i) {
        // "%02X" gives two uppercase digits, and the 4-byte buffer holds them plus the terminator.
        std::snprintf(pair, sizeof pair, "%02X", (*bytes)[i]);
        // A space goes before every even index after the first. The bytes 03 00 00 02 give "0300
        // 0002".
        text += (i > 0 && i % 2 == 0 ? " " : "") + std::string(pair);
    }
    return text;
}

/// The layer-1 entries of a cell as "position+actual" words.
std::string Timing(const host::Document& document, int16_t staff, int16_t measure) {
    std::string text;
    // Layer index 0 is the first layer, so only those entries are listed.
    for (const host::EntryBytes& bytes : document.EntriesOf({staff, measure, 0})) {
        const ConstEntryView entry(bytes.data());
        text +=
            (text.empty() ? "" : " ") + std::to_string(entry.position()) + "+" + std::to_string(entry.actualDuration());
    }
    return text;
}

ConstEntryView EntryAt(const host::Document& document, int16_t staff, int16_t measure, size_t index,
                       hostapi::LayerIndex layer = 0) {
    // at() throws std::out_of_range for an index past the cell's last entry.
    return ConstEntryView(document.EntriesOf({staff, measure, layer}).at(index).data());
}

constexpr const char* kHeader = "staff \"Flute\"\nstaff \"Oboe\"\nmeasures 3 time 4/4 key 2\n";

std::unique_ptr<host::Document> Score(const std::string& body) {
    // The body is appended to the fixed header, so every test shares the two staves, three
    // measures, time and key.
    return host::ParseScoreText(kHeader + body, "entries");
}

// ---- Tuplets ----

using testsupport::DataCase;
constexpr const char* kCases = "platform/score_entries.cases";

class TupletTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(TupletTest, IsTimedAndStoredAsTheHostStoresIt) {
    // Each case's notes fill staff 1, measure 1.
    const auto document = Score("notes 1 1 " + GetParam()["notes"]);
    EXPECT_EQ(Timing(*document, 1, 1), GetParam()["timing"]);
    std::string records;
    uint32_t flags = 0;
    const host::CellEntries& entries = document->EntriesOf({1, 1, 0});
    for (size_t i = 0; i < entries.size(); ++i) {
        const ConstEntryView entry(entries[i].data());
        // Bit i is set when entry i carries the tuplet flag. If entries 0 and 1 carry it, flags is
        // 3.
        flags |= entry.has(hostapi::kEntryTuplet) ? 1u << i : 0;
        // The incidence number counts up from 0 until no record is found, so an entry that starts
        // nested tuplets yields several records.
        for (int16_t inci = 0;; ++inci) {
            const Bytes* record =
                document->Records().Find(RecordKey::EntryDetail(hostapi::kTagTuplet, entry.number(), inci));
            if (record == nullptr) {
                break;
            }
            ASSERT_EQ(record->size(), hostapi::TupletLayout::kSize);
            // The first 19 characters are four groups of four hex digits with three spaces, the
            // record's first eight bytes. Records are joined with "|".
            records += (records.empty() ? "" : "|") + HexOf(record).substr(0, 19);
        }
    }
    EXPECT_EQ(records, GetParam()["records"]);
    EXPECT_EQ(flags, GetParam().Number<uint32_t>("flags"));
}

INSTANTIATE_TEST_SUITE_P(Notes, TupletTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Tuplets")),
                         testsupport::DataCaseName);

// ---- Mistakes, by line and column ----

class EntryStatementMistakeTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(EntryStatementMistakeTest, IsNamedByLineAndColumn) {
    try {
        Score("notes 1 1 c5/4 d5/4 e5/4 f#5/4\n" + GetParam()["line"]);
        FAIL() << "accepted: " << GetParam()["line"];
    } catch (const host::ScoreTextError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam()["message"]);
        EXPECT_EQ(e.Line(), 5u);
        EXPECT_EQ(e.Column(), GetParam().Number<size_t>("column"));
    }
}

INSTANTIATE_TEST_SUITE_P(Statements, EntryStatementMistakeTest,
                         ::testing::ValuesIn(testsupport::DataCases(kCases, "Mistakes")), testsupport::DataCaseName);

// Entry 1:1 starts both the outer and the nested 3:2, so it has two tuplet records. "number 2"
// sets fields in the second one.
TEST(ScoreEntriesTest, TupletFieldsTheNotationDoesNotWrite) {
    const auto document = Score(
        "notes 1 1 {3:2 {3:2 c5/16 d5/16 e5/16} f#5/8 g5/8} r/4 r/2\n"
        "tuplet 1 1:1 number 2 word10 -3 flags 0xA001\n");
    const hostapi::EntryNumber first = EntryAt(*document, 1, 1, 0).number();
    EXPECT_EQ(HexOf(document->Records().Find(RecordKey::EntryDetail(hostapi::kTagTuplet, first, 0))),
              "0300 0002 0200 0002 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");
    // word10 -3 lands at bytes 10 and 11 as FD FF (-3, low byte first). Flags 0xA001 show as 01A0
    // at bytes 18 and 19.
    EXPECT_EQ(HexOf(document->Records().Find(RecordKey::EntryDetail(hostapi::kTagTuplet, first, 1))),
              "0300 0001 0200 0001 0000 FDFF 0000 0000 0000 01A0 0000 0000 0000 0000 0000");
}

// ---- Rests, flags and ties ----

TEST(ScoreEntriesTest, RestsAndFlagsAreWrittenAsTheCommandsReadThem) {
    // Entry 1:2 is the placed rest r@f5/4. "-beam-start" removes from it the beam-start flag that
    // entry 1:1 keeps.
    const auto document = Score(
        "notes 1 1 r@b4/4f r@f5/4 r/4f ~f#5[shown,frozen,second,parenthesised]/4\n"
        "entry 1 1:2 offset -8 +stem-up +slashed +notes-changed -beam-start layer 1\n");
    // A placed rest holds its staff position in one note slot; a floating rest has the flag.
    const ConstEntryView placedFloating = EntryAt(*document, 1, 1, 0);
    // r@b4/4f is placed at B4 and also marked f, so it has the floating flag and still one note
    // slot.
    EXPECT_EQ(placedFloating.flags(), hostapi::kEntryFloatingRest | hostapi::kEntryBeamStart);
    EXPECT_EQ(placedFloating.noteCount(), 1);
    EXPECT_EQ(placedFloating.note(0).harmonicLevel(), 5);  // B4 in D major: five steps above D4
    EXPECT_EQ(placedFloating.note(0).alteration(), 0);
    const ConstEntryView placed = EntryAt(*document, 1, 1, 1);
    EXPECT_EQ(placed.flags(), hostapi::kEntryStemUp);
    EXPECT_EQ(placed.horizontalOffset(), -8);
    EXPECT_EQ(placed.moreFlags(), hostapi::kEntryMoreSlashedGrace | hostapi::kEntryMoreNotesChanged);
    // F5 counts nine steps above D4: E, F, G, A, B, C, D, E, F.
    EXPECT_EQ(placed.note(0).harmonicLevel(), 9);
    const ConstEntryView floating = EntryAt(*document, 1, 1, 2);
    // A rest with only f and no position has no note slot.
    EXPECT_EQ(floating.noteCount(), 0);
    EXPECT_TRUE(floating.has(hostapi::kEntryFloatingRest));
    const ConstEntryView note = EntryAt(*document, 1, 1, 3);
    // The leading "~" gives the tie-end flag. Each bracketed word gives one accidental flag.
    EXPECT_EQ(note.note(0).flags(), hostapi::kNoteTieEnd | hostapi::kNoteAccidentalShown |
                                        hostapi::kNoteAccidentalFrozen | hostapi::kNoteAccidentalSecond |
                                        hostapi::kNoteAccidentalParenthesised);
}

TEST(ScoreEntriesTest, TiesReachOverTheBarlineInEitherOrderOfStatements) {
    // The chord's tie mark follows F#5 only. Either order of the two measures gives the tie end to
    // the second note alone.
    for (const char* body : {"notes 1 1 c5/2 d5+f#5~/2\nnotes 1 2 d5+f#5/2 g5/2\n",
                             "notes 1 2 d5+f#5/2 g5/2\nnotes 1 1 c5/2 d5+f#5~/2\n"}) {
        SCOPED_TRACE(body);
        const auto document = Score(body);
        const ConstEntryView first = EntryAt(*document, 1, 2, 0);
        EXPECT_EQ(first.note(0).flags(), 0u);  // D5 is not tied
        EXPECT_EQ(first.note(1).flags(), hostapi::kNoteTieEnd);
    }
    // Another layer, another staff and another spelling are not the note tied to.
    const auto document = Score("notes 1 1 c5/2 g5~/2\nnotes 1 2 layer 2 g5/1\nnotes 2 2 g5/1\nnotes 1 2 abb5/1\n");
    EXPECT_EQ(EntryAt(*document, 1, 2, 0, 1).note(0).flags(), 0u);
    EXPECT_EQ(EntryAt(*document, 2, 2, 0).note(0).flags(), 0u);
    EXPECT_EQ(EntryAt(*document, 1, 2, 0).note(0).flags(), 0u);
    // A note written "-tie-end" keeps no mark from the tie before it.
    const auto lost = Score("notes 1 1 c5/2 g5~/2\nnotes 1 2 g5[-tie-end]/1\n");
    EXPECT_EQ(EntryAt(*lost, 1, 2, 0).note(0).flags(), 0u);
}

// ---- Records of entries, layers and cells ----

TEST(ScoreEntriesTest, PlaybackRecordsHoldTheBytesTheirLinesName) {
    const auto document = Score(testsupport::DataFile("platform/score_entries-playback.score"));
    const hostapi::EntryNumber first = EntryAt(*document, 1, 1, 0).number();
    // find returns "(missing)" for an absent key, so a failed expectation names what is lacking.
    const auto find = [&](const RecordKey& key) { return HexOf(document->Records().Find(key)); };
    EXPECT_EQ(find(RecordKey::Other(hostapi::kTagArticulationDefinition, 3, 0)),
              "D901 0218 0000 0000 0000 0350 3E00 0000 FCFF 0C00 0000 0300 0000 0000 0000 F2FF 0000 0000 0000 0000 "
              "0000 0000 0000 0000");
    EXPECT_EQ(find(RecordKey::EntryDetail(hostapi::kTagArticulation, first, 0)), "0300 0500 FAFF 0000 0000");
    EXPECT_EQ(find(RecordKey::EntryDetail(hostapi::kTagArticulation, first, 1)), "0700 0000 0000 0000 0000");
    EXPECT_TRUE(EntryAt(*document, 1, 1, 0).has(hostapi::kEntryArticulations));
    // Performance data by note: the top note (identifier 2) first, as written.
    EXPECT_EQ(find(RecordKey::EntryDetail(hostapi::kTagNotePerformance, first, 0)), "0200 0000 F9FF 82FF 81FF");
    EXPECT_EQ(find(RecordKey::EntryDetail(hostapi::kTagNotePerformance, first, 1)), "0100 0100 0200 0300 0400");
    EXPECT_EQ(find(RecordKey::Global(hostapi::kTagLayerSettings, 1)), "0201 004D");
    // The pitch wheel's value 9000 is 40 + 128 x 70.
    EXPECT_EQ(find(RecordKey::Detail(hostapi::kTagMidiEvent, 2, 3, 0)), "0002 0000 E000 2800 4600");
    EXPECT_EQ(find(RecordKey::Detail(hostapi::kTagMidiEvent, 2, 3, 1)), "0302 0000 B000 6500 0000");
    EXPECT_EQ(find(RecordKey::Detail(hostapi::kTagMidiEvent, 2, 3, 2)), "5802 0000 C000 0500 0000");
    // The glissando: start and end heights at bytes 16 and 46, the notes' identifiers at 76 and 78,
    // and both entries marked as having note-attached smart shapes.
    const Bytes* shape = document->Records().Find(RecordKey::Other(hostapi::kTagSmartShape, 1, 0));
    ASSERT_NE(shape, nullptr);
    using L = hostapi::SmartShapeLayout;
    EXPECT_EQ(hostapi::ReadI16(shape->data(), L::kStartOffset), 14);
    EXPECT_EQ(hostapi::ReadI16(shape->data(), L::kEndOffset), -21);
    EXPECT_EQ(hostapi::ReadI16(shape->data(), L::kStartNote), 2);
    EXPECT_EQ(hostapi::ReadI16(shape->data(), L::kEndNote), 1);
    EXPECT_EQ(EntryAt(*document, 1, 1, 0).moreFlags(), hostapi::kEntryMoreSmartShapes);
    EXPECT_EQ(EntryAt(*document, 1, 1, 1).moreFlags(), hostapi::kEntryMoreSmartShapes);
}

TEST(ScoreEntriesTest, EntryRecordsSetTheFlagThatAnnouncesThem) {
    const auto document = Score(
        "notes 1 1 c5/8 d5/8 e5/8 f#5/8 r/2\nentryrecord 1 1:2 edsB 0000 0001 0101 0101 0101\n"
        "entryrecord 1 1:3 dtsl 0700 0000 0000 0000 0000\n"
        "entryrecord 1 1:4 edED 0100 0000 0000 0000 0080\n");
    // Each record kind sets its own flag on its entry: edsB sets the secondary break, dtsl sets
    // stem details, and edED sets the expressions bit in moreFlags.
    EXPECT_TRUE(EntryAt(*document, 1, 1, 1).has(hostapi::kEntrySecondaryBreak));
    EXPECT_TRUE(EntryAt(*document, 1, 1, 2).has(hostapi::kEntryStemDetails));
    EXPECT_EQ(EntryAt(*document, 1, 1, 3).moreFlags(), hostapi::kEntryMoreExpressions);
    const auto number = [&](size_t i) { return EntryAt(*document, 1, 1, i).number(); };
    EXPECT_EQ(HexOf(document->Records().Find(RecordKey::EntryDetail(hostapi::kTagSecondaryBeamBreak, number(1), 0))),
              "0000 0001 0101 0101 0101");
    // The stem-down record is found through a Detail key with 0 and the entry number cast to
    // int16_t, not through an EntryDetail key.
    EXPECT_EQ(HexOf(document->Records().Find(
                  RecordKey::Detail(hostapi::kTagStemDownDetail, 0, static_cast<int16_t>(number(2)), 0))),
              "0700 0000 0000 0000 0000");
}

// ---- What the listings show ----

const std::string kShownScore = testsupport::DataFile("platform/score_entries.score");

TEST(ScoreEntriesTest, DumpCellsShowsEveryFlagOffsetTupletAndRecord) {
    const auto document = Score(kShownScore);
    // The listing covers cells {1,1} through {1,2}, compared line by line with the stored
    // "DumpCells" listing.
    EXPECT_EQ(host::CellListing(*document, {1, 1}, {1, 2}), testsupport::DataListing(kCases, "DumpCells"));
}

TEST(ScoreEntriesTest, DumpRecordsDecodesWhatTheCommandsWrite) {
    const auto document = Score(kShownScore);
    std::vector<std::string> lines;
    // Lines for each tag are appended in this order, which the expected listing follows.
    for (const hostapi::Tag tag :
         {hostapi::kTagMidiEvent, hostapi::kTagArticulationDefinition, hostapi::kTagArticulation,
          hostapi::kTagNotePerformance, hostapi::kTagTuplet, hostapi::kTagLayerSettings}) {
        for (const std::string& line : host::RecordListing(*document, tag)) {
            lines.push_back(line);
        }
    }
    const hostapi::EntryNumber fourth = EntryAt(*document, 1, 1, 3).number();
    // The expected listing names the fourth entry through "@entry@", which is replaced by that
    // entry's actual number.
    EXPECT_EQ(lines, testsupport::DataListing(kCases, "DumpRecords",
                                              {{"@entry@", "entry (" + std::to_string(fourth) + ", 0)"}}));
}

// ---- The document file ----

TEST(ScoreEntriesTest, TheDocumentFileKeepsEveryNewRecordKind) {
    const auto document =
        Score(std::string(kShownScore) + "shape 26 1 1:4.1 1:6.1 offset 3 endoffset 9\n" +
              "notes 2 2 {3:2 c5/8 d5/8 e5/8} r/4 r/2\n" + "entryrecord 2 2:2 edsB 0000 0101 0101 0101 0101\n");
    const std::string text = host::MusText(*document);
    const auto read = host::ParseMusText(text, "again");
    // Reading back must give the same content, and saving the read document must give the same
    // text again.
    EXPECT_TRUE(read->SameContent(*document));
    EXPECT_EQ(host::MusText(*read), text);
    EXPECT_EQ(host::CellListing(*read, {1, 2}, {1, 3}), host::CellListing(*document, {1, 2}, {1, 3}));
}

class DamagedNewRecordTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(DamagedNewRecordTest, IsRefused) {
    try {
        // Each damaged line is wrapped between "MUS 1" and "end". Reading it must throw
        // DocumentFileError with exactly the case's message.
        host::ParseMusText("MUS 1\n" + GetParam()["line"] + "\nend\n", "damaged");
        FAIL() << "read: " << GetParam()["line"];
    } catch (const host::DocumentFileError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam()["message"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedNewRecordTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Damaged")),
                         testsupport::DataCaseName);

}  // namespace
