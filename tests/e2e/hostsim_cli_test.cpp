// hostsim as a command-line tool: every mistake of a script is an error that names its file,
// line and column on standard error and makes hostsim exit non-zero; runs start from a fresh
// registry; the options of the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/host/text_words.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

std::string Source(const char* relative) {
    return (std::filesystem::path(ORVEX_SOURCE_DIR) / relative).string();
}

/// The data file of these tests.
const char* const kCli = "e2e/hostsim_cli.cases";

class HostsimCliTest : public testsupport::DesktopTest {
protected:
    /// Runs a script with a registry file of the test and the options given.
    testsupport::HostsimResult Run(const std::string& script, const std::string& options = {}) {
        return testsupport::RunHostsimWith(script, TempFolder(),
                                           "--registry " + RegistryFile().string() + " " + options);
    }
    std::string Path(const char* name) const { return (TempFolder() / name).string(); }
    /// The field `key` of the test's case in the group "Runs" of hostsim_cli.cases, filled.
    std::string Field(const char* key) const {
        return testsupport::TestCaseField(
            kCli, "Runs", key,
            {{"@script@", ScriptName()}, {"@source@", ORVEX_SOURCE_DIR}, {"@tmp@", TempFolder().string()}});
    }
    std::string ScriptName() const { return (TempFolder() / "test.script").string(); }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

/// A mistake of a script (hostsim_cli.cases, group Mistakes) and the error it gives: its first
/// line on standard error, after the script's name.
class HostsimMistakeTest : public HostsimCliTest, public ::testing::WithParamInterface<testsupport::DataCase> {};

TEST_P(HostsimMistakeTest, IsALocatedErrorAndAFailedRun) {
    const auto result = Run(testsupport::Filled(GetParam()["script"], {{"@source@", ORVEX_SOURCE_DIR}}) + "\n");
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string first = result.err.substr(0, result.err.find('\n'));
    EXPECT_EQ(first, ScriptName() + GetParam()["error"]) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostsimMistakeTest, ::testing::ValuesIn(testsupport::DataCases(kCli, "Mistakes")),
                         testsupport::DataCaseName);

TEST_F(HostsimCliTest, AFormLineAfterTheLineThatShowedItsFormIsReportedThere) {
    // A modal form that took nothing has closed (Escape) when the form line runs; the end of the
    // run says why its action was never done.
    const auto modal = Run(Field("modal") + "\n");
    EXPECT_EQ(modal.exitCode, 1);
    const std::string late = Field("modal warning") + "\n";
    EXPECT_EQ(modal.err.substr(0, late.size()), late);
    EXPECT_NE(modal.err.find(Field("modal error") + "\n"), std::string::npos) << modal.err;

    // A form line after another line is not warned of, and the end of the run says that the
    // form it came after is open still.
    const auto open = Run(Field("open") + "\n");
    EXPECT_EQ(open.err, Field("open error") + "\n");

    // Actions queued before a line whose error stops the script: the end says where it stopped.
    const auto stopped = Run(Field("stopped") + "\n");
    EXPECT_NE(stopped.err.find(Field("stopped error") + "\n"), std::string::npos) << stopped.err;

    // A dialog that took its Go stays open: the form lines after it are for the next dialog.
    const auto next = Run(Field("next") + "\n");
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.err, "");
}

TEST_F(HostsimCliTest, AScriptThatCannotBeReadIsRefusedWithTheReason) {
    // A folder named as the script: the test's script file is made a folder.
    std::filesystem::create_directories(TempFolder() / "folder" / "test.script");
    const auto folder = testsupport::RunHostsimWith("", TempFolder() / "folder", "");
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_EQ(folder.err, (TempFolder() / "folder" / "test.script").string() +
                              ": error: the script cannot be read: it is a folder, not a script\n");
    EXPECT_TRUE(folder.out.empty());
}

TEST_F(HostsimCliTest, BrokenScoreTextIsReportedAtItsOwnLineAndColumn) {
    std::ofstream(Path("broken.score")) << Field("score") << "\n";
    const auto result = Run("new " + Path("broken.score") + "\ndump cells\n");
    EXPECT_EQ(result.exitCode, 1);
    const std::string expected = Field("error") + "\n";
    EXPECT_EQ(result.err, expected);
    // The script stopped there: no "no document is open" for the next line.
    EXPECT_FALSE(Has(result.out, "> dump cells"));
}

TEST_F(HostsimCliTest, EveryMistakeOfAScoreTextIsShownAndANearNameIsOffered) {
    std::ofstream(Path("hymn.score")) << Field("score") << "\n";
    const auto broken = Run("new " + Path("hymn.score") + "\n");
    EXPECT_EQ(broken.exitCode, 1);
    const std::string further = Field("further") + "\n";
    EXPECT_NE(broken.err.find(further), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find(Field("short") + "\n"), std::string::npos) << broken.err;
    const auto missing = Run("new " + Path("hymm.score") + "\nnew " + TempFolder().string() + "\n", "-k");
    EXPECT_NE(
        missing.err.find("cannot make a document from " + Path("hymm.score") + ": there is no file hymm.score in " +
                         TempFolder().string() + " (did you mean \"hymn.score\"?)"),
        std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("cannot make a document from " + TempFolder().string() +
                               ": it is a folder, not a score text file"),
              std::string::npos);
}

TEST_F(HostsimCliTest, DamagedDocumentFileIsReportedAtItsOwnLine) {
    std::ofstream(Path("bad.MUS")) << "MUS 1\nrecord SOMS other 1 0 hex 1 00\n";
    const auto result = Run("open " + Path("bad.MUS") + "\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(Path("bad.MUS") + ":2:1: note: here\n    2 | record SOMS other 1 0 hex 1 00\n"),
              std::string::npos)
        << result.err;
}

TEST_F(HostsimCliTest, FailedSaveIsAnErrorAndTheDocumentKeepsItsName) {
    std::filesystem::create_directories(TempFolder() / "folder.MUS");
    const auto result = Run("new " + Source("examples/walk.score") + "\nsave " + Path("folder.MUS") + "\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
              ScriptName() + ":2:6: error: cannot save " + Path("folder.MUS") +
                  ": the file cannot be written (Is a directory); the file is as it was");
    EXPECT_TRUE(Has(result.out,
                    "host: cannot save folder.MUS"
                    ": the file cannot be written (Is a directory); the file is as it was"));
}

TEST_F(HostsimCliTest, TheFormsOfAPluginGoWithIt) {
    // The options dialog is released by its OK and left open by the second run: when hostsim
    // ends, the plug-in is unloaded and then the host's window goes, which tells the windows
    // left that the program is no longer active. No window of the plug-in may be left to be told.
    for (const char* run : {"released", "left open"}) {
        const std::string text = Field(run) + "\n";
        const auto result = Run(text);
        EXPECT_EQ(result.exitCode, 0) << text << result.err;
        EXPECT_TRUE(Has(result.out, "host: unloaded Orvex188.fxt")) << text;
    }
}

TEST_F(HostsimCliTest, WrongCaptionStopsTheDialogSoTheToolDoesNotRunOnItsDefaults) {
    const auto result = Run(Field("script") + "\n");
    EXPECT_EQ(result.exitCode, 1);
    const std::string expected = Field("error") + "\n";
    EXPECT_EQ(result.err.substr(0, expected.size()), expected);
    EXPECT_TRUE(Has(result.out,
                    "    not done: no control \"Convert notes to rest\" on this form (did you mean \"Convert notes to "
                    "rests:\" (#4)?)"));
    EXPECT_TRUE(Has(result.out, "    the user stops here: 1 action queued for TDActOpt dropped"));
    EXPECT_FALSE(Has(result.out, "  user: click Go"));
    EXPECT_TRUE(std::none_of(result.out.begin(), result.out.end(),
                             [](const std::string& line) { return line.starts_with("host: progress begins"); }));
}

TEST_F(HostsimCliTest, SharedCaptionIsRefusedWithTheRowsAndARowNumberNamesOne) {
    const std::string script = Field("script") + "\n";
    auto replace = [&](const std::string& rows) {
        std::string text = script;
        text.replace(text.find("ROWS"), 4, rows);
        return text;
    };
    const auto shared = Run(replace("into:"));
    EXPECT_EQ(shared.exitCode, 1);
    EXPECT_NE(
        shared.err.find(":5:19: error: the user could not set \"into:\" to \"D4\" on the TDActOpt form: the caption "
                        "\"into:\" names 5 controls: name one of them, #1, #3, #5, #7 or #9"),
        std::string::npos)
        << shared.err;

    const auto numbered = Run(replace("#1"));
    EXPECT_EQ(numbered.exitCode, 0) << numbered.err;
    EXPECT_TRUE(Has(numbered.out, "  user: set #1 \"D4\""));
    EXPECT_TRUE(Has(numbered.out, "    (row 1)"));
    EXPECT_TRUE(Has(numbered.out, "  row 0 \"Change:\": edit \"\""));
    EXPECT_TRUE(Has(numbered.out, "  row 1 \"into:\": edit \"\""));
}

TEST_F(HostsimCliTest, ReadmeExampleRunsWithAByteOrderMarkAndComments) {
    const auto result =
        Run("\xEF\xBB\xBFhost version 0x05000005   # Finale 2000\r\nhost language de   # German\r\n"
            "load plugins   #this a comment\r\nprint menus # done\r\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.front(), "> host version 0x05000005");
    EXPECT_TRUE(Has(result.out, "> load plugins"));
    EXPECT_TRUE(Has(result.out, "host: language de"));
}

TEST_F(HostsimCliTest, KeepGoingRunsEveryLineAndCounts) {
    const auto result = Run("frobnicate\nwait 10\nrelease shift\nfront 3\n", "--keep-going");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Has(result.out, "> wait 10"));
    EXPECT_TRUE(Has(result.out, "> front 3"));
    EXPECT_NE(result.err.find(":3:1: warning: Shift is not held"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(":4:1: error: there is no document 3 (0 documents are open)"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("hostsim: 2 errors, 1 warning\n"), std::string::npos) << result.err;
}

TEST_F(HostsimCliTest, EachRunStartsFromAFreshRegistryUnlessOneIsNamed) {
    // The one-time offer of the NumLock assignment (a message dialog) shows in every fresh run, and
    // once only with a registry file that is kept.
    const auto offers = [](const testsupport::HostsimResult& result) {
        return std::count_if(result.out.begin(), result.out.end(),
                             [](const std::string& line) { return line.ends_with("TMsgDlg, modal"); });
    };
    const std::string script = "load plugins\n";
    const auto first = testsupport::RunHostsimWith(script, TempFolder(), "");
    const auto second = testsupport::RunHostsimWith(script, TempFolder(), "");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(offers(second), 1);

    EXPECT_EQ(offers(Run(script)), 1);
    EXPECT_EQ(offers(Run(script)), 0);

    // The environment variable names a file to keep too.
    ::setenv("HOSTSIM_REGISTRY", Path("kept.reg").c_str(), 1);
    const auto keptFirst = testsupport::RunHostsimWith(script, TempFolder(), "");
    const auto keptSecond = testsupport::RunHostsimWith(script, TempFolder(), "");
    ::unsetenv("HOSTSIM_REGISTRY");
    EXPECT_EQ(offers(keptFirst), 1);
    EXPECT_EQ(offers(keptSecond), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("kept.reg")));
}

TEST_F(HostsimCliTest, RegistryThatCannotBeWrittenIsRefused) {
    std::ofstream(Path("plain")) << "a file\n";
    const auto result =
        testsupport::RunHostsimWith("print menus\n", TempFolder(), "--registry " + Path("plain") + "/registry.reg");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(result.err.substr(0, result.err.find(": error:")), Path("plain") + "/registry.reg");
}

TEST_F(HostsimCliTest, VersionHelpQuietAndVerbose) {
    const auto version = testsupport::RunHostsimWith("", TempFolder(), "--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::vector<std::string>{"hostsim 1.88.4 (simulated host, plug-in interface 0x05000005)"});
    const auto help = testsupport::RunHostsimWith("", TempFolder(), "--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--plugins FOLDER", "--registry FILE", "--keep-going", "--quiet", "--verbose",
                               "--version", "--help", "HOSTSIM_REGISTRY"}) {
        EXPECT_TRUE(std::any_of(help.out.begin(), help.out.end(), [&](const std::string& line) {
            return line.find(option) != std::string::npos;
        })) << option;
    }
    const std::string script = Field("script") + "\n";
    const auto quiet = Run(script, "-q");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out,
              std::vector<std::string>{
                  "selection of document 1 \"walk\": staff 1, measure 1, from position 0 to the end of measure 1"});
    const auto verbose = Run(script, "-v");
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_TRUE(Has(verbose.out, "changes of document 1 \"walk\": 1 cell (3 entries changed)"));
    // Short options go together, and of -q and -v the later one counts.
    EXPECT_EQ(Run(script, "-kq").out, quiet.out);
    EXPECT_EQ(Run(script, "-v -q").out, quiet.out);
    EXPECT_EQ(Run(script, "-qv").out, verbose.out);
    const auto unknown = Run(script, "-qx");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err.substr(0, unknown.err.find('\n')), "hostsim: unknown option -x");
}

TEST_F(HostsimCliTest, ALinesChangeSetIsEverythingItsCommandDid) {
    // Go in the options dialog, which stays open: the run and the host's later call are one line.
    const auto dialog = Run(Field("dialog") + "\n", "-v");
    ASSERT_EQ(dialog.exitCode, 0) << dialog.err;
    EXPECT_FALSE(Has(dialog.out, "host: nothing changed"));
    const std::string heading = "changes of document 1 \"quartet\": 1 cell (5 entries changed)";
    const auto changed = std::find(dialog.out.begin(), dialog.out.end(),
                                   "host: Orvex188.fxt changed document 1 \"quartet\": 1 cell (5 entries changed)");
    const auto listed = std::find(changed, dialog.out.end(), heading);
    const auto dumped = std::find(dialog.out.begin(), dialog.out.end(), "> dump changes");
    EXPECT_LT(listed, dumped);  // -v lists it after the menu line
    ASSERT_LT(dumped + 2, dialog.out.end());
    EXPECT_EQ(dumped[1], heading);
    EXPECT_EQ(dumped[2], "  staff 1, measure 1, layer 1:");

    // An explosion changes the document in several calls and the host's paste during one line.
    const auto explosion = Run(Field("explosion") + "\n");
    ASSERT_EQ(explosion.exitCode, 0) << explosion.err;
    const std::string all =
        "4 cells (3 entries changed, 3 added); records 'SOIS' 1 added, 'SOIu' 1 changed, 1 added, "
        "'SOTX' 2 added, 'otDY' 1 deleted, 'txbl' 2 added";
    EXPECT_TRUE(Has(explosion.out, "host: this line changed document 1 \"explosion\" in all: " + all));
    EXPECT_TRUE(Has(explosion.out, "changes of document 1 \"explosion\": " + all));
}

TEST_F(HostsimCliTest, TheMusicIsWrittenAsAScoreTextBeforeAndAfterACommand) {
    const auto result = Run(Field("script") + "\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Has(result.out, "host: wrote document 1 \"quartet\" as a score text to after.score, 28 lines"));
    const std::vector<std::string> before = host::SplitLines(testsupport::FileText(Path("before.score")));
    const std::vector<std::string> after = host::SplitLines(testsupport::FileText(Path("after.score")));
    ASSERT_EQ(before.size(), 22u);
    ASSERT_EQ(after.size(), 28u);
    // A diff of the two shows the one cell the command changed, then what the rests keep of the
    // notes they were, byte for byte.
    std::vector<std::string> differ;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            differ.push_back(before[i] + " -> " + after[i]);
        }
    }
    EXPECT_EQ(differ, std::vector<std::string>{"notes 1 1 d5/4 f#5/8 e5/8 d5/4 a4/4 -> notes 1 1 r/4 r/8 r/8 r/4 r/4"});
    EXPECT_EQ(after[22], "# What the statements above do not make as the document holds it, byte for byte:");
    EXPECT_EQ(after[23], "entrybytes 1 1:1 at 16 hex 5 0700 0000 01");
    EXPECT_TRUE(Has(result.out, "score text of document 1 \"quartet\":"));
    EXPECT_TRUE(Has(result.out, "  notes 1 1 r/4 r/8 r/8 r/4 r/4"));
    // Read back, the document holds the same music.
    std::vector<std::vector<std::string>> cells;
    for (auto it = result.out.begin(); it != result.out.end(); ++it) {
        if (*it == "> dump cells 1 1" && result.out.end() - it >= 8) {
            cells.emplace_back(it + 2, it + 8);
        }
    }
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], cells[1]);
    EXPECT_EQ(cells[0][1], "    entry 1 at 0, 1024 EDU, beam start: rest");
}

/// A value typed into a number row of the options dialog, and what hostsim says of it
/// (hostsim_cli.cases, group TypedNumbers).
class HostsimNumberRowTest : public HostsimCliTest, public ::testing::WithParamInterface<testsupport::DataCase> {};

TEST_P(HostsimNumberRowTest, IsTakenAsGoReadsIt) {
    const std::string value = GetParam()["value"];
    const std::string err = GetParam()["error"];
    const auto result = Run(testsupport::Filled(testsupport::FindDataCase(kCli, "Runs", "TypedNumbers")["script"],
                                                {{"@source@", ORVEX_SOURCE_DIR}, {"@value@", value}}) +
                            "\n");
    EXPECT_EQ(result.exitCode, GetParam().Number<int>("exit")) << result.err;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), err.empty() ? "" : ScriptName() + err);
    const auto set = std::find(result.out.begin(), result.out.end(),
                               std::string("  user: set \"Expand spacing by:\" \"") + value + "\"");
    ASSERT_LT(set + 2, result.out.end());
    EXPECT_EQ(set[2], GetParam()["transcript"]);
    // Go runs only on a number.
    EXPECT_EQ(Has(result.out, "  user: click Go"), GetParam().Number<int>("exit") == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostsimNumberRowTest, ::testing::ValuesIn(testsupport::DataCases(kCli, "TypedNumbers")),
                         testsupport::DataCaseName);

TEST_F(HostsimCliTest, AGermanHostsRunButtonIsGoAndASelectionEndsInALaterMeasure) {
    const auto result = Run(Field("script") + "\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(
        Has(result.out, "selection of document 1 \"quartet\": staff 1, measures 1-2, from position 2048 to 1024 EDU"));
    EXPECT_TRUE(Has(result.out, "  button OKBtn \"&Start\""));
    EXPECT_TRUE(Has(result.out, "  user: click Go"));
    EXPECT_TRUE(Has(result.out, "host: Orvex188.fxt changed document 1 \"quartet\": 2 cells (5 entries changed)"));
    // Within one measure an end before the start is still refused; an end of 0 is the end of the
    // last measure, so it ends after any start.
    const auto refused = Run("new " + Source("examples/quartet.score") + "\nselect 1 2 2048-1024\n");
    EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')),
              ScriptName() + ":2:12: error: the positions 2048-1024 end before they start in measure 2");
    const auto toTheEnd = Run(Field("to the end") + "\n", "-q");
    ASSERT_EQ(toTheEnd.exitCode, 0) << toTheEnd.err;
    EXPECT_EQ(
        toTheEnd.out,
        (std::vector<std::string>{
            "selection of document 1 \"quartet\": staves 1-2, measures 2-3, from position 2560 to the end of measure 3",
            "selection of document 1 \"quartet\": staff 1, measure 2, from position 2048 to the end of measure 2"}));
}

TEST_F(HostsimCliTest, DocumentsKeepTheirNameAfterSaveAndOpenOnce) {
    const auto result = Run("new " + Source("examples/walk.score") + "\nsave " + Path("copy.MUS") + "\nopen " +
                            Path("copy.MUS") + "\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Files in the folder hostsim runs in are named from it.
    EXPECT_TRUE(Has(result.out, "host: saved document 1 \"copy\" as copy.MUS, 43 records"));
    EXPECT_TRUE(Has(result.out, "host: copy.MUS is open already as document 1 \"copy\", which comes to the front"));
}

TEST_F(HostsimCliTest, TwoCopiesOfAProjectPrintTheSameTranscript) {
    // Two copies of a project in different folders, each script naming its files by their full
    // paths, run from a third folder: the transcript names the files from the script's folder, the
    // file the export writes and the folder of the open dialog too.
    std::filesystem::create_directories(TempFolder() / "elsewhere");
    std::vector<testsupport::HostsimResult> results;
    for (const char* copy : {"first", "second/copy"}) {
        const std::filesystem::path folder = TempFolder() / copy;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(Source("examples/walk.score"), folder / "walk.score");
        const std::string in = (folder / "walk.score").string();
        results.push_back(testsupport::RunHostsimWith(
            "load plugins\nnew " + in + "\nselect 1-2 1-3\nform TDActOpt set Row0 " + (folder / "out.txt").string() +
                "\nform TDActOpt click Go\nmenu \"Orvex/Miscellaneous/Export to spreadsheet...\"\nsave " +
                (folder / "copy.MUS").string() + "\nsave " + (folder / "copy.score").string() + "\n",
            folder, "", TempFolder() / "elsewhere"));
        ASSERT_EQ(results.back().exitCode, 0) << results.back().err;
    }
    for (const char* line : {"host: made document 1 \"walk\" from walk.score, 43 records",
                             "host: saved document 1 \"copy\" as copy.MUS, 43 records"}) {
        EXPECT_TRUE(Has(results[0].out, line)) << line;
    }
    EXPECT_TRUE(std::any_of(results[0].out.begin(), results[0].out.end(),
                            [](const std::string& line) { return line.starts_with("[file] wrote out.txt ("); }));
    // The lines that echo the script name the full paths as the script has them.
    const auto transcript = [](const testsupport::HostsimResult& result) {
        std::vector<std::string> lines;
        std::copy_if(result.out.begin(), result.out.end(), std::back_inserter(lines), [](const std::string& line) {
            return !line.starts_with("> ") && !line.starts_with("  user: set Row0");
        });
        return lines;
    };
    EXPECT_EQ(transcript(results[0]), transcript(results[1]));
}

TEST_F(HostsimCliTest, RegionCommandsSayWhatTheyDidAndTheSelectionShows) {
    const auto result = Run(Field("script") + "\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> expected = testsupport::DataListing(kCli, "RegionCommands");
    const auto from = std::find(result.out.begin(), result.out.end(), expected.front());
    ASSERT_NE(from, result.out.end());
    testsupport::ExpectLines(
        expected,
        std::vector<std::string>(from, from + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                                  expected.size(), static_cast<size_t>(result.out.end() - from)))));
    EXPECT_TRUE(Has(result.out, "host: selected the whole document: staves 1-4, measures 1-8"));
    EXPECT_TRUE(
        Has(result.out, "selection of document 1 \"quartet\": staves 1-4, measures 1-8, from position 0 to 3072 EDU"));
    EXPECT_TRUE(Has(result.out, "host: copy: nothing is selected"));
    // A selection beyond the document is allowed, with warnings.
    EXPECT_NE(result.err.find(":13:8: warning: the document in front has 4 staves, not 9\n"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(":13:10: warning: the document in front has 8 measures, not 99\n"), std::string::npos);
}

}  // namespace
