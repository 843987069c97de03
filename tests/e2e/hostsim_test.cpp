// hostsim end to end: the built host program loads the built plug-ins and shows their menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/module.h"
#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's expected listings.
const char* const kCases = "e2e/hostsim.cases";

class HostsimTest : public HostsimRunTest {};

TEST_F(HostsimTest, GermanHostShowsThe72GermanEntries) {
    const auto result = testsupport::RunHostsim("host language de\nload plugins\nprint menus\n", RegistryFile());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The host listed the 72 entries in its plug-ins menu; on the first idle moment Orvex188
    // moved them into its own menu, in table order, without "Vx ".
    std::vector<std::string> entries;
    for (const std::string& line : testsupport::LinesStartingWith(result.out, "  &Orvex", "    ")) {
        if (line.ends_with("]")) {
            entries.push_back(line.substr(line.find_first_not_of(' ')));
        }
    }
    testsupport::ExpectLines(ExpectedLines("german-menus.expected"), entries);
    EXPECT_EQ(testsupport::LinesStartingWith(result.out, "  &Plug-Ins", "    "),
              std::vector<std::string>{"    Lumvar...  [40000]"});
    EXPECT_NE(std::find(result.out.begin(), result.out.end(),
                        "host: loaded Orvex188.fxt (interface version 0x05000005), 72 menu entries"),
              result.out.end());
}

TEST_F(HostsimTest, ScriptErrorsNameTheLineAndStop) {
    const auto result = testsupport::RunHostsim("# a comment\nhost language fr\nprint menus\n", RegistryFile());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("test.script:2:15: error: unknown language fr (en, de or it)\n"
                              "    2 | host language fr\n"
                              "      |               ^\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(std::find(result.out.begin(), result.out.end(), "> print menus"), result.out.end());

    const auto unknown = testsupport::RunHostsim("frobnicate\n", RegistryFile());
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("test.script:1:1: error: unknown command \"frobnicate\"\n"), std::string::npos)
        << unknown.err;

    const auto late = testsupport::RunHostsim("load plugins\nhost language de\n", RegistryFile());
    EXPECT_EQ(late.exitCode, 1);
    EXPECT_NE(late.err.find("test.script:2:1: error: the host language cannot change once plug-ins are loaded"),
              std::string::npos)
        << late.err;
}

TEST_F(HostsimTest, MenuChoicesReachTheCommands) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Without a selection the command asks for the whole document; No runs nothing.
    const auto asked =
        testsupport::LinesStartingWith(result.out, "> menu \"Orvex/Parts/Join rests of multiple layers\"", "");
    ASSERT_GE(asked.size(), 8u);
    testsupport::ExpectLines(testsupport::DataListing(kCases, "MenuChoicesReachTheCommands"),
                             std::vector<std::string>(asked.begin(), asked.begin() + 7));
    // With a selection and Shift the tool runs at once on its stored options.
    EXPECT_NE(
        std::find(result.out.begin(), result.out.end(), "host: progress begins over staves 1-2, measure 1: 2 steps"),
        result.out.end());
    EXPECT_TRUE(std::none_of(result.out.begin(), result.out.end(),
                             [](const std::string& line) { return line.find("not available") != std::string::npos; }));
    EXPECT_NE(std::find(result.out.begin(), result.out.end(), "[form] \"About Orvex 1.88d\" TAboutBox, modal"),
              result.out.end());

    const auto missing = testsupport::RunHostsim("load plugins\nmenu \"Plug-ins/Vx Nothing\"\n", RegistryFile());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find(
                  "test.script:2:16: error: no item \"Vx Nothing\" in the menu \"Plug-ins\" (it offers \"Lumvar...\")"),
              std::string::npos)
        << missing.err;
}

TEST_F(HostsimTest, WithoutADocumentNoPluginCommandRuns) {
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The host greys its plug-in entries; a tool called by its index does nothing and says so.
    // (Entry 11 is Trill Notes, the tool of the lowest command code, 100.)
    const std::vector<std::string> expected = testsupport::DataListing(kCases, "WithoutADocumentNoPluginCommandRuns");
    std::vector<std::string> lines =
        testsupport::LinesStartingWith(result.out, "> menu \"Orvex/Parts/Join rests of multiple layers\"", "");
    lines.resize(std::min(lines.size(), expected.size()));
    testsupport::ExpectLines(expected, lines);
}

TEST_F(HostsimTest, UnloadingWritesTheRegistryFile) {
    const auto result = testsupport::RunHostsim("load plugins\nquit\nprint menus\n", RegistryFile());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(std::find(result.out.begin(), result.out.end(), "> print menus"), result.out.end());
    EXPECT_EQ(result.out.back(), "host: unloaded Lumvar2000.fxt");
    const std::string text = testsupport::FileText(RegistryFile());
    // The remembered answers of the one-time NumLock offer (message 18, unanswered: No).
    EXPECT_NE(text.find("\"ShowMessages\"=\"111111111111111111\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"LastAnswers\"=\"000000000000000007\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"asknl2k\"=\"1\""), std::string::npos) << text;
}

// A damaged registry file stops hostsim before it runs anything, with the file and line named
// and exit status 2, and the file is left for the user to mend.
TEST_F(HostsimTest, ADamagedRegistryFileStopsHostsimNamingTheLine) {
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n\"\"=hex():\n";
    std::ofstream(RegistryFile(), std::ios::binary) << damaged;
    const auto result = testsupport::RunHostsim("load plugins\n", RegistryFile());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "hostsim: the registry file is damaged: " + RegistryFile().string() +
                              ":4: the type of a hex(N) value is a decimal number, not \"\"\n");
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(testsupport::FileText(RegistryFile()), damaged);
}

}  // namespace
