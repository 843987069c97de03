// The entry-processing engine end to end: its walk under the host's progress display (which
// the user can stop), the position range of the first and last measure, the shown layers, the
// start checks, the result lines, the Rests split it does itself and Tremolo's pairing.
#include <map>

#include "core/tool_items.h"
#include "tests/tools/notes_fixture.h"
#include "tools/notes/engine/entry_engine.h"

namespace {

using testsupport::NotesTest;
using Offsets = std::vector<int16_t>;

// Tool codes of the items the tests below run, each derived from its menu item at compile time so
// a test names the item rather than a number.
constexpr int32_t kRemove = orvex::ToolCode(orvex::ToolItem::Remove);
constexpr int32_t kTremolo = orvex::ToolCode(orvex::ToolItem::Tremolo);
constexpr int32_t kFind = orvex::ToolCode(orvex::ToolItem::Find);
constexpr int32_t kFontInfo = orvex::ToolCode(orvex::ToolItem::FontInfo);
constexpr int32_t kHarmonica = orvex::ToolCode(orvex::ToolItem::Harmonica);
constexpr int32_t kLaisserVibrer = orvex::ToolCode(orvex::ToolItem::LaisserVibrer);
constexpr int32_t kCompare = orvex::ToolCode(orvex::ToolItem::CompareEntries);
constexpr int32_t kRests = orvex::ToolCode(orvex::ToolItem::Rests);

/// Every entry gets a horizontal offset, so that Remove's "Horizontal displacements from
/// entries" shows which entries the engine handed over.
constexpr const char* kScore = R"(
staff "Flute"
staff "Oboe"
measures 4 time 4/4 key 2
notes 1 1 c5/4 d5/4 e5/4 f5/4
notes 1 2 c5/2 d5/2
notes 1 2 layer 2 g4/1
notes 1 3 c5/1
notes 1 4 c5/4 d5/4 e5/2
notes 2 1 r/1
notes 2 3 c4/1
notes 2 4 c4/1
)";
// SetUp gives every entry this offset, so after Remove clears offsets an entry still at 33 was not
// handed to the tool by the engine, and one at 0 was.
constexpr int16_t kOffset = 33;

class EngineWalkTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        StartHost(kScore);
        // The cells are copied into a std::map and each cell's entries are copied by the
        // structured binding, so the loop edits its own copy and SetEntries writes each cell back
        // whole.
        for (auto [key, entries] : std::map(Document().Cells())) {
            for (host::EntryBytes& entry : entries) {
                SetOffset(hostapi::EntryView(entry.data()), kOffset);
            }
            Document().SetEntries(key, entries);
        }
    }
    // Lists the horizontal offset of each entry of one cell in stored order; layer defaults to 1,
    // so callers name a layer only to look at another one.
    Offsets OffsetsOf(int16_t staff, int16_t measure, int16_t layer = 1) {
        Offsets offsets;
        for (const host::EntryBytes& entry : Cell(staff, measure, layer)) {
            offsets.push_back(Offset(View(entry)));
        }
        return offsets;
    }
    // Remove with Row1 set clears the offset of each entry it is given, which is what every walk
    // test here reads back.
    void RemoveOffsets() { RunTool(kRemove, {{"Row1", "1"}}); }
    // Reads the signed 16-bit word at byte 2 of the measure's 'SOMS' record, which the Harmonica
    // tests expect to be 0 once the key is cleared.
    int16_t KeyOf(int16_t measure) {
        return hostapi::ReadI16(
            Document().Records().Find(host::RecordKey::Other(hostapi::MakeTag("SOMS"), measure, 0))->data(), 2);
    }
};

TEST_F(EngineWalkTest, WalksEveryStaffAndShownLayerOfTheSelection) {
    // Index 1 is the second layer here: its whole note keeps offset 33 below while layer 1's
    // entries are cleared.
    m_host->SetLayerShown(1, false);
    Select(1, 2, 1, 4);
    RemoveOffsets();
    // Staves 1-2 over measures 1-4 give 4 steps, one per measure rather than one per cell.
    EXPECT_TRUE(TranscriptHas("host: progress ends after 4 of 4 steps"));
    EXPECT_EQ(OffsetsOf(1, 1), (Offsets{0, 0, 0, 0}));
    EXPECT_EQ(OffsetsOf(1, 2, 1), (Offsets{0, 0}));
    EXPECT_EQ(OffsetsOf(1, 2, 2), (Offsets{kOffset}));  // layer 2 is not shown
    EXPECT_EQ(OffsetsOf(2, 4), (Offsets{0}));
}

// Measure 1 holds quarters at 0, 1024, 2048 and 3072, so a start at 1024 skips only the first;
// measure 4 holds 0, 1024, 2048, so an end at 1024 keeps the first two, which makes both bounds
// inclusive.
TEST_F(EngineWalkTest, StartAndEndPositionsBoundTheFirstAndLastMeasure) {
    SelectPositions(1, 1, 1, 1024, 4, 1024);
    RemoveOffsets();
    EXPECT_EQ(OffsetsOf(1, 1), (Offsets{kOffset, 0, 0, 0}));
    EXPECT_EQ(OffsetsOf(1, 3), (Offsets{0}));
    EXPECT_EQ(OffsetsOf(1, 4), (Offsets{0, 0, kOffset}));  // 0 and 1024 are in, 2048 is not
    EXPECT_EQ(OffsetsOf(2, 1), (Offsets{kOffset}));        // not selected

    // A measure that is both first and last takes both bounds.
    SelectPositions(1, 1, 1, 1024, 1, 2048);
    // The first run cleared entries 1-3 of measure 1; all four get the offset back so the second
    // run shows which ones 1024..2048 takes: the entries at 1024 and 2048, not those at 0 and
    // 3072.
    for (size_t i = 0; i < 4; ++i) {
        EditEntry(1, 1, i, [](hostapi::EntryView e) { SetOffset(e, kOffset); });
    }
    RemoveOffsets();
    EXPECT_EQ(OffsetsOf(1, 1), (Offsets{kOffset, 0, 0, kOffset}));
}

TEST_F(EngineWalkTest, UserStopLeavesTheRestOfTheRegionAndReportsFailure) {
    Select(1, 2, 1, 4);
    // The stop comes at step 3, so measures 1 and 2 are done on both staves and measure 3 is never
    // reached; a user stop leaves no message.
    m_host->Progress().StopNextAt(3);
    RemoveOffsets();
    EXPECT_TRUE(TranscriptHas("host: progress ends after 3 of 4 steps (stopped)"));
    EXPECT_EQ(OffsetsOf(1, 2), (Offsets{0, 0}));
    EXPECT_EQ(OffsetsOf(2, 1), (Offsets{0}));
    EXPECT_EQ(OffsetsOf(1, 3), (Offsets{kOffset}));
    EXPECT_EQ(OffsetsOf(2, 4), (Offsets{kOffset}));
    EXPECT_TRUE(Messages().empty());
}

// The walk stops after 2 of 4 measures, yet the key of all four is 0, so clearing the key does not
// depend on the walk reaching a measure.
TEST_F(EngineWalkTest, StoppedHarmonicaStillClearsTheKeyOfEveryMeasure) {
    Select(2, 2, 1, 4);  // no note before measure 3
    m_host->Progress().StopNextAt(2);
    RunTool(kHarmonica, {{"Row0", "1"}});
    EXPECT_TRUE(TranscriptHas("host: progress ends after 2 of 4 steps (stopped)"));
    for (int16_t measure = 1; measure <= 4; ++measure) {
        EXPECT_EQ(KeyOf(measure), 0) << "measure " << measure;
    }
}

TEST_F(EngineWalkTest, TranslatedRunEndsWithItsClosingSteps) {
    // The notes (all naturals) are translated, then the key goes.
    Select(1, 1, 1, 2);
    RunTool(kHarmonica, {{"Row0", "1"}});
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(TranscriptHas("host: progress ends after 2 of 2 steps"));
    EXPECT_EQ(KeyOf(1), 0);
}

TEST_F(EngineWalkTest, LaisserVibrerWarnsOfFontsOtherThanEngraver) {
    // Invoke runs the item by its command index rather than its tool code, as the menu does.
    const int16_t index = static_cast<int16_t>(orvex::FindCommandIndex(kLaisserVibrer));
    Select(2, 2, 1, 2);  // rests only
    Invoke(index);
    EXPECT_EQ(Messages(), std::vector<std::string>{"This plug-in may not work with fonts other than Engraver."});
    // Restarting the host with font 0 named "Engraver Font Set" before the same score lets the
    // same run pass without the warning.
    StartHost(std::string("font 0 \"Engraver Font Set\"\n") + kScore);
    Select(2, 2, 1, 2);
    Invoke(index);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EngineWalkTest, FindListsNothingFoundInEmptyMeasures) {
    // Staff 2 has no entries in measure 2, so the result has no hits and reads "Nothing found."
    Select(2, 2, 2, 2);
    RunTool(kFind);
    EXPECT_EQ(ResultLines(), std::vector<std::string>{"Nothing found."});
}

TEST_F(EngineWalkTest, ItemWithoutBranchWalksAndChangesNothing) {
    const host::CellMap before = Document().Cells();
    Select(1, 2, 1, 4);
    // Font Info has no branch in the engine: the walk still takes all 4 steps, and the cells match
    // their copy taken before.
    RunWithShift(kFontInfo);
    EXPECT_TRUE(TranscriptHas("host: progress ends after 4 of 4 steps"));
    EXPECT_TRUE(Document().Cells() == before);
}

// A Compare Entries start that must be refused: the settings given, the last staff of a selection
// starting at staff 1, and the message expected.
struct Refusal {
    const char* name;
    std::vector<testsupport::Setting> settings;
    int16_t lastStaff;
    const char* message;
};

class CompareStartTest : public NotesTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CompareStartTest, RefusesWithItsMessageAndChangesNothing) {
    StartHost(kScore);
    const host::CellMap before = Document().Cells();
    Select(1, GetParam().lastStaff, 1, 2);
    RunTool(kCompare, GetParam().settings);
    EXPECT_EQ(Messages(), std::vector<std::string>{GetParam().message});
    // Each refusal comes after the progress display opens and before its first step, so it ends
    // stopped at 0 of 2.
    EXPECT_TRUE(TranscriptHas("host: progress ends after 0 of 2 steps (stopped)"));
    EXPECT_TRUE(Document().Cells() == before);
}

// Row1 and Row2 choose read and compare: setting both, or clearing Row1 with nothing else, asks
// for a choice; two staves are refused; compare alone with nothing read first gets its own
// message.
INSTANTIATE_TEST_SUITE_P(
    Engine, CompareStartTest,
    ::testing::Values(Refusal{"BothModes", {{"Row2", "1"}}, 1, "Please select read or compare."},
                      Refusal{"NoMode", {{"Row1", "0"}}, 1, "Please select read or compare."},
                      Refusal{"TwoStaves", {}, 2, "Please select exactly one staff."},
                      Refusal{
                          "NothingRead",
                          {{"Row1", "0"}, {"Row2", "1"}},
                          1,
                          "Nothing has been read to compare with: run Compare Entries with \\\"Read now:\\\" first."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ResultLineTest, RunsOfMeasuresWithHitsBecomeOneLineEach) {
    struct Case {
        std::vector<int32_t> hits;
        int32_t stopMeasure;
        std::vector<std::string> lines;
    };
    // clang-format off
    const Case cases[] = {
        {{3, 4, 5}, 0, {"meas 3-5"}},
        {{9},       0, {"meas 9"}},
        {{4},       0, {"meas 4"}},
        {{1, 8, 9}, 0, {"meas 1", "meas 8-9"}},
        {{2, 3},    2, {"meas 2"}},  // a compare run that stopped in measure 2
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.hits));
        std::vector<std::string> lines;
        // runStart is kept across the nine calls of one case and starts at 0; each call may return
        // a finished line or an empty string.
        int32_t runStart = 0;
        // For {1, 8, 9}: measure 2 ends the run begun at 1, giving "meas 1", and measure 9, the
        // last, closes 8-9; with stopMeasure 2, hits after measure 2 give no line.
        for (int32_t measure = 1; measure <= 9; ++measure) {
            const bool found = std::find(c.hits.begin(), c.hits.end(), measure) != c.hits.end();
            const std::string line =
                orvex::ResultLineAfterMeasure(measure, found, measure == 9, c.stopMeasure, runStart);
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(NotesTest, RestsSplitsTheRestOfTheChosenMeasureLengthIntoTwo) {
    StartHost(
        "staff \"Cello\"\nmeasures 1 time 6/4\nmeasures 1 time 4/4\nmeasures 1 time 3/4\n"
        "notes 1 1 r/1 r/2\nnotes 1 2 r/1\nnotes 1 3 c3/4 r/2\n");
    Select(1, 1, 1, 3);
    // Quarters are 1024 EDU here, so measure 1 (6/4) splits its whole rest into halves at 0 and
    // 2048 and keeps the half at 4096, and measure 3 (3/4) splits its half rest into quarters at
    // 1024 and 2048.
    RunTool(kRests, {{"Row0", "1"}, {"Row1", "1"}});
    struct Entry {
        hostapi::Edu position, duration;
        bool created;
    };
    const std::map<int16_t, std::vector<Entry>> expected = {
        {1, {{0, 2048, false}, {2048, 2048, true}, {4096, 2048, false}}},
        {2, {{0, 4096, false}}},  // a whole rest in a measure of another length stays
        {3, {{0, 1024, false}, {1024, 1024, false}, {2048, 1024, true}}},
    };
    for (const auto& [measure, entries] : expected) {
        const host::CellEntries& cell = Cell(1, measure);
        ASSERT_EQ(cell.size(), entries.size()) << "measure " << measure;
        // Each entry must keep its notated and actual durations equal and hold a number other than
        // 0, the created rest included.
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE("measure " + std::to_string(measure) + ", entry " + std::to_string(i));
            const auto entry = View(cell[i]);
            EXPECT_EQ(entry.position(), entries[i].position);
            EXPECT_EQ(entry.actualDuration(), entries[i].duration);
            EXPECT_EQ(entry.duration(), entries[i].duration);
            EXPECT_EQ(entry.has(hostapi::kEntryCreated), entries[i].created);
            EXPECT_NE(entry.number(), 0);
        }
    }
}

class TremoloPairingTest : public NotesTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(TremoloPairingTest, OnlyQualifyingPairsReachTheWriter) {
    // Each case gives the notes of one measure of a 4/4 staff and whether its first two entries
    // should become a tremolo.
    const auto& [notes, paired] = GetParam();
    StartHost(std::string("staff \"Violin\"\nmeasures 1\nnotes 1 1 ") + notes + "\n");
    Select(1, 1, 1, 1);
    RunTool(kTremolo);
    // A pair that reaches the writer becomes a tremolo on its first note.
    EXPECT_EQ(View(Cell(1, 1)[0]).has(hostapi::kEntryTremolo), paired);
    EXPECT_TRUE(Messages().empty());
}

std::string PairingCaseName(const ::testing::TestParamInfo<std::pair<const char*, bool>>& info) {
    // The names follow the order of the Values below by index, so a case added there needs its
    // name added here at the same place.
    static const char* const kNames[] = {"equal_halves", "durations_differ", "rest", "hidden_partner", "grace_between"};
    return kNames[info.index];
}

// Only two equal halves are paired; a shorter partner, a rest, a hidden partner or a grace note
// between them keeps the first entry without a tremolo.
INSTANTIATE_TEST_SUITE_P(Engine, TremoloPairingTest,
                         ::testing::Values(std::pair("c5/2 e5/2", true), std::pair("c5/2 e5/4. g5/8", false),
                                           std::pair("c5/2 r/2", false), std::pair("c5/2 e5/2h", false),
                                           std::pair("c5/2 d5/8g e5/2", false)),
                         PairingCaseName);

ORDINARY_MUSIC_CASES(FontInfo, "tests/tools/ordinary-more.cases", "font info");
ORDINARY_MUSIC_CASES(Orchestration, "tests/tools/ordinary-more.cases", "orchestration");

}  // namespace
