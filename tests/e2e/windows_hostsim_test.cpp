// The host's windows end to end in hostsim: multi-step commands started with Go in their options
// dialog run to their end, the dialog collapses while the host is active and takes Alt+letter,
// Font Info puts its list on the clipboard, the cue-sheet file is chosen by browsing, the
// staff list manager opens on the page the document window shows, and an up-down's edit steps
// it by the arrow keys.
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
const char* const kCases = "e2e/windows_hostsim.cases";

class WindowsHostsimTest : public HostsimRunTest {
protected:
    /// The lines after the first line equal to `from`, up to the next script line ("> ...").
    static std::vector<std::string> After(const std::vector<std::string>& out, const std::string& from) {
        auto at = std::find(out.begin(), out.end(), from);
        std::vector<std::string> lines;
        if (at == out.end()) {
            return lines;
        }
        for (++at; at != out.end() && !at->starts_with("> "); ++at) {
            lines.push_back(*at);
        }
        return lines;
    }
    static std::vector<std::string> AfterLast(const std::vector<std::string>& out, const std::string& from) {
        const auto last = std::find(out.rbegin(), out.rend(), from);
        return last == out.rend() ? std::vector<std::string>{} : After({last.base() - 1, out.end()}, from);
    }

    /// Runs the script of the test's case, "@flutes@" in it the score text of the case Flutes.
    testsupport::HostsimResult RunWithFlutes() {
        return RunCase(
            kCases, {{"@flutes@", WriteScore("flutes.score",
                                             testsupport::FindDataCase(kCases, "Scripts", "Flutes")["score"] + "\n")}});
    }
};

TEST_F(WindowsHostsimTest, SmartExplosionStartedWithGoRunsToItsEnd) {
    const auto result = RunWithFlutes();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto& out = result.out;
    EXPECT_EQ(Messages(AfterLast(out, "> menu \"Orvex/Parts/Smart Explosion of multi-part staves...\"")),
              testsupport::DataListing(kCases, "SmartExplosionStartedWithGoRunsToItsEndMessages"));
    EXPECT_TRUE(Has(out, "host: redraw the document (region)"));
    // "Close" after the run: the dialog went; the host is in front.
    testsupport::ExpectLines(testsupport::DataListing(kCases, "SmartExplosionStartedWithGoRunsToItsEnd"),
                             After(out, "> print windows"));
    // The second flute's notes on the staff the explosion added, as with Shift held.
    testsupport::ExpectLines(testsupport::DataListing(kCases, "SmartExplosionStartedWithGoRunsToItsEnd2"),
                             After(out, "> dump cells 3"));
}

TEST_F(WindowsHostsimTest, NewSpacingStartedWithGoFindsTheHostInFrontForItsSecondPass) {
    const auto result = RunCase(kCases);  // undoing 8 times
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto& out = result.out;
    // After the first pass the host is active (the dialog collapsed, as Lumvar2000's preference
    // says): the host's note spacing takes its menu keys, and the keypad plus after them is the
    // step signal, so the second pass follows within the same turn of the user.
    const std::vector<std::string> run = After(out, "> menu \"Orvex/New Spacing\"");
    EXPECT_TRUE(Has(run, "host: Apply Note Spacing: 2 measures respaced (1-2)"));
    EXPECT_TRUE(Has(run,
                    "  label Message \"The New Spacing process has successfully terminated. Note that if you want to "
                    "undo the operation, you may have to issue several undo commands, so it is best to go into the "
                    "Undo/Redo selection lists.\""));
    // The second pass takes the helper staff out whole: its music, its staff record and its
    // place in the score's staff list.
    EXPECT_TRUE(Has(run,
                    "host: Orvex188.fxt changed document 1 \"newspacing\": 2 cells (6 entries deleted); records 'SOIS' "
                    "1 deleted, 'SOIu' 1 deleted"));
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "NewSpacingStartedWithGoFindsTheHostInFrontForItsSecondPass"),
        After(out, "> print windows"));
    testsupport::ExpectLines({"cells of document 1 \"newspacing\": staff 3, measure 1"},
                             After(out, "> dump cells 3 1"));  // no staff 3 is left
    // The score's staff list is as it was; the host's spacing left each measure its beat chart
    // ('otBC').
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "NewSpacingStartedWithGoFindsTheHostInFrontForItsSecondPassRecords"),
        After(out, "> dump records SOIu"));
    // Every step of the run, the host's note spacing that its keys chose included, is named after
    // the command; undoing them all gives the score back exactly.
    size_t undone = 0;
    for (const std::string& line : out) {
        if (line.starts_with("host: undo \"")) {
            ++undone;
            EXPECT_TRUE(line.starts_with("host: undo \"New Spacing...\": ")) << line;
        }
    }
    EXPECT_GE(undone, 2u);
    const std::vector<std::string> before = After(out, "> dump score");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(AfterLast(out, "> dump score"), before);
}

TEST_F(WindowsHostsimTest, TheDialogCollapsesWhileTheHostIsActiveAndTakesAltAndALetter) {
    const auto result = RunWithFlutes();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto& out = result.out;
    constexpr const char* kDialog = "  \"Smart Explosion of multi-part staves 1.88d\" TDActOpt, ";
    EXPECT_EQ(After(out, "> activate host"), std::vector<std::string>{});
    // Before: the dialog whole and active; then collapsed to its caption (as wide as before,
    // 24 pixels high) while the host is active; then whole again.
    const std::vector<std::string> before = After(out, "> print windows");
    ASSERT_GE(before.size(), 2u);
    ASSERT_TRUE(before[1].starts_with(kDialog)) << before[1];
    const std::string size = before[1].substr(std::string(kDialog).size());  // "W x H at 200,120, ..."
    EXPECT_TRUE(size.ends_with(" at 200,120, owned by the host, active")) << size;
    const std::string width = size.substr(0, size.find(" x "));
    const auto collapsedAt = std::find(out.begin(), out.end(), "> activate host");
    ASSERT_NE(collapsedAt, out.end());
    const std::vector<std::string> collapsed = After({collapsedAt + 1, out.end()}, "> print windows");
    ASSERT_GE(collapsed.size(), 3u);
    EXPECT_EQ(collapsed[1], std::string(kDialog) + width + " x 24 at 200,120, owned by the host");
    EXPECT_EQ(collapsed[2], "  \"Finale 2000 - [flutes]\" Finale, active");
    const auto restored = std::find(out.begin(), out.end(), "> activate form TDActOpt");
    ASSERT_NE(restored, out.end());
    EXPECT_EQ(After({restored, out.end()}, "> print windows").at(1), before[1]);
    // Alt+D is "&Defaults" (nothing to see), Alt+Q no accelerator (the system beeps), Alt+G
    // "&Go": the explosion runs, and with Alt held at Go the dialog closes after the run.
    EXPECT_EQ(After(out, "> press Alt+D"), std::vector<std::string>{});
    EXPECT_EQ(After(out, "> press Alt+Q"), std::vector<std::string>{"[beep] default"});
    const std::vector<std::string> run = After(out, "> press Alt+G");
    EXPECT_TRUE(Has(run, "host: redraw the document (region)"));
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "TheDialogCollapsesWhileTheHostIsActiveAndTakesAltAndALetter"),
        AfterLast(out, "> print windows"));
}

TEST_F(WindowsHostsimTest, AnUpDownsEditStepsItByUpAndDownWithinItsRange) {
    // The interval of the harmonics form (1 to 30): 7 typed, Up twice is 9; 29, Up twice stays at 30; a text
    // that is no number steps from the up-down's 30. Left open, the form collapses when the host is activated.
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> focus;
    for (const std::string& line : result.out) {
        if (line.starts_with("focus: ") || line.starts_with("  \"Vx Harmonics")) {
            focus.push_back(line);
        }
    }
    EXPECT_EQ(focus, testsupport::DataListing(kCases, "AnUpDownsEditStepsItByUpAndDownWithinItsRange"));
}

TEST_F(WindowsHostsimTest, FontInfoPutsItsListOnTheClipboard) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(After(result.out, "> print clipboard"), std::vector<std::string>{"clipboard: no text"});
    testsupport::ExpectLines(testsupport::DataListing(kCases, "FontInfoPutsItsListOnTheClipboard"),
                             AfterLast(result.out, "> print clipboard"));
}

TEST_F(WindowsHostsimTest, TheCueSheetIsChosenByBrowsing) {
    std::filesystem::create_directories(TempFolder() / "Cues");
    std::filesystem::copy_file(Example("cuesheet.txt"), TempFolder() / "Cues" / "Reel1.txt");
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto& out = result.out;
    // Files and folders in the folder hostsim runs in are named from it.
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "TheCueSheetIsChosenByBrowsing", {{"@folder@", TempFolder().string()}}),
        std::vector<std::string>(std::find(out.begin(), out.end(), "  user: double-click Row0"),
                                 std::find(out.begin(), out.end(), "  user: click Go") + 1));
    // The import read the file chosen: its title block, tempo marks, times and hit are placed.
    EXPECT_EQ(After(out, "> dump records otDY").front(), "records of document 1 \"cuesheet\": 10 'otDY' of 73");
}

TEST_F(WindowsHostsimTest, TheStaffListManagerOpensOnThePageTheDocumentWindowShows) {
    const auto shown = [&](const std::string& view) {
        const auto result = RunCase(kCases, {{"@view@", view}});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> fields;
        for (const std::string& line : result.out) {
            if (line.starts_with("  edit PgNum:") || line.starts_with("  edit SysNum:")) {
                fields.push_back(line);
            }
        }
        return fields;
    };
    EXPECT_EQ(shown("view page 2"), (std::vector<std::string>{"  edit PgNum: \"2\"", "  edit SysNum: \"2\""}));
    // In scroll view the page field is hidden: the manager shows its current system.
    EXPECT_EQ(shown("view scroll 2"), (std::vector<std::string>{"  edit PgNum: \"1\"", "  edit SysNum: \"1\""}));
}

// Every form of the plug-ins as the user first sees it, in an English and a German host: the
// transcript of tests/forms/layouts.script (layouts-de.script), each form's controls with their
// class, name, place, size, tab order, caption and state, is the one layouts.expected
// (layouts-de.expected) holds, whole.
TEST_F(WindowsHostsimTest, EveryFormIsLaidOutAsItsDataFileSays) {
    const std::filesystem::path forms = std::filesystem::path(ORVEX_SOURCE_DIR) / "tests" / "forms";
    for (const std::string name : {"layouts", "layouts-de"}) {
        std::filesystem::remove(RegistryFile());
        const auto result = testsupport::RunHostsimWith(testsupport::FileText(forms / (name + ".script")), TempFolder(),
                                                        "--registry " + RegistryFile().string(), forms);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::string shown;
        for (const std::string& line : result.out) {
            shown += line + "\n";
        }
        EXPECT_EQ(shown, testsupport::FileText(forms / (name + ".expected"))) << name;
    }
}

}  // namespace
