// The smart split point end to end on two staves of a C major score: notes that belong to the
// other hand move there (through the split point note mover), an empty hand first receives rests
// in the rhythm of the other, and a selection of other than two staves is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/module.h"
#include "core/tool_items.h"
#include "tests/support/data_cases.h"
#include "tests/tools/layout_test_support.h"
#include "tests/tools/notes_fixture.h"
#include "tools/layout/layout_services.h"
#include "tools/layout/split_point.h"

namespace {

/// A cell as the score text writes it (C major: the pitch words are steps from middle C), each
/// entry with its actual duration in EDU; an entry that does not start where the one before
/// ends shows its position ("@1").
std::string CellText(const host::CellEntries& entries) {
    std::string text;
    hostapi::Edu end = 0;
    for (const host::EntryBytes& bytes : entries) {
        const hostapi::ConstEntryView entry(bytes.data());
        text += text.empty() ? "" : " ";
        if (entry.position() != end) {
            text += "@" + std::to_string(entry.position()) + ":";
        }
        end = entry.position() + entry.actualDuration();
        if (!entry.isNote()) {
            text += "r";
        }
        for (int32_t n = 0; entry.isNote() && n < entry.notesHeld(); ++n) {
            const int32_t level = entry.note(n).harmonicLevel();
            const int32_t octave = level >= 0 ? level / 7 : (level - 6) / 7;
            text += std::string(n == 0 ? "" : "+") + "cdefgab"[level - 7 * octave] + std::to_string(4 + octave);
            text += (entry.note(n).flags() & hostapi::kNoteTieStart) != 0 ? "~" : "";
        }
        text += "/" + std::to_string(entry.actualDuration());
    }
    return text;
}

struct SplitCase {
    const char* name;
    const char* upper;  ///< the notes of staff 1, measure 1
    const char* lower;  ///< staff 2, measure 1 ("" for an empty cell)
    std::map<size_t, int32_t> rows;
    const char* upperAfter;
    const char* lowerAfter;
};

class SmartSplitPointFixture : public testsupport::NotesTest {
protected:
    /// Runs the command on measure 1 of the staves, as the dispatcher would with the selection:
    /// on the given option rows, or on the values it works with when none are given.
    bool Run(int16_t firstStaff, int16_t lastStaff, const std::optional<std::map<size_t, int32_t>>& rows) {
        Select(firstStaff, lastStaff, 1, 1);
        orvex::TheModule.dispatch.SelectionRecords[0] = *m_host->Selection();
        orvex::TheModule.dispatch.CurrentRegion = &orvex::TheModule.dispatch.SelectionRecords[0];
        std::shared_ptr<orvex::TFMisc> context = orvex::InitToolContext();
        context->Item = orvex::ItemNumber(orvex::ToolItem::SmartSplitPoint);
        if (!rows) {
            return orvex::RunSmartSplitPoint(*context);
        }
        for (const auto& [row, value] : *rows) {
            context->Options[row].value = value;
        }
        return orvex::RunSmartSplitPointOnRows(*context);
    }
};

class SmartSplitPointTest : public SmartSplitPointFixture, public ::testing::WithParamInterface<SplitCase> {};

// Spans: upper 7, lower 8; leaps of an octave; key ranges open; minimum target notes 0.
const std::map<size_t, int32_t> kRows = {{orvex::SPLIT_MAX_UPPER_SPAN, 7}, {orvex::SPLIT_MAX_LOWER_SPAN, 8},
                                         {orvex::SPLIT_LEAP_DOWN, 7},      {orvex::SPLIT_LEAP_UP, 7},
                                         {orvex::SPLIT_LOWEST_KEY, 0},     {orvex::SPLIT_HIGHEST_KEY, 127}};

TEST_P(SmartSplitPointTest, MovesTheNotesThatBelongToTheOtherHand) {
    const SplitCase& c = GetParam();
    SCOPED_TRACE(c.name);
    StartHost(std::string("staff \"RH\"\nstaff \"LH\"\nmeasures 1\nnotes 1 1 ") + c.upper + "\n" +
              (*c.lower != '\0' ? std::string("notes 2 1 ") + c.lower + "\n" : ""));
    std::map<size_t, int32_t> rows = kRows;
    for (const auto& [row, value] : c.rows) {
        rows[row] = value;
    }
    EXPECT_TRUE(Run(1, 2, rows));
    EXPECT_EQ(CellText(Cell(1, 1)), c.upperAfter);
    EXPECT_EQ(CellText(Cell(2, 1)), c.lowerAfter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SmartSplitPointTest, ::testing::Values(
    // c4+g4+e5 spans 10 steps: its lowest note goes down, the lower chord stays within 8.
    SplitCase{"wide chord", "c4+g4+e5/2", "c3/2", {}, "g4+e5/2048", "c3+c4/2048"},
    SplitCase{"above the key range", "c4+g4+e5/2", "c3/2", {{orvex::SPLIT_HIGHEST_KEY, 59}}, "c4+g4+e5/2048", "c3/2048"},
    // A chord of one note that moves leaves a rest.
    SplitCase{"single note", "c4/2", "c3/2", {{orvex::SPLIT_MAX_UPPER_SPAN, 0}}, "r/2048", "c3+c4/2048"},
    // The same upward: the lower hand's only note goes up and leaves a rest.
    SplitCase{"single note up", "g4/2", "c4/2", {{orvex::SPLIT_MAX_LOWER_SPAN, 0}}, "c4+g4/2048", "r/2048"},
    // The tied c4 follows its first half, which moved for the wide chord.
    SplitCase{"tie followed", "c4~+c5/2 c4+e4/2", "c3/2 c3/2", {}, "c5/2048 e4/2048", "c3+c4~/2048 c3+c4/2048"},
    // Without the first move the tied note stays, although its chord is wide.
    SplitCase{"tie not moved", "c4~+g4/2 c4+c5/2", "c3/2 c3/2", {}, "c4~+g4/2048 c4+c5/2048", "c3/2048 c3/2048"},
    // The empty hand takes rests in the rhythm of the other (at most a whole each) first.
    SplitCase{"empty hand", "c4+e5/4 g4/4 g4/2", "", {}, "e5/1024 g4/1024 g4/2048", "c4/1024 r/1024 r/2048"},
    // A longer target rest is split at the end of the moving note.
    SplitCase{"longer rest", "c4+e5/4 g4/4 g4/2", "r/1", {}, "e5/1024 g4/1024 g4/2048", "c4/1024 r/3072"},
    // A held note that started earlier is split where the note comes in, and goes on sounding.
    SplitCase{"earlier held note", "g4/4 c4+e5/4 r/2", "c3/2 r/2", {{orvex::SPLIT_EARLIER_TARGETS, 1}}, "g4/1024 e5/1024 r/2048",
              "c3~/1024 c3+c4/1024 r/2048"},
    // The note at 2048 goes to the lower staff's item that sounds there and began last (layer 1's e3
    // at 1024), not to the one at 0 (layer 2's whole note, the higher at 0).
    SplitCase{"latest earlier target", "g4/2 c4+e5/2", "c2/4 e3/2.\nnotes 2 1 layer 2 c3/1", {{orvex::SPLIT_EARLIER_TARGETS, 1}},
              "g4/2048 e5/2048", "c2/1024 e3~/1024 e3+c4/2048"}),
    [](const auto& testCase) { std::string n = testCase.param.name; std::replace(n.begin(), n.end(), ' ', '_'); return n; });
// clang-format on

TEST_F(SmartSplitPointFixture, ASelectionOfOneOrThreeStavesIsRefused) {
    StartHost("staff \"A\"\nstaff \"B\"\nstaff \"C\"\nmeasures 1\nnotes 1 1 c4+e5/1\nnotes 2 1 c3/1\n");
    for (const int16_t last : std::initializer_list<int16_t>{1, 3}) {
        SCOPED_TRACE(last);
        EXPECT_FALSE(Run(1, last, kRows));
    }
    EXPECT_EQ(Messages(), std::vector<std::string>(2, "Please select measures from two staves"));
    EXPECT_EQ(CellText(Cell(1, 1)), "c4+e5/4096");
}

class SplitPointWorkingValuesTest : public SmartSplitPointFixture,
                                    public ::testing::WithParamInterface<testsupport::DataCase> {};

// The values the command works with: only the moved notes change (the cases say why each moves).
TEST_P(SplitPointWorkingValuesTest, APartWrittenTheUsualWayStaysAndAMisplacedNoteComesBack) {
    const testsupport::DataCase& c = GetParam();
    StartHost("staff \"RH\"\nstaff \"LH\"\nmeasures 1\nnotes 1 1 " + c["upper"] + "\nnotes 2 1 " + c["lower"] + "\n");
    EXPECT_TRUE(Run(1, 2, std::nullopt));
    EXPECT_EQ(CellText(Cell(1, 1)), c["upper after"]);
    EXPECT_EQ(CellText(Cell(2, 1)), c["lower after"]);
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitPointWorkingValuesTest,
                         ::testing::ValuesIn(testsupport::DataCases("tools/ordinary-more.cases",
                                                                    "Split point working values")),
                         testsupport::DataCaseName);

ORDINARY_MUSIC_CASES(SplitPoint, "tests/tools/ordinary.cases", "split point");
ORDINARY_MUSIC_CASES(SystemsSplitPoint, "tests/tools/ordinary-systems.cases", "split point");

}  // namespace
