// The smart explosion end to end through the simulated host: the staves it adds, the part
// designations it removes, its regions and the host actions of its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/host/finxess.h"
#include "core/host/staff_lists.h"
#include "core/messages.h"
#include "core/module.h"
#include "core/tool_items.h"
#include "forms/dactopt.h"
#include "platform/host/cell_dump.h"
#include "platform/host/record_dump.h"
#include "platform/vcl/forms.h"
#include "tests/support/data_cases.h"
#include "tests/support/orvex_host.h"
#include "tests/tools/notes_fixture.h"
#include "tools/layout/explosion/explosion.h"

namespace {

using testsupport::OrvexHostTest;

constexpr int32_t kExplodeStaves = orvex::ToolCode(orvex::ToolItem::SmartExplosion);

// Flutes 1 and 2 in chords on staff 1; staff 2 is empty.
const char* const kFlutes = R"(staff "Flutes" "Fl."
staff "Oboe" "Ob."
measures 2
expression 1 "1./2."
measureexpression 1 1 staff 1
notes 1 1 c5+e5/2 d5+f5/2
notes 1 2 e5+g5/1
)";

class ExplosionCommandTest : public OrvexHostTest {
protected:
    int32_t StaffCount() { return orvex::TInstruments(0, nullptr, false).Count(); }
    bool HasMeasureExpression() {
        orvex::Record12 record;
        return orvex::LoadRecordOtDY(1, 0, record);
    }
    bool Shown(const std::string& text) { return std::ranges::count(Messages(), text) > 0; }
    /// The flutes' document, staff 1 chosen over both measures, in a host of that version.
    void StartFlutes(int32_t rawVersion = 0x05000005) {
        StartHost(kFlutes, rawVersion);
        Select(1, 1, 1, 2);
    }
    /// The user keeps the host's window in front while the explosion takes its steps through the
    /// host, until it ends.
    void FinishExplosion() {
        EXPECT_TRUE(FinishWaitingRun(10));
        EXPECT_TRUE(Shown(std::string(orvex::MessageText(14, 0))));
    }
    /// The running explosion's context, or none.
    static orvex::ExplosionContext* Running() { return orvex::TheModule.dispatch.RunningStepObject; }
    /// Chooses the explosion through its options dialog: the controls set, then Go.
    int16_t RunWithGo(const std::vector<std::pair<std::string, std::string>>& settings = {}) {
        for (const auto& [control, value] : settings) {
            win::QueueFormAction("TDActOpt", {win::FormAction::Kind::Set, control, value});
        }
        win::QueueFormAction("TDActOpt", {win::FormAction::Kind::Click, "Go", ""});
        return Invoke(static_cast<int16_t>(orvex::FindCommandIndex(kExplodeStaves)));
    }
    /// The host calls the explosion's steps a second apart (ten at most) without the user: the run
    /// ends and says so.
    void IdleUntilTheEnd() {
        for (int i = 0; i < 10 && Running() != nullptr; ++i) {
            win::Idle(1000);
        }
        EXPECT_EQ(Running(), nullptr);
        EXPECT_TRUE(Shown(std::string(orvex::MessageText(14, 0))));
    }
    /// The messages of a run from its start to its end.
    static std::vector<std::string> StartAndEnd() {
        return {std::string(orvex::MessageText(13, 0)), std::string(orvex::MessageText(14, 0))};
    }
};

TEST_F(ExplosionCommandTest, AHostBefore1998IsRefused) {
    StartFlutes(0x03000000);
    EXPECT_EQ(RunWithShift(kExplodeStaves), 0);
    EXPECT_TRUE(Shown("This function is currently available for Finale 1998 and above."));
    EXPECT_EQ(Running(), nullptr);
    EXPECT_EQ(StaffCount(), 2);
    EXPECT_TRUE(HasMeasureExpression());
}

TEST_F(ExplosionCommandTest, ATwoPartStaffGetsANewStaffAndLosesItsDesignation) {
    StartFlutes();
    EXPECT_EQ(RunWithShift(kExplodeStaves), 1);
    EXPECT_EQ(StaffCount(), 3);
    EXPECT_FALSE(HasMeasureExpression());
    EXPECT_TRUE(Shown(std::string(orvex::MessageText(13, 0))));
    ASSERT_NE(Running(), nullptr);
    ASSERT_EQ(Running()->regions.size(), 1u);
    EXPECT_EQ(Running()->regions[0].firstMeasure, 1);
    EXPECT_EQ(Running()->regions[0].lastMeasure, 2);
    EXPECT_EQ(Running()->regions[0].highestPartIndex, 1);
    EXPECT_EQ(Running()->regions[0].sourceStaff[1], 1);
    EXPECT_EQ(Running()->regions[0].sourceStaff[2], 1);
    EXPECT_EQ(Running()->regions[0].sourceColumn[2], 1);
    EXPECT_EQ(Running()->staffCount, 2);
    EXPECT_EQ(Running()->currentStaff, 1);
    FinishExplosion();
}

// Staves without parts: the explosion finds nothing to do and ends at once, with a warning only
// when the group has more staves than it takes.
TEST_F(ExplosionCommandTest, FortyStavesAreTheLargestGroupTakenWithoutAWarning) {
    for (const int16_t staves : {int16_t{40}, int16_t{41}}) {
        SCOPED_TRACE(staves);
        std::string score;
        for (int s = 1; s <= staves; ++s) {
            score += "staff \"S" + std::to_string(s) + "\"\n";
        }
        StartHost(score + "measures 1\n");
        Select(1, staves, 1, 1);
        RunWithShift(kExplodeStaves);
        EXPECT_EQ(Running(), nullptr);
        EXPECT_EQ(Messages(), std::vector<std::string>(staves == 40 ? 0 : 1,
                                                       "Instrumental group found with more than "
                                                       "the maximum supported number of staves (40)."));
    }
}

TEST_F(ExplosionCommandTest, TheStepsRunThroughTheHostUntilTheExplosionEnds) {
    StartFlutes();
    RunWithShift(kExplodeStaves);
    // Each step synthesises the keypad plus; the timer then makes the host call again.
    IdleUntilTheEnd();
    // Before it selects everything it picks the host's selection tool, by a 2000 host's command.
    EXPECT_GE(std::ranges::count(win::TranscriptLines(), "host: command 33018 (no menu item)"), 1);
}

TEST_F(ExplosionCommandTest, GoAfterAnotherDialogRunLeavesTheContextWithOneOwner) {
    StartFlutes();
    // Process extracted parts from its options dialog, which stays open with its context.
    win::QueueFormAction("TDActOpt", {win::FormAction::Kind::Click, "Go", ""});
    Invoke(static_cast<int16_t>(orvex::FindCommandIndex(orvex::ToolCode(orvex::ToolItem::ProcessParts))));
    // The explosion from its own options dialog: the dialog keeps the context while it runs. Its
    // first step changed the document within the call: the host hears of it.
    EXPECT_EQ(RunWithGo({{"Create new staves?", "0"}}), 1);
    ASSERT_NE(Running(), nullptr);
    // The user clicks into the host's window, so that the explosion's keys reach it.
    FinishExplosion();
    EXPECT_EQ(Running(), nullptr);
    // A later command (the parts are processed already: nothing changes), then closing the
    // dialogs and unloading free each context once.
    EXPECT_EQ(RunWithShift(orvex::ToolCode(orvex::ToolItem::ProcessParts)), 0);
}

TEST_F(ExplosionCommandTest, AnExplosionOutlivesTheDialogThatStartedIt) {
    StartFlutes();
    RunWithGo({{"Create new staves?", "0"}});
    ASSERT_NE(Running(), nullptr);
    const std::weak_ptr<orvex::TFMisc> context = Running()->Context().weak_from_this();
    // The dialog goes (the plug-in's forms are freed) while the explosion still runs: the
    // explosion takes its context over and finishes on it, and frees it at its end.
    ASSERT_EQ(orvex::TheModule.dispatch.ModelessFormList.size(), 1u);
    delete orvex::TheModule.dispatch.ModelessFormList.front();
    IdleUntilTheEnd();
    EXPECT_TRUE(context.expired());
}

// Go in the options dialog: the dialog keeps the focus until the explosion gives it to the host,
// whose window the keyboard hook and the timer then find in front, step after step.
TEST_F(ExplosionCommandTest, StartedWithGoItRunsToItsEndAndClosesItsDialogWhenAsked) {
    StartFlutes();
    RunWithGo({{"cbAutoClose", "checked"}});
    ASSERT_EQ(orvex::TheModule.dispatch.ModelessFormList.size(), 1u);
    const win::Hwnd dialog = orvex::TheModule.dispatch.ModelessFormList.front()->Handle();
    EXPECT_EQ(win::GetForegroundWindow(), m_host->MainWindow());
    IdleUntilTheEnd();
    EXPECT_EQ(Messages(), StartAndEnd());
    EXPECT_GE(std::ranges::count(win::TranscriptLines(), "host: redraw the document (region)"), 1);
    EXPECT_EQ(StaffCount(), 3);
    // "Close" after the run: the dialog went, and with it the tool context it owned.
    EXPECT_FALSE(win::IsWindowVisible(dialog));
    vcl::Application->ProcessMessages();
    EXPECT_TRUE(orvex::TheModule.dispatch.ModelessFormList.empty());
    EXPECT_FALSE(win::IsWindow(dialog));
    EXPECT_EQ(win::GetForegroundWindow(), m_host->MainWindow());
}

/// A listing of tests/e2e/explosion.cases, which also holds this file's longer scores and listings.
std::vector<std::string> Listing(const std::string& name) {
    return testsupport::DataListing("e2e/explosion.cases", name);
}
/// A score text kept there.
std::string ScoreText(const std::string& name) {
    return testsupport::DataText("e2e/explosion.cases", name);
}

TEST_F(ExplosionCommandTest, StartedWithGoTheDialogStaysWithTheStavesTheRunAdded) {
    StartFlutes();
    RunWithGo();
    IdleUntilTheEnd();
    ASSERT_EQ(orvex::TheModule.dispatch.ModelessFormList.size(), 1u);
    auto* dialog = dynamic_cast<orvex::TDActOpt*>(orvex::TheModule.dispatch.ModelessFormList.front());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->CancelBtn->Caption(), "&Close");
    // The run added a staff: the dialog's list of staves shows it.
    ASSERT_NE(dialog->ListControl(), nullptr);
    EXPECT_EQ(dialog->ListControl()->Items().Count(), 3);
    // Go on a document whose records hold no measure: no end cuts the selection, its "1./2." goes.
    m_host->AddDocument(host::ParseScoreText(ScoreText("NoMeasureRecordsScore"), "b"));
    dialog->OKBtnClick(nullptr);
    EXPECT_FALSE(HasMeasureExpression());
}

TEST_F(ExplosionCommandTest, PartsOnTheirOwnStavesAreFinishedWithoutHostActions) {
    StartHost(ScoreText("OwnStavesScore"));
    Select(1, 2, 1, 1);
    // The first step only finds the parts on their staves: nothing changes yet.
    EXPECT_EQ(RunWithShift(kExplodeStaves), 0);
    ASSERT_NE(Running(), nullptr);
    ASSERT_EQ(Running()->regions.size(), 1u);
    EXPECT_EQ(Running()->regions[0].sourceStaff[2], 2);
    // The select-all ends in the first step; the second finishes both staves and the run.
    win::Idle(1000);
    EXPECT_EQ(Running(), nullptr);
    EXPECT_EQ(Messages(), StartAndEnd());
    EXPECT_EQ(StaffCount(), 2);
}

/// The listing lines of the staves' cells, or of the records of a tag, that hold `part`.
std::vector<std::string> LinesWith(std::vector<std::string> lines, const std::string& part) {
    std::erase_if(lines, [&](const std::string& line) { return line.find(part) == std::string::npos; });
    return lines;
}

// Grace notes on a two-part staff, in optimized systems: a grace note of the second voice (layer
// 2, measure 1) lets the walk finish; a turn of four grace notes before a chord stays one part's
// and the chords keep their positions (measure 2); a lone grace note goes to the part of the note
// it leads into and is no unison (measure 3). The new staff goes into both optimized systems'
// lists, after the flutes.
TEST_F(ExplosionCommandTest, GraceNotesGoToTheirPartsAndTheNewStaffToEveryOptimizedSystem) {
    StartHost(ScoreText("GraceNotesScore"));
    Select(1, 1, 1, 3);
    RunWithShift(kExplodeStaves);
    FinishExplosion();
    const std::vector<std::string> cells = host::CellListing(Document(), {1, 3}, {1, 3});
    EXPECT_EQ(LinesWith(cells, "grace"), Listing("GraceNotes"));
    EXPECT_EQ(LinesWith(cells, "staff 3,"), Listing("NewStaffCells"));
    EXPECT_EQ(LinesWith(host::CellListing(Document(), {3, 3}, {2, 2}), "at "), Listing("NewStaffMeasure2"));
    EXPECT_EQ(LinesWith(host::RecordListing(Document(), hostapi::MakeTag("SOIu")), "staff 3"),
              Listing("NewStaffInTheSystems"));
}

// Soprano/alto and tenor/bass exploded over measures 2-3 of 4 with "Copy clefs?": each part ends
// on a staff whose clef fits it, and a staff that takes another staff's music takes its names. The
// tenor/bass staff, reused for the alto, reads the alto's treble clef over the range (its
// soprano/alto source has no clef record: it reads treble) and its bass clef again in measure 4;
// the new tenor and bass staves read bass over the range and their own clef after it.
TEST_F(ExplosionCommandTest, NamesAndClefsFollowTheMusic) {
    StartHost(ScoreText("NamesAndClefsScore"));
    Select(1, 2, 2, 3);
    RunWithShift(kExplodeStaves);
    FinishExplosion();
    EXPECT_EQ(LinesWith(host::RecordListing(Document(), hostapi::MakeTag("SDGF")), "clef"), Listing("Clefs"));
    EXPECT_EQ(LinesWith(host::RecordListing(Document(), hostapi::MakeTag("SOIS")), "full name"), Listing("Names"));
    EXPECT_EQ(LinesWith(host::CellListing(Document(), {2, 4}, {2, 2}), "at 0,"), Listing("TheRangeOfStaves2To4"));
}

// The third flute's part lies under the first flute's on staff 1, then in the middle of measure 1
// goes to staff 3 (PartMovesDownScore), while the first flute plays on on staff 1 and staff 2 rests:
// the copy of whole measures cannot follow such a change, and the user is told to mend the measure.
TEST_F(ExplosionCommandTest, APartLeavingAStaffThatPlaysOnInTheMeasureIsWarnedAbout) {
    StartHost(ScoreText("PartMovesDownScore"));
    Select(1, 3, 1, 1);
    RunWithShift(kExplodeStaves);
    FinishExplosion();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Warning: cannot handle a special case of a mid-measure part change "
                                        "in measure 1. Please correct that measure after completion of "
                                        "this process!",
                                        StartAndEnd()[0], StartAndEnd()[1]}));
    // Before the change the third part, the lower note of the chord, goes to staff 3.
    EXPECT_EQ(LinesWith(host::CellListing(Document(), {3, 3}, {1, 1}), "at 0,"),
              std::vector<std::string>{"    entry 10 at 0, 2048 EDU, beam start, notes changed: C5"});
}

// "Leave original staves untouched?": the flutes stay on staff 1, their parts go to two new staves
// below it, and the dynamics are aligned over those two target staves alone, a progress step each.
// Five progress displays count two steps: the regions and the removal of the designations (two
// measures each), the clean-up of each target staff (two measures) and the alignment.
TEST_F(ExplosionCommandTest, LeavingTheOriginalsTheDynamicsAreAlignedOverTheTargetStaves) {
    StartFlutes();
    RunWithGo({{"Leave original staves untouched?", "1"}});
    IdleUntilTheEnd();
    EXPECT_EQ(StaffCount(), 4);
    EXPECT_EQ(std::ranges::count(win::TranscriptLines(), "host: progress ends after 2 of 2 steps"), 5);
}

ORDINARY_MUSIC_CASES(Explosion, "tests/tools/ordinary.cases", "explosion");
ORDINARY_MUSIC_CASES(ExplosionMore, "tests/tools/ordinary-more.cases", "explosion");

}  // namespace
