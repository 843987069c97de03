// Start-up of Orvex188: versions and years, the host language, enumeration of the menu
// entries and the remembered answers kept in the registry across load and unload.
#include <gtest/gtest.h>

#include "core/commands.h"
#include "core/general_options.h"
#include "core/host/access_state.h"
#include "core/module.h"
#include "core/startup.h"
#include "platform/hostapi/records.h"
#include "platform/vcl/registry.h"
#include "platform/win/win.h"
#include "tests/core/score_host_fixture.h"
#include "tests/support/case_names.h"

namespace {

using namespace orvex;

// Fixture for the start-up tests. Start runs the version call and then the init call on a window
// with a built menu bar. EnumerateAll walks the menu entries as the host does. RegistryString
// reads one value from the settings key.
class StartupTest : public testsupport::ModuleTest {
protected:
    /// A host window whose menu bar has these item texts, from position 0.
    win::Hwnd MakeHostWindow(std::initializer_list<const char*> menuBarTexts) {
        // The window's class name and title are both "Finale". The menu bar texts become popup
        // items in the order given, so the third text sits at position 2, which HostLanguageTest
        // varies.
        const win::Hwnd window = win::CreateWindow({.className = "Finale", .title = "Finale"});
        const win::Hmenu bar = win::CreateMenu();
        for (const char* text : menuBarTexts) {
            // The popup menu's handle goes in the item-id argument, cast to uint32_t, which is how
            // an MF_POPUP item names its submenu.
            win::AppendMenu(bar, win::MF_POPUP, static_cast<uint32_t>(win::CreatePopupMenu()), text);
        }
        win::SetMenu(window, bar);
        return window;
    }

    // The version call must come before init. result starts at -1 so that an init which never
    // writes it fails the check for 0, and init itself must answer 1.
    void Start(int32_t rawVersion, std::initializer_list<const char*> menuBarTexts = {"&File", "&Edit", "&View"}) {
        FinaleExtensionVersion(rawVersion);
        int32_t result = -1;
        ASSERT_EQ(FinaleExtensionInit(MakeHostWindow(menuBarTexts), &result), 1);
        EXPECT_EQ(result, 0);
    }

    /// Enumerates as the host does; answers the records filled.
    std::vector<hostapi::MenuRecord> EnumerateAll() {
        std::vector<hostapi::MenuRecord> records;
        // Enumeration ends at the first index that answers 0. With 72 entries, index 72 ends the
        // loop after 72 records. The bound of 200 only stops the loop if no index ever answers 0.
        for (int16_t index = 0; index < 200; ++index) {
            hostapi::MenuRecord record;
            if (FinaleExtensionEnumerate(nullptr, index, record.bytes.data()) == 0) {
                break;
            }
            records.push_back(record);
        }
        return records;
    }

    // The key is opened with create set to false, so a missing key or value fails the
    // expectations. It is still read, giving the failure message something to show.
    std::string RegistryString(const char* name) {
        vcl::TRegistry registry;
        EXPECT_TRUE(registry.OpenKey(kSettingsKey, false));
        EXPECT_TRUE(registry.ValueExists(name)) << name;
        return registry.ReadString(name);
    }
};

// One raw host version and the year it must map to.
struct YearCase {
    int32_t rawVersion, year;
};

class HostYearTest : public StartupTest, public ::testing::WithParamInterface<YearCase> {};

TEST_P(HostYearTest, YearFollowsTheRawVersionAndTheAnswerIsFixed) {
    // The version call answers 0x5000005 whatever raw version it gets, and stores both the raw
    // value and the derived year on the host record.
    EXPECT_EQ(FinaleExtensionVersion(GetParam().rawVersion), 0x5000005);
    EXPECT_EQ(Host().rawVersion, GetParam().rawVersion);
    EXPECT_EQ(Host().year, GetParam().year);
}

// Each pair of cases straddles a boundary: 0x3FFFFFF gives 1997 and 0x4000000 gives 1998.
// 0x5FFFFFF gives 2000, while 0x6000000 and 0x6FFFFFF both give 2001. 0x7000000 gives 2002.
INSTANTIATE_TEST_SUITE_P(Boundaries, HostYearTest,
                         ::testing::Values(YearCase{0x3FFFFFF, 1997}, YearCase{0x4000000, 1998},
                                           YearCase{0x5FFFFFF, 2000}, YearCase{0x6000000, 2001},
                                           YearCase{0x6FFFFFF, 2001}, YearCase{0x7000000, 2002}),
                         testsupport::NameBy("raw", &YearCase::rawVersion, "year", &YearCase::year));

struct LanguageCase {
    const char* itemAtPosition2;
    int32_t languageIndex;
    bool italian;
};

class HostLanguageTest : public StartupTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(HostLanguageTest, ThirdMenuBarItemChoosesTheLanguage) {
    // The other items are German or English, while the case's text sits at position 2, so only
    // that position decides the language.
    Start(0x05000005, {"&Datei", "&Edit", GetParam().itemAtPosition2, "&Optionen"});
    EXPECT_EQ(Host().language, GetParam().languageIndex);
    EXPECT_EQ(TheModule.process.ItalianHost, GetParam().italian);
}

// German texts give index 1 with or without the ampersand and whatever the capitals. Italian texts
// keep index 0 but set ItalianHost. English texts give 0 and false.
INSTANTIATE_TEST_SUITE_P(MenuTexts, HostLanguageTest,
                         ::testing::Values(LanguageCase{"Bear&beiten", 1, false}, LanguageCase{"bearbeiten", 1, false},
                                           LanguageCase{"&Ansicht", 1, false}, LanguageCase{"&Modifica", 0, true},
                                           LanguageCase{"&Visualizzazione", 0, true}, LanguageCase{"&Edit", 0, false},
                                           LanguageCase{"&View", 0, false}),
                         testsupport::NameBy(&LanguageCase::itemAtPosition2));

// A window with no menu bar still initialises, answering 1, and the language stays 0 with
// ItalianHost false.
TEST_F(StartupTest, WindowWithoutMenuKeepsEnglish) {
    FinaleExtensionVersion(0x05000005);
    int32_t result = -1;
    EXPECT_EQ(FinaleExtensionInit(win::CreateWindow({.className = "Finale"}), &result), 1);
    EXPECT_EQ(Host().language, 0);
    EXPECT_FALSE(TheModule.process.ItalianHost);
}

TEST_F(StartupTest, InitKeepsTheWindowAndSetsUpTheProcessState) {
    // Init puts a space before the version text, so "1.88d" becomes " 1.88d".
    TheModule.process.VersionText = "1.88d";
    win::OsVersionInfo windows98;
    windows98.platformId = win::VER_PLATFORM_WIN32_WINDOWS;
    // A simulated Windows 98 platform id makes IsNT false. InitOnNtReportsTheNtFamily runs without
    // this simulation and finds IsNT true.
    win::SetSimulatedOsVersion(windows98);
    Start(0x05000005);
    EXPECT_NE(Host().window, win::kNoWindow);
    EXPECT_EQ(TheModule.process.VersionText, " 1.88d");
    EXPECT_FALSE(TheModule.process.IsNT);
    // The general options hold their initial values; the menu goes on the menu bar.
    const std::array<int32_t, 9> initial = {1, 15, 20, 0, 0, 1, 205, 0, 1};
    for (size_t row = 0; row < initial.size(); ++row) {
        EXPECT_EQ(TheModule.process.GeneralOptions[row].value, initial[row]) << "row " << row;
    }
    EXPECT_TRUE(TheModule.process.MenuOnMenuBar);
}

TEST_F(StartupTest, InitOnNtReportsTheNtFamily) {
    Start(0x05000005);
    EXPECT_TRUE(TheModule.process.IsNT);
    EXPECT_EQ(TheModule.process.VersionText, " 1.88d");
}

TEST_F(StartupTest, EnumerationYields72RecordsThenStops) {
    Start(0x05000005);
    const auto records = EnumerateAll();
    ASSERT_EQ(records.size(), 72u);
    EXPECT_EQ(TheModule.commands.CommandCount, 72);
    // Indices past the last entry and a negative index all answer 0.
    for (int16_t later : std::initializer_list<int16_t>{72, 73, 79, 80, 1000}) {
        hostapi::MenuRecord record;
        EXPECT_EQ(FinaleExtensionEnumerate(nullptr, later, record.bytes.data()), 0) << later;
    }
    EXPECT_EQ(FinaleExtensionEnumerate(nullptr, -1, hostapi::MenuRecord().bytes.data()), 0);
    EXPECT_EQ(records[0].menuText(), "Vx &Browser...");
    EXPECT_EQ(records[11].menuText(), "Vx &Make parenthesized trill notes...");
    EXPECT_EQ(records[45].menuText(), "Vx &New Spacing...");
    EXPECT_EQ(records[71].menuText(), "Vx A&bout...");
    // After enumeration, MenuIndexMap sends each index from 0 to 71 to itself.
    for (int16_t index = 0; index < 72; ++index) {
        EXPECT_EQ(TheModule.commands.MenuIndexMap[static_cast<size_t>(index)], index);
    }
}

// The record is first filled with 0xAB so that any byte the enumeration does not write stays
// visible.
TEST_F(StartupTest, MenuRecordLayout) {
    Start(0x05000005);
    hostapi::MenuRecord record;
    record.bytes.fill(0xAB);
    ASSERT_EQ(FinaleExtensionEnumerate(nullptr, 13, record.bytes.data()), 1);
    const std::string text = "Vx &Make/Remove space at end of measure (compress/expand)...";
    EXPECT_EQ(record.menuText(), text);
    EXPECT_EQ(record.thirdText(), text);
    // Entry 13's text fills a 64-byte field at offset 0 and again one at offset 128, each padded
    // with zeros. Bytes 64 to 127 are zeroed in full.
    for (size_t i = text.size(); i < 64; ++i) {
        EXPECT_EQ(record.bytes[i], 0) << "byte " << i;
        EXPECT_EQ(record.bytes[128 + i], 0) << "byte " << 128 + i;
    }
    for (size_t i = 64; i < 128; ++i) {
        EXPECT_EQ(record.bytes[i], 0) << "byte " << i;
    }
    // Of bytes 192 to 201, only 196 and 197 keep 0xAB; all the others are written as 0.
    EXPECT_EQ(std::vector(record.bytes.begin() + 192, record.bytes.begin() + 202),
              (std::vector<uint8_t>{0, 0, 0, 0, 0xAB, 0xAB, 0, 0, 0, 0}));
}

TEST_F(StartupTest, GermanRecordsCarryTheHostCharacterSet) {
    // A German menu bar sets language 1, so the records carry German texts in the host's
    // single-byte character set.
    Start(0x05000005, {"&Datei", "&Bearbeiten", "&Ansicht"});
    const auto records = EnumerateAll();
    ASSERT_EQ(records.size(), 72u);
    // "Vx &Über Orvex..." with the U umlaut as the single byte 0xDC.
    EXPECT_EQ(records[71].menuText(),
              "Vx &\xDC"
              "ber Orvex...");
    // The trailing space is part of the German text of entry 35.
    EXPECT_EQ(records[35].menuText(), "Vx &Entfernen... ");
    EXPECT_EQ(records[1].menuText(), "Vx &Flageolette...");
}

struct NameCase {
    int32_t rawVersion, languageIndex, tableIndex;
    const char* name;
};

class CommandNameTest : public StartupTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CommandNameTest, NameDependsOnVersionAndLanguage) {
    FinaleExtensionVersion(GetParam().rawVersion);
    // The language is set directly on the access layer, with no init, so only the version call and
    // this field steer the lookup.
    TheAccessLayer.host.language = GetParam().languageIndex;
    EXPECT_EQ(GetCommandName(GetParam().tableIndex), GetParam().name);
    // The second lookup takes the text remembered in the entry.
    EXPECT_EQ(GetCommandName(GetParam().tableIndex), GetParam().name);
}

// Entry 47's text changes between raw versions 0x3FFFFFF and 0x4000000 in both languages. Indices
// 72 and 79 lie past the table and answer an empty name.
INSTANTIATE_TEST_SUITE_P(Entries, CommandNameTest,
                         ::testing::Values(NameCase{0x3FFFFFF, 0, 47, "Vx &Move melisma syllables to the right..."},
                                           NameCase{0x4000000, 0, 47, "Vx &Left-align melisma syllables..."},
                                           NameCase{0x4000000, 1, 47, "Vx &Melisma-Silben links ausrichten..."},
                                           NameCase{0x3FFFFFF, 1, 47, "Vx &Melisma-Silben nach rechts..."},
                                           NameCase{0x05000005, 0, 46,
                                                    "Vx &Move long syllables on beat 1 to the right..."},
                                           NameCase{0x05000005, 1, 71, "Vx &Über Orvex..."},
                                           NameCase{0x05000005, 1, 35, "Vx &Entfernen... "},
                                           NameCase{0x05000005, 0, 12, "Vx &Repair trill notes (after Spacing)"},
                                           NameCase{0x05000005, 1, 51, "Vx &Proportionalität..."},
                                           NameCase{0x05000005, 0, 72, ""}, NameCase{0x05000005, 0, 79, ""}),
                         testsupport::NameBy("raw", &NameCase::rawVersion, "language", &NameCase::languageIndex,
                                             "entry", &NameCase::tableIndex));

// Every index answers 1, including negative ones and those past the 72 entries.
TEST_F(StartupTest, GetMenuStatusEnablesEveryEntry) {
    for (int16_t index : std::initializer_list<int16_t>{-5, 0, 71, 72, 500}) {
        EXPECT_EQ(FinaleExtensionGetMenuStatus(index), 1);
    }
}

TEST_F(StartupTest, LoadReadsTheRememberedAnswers) {
    {
        vcl::TRegistry registry;
        // Passing true creates the key when it is missing.
        ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
        registry.WriteString("ShowMessages", "0101");
        registry.WriteString("LastAnswers", "6,7");
    }
    // Process attach records the module handle and copies both registry strings into the process
    // state.
    EXPECT_EQ(DllEntryPoint(win::Hmodule{0x1234}, win::DLL_PROCESS_ATTACH, nullptr), 1);
    EXPECT_EQ(TheModule.process.ModuleInstance, win::Hmodule{0x1234});
    EXPECT_EQ(TheModule.process.ShowMessagesText, "0101");
    EXPECT_EQ(TheModule.process.LastAnswersText, "6,7");
}

TEST_F(StartupTest, UnloadBeforeInitStillWritesBothValues) {
    // With no stored values, ShowMessagesText starts empty.
    EXPECT_EQ(DllEntryPoint(win::Hmodule{0x1234}, win::DLL_PROCESS_ATTACH, nullptr), 1);
    EXPECT_EQ(TheModule.process.ShowMessagesText, "");
    TheModule.process.ShowMessagesText = "1";
    // Detach writes both values even though init never ran, so the empty LastAnswersText is stored
    // as "".
    EXPECT_EQ(DllEntryPoint(win::Hmodule{0x1234}, win::DLL_PROCESS_DETACH, nullptr), 1);
    EXPECT_EQ(RegistryString("ShowMessages"), "1");
    EXPECT_EQ(RegistryString("LastAnswers"), "");
    // The values reached the registry file, not only memory.
    ASSERT_TRUE(win::UseRegistryFile(RegistryFile().string()));
    EXPECT_EQ(RegistryString("ShowMessages"), "1");
}

TEST_F(StartupTest, ValueOfAnotherTypeStartsTheAnswersEmpty) {
    {
        vcl::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
        // An integer-typed ShowMessages value is not taken as text, and ShowMessagesText stays
        // empty.
        registry.WriteInteger("ShowMessages", 5);
    }
    EXPECT_EQ(DllEntryPoint(win::Hmodule{0x1234}, win::DLL_PROCESS_ATTACH, nullptr), 1);
    EXPECT_EQ(TheModule.process.ShowMessagesText, "");
}

// Terminate answers 1 and clears ServicePluginBound, which the test sets by hand first.
TEST_F(StartupTest, TerminateClosesTheQueryServiceAndForgetsTheBinding) {
    Start(0x05000005);
    TheModule.process.ServicePluginBound = true;
    EXPECT_EQ(FinaleExtensionTerminate(nullptr), 1);
    EXPECT_FALSE(TheModule.process.ServicePluginBound);
}

}  // namespace
