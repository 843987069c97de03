// The "More..." page of a tool's options dialog end to end: hostsim loads the built plug-ins, the
// user opens the page from the dialog, sets it, confirms it with OK and runs the tool with Go; the
// records the run writes carry the page's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's expected listings.
const char* const kCases = "e2e/more_page.cases";

class MorePageHostsimTest : public HostsimRunTest {
protected:
    /// The lines of a dump that list records of the tags ("  'edED' ..."), tag after tag.
    static std::vector<std::string> RecordLines(const testsupport::HostsimResult& result,
                                                const std::vector<std::string>& tags) {
        std::vector<std::string> lines;
        for (const std::string& tag : tags) {
            std::copy_if(result.out.begin(), result.out.end(), std::back_inserter(lines),
                         [&](const std::string& line) { return line.starts_with("  '" + tag + "' "); });
        }
        return lines;
    }
};

// Grace notes before a dotted quarter and before a quarter: both are the quarter's trill notes.
// The parentheses "[ ]" in Arial 24 (font 2, size 0x18), 30 EVPU to the left and 10 up; the
// accidentals 20 EVPU to the left (-20 = 0xFFEC).
TEST_F(MorePageHostsimTest, TheTrillNotesTakeTheParenthesesOfThePage) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(testsupport::DataListing(kCases, "TheTrillNotesTakeTheParenthesesOfThePage"),
                             RecordLines(result, {"edED", "E\\x02Ah", "SODT"}));
}

// The page of the part commands (the explosion's "More ..."): with "Clear empty measures" off, the
// measure in which the parts rest keeps its rest.
TEST_F(MorePageHostsimTest, ThePartPageKeepsAMeasureOfRests) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "ThePartPageKeepsAMeasureOfRests"),
        testsupport::LinesStartingWith(result.out, "cells of document 1 \"page\": staff 1, all measures", "  "));
}

// Align/Move's page, row 14: the note's "f" articulation becomes a note-attached text expression
// "f" in the articulation's font and size, at its offsets (horizontal 5 + the definition's 7,
// vertical 30 - 120), and the articulation goes; the staccato stays.
TEST_F(MorePageHostsimTest, AlignMovesPageTurnsADynamicsArticulationIntoAnExpression) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "AlignMovesPageTurnsADynamicsArticulationIntoAnExpression"),
        RecordLines(result, {"edIM", "edED", "SODT"}));
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "AlignMovesPageTurnsADynamicsArticulationIntoAnExpressionCells"),
        std::vector<std::string>(
            std::find(result.out.begin(), result.out.end(), "  staff 1, measure 1, layer 1: 4 entries"),
            std::find(result.out.begin(), result.out.end(), "    entry 2 at 1024, 1024 EDU, beam start: G4")));
}

}  // namespace
