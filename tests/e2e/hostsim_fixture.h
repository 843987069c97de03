// The fixture of the end-to-end tests: a fresh desktop with its registry file for hostsim to run
// with, and what the tests read in its transcript.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

class HostsimRunTest : public testsupport::DesktopTest {
protected:
    /// A file of the project's examples folder.
    static std::string Example(const std::string& name) {
        return (std::filesystem::path(ORVEX_SOURCE_DIR) / "examples" / name).string();
    }
    /// Writes a score text into the test's temporary folder; answers its file.
    std::string WriteScore(const std::string& name, const std::string& text) {
        const auto path = TempFolder() / name;
        std::ofstream(path) << text;
        return path.string();
    }
    /// Runs the script of the case `name` (the test's name when empty) in the group "Scripts" of a
    /// data file of tests/: the case's score text (its field "score"), filled, is written to its
    /// file ("file") first. In the script "@score@" stands for that file, "@examples@" for the
    /// examples folder, "@folder@" for the test's temporary folder, and the words of `fill` for
    /// their texts.
    testsupport::HostsimResult RunCase(const std::string& file, testsupport::DataFill fill = {},
                                       std::string name = "") {
        if (name.empty()) {
            name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        }
        const testsupport::DataCase c = testsupport::FindDataCase(file, "Scripts", name);
        if (c.Has("score")) {
            fill.emplace_back("@score@", WriteScore(c["file"], testsupport::Filled(c["score"], fill) + "\n"));
        }
        fill.emplace_back("@examples@", (std::filesystem::path(ORVEX_SOURCE_DIR) / "examples").string());
        fill.emplace_back("@folder@", TempFolder().string());
        return testsupport::RunHostsim(testsupport::Filled(c["script"], fill) + "\n", RegistryFile());
    }
    static bool Has(const std::vector<std::string>& out, const std::string& line) {
        return std::find(out.begin(), out.end(), line) != out.end();
    }
    /// Checks the lines from the first one equal to `expected`'s first on, as many as it holds.
    static void ExpectFrom(const std::vector<std::string>& out, const std::vector<std::string>& expected) {
        const auto it = std::find(out.begin(), out.end(), expected.front());
        ASSERT_NE(it, out.end()) << expected.front();
        std::vector<std::string> lines(it, out.end());
        lines.resize(std::min(lines.size(), expected.size()));
        testsupport::ExpectLines(expected, lines);
    }
    /// The lines of a file of tests/e2e that holds a transcript's expected lines, one a line.
    static std::vector<std::string> ExpectedLines(const std::string& name) {
        std::istringstream in(testsupport::FileText(std::filesystem::path(ORVEX_SOURCE_DIR) / "tests" / "e2e" / name));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        EXPECT_FALSE(lines.empty()) << name << " cannot be read";
        return lines;
    }
    /// The texts of the message dialogs shown, in order.
    static std::vector<std::string> Messages(const std::vector<std::string>& out) {
        std::vector<std::string> texts;
        for (const std::string& line : out) {
            if (line.starts_with("  label Message \"")) {
                texts.push_back(line.substr(17, line.size() - 18));
            }
        }
        return texts;
    }
};
