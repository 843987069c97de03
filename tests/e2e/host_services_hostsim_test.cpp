// hostsim end to end through the host's services and commands: a pitch row read through the
// host's pitch names, New Spacing around the host's own note spacing, Undo of a plug-in's
// change and of Analyze's marks before grace notes, Reset of hairpins, a slur moved clear of a
// staccato by the host's placement of the entry, and an emptied measure losing its staff's
// expressions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's expected listings.
const char* const kCases = "e2e/host_services_hostsim.cases";

namespace fs = std::filesystem;

class HostServicesHostsimTest : public HostsimRunTest {
protected:
    /// Runs the script of the test's case (see RunCase); the run ends well.
    testsupport::HostsimResult Run(testsupport::DataFill fill = {}) {
        auto result = RunCase(kCases, std::move(fill));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result;
    }
};

TEST_F(HostServicesHostsimTest, SpecialModificationsHidesFSharp4ByItsPitchRow) {
    const auto result = Run();
    // F#4 and G flat 4 are pitch 66; F#5 is not, and the chord is hidden only when all its notes
    // match.
    ExpectFrom(result.out, testsupport::DataListing(kCases, "SpecialModificationsHidesFSharp4ByItsPitchRow"));
}

TEST_F(HostServicesHostsimTest, ACommandThatStopsWhereAServiceFoundNothingIsFollowedByTheReason) {
    // A hymn of one's own: four parts, no "layout" statement, so no staff systems.
    const std::string hymn = (TempFolder() / "hymn.score").string();
    std::ofstream(hymn) << testsupport::DataFile(
        "e2e/host_services_hostsim-ACommandThatStopsWhereAServiceFoundNothingIsFollowedByTheReason.score");
    const auto result = Run({{"@hymn@", hymn}});
    ExpectFrom(result.out,
               testsupport::DataListing(kCases, "ACommandThatStopsWhereAServiceFoundNothingIsFollowedByTheReason"));
    // Respell Notes asks for the systems too, then goes on to the music: that is not why it
    // changes nothing.
    ExpectFrom(result.out,
               testsupport::DataListing(kCases, "ACommandThatStopsWhereAServiceFoundNothingIsFollowedByTheReason2"));

    // Laid out, the same document is fitted.
    std::ofstream(hymn, std::ios::app) << "layout\n";
    const auto laidOut = Run({{"@hymn@", hymn}});
    EXPECT_EQ(std::count_if(laidOut.out.begin(), laidOut.out.end(),
                            [](const std::string& line) { return line.starts_with("host: service"); }),
              0);
    EXPECT_NE(std::find_if(laidOut.out.begin(), laidOut.out.end(),
                           [](const std::string& line) {
                               return line.starts_with("host: Orvex188.fxt changed document 1 \"hymn\": records") &&
                                      line.find("'otFM'") != std::string::npos;
                           }),
              laidOut.out.end());
}

// Fit Measures on a laid-out hymn of three measures in one system, from its options dialog kept
// open: into two systems (a split with no later system to move the optimizations of: every
// progress display runs to its end), then into four, which three measures cannot make: that run
// fails before it splits anything, and the dialog is named after the command again, not "Done.".
TEST_F(HostServicesHostsimTest, FitMeasuresSaysDoneOnlyAfterARunThatIsDone) {
    const std::string hymn = (TempFolder() / "hymn.score").string();
    std::ofstream(hymn) << testsupport::DataFile(
        "e2e/host_services_hostsim-FitMeasuresSaysDoneOnlyAfterARunThatIsDone.score");
    const auto result = Run({{"@hymn@", hymn}});
    ExpectFrom(result.out, testsupport::DataListing(kCases, "FitMeasuresSaysDoneOnlyAfterARunThatIsDone"));
    ExpectFrom(result.out, testsupport::DataListing(kCases, "FitMeasuresSaysDoneOnlyAfterARunThatIsDoneRecords"));
}

TEST_F(HostServicesHostsimTest, ATextThatIsNoPitchRunsNothing) {
    const auto result = Run();
    EXPECT_NE(std::find(result.out.begin(), result.out.end(),
                        "  label Message \"\\\"H4\\\" is not a pitch name. Please type a note letter A-G, optionally "
                        "followed by # or b, and an octave, such as C4, F#3 or Bb5.\""),
              result.out.end());
    EXPECT_NE(std::find(result.out.begin(), result.out.end(), "    entry 1 at 0, 1024 EDU, beam start: F#4"),
              result.out.end());
}

// Also with the document saved under another name between the passes: it is still the run's
// document, so the second pass runs on it and takes its preparations (the third staff's rhythm)
// back.
TEST_F(HostServicesHostsimTest, NewSpacingAroundTheHostsNoteSpacing) {
    for (const bool saved : {false, true}) {
        const std::string name = saved ? "renamed" : "newspacing";
        const auto result =
            Run({{"@save@", saved ? "after step 0 save " + (TempFolder() / "renamed.MUS").string() + "\n" : ""}});
        // The first pass, the host's note spacing by its keys, then the second pass and its message,
        // all in one turn of the user.
        const auto spaced =
            std::find(result.out.begin(), result.out.end(), "host: Apply Note Spacing: 2 measures respaced (1-2)");
        ASSERT_NE(spaced, result.out.end()) << name;
        const std::vector<std::string> after(saved ? spaced + 2 : spaced + 1, result.out.end());
        EXPECT_EQ(after.front(),
                  saved ? "host: saved document 1 \"renamed\" as renamed.MUS, 44 records" : after.front());
        ExpectFrom({after.begin() + (saved ? 1 : 0), after.end()},
                   testsupport::DataListing(kCases, "NewSpacingAroundTheHostsNoteSpacing"));
        const std::vector<std::string> chart =
            testsupport::LinesStartingWith(result.out, "records of document 1 \"" + name + "\": 8 'otBC' of 42", "  ");
        ASSERT_EQ(chart.size(), 8u) << name;
        EXPECT_EQ(chart[0],
                  "  'otBC' other (1, 0), 10 bytes: header: duration 4096, end 208, minimum end 208, word 232");
        EXPECT_EQ(chart[4], "  'otBC' other (1, 4), 10 bytes: at 2048: position 140, next 208, minimum 0");
        EXPECT_EQ(testsupport::LinesStartingWith(result.out,
                                                 "cells of document 1 \"" + name + "\": staff 3, measures 1-2", "  "),
                  std::vector<std::string>{})
            << name;
    }
}

TEST_F(HostServicesHostsimTest, UndoAfterRemoveRestoresTheCells) {
    const auto result = Run();
    // The host tells what the command changed; the Undo button's keys reach it after the call.
    ExpectFrom(result.out, {"host: Orvex188.fxt changed document 1 \"newspacing\": 1 cell (3 entries changed)"});
    ExpectFrom(result.out, testsupport::DataListing(kCases, "UndoAfterRemoveRestoresTheCells"));
    ExpectFrom(result.out, testsupport::DataListing(kCases, "UndoAfterRemoveRestoresTheCells2"));
    ExpectFrom(result.out, {"> menu \"Edit/Undo\"", "host: undo \"Remove...\": 1 cell, 0 records"});
}

TEST_F(HostServicesHostsimTest, AnalyzeMarksAFifthBeforeGraceNotesAndUndoGivesTheScoreBack) {
    const fs::path score = TempFolder() / "graces.score";
    std::ofstream(score) << testsupport::DataFile(
        "e2e/host_services_hostsim-AnalyzeMarksAFifthBeforeGraceNotesAndUndoGivesTheScoreBack.score");
    const auto result = Run({{"@graces@", score.string()}});
    // Only the marked notes change: the note after the grace note and the turn and the note after
    // it keep their positions.
    ExpectFrom(result.out,
               testsupport::DataListing(kCases, "AnalyzeMarksAFifthBeforeGraceNotesAndUndoGivesTheScoreBack"));
    ExpectFrom(result.out, {"> menu \"Edit/Undo\"", "host: undo \"Analyze...\": 2 cells, 13 records"});
    const auto at = [&](const std::string& line, size_t from) {
        return static_cast<size_t>(
            std::find(result.out.begin() + static_cast<std::ptrdiff_t>(from), result.out.end(), line) -
            result.out.begin());
    };
    const size_t written = at("> dump cells", 0);
    const size_t selected = at("> select 1-2 1", written);
    const size_t undone = at("> dump cells", selected);
    ASSERT_LT(undone, result.out.size());
    const std::vector<std::string> before(result.out.begin() + static_cast<std::ptrdiff_t>(written),
                                          result.out.begin() + static_cast<std::ptrdiff_t>(selected));
    const std::vector<std::string> after(result.out.begin() + static_cast<std::ptrdiff_t>(undone),
                                         result.out.begin() + static_cast<std::ptrdiff_t>(undone + before.size()));
    testsupport::ExpectLines(before, after);
}

TEST_F(HostServicesHostsimTest, TheOptionsDialogsRedoButtonRedoes) {
    const auto result = Run();
    const auto click = std::find(result.out.begin(), result.out.end(), "  user: click RedoBtn");
    const auto redone = std::find(result.out.begin(), result.out.end(), "host: redo \"Remove...\": 1 cell, 0 records");
    EXPECT_LT(click, redone);
    EXPECT_NE(redone, result.out.end());
}

TEST_F(HostServicesHostsimTest, ResetMakesTheRegionsHairpinsHorizontal) {
    const auto result = Run();
    ExpectFrom(result.out, testsupport::DataListing(kCases, "ResetMakesTheRegionsHairpinsHorizontal"));
}

TEST_F(HostServicesHostsimTest, SlursMovesASlurClearOfAStaccato) {
    const auto result = Run();
    ExpectFrom(result.out, testsupport::DataListing(kCases, "SlursMovesASlurClearOfAStaccato"));
}

TEST_F(HostServicesHostsimTest, AnEmptiedMeasureLosesItsStaffsExpressions) {
    const auto result = Run();
    ExpectFrom(result.out, testsupport::DataListing(kCases, "AnEmptiedMeasureLosesItsStaffsExpressions"));
    ExpectFrom(result.out, testsupport::DataListing(kCases, "AnEmptiedMeasureLosesItsStaffsExpressionsCells"));
}

}  // namespace
