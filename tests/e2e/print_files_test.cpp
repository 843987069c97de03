// hostsim end to end: "Print Multiple Files" prints three document files in one run. The host
// opens, prints and closes each as the plug-in's keys tell it, the run asks whether to go on
// after two files, and the user's own document stays open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/host/mus_file.h"
#include "platform/host/score_text.h"
#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's expected listings.
const char* const kCases = "e2e/print_files.cases";

class PrintFilesHostsimTest : public HostsimRunTest {
protected:
    /// The folder "scores" with the quartet saved as each of the named document files.
    std::filesystem::path Scores(const std::vector<const char*>& names) {
        const std::filesystem::path folder = TempFolder() / "scores";
        std::filesystem::create_directories(folder);
        const auto score = host::ReadScoreFile(Example("quartet.score"));
        for (const char* name : names) {
            host::WriteMusFile(*score, folder / name);
        }
        return folder;
    }
    /// The lines that start with one of `starts`, each cut before its " (".
    static std::vector<std::string> Lines(const std::vector<std::string>& out, const std::vector<std::string>& starts) {
        std::vector<std::string> lines;
        for (const std::string& line : out) {
            if (std::any_of(starts.begin(), starts.end(),
                            [&](const std::string& start) { return line.starts_with(start); })) {
                lines.push_back(line.substr(0, line.find(" (")));
            }
        }
        return lines;
    }
};

TEST_F(PrintFilesHostsimTest, ThreeFilesArePrintedWithAPauseQuestionAfterTwo) {
    const std::filesystem::path folder = Scores({"Alto.MUS", "Bass.MUS", "Cello.MUS"});
    const std::string records = std::to_string(host::ReadMusFile(folder / "Alto.MUS")->Records().Count());

    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto from = std::find(result.out.begin(), result.out.end(), "> menu \"Orvex/Print Multiple Files\"");
    std::vector<std::string> host;
    for (auto line = from; line != result.out.end(); ++line) {
        if (line->starts_with("host: ") || line->starts_with("  label Message ") || line->starts_with("menu bar")) {
            host.push_back(*line);
        }
    }
    const auto printed = [&](const std::string& name) {
        return std::vector<std::string>{"host: opened document 2 \"" + name + "\", " + records + " records",
                                        "host: printed " + name + " (scores/" + name + ".MUS) on the printer, 3 copies",
                                        "host: closed document 2 \"" + name + "\""};
    };
    // The command itself changes no document (it only starts the run), and says so.
    std::vector<std::string> expected = {"host: nothing changed"};
    for (const auto& part :
         {printed("Alto"), printed("Bass"),
          std::vector<std::string>{"  label Message \"2 files have been printed. Continue?\""}, printed("Cello")}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    // The user's document is in front again.
    expected.push_back("menu bar of \"Finale 2000 - [quartet]\"");
    expected.push_back("host: unloaded Orvex188.fxt");
    expected.push_back("host: unloaded Lumvar2000.fxt");
    testsupport::ExpectLines(expected, host);
}

// A file the user has open already is printed from the user's document, which stays open (it
// may hold changes not saved); only what the run opened is closed.
TEST_F(PrintFilesHostsimTest, TheUsersOpenDocumentIsPrintedAndStaysOpen) {
    Scores({"Alto.MUS", "Bass.MUS"});
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(testsupport::DataListing(kCases, "TheUsersOpenDocumentIsPrintedAndStaysOpen"),
                             Lines(result.out, {"host: printed", "host: closed", "host: opened"}));
}

// The run brings a file the user has open to the front to print it, and the last document left
// comes to the front when it closes what it opened; at its end the document the user had in front
// is in front again.
TEST_F(PrintFilesHostsimTest, TheDocumentInFrontBeforeTheRunIsInFrontAfterIt) {
    Scores({"Alto.MUS", "Bass.MUS"});
    const auto result = RunCase(kCases);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "TheDocumentInFrontBeforeTheRunIsInFrontAfterIt"),
        Lines(result.out, {"host: printed", "host: closed", "host: opened", "host: document", "focus:"}));
}

}  // namespace
