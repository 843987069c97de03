// hostsim end to end: a tool chosen from the host's menu shows its options dialog; the user's
// values and Go reach the tool, and the dialog remembers them for the next session. The forms
// are filled and confirmed by the keyboard alone, in English and German.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's expected listings.
const char* const kCases = "e2e/options_dialog.cases";

std::string QuartetScore() {
    return (std::filesystem::path(ORVEX_SOURCE_DIR) / "examples" / "quartet.score").string();
}

class OptionsDialogHostsimTest : public HostsimRunTest {
protected:
    static constexpr const char* kMenuLine = "> menu \"Orvex/Spacing/Remove extraneous beat chart elements\"";
    static constexpr const char* kFormLine = "[form] \"Remove extraneous beat chart elements 1.88d\" TDActOpt";

    /// The lines of the first form after `from`, up to the next line that is not the form's.
    static std::vector<std::string> FormBlock(const std::vector<std::string>& out, const std::string& from) {
        auto at = std::find(out.begin(), out.end(), from);
        at = std::find(at, out.end(), kFormLine);
        std::vector<std::string> block;
        for (auto line = at; line != out.end() && (line == at || line->starts_with("  ")); ++line) {
            block.push_back(*line);
        }
        return block;
    }
};

TEST_F(OptionsDialogHostsimTest, ChosenToolShowsItsOptionsAndGoReachesTheTool) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(testsupport::DataListing(kCases, "ChosenToolShowsItsOptions"),
                             FormBlock(result.out, kMenuLine));
    // Go ran the tool: the dispatcher opened the host's edit bracket over the selection.
    const auto go = std::find(result.out.begin(), result.out.end(), "  user: click Go");
    const auto ran = std::find(go, result.out.end(), "host: progress begins over staves 1-2, measures 1-2: 2 steps");
    EXPECT_NE(ran, result.out.end());
    // and the dialog had the host redraw the document after the run.
    EXPECT_NE(std::find(ran, result.out.end(), "host: redraw the document"), result.out.end());
    const std::string registry = testsupport::FileText(RegistryFile());
    EXPECT_NE(registry.find("\"DActOptRemExBCEls\"=\"T.T.P200,120S439,157:9:2:10:0:11:2:18:60:19:1\""),
              std::string::npos)
        << registry;

    // The next session shows the remembered value.
    const auto next = RunCase(kCases, {}, "ChosenToolShowsItsOptionsAndGoReachesTheToolNext");
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const std::vector<std::string> block = FormBlock(next.out, kMenuLine);
    EXPECT_NE(std::find(block.begin(), block.end(), "  row 0 \"Maximum deviation per thousand:\": edit \"60\""),
              block.end());
    EXPECT_EQ(block.back(), "  user: close");
}

// Each Go asks the host for one call that does nothing; two quick clicks are two such calls,
// and neither opens the explorer for text expressions (the first menu entry) unasked.
TEST_F(OptionsDialogHostsimTest, TwoQuickGoClicksOpenNothingElse) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), "  user: click Go"), 2);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(),
                         "host: progress begins over staves 1-2, measures 1-2: 2 steps"),
              2);
    for (const std::string& line : result.out) {
        EXPECT_EQ(line.find("TTextExprForm"), std::string::npos) << line;
    }
}

/// A row of a tool as docs/commands.md lists it, set as the user copies its caption from there.
struct DocumentedRow {
    int32_t code;
    int32_t row;
    const char* value;
    bool withoutColon;  ///< the caption as older docs wrote it, without the colon the dialog shows
};

class DocumentedCaptionTest : public testsupport::DesktopTest, public ::testing::WithParamInterface<DocumentedRow> {};

TEST_P(DocumentedCaptionTest, NamesTheRowItsDocsGive) {
    // The command's section in the reference: its menu path in the heading, the row's caption in
    // the second cell of its table line.
    std::ifstream in(std::filesystem::path(ORVEX_SOURCE_DIR) / "docs" / "commands.md");
    const std::string anchor = "## <a id=\"code-" + std::to_string(GetParam().code) + "\"></a>";
    std::string line;
    std::string path;
    std::string caption;
    while (std::getline(in, line) && caption.empty()) {
        if (line.starts_with(anchor)) {
            path = line.substr(anchor.size());
        } else if (!path.empty() && line.starts_with("| " + std::to_string(GetParam().row) + " | ")) {
            const size_t start = line.find(" | ") + 3;
            caption = line.substr(start, line.find(" | ", start) - start);
        }
    }
    ASSERT_FALSE(caption.empty()) << anchor;
    if (GetParam().withoutColon && caption.ends_with(":")) {
        caption.pop_back();
    }
    const auto result = testsupport::RunHostsim(
        "load plugins\nnew " + QuartetScore() + "\nselect 1-4 1-2\nform TDActOpt set \"" + caption + "\" " +
            GetParam().value + "\nform TDActOpt click Go\nform TDActOpt click CancelBtn\nmenu \"" + path + "\"\n",
        RegistryFile());
    EXPECT_EQ(result.exitCode, 0) << caption << "\n" << result.err;
    const auto set =
        std::find(result.out.begin(), result.out.end(), "  user: set \"" + caption + "\" \"" + GetParam().value + "\"");
    ASSERT_NE(set, result.out.end()) << caption;
    EXPECT_EQ(set[1], "    (row " + std::to_string(GetParam().row) + ")");
}

INSTANTIATE_TEST_SUITE_P(Rows, DocumentedCaptionTest,
                         ::testing::Values(DocumentedRow{141, 1, "on", false}, DocumentedRow{141, 1, "on", true},
                                           DocumentedRow{118, 0, "40", false}, DocumentedRow{149, 4, "80", true},
                                           DocumentedRow{101, 4, "on", false}, DocumentedRow{144, 7, "24", true},
                                           DocumentedRow{146, 0, "2", false}),
                         [](const ::testing::TestParamInfo<DocumentedRow>& testCase) {
                             const DocumentedRow& row = testCase.param;
                             return "code_" + std::to_string(row.code) + "_row_" + std::to_string(row.row) +
                                    (row.withoutColon ? "_no_colon" : "");
                         });

TEST_F(OptionsDialogHostsimTest, AMisspeltCaptionIsAnsweredWithTheNearestRows) {
    const auto result = RunCase(kCases);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(
        std::find(
            result.out.begin(), result.out.end(),
            "    not done: no control \"Check accidental\" on this form (did you mean \"Check accidentals:\" (#1)?)") !=
        result.out.end())
        << result.err;
}
// The options form's list keeps the ticks the user changed across Add..., Edit... and Remove,
// and its OK stores them.
TEST_F(OptionsDialogHostsimTest, TheOptionsFormKeepsTheTicksOfItsListAcrossAddEditAndRemove) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Each time the options form shows: at first, after Add..., after Edit..., and the next time.
    // (each list after a line "form:").
    std::vector<std::string> lists;
    for (const std::string& line : result.out) {
        if (line.starts_with("[form] \"Orvex Options")) {
            lists.emplace_back("form:");
        } else if (line.starts_with("      [") && !lists.empty()) {
            lists.push_back(line.substr(6));
        }
    }
    EXPECT_EQ(lists, testsupport::DataListing(kCases, "TheOptionsFormKeepsTheTicksOfItsListAcrossAddEditAndRemove"));
}

// Go pressed by its key in a dialog left open runs outside the host's calls: the host's call
// that Go asks for tells it that the document changed, and the undo step is named after the
// dialog's tool, not after the text the last run left in its caption.
TEST_F(OptionsDialogHostsimTest, GoByItsKeyInAnOpenDialogIsToldToTheHost) {
    const auto source = TempFolder() / "source.score";
    std::ofstream(source) << "staff \"Flute\"\nmeasures 2 width 300\nnotes 1 1 c5/1\nnotes 1 2 d5/1\n";
    const auto target = TempFolder() / "target.score";
    std::ofstream(target) << "staff \"Flute\"\nmeasures 2 width 200\nnotes 1 1 e5/1\nnotes 1 2 f5/1\n";
    const auto result = RunCase(kCases, {{"@source@", source.string()}, {"@target@", target.string()}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto& out = result.out;
    const auto press = std::find(out.begin(), out.end(), "> press Enter");
    const auto undo = std::find(press, out.end(), "> menu \"Edit/Undo\"");
    EXPECT_NE(std::find(press, undo, "host: Orvex188.fxt answered that it changed the document"), undo);
    EXPECT_NE(std::find(undo, out.end(), "host: undo \"Transfer 1.88d\": 0 cells, 2 records"), out.end());
}

struct KeyboardLanguage {
    const char* language;
    const char* optionsMenu;
    const char* beatChartMenu;
};

class KeyboardHostsimTest : public HostsimRunTest, public ::testing::WithParamInterface<KeyboardLanguage> {};

// The options form: Listen (Tab to it from the key, Space) hears F7 and Enter is OK, so F7 opens the explorer,
// where Down and Enter choose the second expression for the metatool key. Add (Tab to it, Space)
// opens the key assignment editor, filled by keys (F9 for the plug-in command chosen by the
// arrows), and OK is reached by Shift+Tab: F9 then runs the smart split point. A tool's options
// dialog takes a typed number, and Enter runs Go with it.
TEST_P(KeyboardHostsimTest, FormsAreFilledAndConfirmedByKeysAlone) {
    const KeyboardLanguage& c = GetParam();
    const auto marks = TempFolder() / "marks.txt";
    std::ofstream(marks) << testsupport::DataFile("e2e/options_dialog-marks.score");
    // A keyboard part with the left hand's C3 put into the right hand.
    const auto keyboard = TempFolder() / "keyboard.score";
    std::ofstream(keyboard) << testsupport::DataFile("e2e/options_dialog-keyboard.score");
    const auto result = RunCase(kCases,
                                {{"@language@", c.language},
                                 {"@options@", c.optionsMenu},
                                 {"@beatchart@", c.beatChartMenu},
                                 {"@marks@", marks.string()},
                                 {"@keyboard@", keyboard.string()}},
                                "FormsAreFilledAndConfirmedByKeysAlone");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto& out = result.out;
    // F7 opened the explorer: expression 2 is the metatool key's.
    testsupport::ExpectLines(
        {"  'ot&d' other (49, 0), 12 bytes: 0200 0100 0000 0000 0000 0000"},
        testsupport::LinesStartingWith(out, "records of document 1 \"marks\": 1 'ot&d' of 8", "  "));
    EXPECT_NE(std::find(out.begin(), out.end(), "      [x] F9 -> SplitPoint"), out.end());
    // F9 ran the split point: the C3 the right hand held went back to the left hand.
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "FormsAreFilledAndConfirmedByKeysAlone"),
        testsupport::LinesStartingWith(out, "cells of document 2 \"keyboard\": staves 1-2, measure 1", "  "));
    // Enter ran Go with the typed number, which the dialog stored.
    const auto go = std::find(out.begin(), out.end(), "  user: press Enter");
    EXPECT_NE(std::find(go, out.end(), "host: progress begins over staves 1-2, measures 1-2: 2 steps"), out.end());
    EXPECT_NE(testsupport::FileText(RegistryFile()).find(":18:60:19:1\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyboardHostsimTest,
                         ::testing::Values(KeyboardLanguage{"en", "Orvex/Options...",
                                                            "Orvex/Spacing/Remove extraneous beat chart elements"},
                                           KeyboardLanguage{"de", "Orvex/Einstellungen...",
                                                            "Orvex/Ausrichtung/Taktschlag-Tabellen optimieren"}),
                         testsupport::NameBy(&KeyboardLanguage::language));

}  // namespace
