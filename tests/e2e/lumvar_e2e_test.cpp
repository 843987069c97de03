// Lumvar2000 end to end: the built host program loads the built modules; the first command of
// Orvex188 binds Lumvar2000 and shakes hands; the binding's messages when Lumvar2000 is missing
// or was not started by the host; the control panel from the host's menu. Orvex188's command
// is its about box, menu entry 71.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's expected listings.
const char* const kCases = "e2e/lumvar_e2e.cases";

namespace fs = std::filesystem;

class LumvarEndToEndTest : public HostsimRunTest {
protected:
    /// Runs hostsim in `folder` (the folder where a module is looked for by its bare name after
    /// the program's own) with the plug-ins of `plugins`.
    testsupport::HostsimResult Run(const std::string& script, const fs::path& plugins, const fs::path& folder) {
        return testsupport::RunHostsimWith(script, TempFolder(), "--registry '" + RegistryFile().string() + "'", folder,
                                           plugins);
    }
    /// A plug-in folder holding copies of the named built modules.
    fs::path PluginFolder(const std::vector<std::string>& modules) {
        return testsupport::PluginFolder(TempFolder(), modules);
    }
    static std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& first) {
        const auto it = std::find(lines.begin(), lines.end(), first);
        return it == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(it, lines.end());
    }
};

TEST_F(LumvarEndToEndTest, TheFirstCommandBindsLumvarAndShakesHands) {
    // A host newer than Lumvar2000 knows: the handshake says so, which shows that it ran.
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = From(result.out, "> invoke 71");
    ASSERT_FALSE(lines.empty());
    const std::vector<std::string> expected =
        testsupport::DataListing(kCases, "TheFirstCommandBindsLumvarAndShakesHands");
    testsupport::ExpectLines(expected, std::vector<std::string>(lines.begin(), lines.begin() + 7));
    // Every command shakes hands again; the notice shows twice at most.
    int notices = 0;
    for (const std::string& line : result.out) {
        notices += line == expected[1] ? 1 : 0;
    }
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), "[form] \"About Orvex 1.88d\" TAboutBox, modal"), 3);
    EXPECT_EQ(
        std::count(result.out.begin(), result.out.end(), "[message box] \"Lumvar Load Error\" (error) buttons OK"), 0);
}

TEST_F(LumvarEndToEndTest, WithoutLumvarNoCommandRuns) {
    const fs::path plugins = PluginFolder({"Orvex188.fxt"});
    const auto result = Run("load plugins\ninvoke 71\ninvoke 71\n", plugins, TempFolder());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The command does not run (no about box); the next one tries again.
    ExpectFrom(result.out, testsupport::DataListing(kCases, "WithoutLumvarNoCommandRuns"));
}

TEST_F(LumvarEndToEndTest, ACopyTheHostDidNotStartIsRefused) {
    // Lumvar2000 lies in the folder the host runs in, but not in its plug-in folder.
    const fs::path plugins = PluginFolder({"Orvex188.fxt"});
    fs::copy_file(fs::path(ORVEX_PLUGIN_DIR) / "Lumvar2000.fxt", TempFolder() / "Lumvar2000.fxt");
    const auto result = Run("load plugins\ninvoke 71\n", plugins, TempFolder());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> expected = testsupport::DataListing(kCases, "ACopyTheHostDidNotStartIsRefused");
    ExpectFrom(result.out, expected);
}

TEST_F(LumvarEndToEndTest, TheControlPanelFromTheHostsMenu) {
    // The host's plug-in entries act while a document is open.
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectFrom(result.out, ExpectedLines("lumvar-control-panel.expected"));
    // The preferences are written back when the host unloads Lumvar2000: language 2, collapse 0.
    const std::string text = testsupport::FileText(RegistryFile());
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Lumvar]\n"
                        "\"Preferences\"=hex:00,00,00,00,01,00,02,00,00,00,00,00,00,00,3c,00\n"),
              std::string::npos)
        << text;
}

TEST_F(LumvarEndToEndTest, TheDebugPanelWithCtrlAndShift) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectFrom(result.out, ExpectedLines("lumvar-debug-panel.expected"));
}

}  // namespace

namespace {

// The options dialog's captions go through Lumvar's translation into the user's language: in
// English they read as written ("all", not "All"); a word in Svenska keeps its capital, Å too.
TEST_F(LumvarEndToEndTest, TranslatedCaptionsKeepTheCaseOfTheirFirstLetter) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Has(result.out, "  row 5 \"Left percentage (100=all):\": edit \"100\""));
    EXPECT_TRUE(Has(result.out, "  row 6 \"Right percentage (100=all):\": edit \"100\""));
    EXPECT_TRUE(Has(result.out, "lumvar: \"Natural\" in Svenska: \"Återställningstecken\""));
    EXPECT_TRUE(Has(result.out, "lumvar: \"natural\" in Svenska: \"återställningstecken\""));
    EXPECT_TRUE(Has(result.out, "lumvar: \"Natural\" in Deutsch: \"Auflösungszeichen\""));
}

TEST_F(LumvarEndToEndTest, TranslatingWithoutLumvarOrInAnUnknownLanguageIsAnError) {
    const auto result = RunCase(kCases);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("not a language of Lumvar2000: Klingon"), std::string::npos) << result.err;
}

TEST_F(LumvarEndToEndTest, AScriptSeesTheNotificationsAndServicesAPlugInSees) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> lumvar;
    for (const std::string& line : result.out) {
        if (line.starts_with("lumvar: ")) {
            lumvar.push_back(line);
        }
    }
    testsupport::ExpectLines(testsupport::DataListing(kCases, "AScriptSeesTheNotificationsAndServicesAPlugInSees"),
                             lumvar);
}

// The measure-number regions are kept under the tag of the host's year ('otMN' on host 2000,
// 'SOMN' on later hosts) by the host, its score texts, Special Measure Regions and Lumvar2000
// alike: Lumvar2000's clients see the region of a score text and the sections the command makes.
TEST_F(LumvarEndToEndTest, MeasureNumberRegionsUseTheTagOfTheHostYear) {
    for (const auto& [version, tag, other] :
         {std::tuple{"0x05000005", "otMN", "SOMN"}, std::tuple{"0x06000200", "SOMN", "otMN"}}) {
        SCOPED_TRACE(version);
        const auto result = RunCase(kCases, {{"@version@", version}, {"@tag@", tag}, {"@other@", other}});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Measure 5 shows 14 in the score text's region, 11 in the second section.
        EXPECT_TRUE(Has(result.out, "lumvar: measure 5 reads \"1:14\""));
        EXPECT_TRUE(Has(result.out, "lumvar: measure 5 reads \"2:11\""));
        testsupport::ExpectLines(
            testsupport::DataListing(kCases, "MeasureNumberRegionsUseTheTagOfTheHostYear", {{"@tag@", tag}}),
            testsupport::LinesStartingWith(
                result.out, "records of document 1 \"sections\": 2 '" + std::string(tag) + "' of 14", "  "));
        EXPECT_TRUE(Has(result.out, "records of document 1 \"sections\": 0 '" + std::string(other) + "' of 14"));
        EXPECT_EQ(std::count_if(result.out.begin(), result.out.end(),
                                [&](const std::string& line) {
                                    return line.starts_with("  record " + std::string(tag) + " other ");
                                }),
                  2);
    }
}

}  // namespace
