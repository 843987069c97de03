// The smart part explosion end to end: hostsim loads the built plug-ins, the user explodes the
// two flutes that share a staff in chords; the explosion drives the host's region dialog, copy,
// clear and paste by keys, and each flute ends on a staff of its own, the oboe untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/hostsim_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"
#include "tests/support/hostsim_run.h"

namespace {

/// The file of this test's expected listings.
const char* const kCases = "e2e/explosion.cases";
/// The script line that chooses the explosion.
const std::string kExplode = "menu \"Orvex/Parts/Smart Explosion of multi-part staves...\"\n";

class ExplosionHostsimTest : public HostsimRunTest {
protected:
    /// Writes the score text of tests/e2e/`data` into the test's folder as `name`; answers its file.
    std::string Score(const std::string& data, const std::string& name = "explosion.score") {
        return WriteScore(name, testsupport::DataFile("e2e/" + data));
    }
    /// Whether a line of the transcript holds `text`.
    static bool Said(const std::vector<std::string>& out, const std::string& text) {
        return std::any_of(out.begin(), out.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

/// The lines of a field of a data case, each ended by a newline ("" for none).
std::string Lines(const std::string& field) {
    return field.empty() ? "" : field + "\n";
}

// The flutes' score after the explosion (flutes-exploded.expected): staff 3 is the staff the
// explosion added below the flutes (slot 2); the second flute's notes were pasted there as new
// entries.
TEST_F(ExplosionHostsimTest, TwoFlutesInChordsEndOnTwoStaves) {
    const auto result = testsupport::RunHostsim(
        "host version 0x05000005\nhost language en\nload plugins\nnew " + Score("explosion-flutes-clef.score") +
            "\nselect 1 1-2\nhold shift\n" + kExplode + "wait 3000\nrelease shift\ndump cells\ndump records SDGF\n",
        RegistryFile());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto& out = result.out;
    EXPECT_FALSE(Said(out, "Mass Mover"));
    testsupport::ExpectLines(
        ExpectedLines("flutes-exploded.expected"),
        testsupport::LinesStartingWith(out, "cells of document 1 \"explosion\": all staves, all measures", "  "));
    // "Copy clefs?" (on): the new staff changes to the bass clef in measure 2 as its source does.
    testsupport::ExpectLines(
        {"  'SDGF' detail (1, 2, 0), 12 bytes: clef 3, flags 0x0000",
         "  'SDGF' detail (3, 2, 0), 12 bytes: clef 3, flags 0x0000"},
        testsupport::LinesStartingWith(out, "records of document 1 \"explosion\": 2 'SDGF' of 48", "  "));
}

// A keyboard part whose parts grow from measure to measure: a measure that closes one region is
// read again for the next; the progress display counts it once, so that it never reports more
// steps than it announced.
TEST_F(ExplosionHostsimTest, TheDistributionCountsEachMeasureOnce) {
    const auto result = testsupport::RunHostsim(
        "load plugins\nnew " + Score("explosion-piano6.score", "piano.score") +
            "\nselect 1-2 1-6\nform TDActOpt click Go\nanswer yes\n"
            "menu \"Orvex/Parts/Smart Distribution of grouped parts...\"\nwait 3000\ndump cells 4 4-6\n",
        RegistryFile());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> ends;
    std::ranges::copy_if(result.out, std::back_inserter(ends), [](const std::string& line) {
        return line.starts_with("host: progress ends after ") && line.find(" of 6 steps") != std::string::npos;
    });
    testsupport::ExpectLines({"host: progress ends after 2 of 6 steps", "host: progress ends after 6 of 6 steps",
                              "host: progress ends after 6 of 6 steps"},
                             ends);
    // Measures 4-6 of staff 4 are one run of the left hand's part: pasted once, with the run's first
    // region, their entries keep the numbers of that paste.
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "LeftHandMeasures4To6"),
        testsupport::LinesStartingWith(result.out, "cells of document 1 \"piano\": staff 4, measures 4-6", "  "));
}

// The user leaves the scripted path while the explosion started by Go takes its steps. The run
// belongs to the flutes' document: it either finishes there (the second flute on the new staff
// 3) or ends saying what it did (staff 3 added, still empty); another document is never touched,
// no later command is taken for a step, and every step of the undo history is named after the
// command the user chose (the host's clear and paste that its keys carry out too).
// The cases are the group Interruptions of explosion.cases.
class ExplosionInterruptionTest : public ExplosionHostsimTest,
                                  public ::testing::WithParamInterface<testsupport::DataCase> {};

TEST_P(ExplosionInterruptionTest, TheRunEndsOnItsOwnDocument) {
    const std::string userActs = GetParam()["script"];
    const std::string message = GetParam()["message"];
    const std::string score = Score("explosion-flutes.score");
    // The other document: "other", or (%SAME%) one of the same name as the run's, from another folder.
    const bool sameName = userActs.find("%SAME%") != std::string::npos;
    std::filesystem::create_directories(TempFolder() / "elsewhere");
    const auto other = sameName ? TempFolder() / "elsewhere" / "explosion.score" : TempFolder() / "other.score";
    std::ofstream(other) << "staff \"Flute\"\nmeasures 2\nnotes 1 1 c5/1\nnotes 1 2 d5/1\n";
    std::string script = "load plugins\nnew " + score + "\nselect 1 1-2\nform TDActOpt click Go\n" + userActs +
                         "\nwait 3000\nfront 1\ndump cells 3\nfront 2\ndump cells\nfront 1\n";
    for (int i = 0; i < 8; ++i) {
        script += "menu \"Edit/Undo\"\n";
    }
    script = std::regex_replace(script, std::regex("%OTHER%|%SAME%"), other.string());
    const auto result = testsupport::RunHostsim(script, RegistryFile());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto& out = result.out;
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, GetParam().Number("finished") != 0 ? "Staff3Exploded" : "Staff3Empty"),
        testsupport::LinesStartingWith(out, "cells of document 1 \"explosion\": staff 3, all measures", "  "));
    testsupport::ExpectLines(
        testsupport::DataListing(kCases, "TheRunEndsOnItsOwnDocument"),
        testsupport::LinesStartingWith(
            out,
            std::string("cells of document 2 \"") + (sameName ? "explosion" : "other") + "\": all staves, all measures",
            "  "));
    EXPECT_TRUE(message.empty() || Said(out, message)) << message;
    size_t undone = 0;
    for (const std::string& line : out) {
        if (line.starts_with("host: undo \"")) {
            ++undone;
            EXPECT_TRUE(line.starts_with("host: undo \"Smart Explosion of multi-part staves...\"")) << line;
        }
    }
    EXPECT_GT(undone, 0u);
}

INSTANTIATE_TEST_SUITE_P(UserActs, ExplosionInterruptionTest,
                         ::testing::ValuesIn(testsupport::DataCases(kCases, "Interruptions")),
                         testsupport::DataCaseName);

// Two parts written on one staff (in chords, in two layers), exploded with the stored options:
// every note of each part comes back to it at its position and length, what is attached to a
// note goes where the note goes. The cases are the group Music of tests/e2e/explosion-music.cases.
class ExplosionMusicTest : public ExplosionHostsimTest, public ::testing::WithParamInterface<testsupport::DataCase> {};

TEST_P(ExplosionMusicTest, EachPartKeepsItsMusic) {
    const std::vector<std::string>& lines = GetParam().lines;
    const auto expect = std::find(lines.begin(), lines.end(), "expect");
    for (auto line = lines.begin(); line != expect; ++line) {
        EXPECT_TRUE(line->starts_with("score: ") || line->starts_with("select: ") || line->starts_with("then: "))
            << *line;
    }
    WriteScore("music.score", GetParam()["score"] + "\n");
    const auto result =
        testsupport::RunHostsimWith("load plugins\nnew music.score\nselect " + GetParam()["select"] + "\nhold shift\n" +
                                        kExplode + "wait 3000\nrelease shift\n" + GetParam()["then"] + "\n",
                                    TempFolder(), "-q");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(std::vector<std::string>(expect + (expect != lines.end() ? 1 : 0), lines.end()),
                             result.out);
}

INSTANTIATE_TEST_SUITE_P(TwoPartsOnAStaff, ExplosionMusicTest,
                         ::testing::ValuesIn(testsupport::DataCases("e2e/explosion-music.cases", "Music")),
                         testsupport::DataCaseName);

// The File menu opened by the user (German host: Alt+D) while the distribution waits for a step
// holds the run's keys until Escape closes it: the run then ends exactly as it ends when nobody
// touches anything (today's hosts took the paste onto the copy's own source staff).
TEST_F(ExplosionHostsimTest, AnOpenFileMenuHoldsTheDistributionsKeys) {
    const std::string run =
        "host language de\nload plugins\nnew " + Score("explosion-piano4.score", "piano.score") +
        "\nselect 1-2 1-4\nform TDActOpt click Go\nanswer yes\n%AT%"
        "menu \"Orvex/Stimmen/Intelligente Verteilung gruppierter Stimmen...\"\n%LATER%wait 5000\ndump score\n";
    std::string plain = run;
    plain.replace(plain.find("%AT%"), 4, "");
    plain.replace(plain.find("%LATER%"), 7, "");
    std::string held = run;
    held.replace(held.find("%AT%"), 4, "after step 4 press Alt+D\n");
    held.replace(held.find("%LATER%"), 7, "wait 2000\npress Escape\n");
    const auto untouched = testsupport::RunHostsim(plain, RegistryFile());
    ASSERT_EQ(untouched.exitCode, 0) << untouched.err;
    const auto result = testsupport::RunHostsim(held, RegistryFile());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Said(result.out, "> at step 4: press Alt+D"));
    EXPECT_FALSE(Said(result.out, "Es konnte nicht kopiert werden"));
    EXPECT_TRUE(Said(result.out, "Das Verteilen der Stimmen ist beendet"));
    const std::vector<std::string> expected =
        testsupport::LinesStartingWith(untouched.out, "score text of document 1 \"piano\":", "  ");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(testsupport::LinesStartingWith(result.out, "score text of document 1 \"piano\":", "  "), expected);
}

// The lines of the dump "score text of document 1" number `skip` (from 0).
std::vector<std::string> ScoreDump(const std::vector<std::string>& out, size_t skip = 0) {
    std::vector<std::string> dumps;
    for (auto line = out.begin(); line != out.end(); ++line) {
        if (line->starts_with("score text of document 1 ") && skip-- == 0) {
            std::vector<std::string> dump{*line};
            for (++line; line != out.end() && line->starts_with("  "); ++line) {
                dump.push_back(*line);
            }
            return dump;
        }
    }
    return {};
}

// A selection past the document's end (measure 3 of two): the explosion works on the measures the
// document has, as for "select 1 1-2"; the region dialog is never asked for a measure the document
// lacks, and no staff the user did not select is cleared.
TEST_F(ExplosionHostsimTest, ASelectionPastTheDocumentsEndIsClampedToIt) {
    const auto result =
        testsupport::RunHostsim("load plugins\nnew " + Score("explosion-flutes.score") +
                                    "\nselect 1 1-3\nform TDActOpt click Go\n" + kExplode + "dump cells\n",
                                RegistryFile());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testsupport::ExpectLines(ExpectedLines("flutes-exploded.expected"),
                             testsupport::LinesStartingWith(
                                 result.out, "cells of document 1 \"explosion\": all staves, all measures", "  "));
    EXPECT_EQ(std::count_if(result.out.begin(), result.out.end(),
                            [](const std::string& line) { return line.starts_with("host: cleared "); }),
              1);
    EXPECT_NE(std::find(result.out.begin(), result.out.end(), "host: cleared staff 2, measures 1-2"), result.out.end());
}

// The user acts at a step of the explosion, as hostsim's "after step" lets a script do. Undo (from
// the Edit menu, by Ctrl+Z) ends the run first, which says what stays done, and the run never goes
// on over the undone document; an open File menu holds the run's keys until it closes, and the run
// then ends as it ends without it; a selection the user changes between the region dialog and
// the copy stops the run before it copies. In every case every step of the undo history is named
// after the command, undoing them all gives the score back exactly, and redoing them all gives
// it as the run left it.
// The cases are the group Steps of explosion.cases.
class ExplosionStepTest : public ExplosionHostsimTest, public ::testing::WithParamInterface<testsupport::DataCase> {};

TEST_P(ExplosionStepTest, TheRunEndsCleanlyAndItsStepsTellTheTruth) {
    const std::string message = GetParam()["message"];
    std::string script = "load plugins\nnew " + Score("explosion-flutes.score") +
                         "\ndump score\nselect 1 1-2\nform TDActOpt click Go\n" + Lines(GetParam()["before"]) +
                         kExplode + Lines(GetParam()["after"]) + "wait 3000\ndump cells 3\ndump score\n";
    for (const char* const menu : {"Undo", "Redo"}) {
        for (int i = 0; i < 12; ++i) {
            script += "menu \"Edit/" + std::string(menu) + "\"\n";
        }
        script += "dump score\n";
    }
    const auto result = testsupport::RunHostsim(script, RegistryFile());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto& out = result.out;
    EXPECT_FALSE(Said(out, "Mass Mover"));
    if (!message.empty()) {
        EXPECT_TRUE(Said(out, message)) << message;
        EXPECT_FALSE(Said(out, "The Part Distribution process has terminated"));
        // Nothing is cleared, copied or pasted after the user acted.
        const auto at = std::find_if(out.begin(), out.end(),
                                     [](const std::string& line) { return line.starts_with("> at step "); });
        ASSERT_NE(at, out.end());
        EXPECT_TRUE(std::none_of(at, out.end(), [](const std::string& line) {
            return line.starts_with("host: cleared") || line.starts_with("host: copied") ||
                   line.starts_with("host: pasted");
        }));
        // The run has ended, and said so, before the host takes a step back for the user's Undo.
        const auto told = std::find_if(
            at, out.end(), [&](const std::string& line) { return line.find(message) != std::string::npos; });
        EXPECT_TRUE(std::none_of(at, told, [](const std::string& line) { return line.starts_with("host: undo"); }));
    } else {
        EXPECT_TRUE(Said(out, "The Part Distribution process has terminated")) << "the run finished";
        testsupport::ExpectLines(
            testsupport::DataListing(kCases, "Staff3Exploded"),
            testsupport::LinesStartingWith(out, "cells of document 1 \"explosion\": staff 3, all measures", "  "));
    }
    for (const std::string& line : out) {
        if (line.starts_with("host: undo \"") || line.starts_with("host: redo \"")) {
            EXPECT_NE(line.find(" \"Smart Explosion of multi-part staves...\": "), std::string::npos) << line;
        }
    }
    const std::vector<std::string> before = ScoreDump(out, 0);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(ScoreDump(out, 2), before) << "undoing every step gives the score back";
    if (message.find("because Undo or Redo") == std::string::npos) {
        // (After the user's Undo, the step the user undid is redone too.)
        EXPECT_EQ(ScoreDump(out, 3), ScoreDump(out, 1)) << "redoing them gives the score as the run left it";
    }
}

INSTANTIATE_TEST_SUITE_P(AtAStep, ExplosionStepTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Steps")),
                         testsupport::DataCaseName);

}  // namespace
