// Score texts and the score builder: the records a readable score becomes, and the mistakes a
// score text can hold, each named by its line.
#include <gtest/gtest.h>

#include "platform/host/record_layouts.h"
#include "platform/host/score_builder.h"
#include "platform/host/score_text.h"
#include "platform/host/score_text_writer.h"
#include "platform/host/text_words.h"
#include "platform/hostapi/bytes.h"
#include "tests/support/case_names.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::DataCase;
// Names the data file that holds the parameterized cases below, found by section name.
constexpr const char* kCases = "platform/score_text.cases";

using host::Bytes;
using host::RecordKey;
using hostapi::MakeTag;

const std::string kTwoStaves = testsupport::DataFile("platform/score_text.score");

// Adds helpers that read words and text blocks out of a parsed document's records.
class ScoreTextTest : public testsupport::DesktopTest {
protected:
    // A missing record reports the key's description as a test failure and then returns -9999, so
    // the test goes on instead of dereferencing null.
    static int16_t Word(const host::Document& document, const RecordKey& key, size_t offset) {
        const Bytes* bytes = document.Records().Find(key);
        EXPECT_NE(bytes, nullptr) << key.Description();
        return bytes == nullptr ? -9999 : hostapi::ReadI16(bytes->data(), offset);
    }
    /// The characters of text block n, through its header.
    static std::string TextOfBlock(const host::Document& document, int16_t n) {
        // Word 0 of a text block's header is the key of the record that holds its characters.
        const int16_t textKey = Word(document, RecordKey::Other(host::kTagTextBlock, n, 0), 0);
        const Bytes* text = document.Records().Find(RecordKey::Other(host::kTagTextBlockText, textKey, 0));
        // Returns "(none)" when the text record is missing. The text includes its trailing zero
        // byte.
        return text == nullptr ? "(none)" : std::string(text->begin(), text->end());
    }
};

TEST_F(ScoreTextTest, StatementsBecomeRecords) {
    const auto document = host::ParseScoreText(kTwoStaves, "two");
    EXPECT_EQ(document->Name(), "two");
    // The font table is compared whole, so any extra font would fail.
    EXPECT_EQ(document->Fonts(), (host::FontTable{{0, "Maestro"}}));

    const RecordKey flute = RecordKey::Other(host::kTagStaff, 1, 0);
    const RecordKey oboe = RecordKey::Other(host::kTagStaff, 2, 0);
    EXPECT_EQ(document->Records().Find(flute)->size(), host::StaffLayout::kSize);
    EXPECT_EQ(TextOfBlock(*document, Word(*document, flute, host::StaffLayout::kFullName)),
              std::string("Fl\xF6te\0", 6));
    EXPECT_EQ(TextOfBlock(*document, Word(*document, flute, host::StaffLayout::kAbbreviatedName)),
              std::string("Fl.\0", 4));
    EXPECT_EQ(TextOfBlock(*document, Word(*document, oboe, host::StaffLayout::kFullName)), std::string("Oboe\0", 5));
    // A staff with no abbreviated name stores 0 in place of a text block number.
    EXPECT_EQ(Word(*document, oboe, host::StaffLayout::kAbbreviatedName), 0);
    EXPECT_EQ(TextOfBlock(*document, 4), std::string("Ende\0", 5));

    // Entry 1 of staff list 0 places staff 2 one kStaffDistance below the first.
    EXPECT_EQ(Word(*document, RecordKey::Other(host::kTagStaffListEntry, 0, 1), host::StaffListEntryLayout::kStaff), 2);
    EXPECT_EQ(Word(*document, RecordKey::Other(host::kTagStaffListEntry, 0, 1), host::StaffListEntryLayout::kPosition),
              host::kStaffDistance);

    struct MeasureCase {
        int16_t measure, width, key, beats, beatDuration;
    };
    for (const MeasureCase& m :
         {MeasureCase{1, 300, 0x1FD, 6, 512}, MeasureCase{2, 300, 0x1FD, 6, 512}, MeasureCase{3, 240, 0, 4, 1024}}) {
        SCOPED_TRACE(m.measure);
        const RecordKey key = RecordKey::Other(host::kTagMeasure, m.measure, 0);
        EXPECT_EQ(document->Records().Find(key)->size(), host::MeasureLayout::kSize);
        EXPECT_EQ(Word(*document, key, host::MeasureLayout::kWidth), m.width);
        EXPECT_EQ(Word(*document, key, host::MeasureLayout::kKey), m.key);
        EXPECT_EQ(Word(*document, key, host::MeasureLayout::kBeats), m.beats);
        EXPECT_EQ(Word(*document, key, host::MeasureLayout::kBeatDuration), m.beatDuration);
        EXPECT_EQ(Word(*document, key, host::MeasureLayout::kFlags), 0);
        EXPECT_EQ(Word(*document, key, host::MeasureLayout::kMoreFlags), 0);
    }
    EXPECT_EQ(document->Records().Find(RecordKey::Other(host::kTagMeasure, 4, 0)), nullptr);
    // 2 staves, 2 staff list entries, 3 measures, 4 text blocks of 2 records each.
    EXPECT_EQ(document->Records().Count(), 15u);
}

TEST_F(ScoreTextTest, TheExampleScoreHasFourNamedStaves) {
    // The path is built from ORVEX_SOURCE_DIR, so the test reads the example from the source tree.
    const auto document = host::ReadScoreFile(std::string(ORVEX_SOURCE_DIR) + "/examples/quartet.score");
    EXPECT_EQ(document->Name(), "quartet");
    const std::vector<std::string> names = {"Violin I", "Violin II", "Viola", "Violoncello"};
    for (int16_t staff = 1; staff <= 4; ++staff) {
        const RecordKey key = RecordKey::Other(host::kTagStaff, staff, 0);
        EXPECT_EQ(TextOfBlock(*document, Word(*document, key, host::StaffLayout::kFullName)),
                  names[static_cast<size_t>(staff - 1)] + '\0');
    }
    // No staff 5 record exists, which rules out extra staves. Measure 8 exists in the quartet.
    EXPECT_EQ(document->Records().Find(RecordKey::Other(host::kTagStaff, 5, 0)), nullptr);
    EXPECT_NE(document->Records().Find(RecordKey::Other(host::kTagMeasure, 8, 0)), nullptr);
}

class ScoreMistakeTest : public ::testing::TestWithParam<DataCase> {};

// Each case's text must throw a ScoreTextError whose full message, including the line it names,
// equals the expected one.
TEST_P(ScoreMistakeTest, IsNamedByItsLine) {
    try {
        host::ParseScoreText(GetParam()["text"], "mistake");
        ADD_FAILURE() << "read without complaint: " << GetParam()["text"];
    } catch (const host::ScoreTextError& e) {
        EXPECT_EQ(e.what(), GetParam()["message"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScoreMistakeTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Mistakes")),
                         testsupport::DataCaseName);

TEST_F(ScoreTextTest, ADocumentIsWrittenBackAsTheScoreTextThatMakesIt) {
    auto document = host::ParseScoreText(
        kTwoStaves + std::string("notes 1 1 {3/8:2/8 c4/8 eb4/8 g4/8} r/4.\nnotes 2 3 layer 2 ~c5[shown]/2 r/2h\n"),
        "two");
    // A change no readable statement says: the first entry's horizontal offset.
    host::CellEntries entries = document->EntriesOf({1, 1, 0});
    // Sets entry 0's horizontal offset to -8, a value the notes statements cannot express, so the
    // writer must fall back to raw bytes.
    hostapi::EntryView(entries[0].data()).setHorizontalOffset(-8);
    document->SetEntries({1, 1, 0}, entries);
    const std::string text = host::WriteScoreText(*document);
    const std::vector<std::string> lines = host::SplitLines(text);
    // Ten lines of statements and comments, then one entrybytes line for the offset.
    ASSERT_EQ(lines.size(), 11u) << text;
    testsupport::ExpectLines(
        {"# two: the document as a score text; \"new\" reads it back as it is", "font 0 \"Maestro\"",
         "staff \"Flöte\" \"Fl.\"", "staff \"Oboe\"", "text \"Ende\"", "measures 2 time 6/8 key -3m width 300",
         "measures 1", "notes 1 1 {3/8:2/8 c4/8 eb4/8 g4/8} r/4.", "notes 2 3 layer 2 ~c5[shown]/2 r/2h",
         "# What the statements above do not make as the document holds it, byte for byte:"},
        std::vector<std::string>(lines.begin(), lines.begin() + 10));
    // F8 FF is -8 written as a little-endian 16-bit word, at byte 6 of the first entry of cell 1
    // 1.
    EXPECT_EQ(lines[10], "entrybytes 1 1:1 at 6 hex 2 F8FF");
    // Reading the written text, entrybytes included, must rebuild the edited document exactly.
    EXPECT_TRUE(host::ParseScoreText(text, "again")->SameContent(*document));
}

class ScoreTextRoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScoreTextRoundTripTest, TheExampleReadsBackFromItsWrittenScoreText) {
    const auto document = host::ReadScoreFile(std::string(ORVEX_SOURCE_DIR) + "/examples/" + GetParam() + ".score");
    const std::string text = host::WriteScoreText(*document);
    // The text is printed on failure, so a mismatch can be traced to a statement.
    EXPECT_TRUE(host::ParseScoreText(text, "again")->SameContent(*document)) << text;
    // Written twice, the text is the same.
    EXPECT_EQ(host::WriteScoreText(*host::ParseScoreText(text, document->Name())), text);
}

// Each example is one case, named by its file name.
INSTANTIATE_TEST_SUITE_P(Examples, ScoreTextRoundTripTest,
                         ::testing::Values("beams", "cuesheet", "explosion", "export", "exprlayout", "hairpins",
                                           "keyboard", "lyrics", "newspacing", "notation", "parts", "pitches",
                                           "playback", "quartet", "rests", "stafflist", "systems", "walk"),
                         testsupport::NameByValue("example"));

TEST_F(ScoreTextTest, TheBuilderNumbersWhatItMakes) {
    host::ScoreBuilder builder("built");
    // The full name of staff 1 becomes text block 1, and the abbreviated name of staff 2 becomes
    // block 2. That is why LastTextBlock is 2 before any TextBlock call.
    builder.Staff("Horn in F").Staff("", "Tpt.").Measures(4, {.beats = 2, .beatDuration = 2048});
    EXPECT_EQ(builder.LastStaff(), 2);
    EXPECT_EQ(builder.LastMeasure(), 4);
    EXPECT_EQ(builder.LastTextBlock(), 2);
    builder.TextBlock("Coda");
    EXPECT_EQ(builder.LastTextBlock(), 3);
    const auto document = builder.Build();
    const RecordKey trumpet = RecordKey::Other(host::kTagStaff, 2, 0);
    // The trumpet staff has no full name, so it stores 0 there, and its abbreviated name points to
    // block 2.
    EXPECT_EQ(Word(*document, trumpet, host::StaffLayout::kFullName), 0);
    EXPECT_EQ(Word(*document, trumpet, host::StaffLayout::kAbbreviatedName), 2);
    EXPECT_EQ(Word(*document, RecordKey::Other(host::kTagMeasure, 4, 0), host::MeasureLayout::kBeatDuration), 2048);
    // After Build, the builder refuses both a second Build and any further statements.
    EXPECT_THROW(builder.Build(), std::logic_error);
    EXPECT_THROW(builder.Staff("late"), std::logic_error);
}

}  // namespace
