// hostsim end to end: a score text with a triplet, a tie over the barline, a placed rest and
// playback records; "dump cells" shows them, and after Accidentals it shows the flags the command
// set on each note.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's expected listings.
const char* const kCases = "e2e/notation_hostsim.cases";

class NotationHostsimTest : public HostsimRunTest {};

TEST_F(NotationHostsimTest, AccidentalsShowsItsFlagsInTheCellListing) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "AccidentalsShowsItsFlagsInTheCellListing"),
        testsupport::LinesStartingWith(result.out, "cells of document 1 \"notation\": staff 1, measure 2", "  "));
    // Every accidental shown and frozen; the repeated C loses its own; the tied D at the start of
    // system 2 shows its accidental again.
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "AccidentalsShowsItsFlagsInTheCellListing2"),
        testsupport::LinesStartingWith(result.out, "cells of document 1 \"notation\": staff 1, measures 1-2", "  "));
}

}  // namespace
