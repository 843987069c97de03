// The staff list manager form driven as the user drives it (the UI driver), its distance edits,
// its fields, the error search, its size, its timer, and its openings by command 3 and by the query
// service's code 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/general_options.h"
#include "core/module.h"
#include "core/query_service.h"
#include "core/startup.h"
#include "platform/vcl/registry.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "tests/tools/layout_test_support.h"
#include "tests/tools/notes_fixture.h"
#include "tests/tools/stafflist_test_support.h"
#include "tools/layout/layout_services.h"
#include "tools/layout/stafflist_form.h"

namespace {

using namespace orvex;
using stafflisttest::StaffList;

// Each action is queued for the form class "TStaffListManager" and is not run here; it runs once a
// form of that class is shown, in the order queued, so every Set or Click must come before the
// Show or Run call it is meant for.
void Queue(win::FormAction::Kind kind, const std::string& control, const std::string& value = "") {
    win::QueueFormAction("TStaffListManager", {kind, control, value});
}
void Set(const std::string& control, const std::string& value) {
    Queue(win::FormAction::Kind::Set, control, value);
}
void Click(const std::string& control) {
    Queue(win::FormAction::Kind::Click, control);
}

/// Three staves; system 1 shows the flute and the violin, system 2 all three. The flute and the
/// oboe play in system 2.
constexpr const char* kTrio =
    "staff \"Flute\"\nstaff \"Oboe\"\nstaff \"Violin\"\nmeasures 2\nnotes 1 2 c5/1\nnotes 2 2 c5/1\n"
    "system 1 1\nsystem 2 2\nstafflist 1 1 3\nstafflist 2 1 2 3\n";

// Builds a score of `count` staves named S1, S2, … with one measure and one system whose list
// shows every staff in order; for 3 it writes three staff lines, "measures 1", "system 1 1" and
// "stafflist 1 1 2 3".
std::string ManyStaves(int32_t count) {
    std::string score;
    for (int32_t i = 1; i <= count; ++i) {
        score += "staff \"S" + std::to_string(i) + "\"\n";
    }
    score += "measures 1\nsystem 1 1\nstafflist 1";
    for (int32_t i = 1; i <= count; ++i) {
        score += " " + std::to_string(i);
    }
    return score + "\n";
}

class StaffListFormTest : public stafflisttest::StaffListTest {
protected:
    /// The form shown without modality on `system`; the queued actions have run.
    TStaffListManager& Show(int32_t system) {
        // The form is kept in SlmState().manager, where RunStaffListManager and QueryService also
        // look for it. SetStartValue comes before Show so the fields open on `system`.
        SlmState().manager = vcl::Create<TStaffListManager>(vcl::Application);
        SlmState().manager->SetStartValue(system);
        SlmState().manager->Show();
        return *SlmState().manager;
    }
    std::vector<std::string> EditTexts(const TStaffListManager& form, int32_t count) {
        std::vector<std::string> texts;
        for (int32_t r = 0; r < count; ++r) {
            texts.push_back(form.Edit(r)->Text());
        }
        return texts;
    }
    // Moves the test clock first, then lets the application handle its messages, so any timer that
    // has become due fires within this call. The default of 100 ms is one step of the timers
    // tested below.
    void Tick(int32_t milliseconds = 100) {
        win::AdvanceClock(milliseconds);
        vcl::Application->ProcessMessages();
    }
};

TEST_F(StaffListFormTest, CheckingAStaffShowsItsGapToTheStaffAbove) {
    // System 1 lists the flute at 0 and the violin at -200. The queued "+1" ticks the oboe's row:
    // the edits show each ticked staff's gap to the one above, and the fourth edit, with no staff,
    // is empty.
    Open(kTrio);
    Set("StaffListBox", "+1");
    TStaffListManager& form = Show(1);
    EXPECT_EQ(EditTexts(form, 4), (std::vector<std::string>{"0", "200", "200", ""}));
    EXPECT_EQ(StoredList(1), (StaffList{{1, 0}, {3, -200}}));
    form.StaffListOk->Click();
    // On OK the oboe takes the 200 gap below the flute, and the violin keeps its 200 gap below the
    // oboe, so it moves from -200 to -400.
    EXPECT_EQ(StoredList(1), (StaffList{{1, 0}, {2, -200}, {3, -400}}));
}

// One run of the form: each action is (control, value), where an empty value means a click;
// `stored` is the list expected for system 2 afterwards.
struct EditCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> actions;
    StaffList stored;
};

class StaffListEditTest : public StaffListFormTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(StaffListEditTest, TheEditsAsShownAreStoredOnOk) {
    const EditCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Open(kTrio);
    for (const auto& [control, value] : c.actions) {
        // Every action and the OK click are only queued here; all of them run inside Show(2), so
        // StoredList reads what OK wrote.
        value.empty() ? Click(control) : Set(control, value);
    }
    Click("StaffListOk");
    Show(2);
    EXPECT_EQ(StoredList(2), c.stored);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Edits, StaffListEditTest, ::testing::Values(
    // The gaps below the changed one stay: every staff below moves by the change.
    EditCase{"a wider gap", {{"dist2", "300"}}, {{1, 0}, {2, -300}, {3, -500}}},
    EditCase{"an absolute position", {{"relative", ""}, {"dist3", "450"}}, {{1, 0}, {2, -200}, {3, -450}}},
    EditCase{"a hidden staff", {{"StaffListBox", "-1"}}, {{1, 0}, {3, -200}}},
    EditCase{"a number that is none", {{"dist2", "wide"}}, {{1, 0}, {2, 0}, {3, -200}}}),
    [](const auto& testCase) { std::string n = testCase.param.name; std::replace(n.begin(), n.end(), ' ', '_'); return n; });
// clang-format on

TEST_F(StaffListFormTest, AResizeKeepsTheMinimumAndMovesTheStavesBelowTheEdits) {
    // With 9 staves the form opens with 19 edits. Shrinking it to 500 by 200 clamps both sides to
    // their minimums, leaves 7 edits and writes the new height to the settings key.
    Open(ManyStaves(9));
    TStaffListManager& form = Show(1);
    EXPECT_EQ(form.EditCount(), 19);
    const int32_t listWidth = form.StaffListBox->Width();
    form.SetBounds(form.Left(), form.Top(), form.Width() + 40, form.Height());  // wider only: so is the list
    EXPECT_EQ(form.StaffListBox->Width(), listWidth + 40);
    // Edit(0) is staff 1, so Edit(1) is staff 2's gap: 200 becomes 300, and staff 2 is stored at
    // -300.
    form.Edit(1)->SetText("300");  // typed before the edits below go: kept
    form.SetBounds(form.Left(), form.Top(), 500, 200);
    EXPECT_EQ(form.Width(), TStaffListManager::kMinWidth);
    EXPECT_EQ(form.Height(), TStaffListManager::kMinHeight);
    EXPECT_EQ(form.EditCount(), 7);
    ASSERT_TRUE(TheModule.process.Registry->OpenKey(kSettingsKey, false));
    EXPECT_EQ(TheModule.process.Registry->ReadString(TStaffListManager::kHeightValue), "272");
    TheModule.process.Registry->CloseKey();
    // Staves 8 and 9 lie below the edits: they follow the 100 that staff 7 moved.
    form.Edit(2)->SetText("300");
    form.StaffListOk->Click();
    EXPECT_EQ(
        StoredList(1),
        (StaffList{
            {1, 0}, {2, -300}, {3, -600}, {4, -800}, {5, -1000}, {6, -1200}, {7, -1400}, {8, -1600}, {9, -1800}}));
}

// `measure` is the text of the first-measure field, "?" when the system has none, and `measureTo`
// is the caption after it. `reOptimize` is whether that button is enabled.
struct SystemCase {
    const char* name;
    const char* score;
    int32_t system;
    const char* measure;
    const char* measureTo;
    bool reOptimize;
    const char* page;  ///< the page field: "?" for a system on no page (without a page layout)
};

class StaffListSystemTest : public StaffListFormTest, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(StaffListSystemTest, TheFieldsShowTheSystemsMeasures) {
    const SystemCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Open(c.score);
    TStaffListManager& form = Show(c.system);
    EXPECT_EQ(form.SysNum->Text(), std::to_string(c.system));
    EXPECT_EQ(form.Measure->Text(), c.measure);
    EXPECT_EQ(form.MeasTo->Caption(), c.measureTo);
    EXPECT_EQ(form.ReOptimize->Enabled(), c.reOptimize);
    EXPECT_EQ(form.PgNum->Text(), c.page);
}

// System 2 has the measure range 0 to 0 but still has a staff list, so the form shows "?" for its
// measures and disables ReOptimize.
constexpr const char* kUnlaidSecond = "staff \"A\"\nmeasures 2\nsystem 1 2\nsystem 0 0\nstafflist 2 1\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Systems, StaffListSystemTest, ::testing::Values(
    SystemCase{"the last system", kTrio, 2, "2", "to 2", true, "?"},
    SystemCase{"laid out", kUnlaidSecond, 1, "1", "to 2", true, "?"},
    SystemCase{"without measures", kUnlaidSecond, 2, "?", "", false, "?"},
    SystemCase{"the global list", kTrio, 0, "", "", false, "0"},
    SystemCase{"the highest number", kTrio, 32767, "?", "", false, "?"}),
    [](const auto& testCase) { std::string n = testCase.param.name; std::replace(n.begin(), n.end(), ' ', '_'); return n; });
// clang-format on

TEST_F(StaffListFormTest, FindingErrorsWalksOnUntilAHiddenStaffPlays) {
    // The oboe has music only in system 2, and no system's list shows the oboe. The search starts
    // at system 1 and stops at system 2. The message is compared with its trailing spaces, so the
    // padding is part of the expected text.
    Open(
        "staff \"Flute\"\nstaff \"Oboe\"\nmeasures 3\nnotes 2 2 c5/1\nsystem 1 1\nsystem 2 2\nsystem 3 3\n"
        "stafflist 1 1\nstafflist 2 1\nstafflist 3 1\n");
    Click("FindErrorBtn");
    TStaffListManager& form = Show(1);
    EXPECT_EQ(layouttest::MessageTexts(),
              std::vector<std::string>{"Optimization error found in this system, instrument Oboe            "});
    EXPECT_EQ(form.SysNum->Text(), "2");
}

TEST_F(StaffListFormTest, FindingErrorsOnTheLastSystemFindsNone) {
    Open(kTrio);
    Click("FindErrorBtn");
    // Starting on the last system, the search finds nothing and leaves the system field one past
    // it, at "3".
    TStaffListManager& form = Show(2);
    EXPECT_EQ(layouttest::MessageTexts(), std::vector<std::string>{"No optimization errors found"});
    EXPECT_EQ(form.SysNum->Text(), "3");
}

TEST_F(StaffListFormTest, AClearedPageFieldGoesToPageOneAndItsFirstSystem) {
    // Two locked systems, one on each measure, are laid out on pages. After the page field is
    // cleared, the form opened on system 2 ends on page 1 and its first system.
    Open("staff \"A\"\nmeasures 2\npage\nlock 1 1\nlock 2 2\nlayout\n");
    Set("PgNum", "");
    Click("relative");
    TStaffListManager& form = Show(2);
    EXPECT_EQ(form.PgNum->Text(), "1");
    EXPECT_EQ(form.SysNum->Text(), "1");
}

TEST_F(StaffListFormTest, OptimizeShowsTheStavesThatPlay) {
    Open(kTrio);
    // ReOptimize rebuilds system 2's list from the staves that hold music there; the OK click that
    // follows stores it.
    Click("ReOptimize");
    Click("StaffListOk");
    Show(2);
    // The violin holds no music in system 2; the oboe does.
    EXPECT_EQ(StoredList(2), (StaffList{{1, 0}, {2, -200}}));
}

TEST_F(StaffListFormTest, ScrollingTheListRefreshesTheEditsWithin100Milliseconds) {
    Open(ManyStaves(25));
    TStaffListManager& form = Show(1);
    EXPECT_EQ(form.Edit(0)->Text(), "0");
    // Scrolling starts a 100 ms timer: the edits still show the rows from before at 99 ms and are
    // refreshed at 100 ms, when Edit(0) is staff 6 with its gap of 200.
    form.StaffListBox->SetTopIndex(5);
    Tick(99);
    EXPECT_EQ(form.Edit(0)->Text(), "0");
    Tick(1);
    EXPECT_EQ(form.Edit(0)->Text(), "200");
    // Unticking row 3 while row 5 is at the top scrolls the list back so row 3 becomes the first
    // shown.
    form.StaffListBox->UserSet("-3");     // a row above those shown, unticked: the list scrolls back to it
    EXPECT_EQ(form.Edit(0)->Text(), "");  // an unticked row's edit is empty
}

TEST_F(StaffListFormTest, TheDocumentFollowsTheFormAboutASecondLater) {
    Open(kTrio);
    TStaffListManager& form = Show(2);
    const auto shown = [] { return std::ranges::count(win::TranscriptLines(), "host: bring measure 2 into view"); };
    // The list is hidden only on the tick with index 0. The nine visible ticks after it add up to
    // 900 ms, so the view is not asked for yet; the next tick reaches 1000 ms and asks once, and
    // 20 more ticks do not ask again.
    for (int32_t tick = -1; tick < 10; ++tick) {
        form.StaffListBox->SetVisible(tick != 0);  // a tick with the list hidden starts the count again
        Tick();
    }
    EXPECT_EQ(shown(), 0);
    Tick();
    EXPECT_EQ(shown(), 1);
    for (int32_t tick = 0; tick < 20; ++tick) {
        Tick();
    }
    EXPECT_EQ(shown(), 1);
    // With the form already showing, query code 6 returns 0.
    EXPECT_EQ(QueryService(QUERY_STAFF_LIST_MANAGER, 1, nullptr), 0);  // the form showing is not made again
}

TEST_F(StaffListFormTest, CommandThreeUpdatesTheLayoutFirstWhenTheOptionIsOn) {
    // With the option at 0 the record for system 2 stays. With it at 1, the layout is updated
    // before the form opens and both measures end up in one system, so that record is gone. Cancel
    // returns mrCancel either way.
    for (const int32_t option : {0, 1}) {
        SCOPED_TRACE(option);
        Open("staff \"A\"\nmeasures 2\nsystem 1 1\nsystem 2 2\n");
        TheModule.process.GeneralOptions[GO_AUTO_UPDATE_LAYOUT].value = option;
        Click("StaffListCancel");
        EXPECT_EQ(RunStaffListManager(), vcl::mrCancel);
        // The host's layout puts both narrow measures into one system.
        EXPECT_EQ(Stored(host::RecordKey::Other(hostapi::kTagStaffSystem, 2, 0)) == nullptr, option == 1);
    }
}

TEST_F(StaffListFormTest, TheFormFollowsTheDocumentInFront) {
    Open(kTrio);
    // The form stays in SlmState after this run, so the second run below reuses it.
    Click("StaffListOk");  // OK gives up the edits it added, and the form keeps its first
    RunStaffListManager();
    Open("staff \"Horn\"\nmeasures 1\nsystem 1 1\nstafflist 1 1\n");
    Click("StaffListCancel");
    RunStaffListManager();
    ASSERT_NE(SlmState().manager, nullptr);
    // The kept form has rebuilt its list from the Horn document now in front: one row, starting
    // with " Horn".
    EXPECT_EQ(SlmState().manager->StaffListBox->Items().Count(), 1);
    EXPECT_TRUE(SlmState().manager->StaffListBox->Items()[0].starts_with(" Horn"));
}

TEST_F(StaffListFormTest, QueryCodeSixShowsTheStartSystemInAFormOfItsOwn) {
    Open(kTrio);
    Click("StaffListCancel");
    // With system 2, code 6 returns 1 here, after a Cancel. The form it shows is not stored, so
    // SlmState().manager stays null while currentSystem becomes 2.
    EXPECT_EQ(QueryService(QUERY_STAFF_LIST_MANAGER, 2, nullptr), 1);
    EXPECT_NE(std::ranges::find(win::TranscriptLines(), "  edit SysNum: \"2\""), win::TranscriptLines().end());
    EXPECT_NE(std::ranges::find(win::TranscriptLines(), "host: redraw the document"), win::TranscriptLines().end());
    EXPECT_EQ(SlmState().manager, nullptr);
    EXPECT_EQ(SlmState().currentSystem, 2);
}

// The staff list manager cases of the shared data file are registered here as well.
ORDINARY_MUSIC_CASES(StaffListManager, "tests/tools/ordinary-more.cases", "staff list manager");

}  // namespace
