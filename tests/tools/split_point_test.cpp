// The split point note mover on its own: the two staves' cells of measure 1 are loaded, their
// tables filled, and one call moves (or keeps) the outermost note of one item. What the loaded
// arrays, the tie list and the messages hold afterwards is checked; nothing is saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/host/finxess.h"
#include "core/lumvar_binding.h"
#include "core/tool_context.h"
#include "core/tool_items.h"
#include "tests/support/data_cases.h"
#include "tests/tools/notes_fixture.h"
#include "tools/layout/explosion/explosion.h"
#include "tools/layout/split_point.h"

namespace {

using orvex::kSplitDownward;
using orvex::kSplitUpward;
using orvex::SplitPointTie;
using orvex::SplitPointTies;

/// A loaded array as the score text writes it (C major, pitch words as steps from middle C):
/// "c4+e5/1024", a rest "r/DURATION", "~" after a note tied onward, "(" before one tied from the
/// note before.
std::string ArrayText(const orvex::EntryArray* array) {
    std::string text;
    for (int32_t i = 0; array != nullptr && i < array->count; ++i) {
        const hostapi::ConstEntryView entry = array->entry(i);
        text += text.empty() ? "" : " ";
        if (!entry.isNote()) {
            text += "r";
        }
        for (int32_t n = 0; entry.isNote() && n < entry.notesHeld(); ++n) {
            const uint32_t flags = entry.note(n).flags();
            const int32_t level = entry.note(n).harmonicLevel();
            const int32_t octave = level >= 0 ? level / 7 : (level - 6) / 7;
            text += std::string(n == 0 ? "" : "+") + ((flags & hostapi::kNoteTieEnd) != 0 ? "(" : "") +
                    "cdefgab"[level - 7 * octave] + std::to_string(4 + octave) +
                    ((flags & hostapi::kNoteTieStart) != 0 ? "~" : "");
        }
        text += "/" + std::to_string(entry.actualDuration());
    }
    return text;
}

/// What one call is given: the items (by index in each staff's table), the direction, the
/// settings and its switches.
struct Call {
    int32_t direction = kSplitDownward;
    int32_t upperItem = 0;
    int32_t lowerItem = 0;
    int32_t maxSourceSpan = 0;  ///< 0: every note moves without a reason
    int32_t maxTargetSpan = 100;
    int32_t minTargetNotes = 0;
    int32_t minLeap = 0;
    int32_t lowestKey = 0;
    int32_t highestKey = 127;
    int32_t balanceSpans = 0;
    int32_t earlierTargets = 0;
    int32_t joinEmptiedRests = 0;
    int32_t keepLongerTargetRests = 0;
    int32_t keepLongerTargetNotes = 0;
};

class SplitPointMoverTest : public testsupport::NotesTest {
protected:
    void TearDown() override {
        m_lentUpper.Release();
        m_lentLower.Release();
        NotesTest::TearDown();
    }

    /// Starts the host with the staves' measure 1 and loads both cells and their tables.
    void Load(const std::string& upper, const std::string& lower, const char* time = "4/4") {
        StartHost(std::string("staff \"RH\"\nstaff \"LH\"\nmeasures 1 time ") + time + "\nnotes 1 1 " + upper +
                  "\nnotes 2 1 " + lower + "\n");
        ASSERT_TRUE(orvex::BindServicePlugin());
        m_context = orvex::InitToolContext();
        m_context->Item = orvex::ItemNumber(orvex::ToolItem::SmartSplitPoint);
        m_context->Walk.measure = 1;
        ASSERT_TRUE(orvex::LoadMeasureSpec(1, m_context->Walk.measureSpec));
        m_lentUpper.Load(0, 1, 1);
        m_lentLower.Load(0, 1, 2);
        Refill();
    }
    void Refill() {
        ASSERT_TRUE(
            orvex::FillNInfo(m_upperTable, 1, 0, 0, orvex::kNoPosition, m_upper, "", false, false, false, false));
        ASSERT_TRUE(
            orvex::FillNInfo(m_lowerTable, 1, 0, 0, orvex::kNoPosition, m_lower, "", false, false, false, false));
    }
    /// Makes one call of the mover as the smart split point would, for the direction given.
    int32_t Move(const Call& call) {
        orvex::NInfoItem& upper = m_upperTable.items.at(static_cast<size_t>(call.upperItem));
        orvex::NInfoItem& lower = m_lowerTable.items.at(static_cast<size_t>(call.lowerItem));
        const bool down = call.direction == kSplitDownward;
        const orvex::SplitMoveSettings settings{.direction = call.direction,
                                                .maxSourceSpan = call.maxSourceSpan,
                                                .maxTargetSpan = call.maxTargetSpan,
                                                .minTargetNotes = call.minTargetNotes,
                                                .minLeap = call.minLeap,
                                                .lowestKey = call.lowestKey,
                                                .highestKey = call.highestKey,
                                                .balanceSpans = call.balanceSpans != 0,
                                                .earlierTargets = call.earlierTargets != 0,
                                                .joinEmptiedRests = call.joinEmptiedRests != 0,
                                                .keepLongerTargetRests = call.keepLongerTargetRests != 0,
                                                .keepLongerTargetNotes = call.keepLongerTargetNotes != 0};
        const int32_t moved = orvex::MoveSplitPointNote(*m_context, down ? m_upper : m_lower, down ? m_lower : m_upper,
                                                        down ? upper : lower, down ? lower : upper, settings, m_ties);
        Refill();
        return moved;
    }
    std::string Upper() const { return ArrayText(m_upper[0]); }
    std::string Lower() const { return ArrayText(m_lower[0]); }

    std::shared_ptr<orvex::TFMisc> m_context;
    orvex::LayerArrays m_upper{};
    orvex::LayerArrays m_lower{};
    orvex::ScopedCellLayers m_lentUpper{m_upper};
    orvex::ScopedCellLayers m_lentLower{m_lower};
    orvex::NInfo m_upperTable;
    orvex::NInfo m_lowerTable;
    SplitPointTies m_ties;
};

// ---- What moves, by the settings and switches ----

/// A call as a case of the data file writes it: the fields that differ from Call's, as NAME=VALUE.
Call ParseCall(const std::string& text) {
    static const std::map<std::string, int32_t Call::*> kFields = {
        {"direction", &Call::direction},
        {"upperItem", &Call::upperItem},
        {"lowerItem", &Call::lowerItem},
        {"maxSourceSpan", &Call::maxSourceSpan},
        {"maxTargetSpan", &Call::maxTargetSpan},
        {"minLeap", &Call::minLeap},
        {"lowestKey", &Call::lowestKey},
        {"highestKey", &Call::highestKey},
        {"balanceSpans", &Call::balanceSpans},
        {"earlierTargets", &Call::earlierTargets},
        {"keepLongerTargetRests", &Call::keepLongerTargetRests},
        {"keepLongerTargetNotes", &Call::keepLongerTargetNotes}};
    Call call;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        call.*kFields.at(word.substr(0, word.find('='))) = std::stoi(word.substr(word.find('=') + 1));
    }
    return call;
}

class SplitPointMoveTest : public SplitPointMoverTest, public ::testing::WithParamInterface<testsupport::DataCase> {};

TEST_P(SplitPointMoveTest, MovesOrKeepsTheOutermostNote) {
    const testsupport::DataCase& c = GetParam();
    Load(c["upper"], c["lower"]);
    EXPECT_EQ(Move(ParseCall(c["call"])), c.Number<int32_t>("moved"));
    EXPECT_EQ(Upper(), c["upper after"]);
    EXPECT_EQ(Lower(), c["lower after"]);
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitPointMoveTest,
                         ::testing::ValuesIn(testsupport::DataCases("tools/ordinary-more.cases", "Split point mover")),
                         testsupport::DataCaseName);

// ---- The contradictions the mover reports ----

// The notes of an entry lie lowest first; an entry whose notes do not is a contradiction the
// mover reports and leaves alone.
TEST_F(SplitPointMoverTest, AGivingChordThatContradictsItselfIsReported) {
    Load("c4+e5/1", "c3/1");
    hostapi::EntryView chord = m_upper[0]->entry(0);
    std::swap_ranges(chord.note(0).data(), chord.note(0).data() + hostapi::NoteLayout::kSize, chord.note(1).data());
    EXPECT_EQ(Move({}), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error 34542"});
    EXPECT_EQ(Upper(), "e5+c4/4096");
    EXPECT_EQ(Lower(), "c3/4096");
}

TEST_F(SplitPointMoverTest, AReceivingChordThatContradictsItselfIsReported) {
    Load("c4+e5/1", "c2+c3/1");
    hostapi::EntryView chord = m_lower[0]->entry(0);
    std::swap_ranges(chord.note(0).data(), chord.note(0).data() + hostapi::NoteLayout::kSize, chord.note(1).data());
    Refill();
    EXPECT_EQ(Move({}), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error 34543"});
    EXPECT_EQ(Upper(), "c4+e5/4096");
    EXPECT_EQ(Lower(), "c3+c2/4096");
}

// ---- Ties ----

// A note tied onward leaves two records: its own end and the end of the note it joined; the note
// it is tied to follows it into the other staff, which it does only with such a record.
TEST_F(SplitPointMoverTest, ATiedNoteLeavesTheRecordsItsContinuationFollows) {
    Load("c4~+c5/2 c4+e4/2", "c3/2 c3/2");
    const int16_t staff = m_upper[0]->staff;
    EXPECT_EQ(Move({}), 1);
    EXPECT_EQ(m_ties, (SplitPointTies{SplitPointTie{staff, 2048, 0, kSplitDownward},
                                      SplitPointTie{staff, 2048, 0, kSplitDownward}}));
    EXPECT_EQ(Upper(), "c5/2048 (c4+e4/2048");
    EXPECT_EQ(Lower(), "c3+c4~/2048 c3/2048");

    SplitPointTies none;
    std::swap(none, m_ties);
    EXPECT_EQ(Move({.upperItem = 1, .lowerItem = 1}), 0) << "a tied note moves with its record only";
    std::swap(none, m_ties);
    EXPECT_EQ(Move({.upperItem = 1, .lowerItem = 1}), 1);
    EXPECT_EQ(Upper(), "c5/2048 e4/2048");
    EXPECT_EQ(Lower(), "c3+c4~/2048 c3+(c4/2048");
    EXPECT_EQ(m_ties.size(), 2u) << "a note that is tied onward no further adds no record";
}

// A note longer than the chord it joins, when that chord's first note is tied on: the note is
// tied on with it, into the next entry of the receiving staff.
TEST_F(SplitPointMoverTest, ALongerNoteIsTiedOnWithTheChordItJoins) {
    Load("c4+e5/2 r/2", "c3~/4 c3/4 r/2", "4/4");
    EXPECT_EQ(Move({.keepLongerTargetNotes = true}), 1);
    EXPECT_EQ(Upper(), "e5/2048 r/2048");
    EXPECT_EQ(Lower(), "c3~+c4~/1024 (c3+(c4/1024 r/2048");
}

// ---- A giving entry left empty ----

// With the join emptied rests switch the rest left behind is joined to the note before it where the beats allow: in a
// measure of one beat a half and a half rest make a whole; in 4/4 the half would cross beat 2.
TEST_F(SplitPointMoverTest, AnEmptiedEntryJoinsTheNoteBeforeWhereTheBeatsAllow) {
    const struct {
        const char* time;
        const char* upperAfter;
    } cases[] = {{"1/1", "e5/4096"}, {"4/4", "e5/2048 r/2048"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        Load("e5/2 c4/2", "c3/2 c3/2", c.time);
        EXPECT_EQ(Move({.upperItem = 1, .lowerItem = 1, .joinEmptiedRests = true}), 1);
        EXPECT_EQ(Upper(), c.upperAfter);
        EXPECT_EQ(Lower(), "c3/2048 c3+c4/2048");
        m_lentUpper.Release();
        m_lentLower.Release();
    }
}

}  // namespace
