// The smart split point end to end: it has no menu entry; the user assigns F9 to "SplitPoint" in
// the options and presses it over the selected keyboard passage in hostsim.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "core/module.h"
#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's expected listings.
const char* const kCases = "e2e/split_point_key.cases";

class SplitPointKeyTest : public HostsimRunTest {};

// Measure 1: c3 put into the right hand's chord goes down to the left hand; measure 2: g5 put
// into the left hand's chord goes up to the right hand. Measures 3 and 4: c3 leaps down from the
// right hand's line and goes down; the rest it leaves stays (the e5 before it keeps its eighth),
// and the e5 after the grace note keeps its place. Measure 5: the left hand's fifths keep their
// top notes under the right hand's held g4, which is not cut. Measure 6: a4 of the left hand's
// wide chord goes up at the right hand's grace note into the c5 the grace note leads to; the
// grace note stays as written. Measure 7: grace notes stay as written in either direction: a4 of
// the left hand's grace chord does not go up into the e5 beside it, which takes c5 of the chord
// after the grace notes instead, and c4 of the right hand's grace chord does not go down into the
// c3 beside it. Only the moved notes change. The display steps once a measure.
// A selection of one staff is refused before any display opens.
TEST_F(SplitPointKeyTest, F9RunsItOverTheSelectedPassage) {
    const auto score = TempFolder() / "keyboard.score";
    std::ofstream(score) << testsupport::DataFile("e2e/split_point_key-F9RunsItOverTheSelectedPassage.score");
    // The NumLock offer was made: start-up asks nothing.
    std::ofstream(RegistryFile()) << testsupport::DataFile("e2e/split_point_key-F9RunsItOverTheSelectedPassage.reg");
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(testsupport::DataListing(kCases, "F9RunsItOverTheSelectedPassage"),
                             std::vector<std::string>(std::find(result.out.begin(), result.out.end(), "> press F9"),
                                                      std::find(result.out.begin(), result.out.end(), "> dump cells")));
    testsupport::ExpectLines(
        ExpectedLines("split-point-key.expected"),
        testsupport::LinesStartingWith(result.out, "cells of document 1 \"keyboard\": all staves, all measures", "  "));
    // The assignment is stored after the four default ones: F9 (0x78) -> code 181, on, kind 2.
    const std::string text = testsupport::FileText(RegistryFile());
    EXPECT_NE(text.find("000000000000007800B5000000010002000000000000\"\n"), std::string::npos) << text;
}

}  // namespace
