// Orvex188's binding of Lumvar2000: loading it by name, the checks and messages of the load,
// the handshake, and the thin wrappers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "core/host/staff_lists.h"
#include "core/lumvar_binding.h"
#include "core/module.h"
#include "core/parts.h"
#include "core/startup.h"
#include "platform/hostapi/bytes.h"
#include "platform/win/messages.h"
#include "service/lumvar_exports.h"
#include "service/module_state.h"
#include "service/preferences.h"
#include "tests/service/lumvar_fixture.h"
#include "tests/support/case_names.h"

namespace {

using lumvartest::BoxText;
using lumvartest::CountBoxes;
using lumvartest::Words;

// Fixture that clears the module state and the ServicePluginBound flag both before and after each
// test, so no binding carries from one test into the next; m_fake holds a module registered by
// FakeModule until TearDown removes it.
class BindingTest : public lumvartest::LumvarHostTest {
protected:
    void SetUp() override {
        LumvarHostTest::SetUp();
        orvex::ResetModule();
        orvex::TheModule.process.ServicePluginBound = false;
    }
    void TearDown() override {
        // Checked first, before the fake is unregistered and the binding reset, so it sees exactly
        // what the test left behind.
        ExpectNothingLeft();
        // A test that frees the fake itself sets m_fake back to kNoModule, so it is not
        // unregistered a second time here.
        if (m_fake != win::kNoModule) {
            win::UnregisterProcessModule(m_fake);
        }
        orvex::ResetModule();
        orvex::TheModule.process.ServicePluginBound = false;
        LumvarHostTest::TearDown();
    }
    /// A module under Lumvar2000's name that the host did not load: Lumvar2000's own exports,
    /// less the names left out and with some replaced.
    void FakeModule(std::set<std::string> leftOut, std::map<std::string, void*> replaced = {}) {
        m_fake = win::RegisterProcessModule(
            lumvar::kModuleFileName,
            win::ModuleExports{
                [leftOut = std::move(leftOut), replaced = std::move(replaced)](std::string_view name) -> void* {
                    // A left-out name wins over a replacement: a name in both sets still answers
                    // nullptr, so the binding sees it as missing.
                    if (leftOut.contains(std::string(name))) {
                        return nullptr;
                    }
                    if (const auto it = replaced.find(std::string(name)); it != replaced.end()) {
                        return it->second;
                    }
                    // Any other name answers Lumvar2000's real export, so FakeModule({}) offers
                    // the full set of functions.
                    return lumvar::LumvarExport(name);
                },
                {}});
    }
    // Builds the transcript line of a debug message, so Debug("x") gives "[debug] x".
    std::string Debug(const std::string& text) { return "[debug] " + text; }
    // Matches a whole transcript line only, not part of one, so an expected line must agree
    // character for character.
    bool InTranscript(const std::string& line) {
        const auto& lines = win::TranscriptLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    win::Hmodule m_fake = win::kNoModule;
};

// The binding turns LumvarBound on and raises both the reported and the requested major version
// from 1 to 2.
TEST_F(BindingTest, BindsTheCopyTheHostRunsAndShakesHands) {
    StartWithDocument();
    EXPECT_FALSE(orvex::LumvarBound());
    EXPECT_EQ(orvex::LumvarMajorVersion(), 1);
    EXPECT_EQ(orvex::RequestedLumvarMajor(), 1);
    ASSERT_TRUE(orvex::BindServicePlugin());
    EXPECT_TRUE(orvex::TheModule.process.ServicePluginBound && orvex::LumvarBound());
    EXPECT_EQ(orvex::LumvarMajorVersion(), 2);
    EXPECT_EQ(orvex::RequestedLumvarMajor(), 2);
    EXPECT_EQ(orvex::GetFinaleWindow(), m_host->MainWindow());
    EXPECT_EQ(CountBoxes("Lumvar Load Error"), 0);
    // The binding dropped its own reference: the host's keeps the module.
    m_host->UnloadPlugins();
    // The handle is gone once the host unloads its plug-ins, which holds only if the binding
    // released the reference its own load took.
    EXPECT_EQ(win::GetModuleHandle(lumvar::kModuleFileName), win::kNoModule);
}

TEST_F(BindingTest, LaterCallsShakeHandsWithoutLoadingAgain) {
    StartLumvar(0x08000000);  // a host newer than Lumvar knows: every handshake tells it (twice at most)
    ASSERT_TRUE(orvex::TryHandShake(2, 1));
    // Were the module loaded again, its check would now fail with a message.
    lumvar::Module().initialised = 0;
    EXPECT_TRUE(orvex::TryHandShake(2, 1));
    EXPECT_EQ(CountBoxes("New Finale Version Information"), 2);
    EXPECT_EQ(CountBoxes("Lumvar Load Error"), 0);
    // A request Lumvar2000 refuses: its own message, and the command does not go on.
    EXPECT_FALSE(orvex::TryHandShake(2, 9));
    EXPECT_EQ(CountBoxes("Lumvar Version Mismatch"), 1);
}

// Neither StartLumvar nor FakeModule runs here, so no module under Lumvar2000's name exists and
// the load by name fails.
TEST_F(BindingTest, NotFound) {
    EXPECT_FALSE(orvex::BindServicePlugin());
    EXPECT_FALSE(orvex::TheModule.process.ServicePluginBound);
    EXPECT_EQ(BoxText("Lumvar Load Error"),
              "The Lumvar Plug-in (Lumvar2000.fxt) could not be found.\n\nIf you don't have this file, you should be "
              "able to\ndownload it from the same location as where you got\nthis plug-in.");
    // The transcript also records the kind of box: an error with a single OK button.
    EXPECT_TRUE(InTranscript("[message box] \"Lumvar Load Error\" (error) buttons OK"));
    // Not bound: the next command tries again, with its message again.
    EXPECT_FALSE(orvex::BindServicePlugin());
    // A failed bind leaves nothing cached, so the second attempt searches again and shows a second
    // box.
    EXPECT_EQ(CountBoxes("Lumvar Load Error"), 2);
}

TEST_F(BindingTest, ACopyTheHostDidNotStartIsRefused) {
    // With no names left out every export is present, so the refusal comes from the module not
    // being the host's copy, not from a missing function.
    FakeModule({});
    EXPECT_FALSE(orvex::TryHandShake(2, 1));
    EXPECT_EQ(BoxText("Lumvar Load Error"),
              "The Lumvar plug-in is not placed in your Plug-in\nfolder for this version of Finale, which means that\n"
              "it cannot be called correctly.\n\nPlease exit Finale, correct the problem and restart.");
    EXPECT_FALSE(orvex::LumvarBound());
    // The load's reference is dropped again: the module stays registered once.
    EXPECT_TRUE(win::FreeLibrary(m_fake));
    m_fake = win::kNoModule;
    EXPECT_EQ(win::GetModuleHandle(lumvar::kModuleFileName), win::kNoModule);
}

struct MissingCase {
    const char* name;
};

// Runs once per export name in the list below, each time leaving only that one name out of the
// fake.
class MissingFunctionTest : public BindingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingFunctionTest, NamesTheMissingFunction) {
    // Marked initialised so the module's own check passes and the missing export is the only
    // reason the load fails.
    lumvar::Module().initialised = 1;
    FakeModule({GetParam()});
    EXPECT_FALSE(orvex::TryHandShake(2, 1));
    EXPECT_EQ(BoxText("Lumvar Load Error"),
              std::string("A function in the Lumvar plug-in was not found.\nThis is a internal design error (and "
                          "should 'never'\nhappen in a perfect world).\n\nTo correct this, please download a newer "
                          "version of\nthe Lumvar (or the calling plug-in).\n\nThe missing function was: ") +
                  GetParam());
    EXPECT_FALSE(orvex::LumvarBound());
}

INSTANTIATE_TEST_SUITE_P(Names, MissingFunctionTest,
                         ::testing::Values("pLUMVAR_InitByFinale", "pLUMVAR_Version", "pFTX_LoadGlobal",
                                           "pFTXW_GetINIFileName", "pFTX_TranslateString"),
                         testsupport::NameByValue());

// With two names missing, only one is reported: the one the binding meets first while walking its
// table of names.
TEST_F(BindingTest, TheBindingReportsTheFirstMissingNameInOrder) {
    lumvar::Module().initialised = 1;
    FakeModule({"pFTX_NextOther", "pFTX_GetControl"});
    std::string missing;
    EXPECT_FALSE(orvex::BindLumvarFunctions(m_fake, &missing));
    EXPECT_EQ(missing, "pFTX_GetControl");  // row 21 comes before row 51
}

// Replaces pLUMVAR_Version in VersionOneTest: returns major 1 and, when a pointer is given, writes
// minor 50, so the module reports version 1.50.
int32_t VersionOne(int32_t* minor) {
    if (minor != nullptr) {
        *minor = 50;
    }
    return 1;
}
// Records the last request RefusingHandShake received; it is global and never reset, so a test
// should read it only after its own handshake.
std::pair<int32_t, int32_t> s_askedVersion;
int16_t RefusingHandShake(int32_t major, int32_t minor) {
    s_askedVersion = {major, minor};
    // Accepts only when both parts are within 1 and 50: a request of (2, 1) gives 0 because 2 > 1,
    // while (1, 50) gives 1.
    return major <= 1 && minor <= 50 ? 1 : 0;
}

// Builds a version 1 module by leaving out pFTXW_GetINIFileName and every name after it in the
// export list, and by replacing the version and handshake exports.
class VersionOneTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        lumvar::Module().initialised = 1;
        // Version 1 lacks the services of rows 53 to 85.
        std::set<std::string> later;
        const auto& names = lumvar::LumvarExportNames();
        // Relies on the list being in table order; if the name were absent, from would equal end
        // and nothing would be left out.
        const auto from = std::find(names.begin(), names.end(), "pFTXW_GetINIFileName");
        for (auto it = from; it != names.end(); ++it) {
            later.emplace(*it);
        }
        FakeModule(later, {{"pLUMVAR_Version", reinterpret_cast<void*>(&VersionOne)},
                           {"pLUMVAR_HandShake", reinterpret_cast<void*>(&RefusingHandShake)}});
    }
};

// The functions are bound even though the handshake is refused, so LumvarBound is true while
// ServicePluginBound stays false and no load error appears.
TEST_F(VersionOneTest, IsBoundWithTheFirst52RowsAndRefusesTheHandshakeItself) {
    EXPECT_FALSE(orvex::BindServicePlugin());
    EXPECT_EQ(s_askedVersion, std::make_pair(2, 1));  // the dispatcher asks for 2.01
    EXPECT_FALSE(orvex::TheModule.process.ServicePluginBound);
    EXPECT_TRUE(orvex::LumvarBound());
    EXPECT_EQ(orvex::LumvarMajorVersion(), 1);
    EXPECT_EQ(CountBoxes("Lumvar Load Error"), 0);
    // Rows up to 52 work; the later ones are refused.
    win::SetKeyDown(win::VK_SHIFT, true);
    EXPECT_EQ(orvex::CallKeyPressed(), 0x12);
    std::array<uint8_t, 12> parts{};
    // SplitEDU lies past the rows of version 1, so its wrapper refuses with 3 and writes a debug
    // line instead of calling.
    EXPECT_EQ(orvex::CallSplitEDU(1536, parts.data(), 12), 3);
    EXPECT_TRUE(InTranscript(Debug("Orvex188: pFTX_SplitEDU of Lumvar2000 is not bound; the call is refused")));
    // The other later services answer their own refusal values: false and an empty string.
    EXPECT_FALSE(orvex::CallReturnFocusToFinale());
    EXPECT_STREQ(orvex::CallGetInstNameInIUList(1, true, 0, false), "");
}

TEST_F(BindingTest, WrappersOfLaterServicesWarnAClientThatAskedForVersion1) {
    StartLumvar();
    ASSERT_TRUE(orvex::TryHandShake(1, 50));
    EXPECT_EQ(orvex::RequestedLumvarMajor(), 1);
    std::array<uint8_t, 12> parts{};
    // A client that asked for 1.50 still gets the later service run; the warning box comes on top
    // of the result, not in place of it.
    EXPECT_EQ(orvex::CallSplitEDU(1536, parts.data(), 12), 0);  // made all the same
    EXPECT_EQ(hostapi::ReadI16(parts.data(), 6), 1);
    EXPECT_EQ(BoxText("Lumvar HandShake Error"),
              "You've made an incorrect HandShake. The function needs a later requested version.\n\nIncrease the "
              "requested version in the LUMVAR_HandShake call.");
    EXPECT_TRUE(InTranscript("[message box] \"Lumvar HandShake Error\" (error) buttons OK"));
    // The count stays at 1, showing the warning belongs only to services newer than the requested
    // version.
    orvex::CallKeyPressed();  // a service of version 1: no warning
    EXPECT_EQ(CountBoxes("Lumvar HandShake Error"), 1);
}

TEST_F(BindingTest, WrappersCallTheServices) {
    StartWithDocument();
    ASSERT_TRUE(orvex::TryHandShake(2, 1));
    for (int16_t m = 1; m <= 3; ++m) {
        // Three SOMS records for measures 1 to 3 are what CountItems(1) counts below.
        SaveOther("SOMS", m, 0, lumvartest::Bytes(24, 0));
    }
    EXPECT_EQ(orvex::CallCountItems(1), 3);
    SaveOther("SOSS", 1, 0, Words(20, {{6, -30}, {8, 1}, {10, 4}, {16, 100}}));
    Staff(1);
    TextBlock(7, "Viola");
    Staff(2, 0, 7);
    ListEntry(0, 0, 1, 0);
    ListEntry(0, 1, 2, -200);
    std::array<uint8_t, 102> info{};
    // The first word of the buffer carries its own size, 102, before the call.
    hostapi::WriteI16(info.data(), 0, 102);
    EXPECT_EQ(orvex::CallGetLayoutInfo(1, info.data(), false), 0);
    EXPECT_EQ(hostapi::ReadI16(info.data(), lumvar::LayoutInfo::kMeasureCount), 3);
    orvex::CallChangeLayoutInfo(1, 10, 1, 1, 0);
    // The change is read back from the stored SOSS record: its word at offset 6 goes from -30 to
    // -40.
    EXPECT_EQ(hostapi::ReadI16(FindOther("SOSS", 1, 0)->data(), 6), -40);
    EXPECT_STREQ(orvex::CallGetInstNameInIUList(2, true, 0, false), "Viola");
    SaveDetail("SDNG", 0, 1, Words(30, {{0, 1}, {2, 2}}));
    int16_t source = 0;
    // Group 1 spans staves 1 and 2; staff 1 has no name text, so it appears as "Staff #1", while
    // staff 2 takes "Viola" from text block 7.
    EXPECT_STREQ(orvex::CallGetGroupName(1, 0, nullptr, &source), "[Staff #1...Viola]");
    EXPECT_EQ(source, 3);
    lumvar::SetReturnFocusPreference(1);
    EXPECT_TRUE(orvex::CallReturnFocusToFinale());
    int16_t err = -1;
    EXPECT_STREQ(orvex::CallTranslateString("Delete rests", 2, 0, false, &err), "Löschen Pausen");
    EXPECT_EQ(err, 0);
    std::array<uint8_t, 14> state{};
    // The window given to ToggleWindowSize has class TForm; the state buffer then holds 1 at
    // offset 4.
    const win::Hwnd tool = win::CreateWindow({.className = "TForm"});
    EXPECT_EQ(orvex::CallToggleWindowSize(tool, false, state.data(), true), 0);
    EXPECT_EQ(hostapi::ReadI16(state.data(), 4), 1);
    EXPECT_EQ(CountBoxes("Lumvar HandShake Error"), 0);
}

// A name Lumvar2000 answers cut to its buffer is not taken for the whole: the staff and group
// lists read the document's own text, whole.
TEST_F(BindingTest, ANameAnsweredCutIsReadFromTheDocumentWhole) {
    orvex::InstallAccessLayerHooks();
    StartWithDocument();
    ASSERT_TRUE(orvex::TryHandShake(2, 1));
    // The name is 1206 characters, 1200 'S' and then "trings", longer than the 999 characters the
    // service answer holds.
    const std::string name = std::string(1200, 'S') + "trings";
    TextBlock(7, name);
    TextBlock(8, "Viola");
    Staff(1, 0, 7);
    Staff(2, 0, 8);
    ListEntry(0, 0, 1, 0);
    ListEntry(0, 1, 2, -200);
    SaveDetail("SDNG", 0, 1, Words(30, {{0, 1}, {2, 2}, {4, 7}}));
    SaveDetail("SDNG", 0, 2, Words(30, {{0, 2}, {2, 2}, {4, 8}}));
    const char* cut = orvex::CallGetGroupName(1, 0, nullptr, nullptr);
    EXPECT_EQ(std::string(cut), name.substr(0, 999));
    // AnsweredWhole distinguishes the cut answer of group 1 from the whole answer "Viola" of group
    // 2.
    EXPECT_FALSE(orvex::CallAnsweredWhole(cut));
    EXPECT_TRUE(orvex::CallAnsweredWhole(orvex::CallGetGroupName(2, 0, nullptr, nullptr)));
    // Both lists give the full 1206-character name, read from the document rather than from the
    // cut service answer.
    const orvex::TGroups groups(0, false, false, true);
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.At(0).name, name);
    EXPECT_EQ(groups.At(1).name, "Viola");
    EXPECT_EQ(orvex::TInstruments(0, nullptr, true).At(0).name, name);
}

// No module is started and no handshake made, so each wrapper answers its refusal value: the input
// text unchanged with err 3, a count of -1, no window, key 0 and a toggle result of 3.
TEST_F(BindingTest, WrappersBeforeTheBindingAreRefused) {
    int16_t err = -1;
    EXPECT_STREQ(orvex::CallTranslateString("Cancel", 2, 0, false, &err), "Cancel");
    EXPECT_EQ(err, 3);
    EXPECT_EQ(orvex::CallCountItems(1), -1);
    EXPECT_EQ(orvex::GetFinaleWindow(), win::kNoWindow);
    EXPECT_EQ(orvex::CallKeyPressed(), 0);
    std::array<uint8_t, 14> state{};
    EXPECT_EQ(orvex::CallToggleWindowSize(win::kNoWindow, false, state.data(), true), 3);
}

}  // namespace
