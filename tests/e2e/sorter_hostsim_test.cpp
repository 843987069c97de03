// The sorter end to end: hostsim loads the built plug-ins, the user chooses the sorter from the
// product menu and clicks Go, and the document's expressions and their placements are renumbered.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's scripts.
const char* const kCases = "e2e/sorter_hostsim.cases";

class SorterHostsimTest : public HostsimRunTest {
protected:
    /// Runs the plug-ins on a score of three expressions, "molto", "Adagio" and "dolce" (and the
    /// expressions of `more`), the first and the third placed in measure 1: the script of the test's
    /// case in sorter_hostsim.cases.
    testsupport::HostsimResult RunOnTempi(const std::string& more = "") {
        auto result = RunCase(kCases, {{"@more@", more}});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result;
    }
    /// A line of "dump records SODT": an expression's text of `bytes` bytes.
    static std::string Text(int number, int bytes, const std::string& text) {
        return "  'SODT' other (" + std::to_string(number) + ", 0), " + std::to_string(bytes) +
               " bytes: font 2 size 12, style 0x0000, words 0 0, flags 0x0000, text \"" + text + "\"";
    }
    /// A line of "dump records otDY": a placement of an expression in measure 1.
    static std::string Placement(int number, int expression) {
        return "  'otDY' other (" + std::to_string(number) + ", 0), 12 bytes: expression " +
               std::to_string(expression) + " at 0, offset 0, every staff";
    }
    /// Checks the texts and the placements the dumps of the three expressions list.
    static void ExpectTempi(const std::vector<std::string>& out, const std::vector<std::string>& texts,
                            const std::vector<std::string>& placements) {
        testsupport::ExpectLines(
            texts, testsupport::LinesStartingWith(out, "records of document 1 \"tempi\": 3 'SODT' of 11", "  "));
        testsupport::ExpectLines(
            placements, testsupport::LinesStartingWith(out, "records of document 1 \"tempi\": 2 'otDY' of 11", "  "));
    }
};

TEST_F(SorterHostsimTest, GoSortsTheDocumentsExpressions) {
    const auto result = RunOnTempi();
    ASSERT_EQ(result.exitCode, 0);
    const auto form = std::find(result.out.begin(), result.out.end(),
                                "[form] \"Text Expression Sorter 1.88d\" TTextExprSorter, modal");
    ASSERT_NE(form, result.out.end());
    EXPECT_NE(std::find(form, result.out.end(), "  button TxtSortGoBtn \"Go!\""), result.out.end());
    // "Adagio" (2) is first now, "dolce" (3) second, "molto" (1) third.
    ExpectTempi(result.out, {Text(1, 19, "Adagio"), Text(2, 18, "dolce"), Text(3, 18, "molto")},
                {Placement(1, 3), Placement(2, 2)});
    EXPECT_TRUE(
        Has(result.out, "host: Orvex188.fxt changed document 1 \"tempi\": records 'SODT' 3 changed, 'otDY' 2 changed"));
}

TEST_F(SorterHostsimTest, AStoppedRenumberingChangesNothingAndSaysSo) {
    const auto result = RunOnTempi();
    ASSERT_EQ(result.exitCode, 0);
    // The walk stopped at measure 2 after it had visited measure 1: the expressions keep their
    // numbers and both placements theirs.
    ExpectTempi(result.out, {Text(1, 18, "molto"), Text(2, 19, "Adagio"), Text(3, 18, "dolce")},
                {Placement(1, 1), Placement(2, 3)});
    EXPECT_TRUE(
        Has(result.out, "  label Message \"The renumbering was stopped. Nothing in the document was changed.\""));
    // The host finds the document unchanged.
    EXPECT_TRUE(Has(result.out, "host: nothing changed"));
    EXPECT_TRUE(std::none_of(result.out.begin(), result.out.end(), [](const std::string& line) {
        return line.starts_with("host: Orvex188.fxt changed document");
    }));
}

// The sort with "Delete unused" is one command of one call: one step of the undo history, named
// after it, which one Undo takes back whole (the placements with the texts they named), and one
// Redo makes again.
TEST_F(SorterHostsimTest, OneUndoTakesTheSortAndItsDeletionBackWhole) {
    const auto result = RunOnTempi("expression 4 \"unused\" font 2\n");
    ASSERT_EQ(result.exitCode, 0);
    // The dumps in order: before, after the sort, after one Undo, after one Redo.
    std::vector<std::vector<std::string>> dumps;
    for (auto line = result.out.begin(); line != result.out.end(); ++line) {
        if (line->starts_with("records of document 1 \"tempi\": ")) {
            std::vector<std::string> dump{*line};
            for (++line; line != result.out.end() && line->starts_with("  "); ++line) {
                dump.push_back(*line);
            }
            dumps.push_back(dump);
            --line;
        }
    }
    ASSERT_EQ(dumps.size(), 8u);
    // "Adagio" and "unused" named no placement: "dolce" is expression 1 now, "molto" 2.
    testsupport::ExpectLines(
        {"records of document 1 \"tempi\": 2 'SODT' of 10", Text(1, 18, "dolce"), Text(2, 18, "molto")}, dumps[2]);
    testsupport::ExpectLines({"records of document 1 \"tempi\": 2 'otDY' of 10", Placement(1, 2), Placement(2, 1)},
                             dumps[3]);
    EXPECT_EQ(dumps[4], dumps[0]) << "the texts are back";
    EXPECT_EQ(dumps[5], dumps[1]) << "the placements name them again";
    EXPECT_EQ(dumps[6], dumps[2]);
    EXPECT_EQ(dumps[7], dumps[3]);
    std::vector<std::string> steps;
    for (const std::string& line : result.out) {
        if (line.starts_with("host: undo") || line.starts_with("host: redo") || line.starts_with("host: nothing to")) {
            steps.push_back(line.substr(0, line.find(':', 12)));
        }
    }
    testsupport::ExpectLines({"host: undo \"Text Expression Sorter...\"", "host: nothing to undo",
                              "host: redo \"Text Expression Sorter...\""},
                             steps);
}

}  // namespace
