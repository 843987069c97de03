// Small probes of the host: title changes, the user manual's place, menu check marks and the
// rounding to hundreds.
#include <gtest/gtest.h>

#include <fstream>

#include "core/host/access_state.h"
#include "core/host/host_imports.h"
#include "core/host/text_file_utils.h"
#include "core/host_probes.h"
#include "core/module.h"
#include "core/startup.h"
#include "platform/host/document_windows.h"
#include "platform/host/host.h"
#include "platform/hostapi/services.h"
#include "platform/win/win.h"
#include "tests/core/score_host_fixture.h"
#include "tests/support/case_names.h"

namespace {

using namespace orvex;

// Takes all its setup from testsupport::ModuleTest; the tests below add nothing of their own to
// it.
class HostProbesTest : public testsupport::ModuleTest {};

// One row of the rounding table: the input, what RoundToHundreds must give, and what
// HundredsRemainder must give.
struct RoundCase {
    int32_t value, rounded, remainder;
};

class RoundToHundredsTest : public ::testing::TestWithParam<RoundCase> {};

// Both functions are checked on the same value, and every row keeps value == rounded * 100 +
// remainder. For example, 151 gives 2 and -49 because 200 - 49 = 151.
TEST_P(RoundToHundredsTest, RoundsAndKeepsTheRemainder) {
    EXPECT_EQ(RoundToHundreds(GetParam().value), GetParam().rounded);
    EXPECT_EQ(HundredsRemainder(GetParam().value), GetParam().remainder);
}

// An exact half rounds down: 50, 150 and 250 give 0, 1 and 2 with remainder 50. One more, as in 51
// or 151, rounds up and leaves -49, so in every row the remainder stays within -49 to 50. The
// cases are named by their input value.
INSTANTIATE_TEST_SUITE_P(Values, RoundToHundredsTest,
                         ::testing::Values(RoundCase{49, 0, 49}, RoundCase{50, 0, 50}, RoundCase{51, 1, -49},
                                           RoundCase{-51, -1, 49}, RoundCase{250, 2, 50}, RoundCase{150, 1, 50},
                                           RoundCase{151, 2, -49}, RoundCase{-49, 0, -49}, RoundCase{0, 0, 0}),
                         testsupport::NameBy(&RoundCase::value));

// Setting TheAccessLayer.host.window points the probe at a made-up window. GetHostWindowTitle is
// expected to return true only when the title differs from the last one it reported: the first
// read is true, and a second read with the title unchanged is false.
TEST_F(HostProbesTest, WindowTitleChangesAreNoticed) {
    TheAccessLayer.host.window = win::CreateWindow({.className = "Finale", .title = "Finale 2000 - [score.MUS]"});
    std::string title;
    EXPECT_TRUE(GetHostWindowTitle(title));
    EXPECT_EQ(title, "Finale 2000 - [score.MUS]");
    EXPECT_FALSE(GetHostWindowTitle(title));
    // A 150-character title set on the same window is reported as a change, but comes back cut to
    // its first 100 characters.
    win::SetWindowText(Host().window, std::string(150, 't'));
    EXPECT_TRUE(GetHostWindowTitle(title));
    EXPECT_EQ(title, std::string(100, 't'));
}

// The manual is placed in both host folders and the "User Manual" one wins. A name found in
// neither gives false. A file in the current directory is then found and returned as its bare
// name.
TEST_F(HostProbesTest, UserManualSearchOrder) {
    namespace fs = std::filesystem;
    const fs::path host = TempFolder() / "Finale";
    fs::create_directories(host / "User Manual");
    fs::create_directories(host / "On-line Documentation");
    std::ofstream(host / "User Manual" / "Orvex188.pdf") << "x";
    std::ofstream(host / "On-line Documentation" / "Orvex188.pdf") << "x";
    std::string found;
    EXPECT_TRUE(FindUserManual(host.string(), "Orvex188.pdf", found));
    EXPECT_EQ(found, (host / "User Manual" / "Orvex188.pdf").string());
    EXPECT_FALSE(FindUserManual(host.string(), "Orvex160.pdf", found));

    // The current directory belongs to the whole process, so it is saved here and restored at the
    // end; otherwise later tests would run inside the temp folder.
    const fs::path previous = fs::current_path();
    fs::current_path(TempFolder());
    std::ofstream("Orvex-SE.pdf") << "x";
    EXPECT_TRUE(FindUserManual(host.string(), "Orvex-SE.pdf", found));
    EXPECT_EQ(found, "Orvex-SE.pdf");
    fs::current_path(previous);
}

TEST_F(HostProbesTest, OldHostsShowLayersByTheirMenu) {
    // The third menu holds, at position 17, a submenu of layers and, at 18, the item that
    // says whether only some layers are shown.
    const win::Hwnd window = win::CreateWindow({.className = "Finale"});
    const win::Hmenu bar = win::CreateMenu();
    win::SetMenu(window, bar);
    const win::Hmenu view = win::CreatePopupMenu();
    const win::Hmenu layers = win::CreatePopupMenu();
    // The layer commands are 500 to 503, and only position 1 is checked. That is the layer
    // reported as shown once the "active layer only" item is checked.
    for (uint32_t layer = 0; layer < 4; ++layer) {
        win::AppendMenu(layers, win::MF_STRING, 500 + layer, "Layer");
    }
    win::CheckMenuItem(layers, 1, win::MF_BYPOSITION | win::MF_CHECKED);
    // Seventeen filler items take positions 0 to 16, so the layer submenu lands at 17 and command
    // 300 at 18.
    for (uint32_t item = 0; item < 17; ++item) {
        win::AppendMenu(view, win::MF_STRING, 100 + item, "item");
    }
    win::AppendMenu(view, win::MF_POPUP, static_cast<uint32_t>(layers), "Layers");
    win::AppendMenu(view, win::MF_STRING, 300, "Show Active Layer Only");
    // Two empty popups take bar positions 0 and 1, which makes the view menu the third one.
    for (const char* title : {"&File", "&Edit"}) {
        win::AppendMenu(bar, win::MF_POPUP, static_cast<uint32_t>(win::CreatePopupMenu()), title);
    }
    win::AppendMenu(bar, win::MF_POPUP, static_cast<uint32_t>(view), "&View");

    // With command 300 unchecked, layer 0 reports true. Once 300 is checked, only the submenu's
    // checked position, 1, reports true.
    EXPECT_TRUE(GetHostMenuItemState(window, 0));  // the item at 18 is not checked: every layer shows
    win::CheckMenuItem(view, 300, win::MF_BYCOMMAND | win::MF_CHECKED);
    EXPECT_FALSE(GetHostMenuItemState(window, 0));
    EXPECT_TRUE(GetHostMenuItemState(window, 1));
    // A maximised document window's system menu (without a text) comes first on the bar.
    win::InsertMenu(bar, 0, win::MF_BYPOSITION | win::MF_POPUP, static_cast<uint32_t>(win::CreatePopupMenu()), "");
    // After the text-less popup is inserted, the view menu sits at bar position 3. Layer 0 still
    // reports false, so the probe skips that popup and still reads the checked item.
    EXPECT_FALSE(GetHostMenuItemState(window, 0));
    EXPECT_TRUE(GetHostMenuItemState(win::CreateWindow({.className = "Finale"}), 0)) << "no menu bar: all layers show";

    // IsHostMenuCommandChecked takes the same window and year 1998 from TheAccessLayer.host. It
    // gives true for 1 and false for 2, matching the submenu's checked position.
    TheAccessLayer.host.window = window;
    TheAccessLayer.host.year = 1998;
    EXPECT_TRUE(IsHostMenuCommandChecked(1));
    EXPECT_FALSE(IsHostMenuCommandChecked(2));
}

// The option follows byte 0 of the 12-byte "ot12" record saved under keys {-2, 0, 0}: there is no
// record at first, then it is saved with 1, then overwritten with 0.
TEST_F(HostProbesTest, DocumentOptionComesFromTheOt12Record) {
    host::Host host;
    ResetHostImports();
    host.AddDocument(std::make_unique<host::Document>("options"));
    EXPECT_FALSE(IsDocumentOptionSet());  // no record: not set
    std::array<int16_t, 3> keys = {-2, 0, 0};
    std::array<uint8_t, 12> record{};
    record[0] = 1;
    // The host service is looked up by ordinal and cast to the save signature; a non-zero return
    // counts as a successful save.
    const auto save = reinterpret_cast<hostapi::SaveRecordFn>(host::ServiceByOrdinal(10));
    ASSERT_NE(save(hostapi::MakeTag("ot12"), keys.data(), record.data(), 12, hostapi::kInterfaceVersion), 0);
    EXPECT_TRUE(IsDocumentOptionSet());
    record[0] = 0;
    // This save reuses the same tag and keys, so it replaces the record; its return is not
    // checked.
    save(hostapi::MakeTag("ot12"), keys.data(), record.data(), 12, hostapi::kInterfaceVersion);
    EXPECT_FALSE(IsDocumentOptionSet());
}

TEST(MacRomanToAnsiTest, SevenLettersAreConverted) {
    // The literal is split after "\xA7" because a hex escape takes every following hex digit, and
    // 'e' is one. The same holds in the expected text.
    std::string text =
        "Gr\xA7"
        "e \x80\x85\x86\x8A\x9A\x9F";
    EXPECT_EQ(MacRomanToAnsi(text),
              "Gr\xDF"
              "e \xC4\xD6\xDC\xE4\xF6\xFC");
    // Converting again changes nothing; an empty text stays empty.
    EXPECT_EQ(MacRomanToAnsi(text),
              "Gr\xDF"
              "e \xC4\xD6\xDC\xE4\xF6\xFC");
    std::string empty;
    EXPECT_EQ(MacRomanToAnsi(empty), "");
    // Nothing after the first zero byte is touched.
    std::string cut("a\0\x80", 3);
    EXPECT_EQ(MacRomanToAnsi(cut), std::string("a\0\x80", 3));
}

// The document window of the host in front: its page field is read only in page view.
TEST_F(HostProbesTest, TheActiveDocumentWindowAndItsPageField) {
    ResetHostImports();
    host::Host finale;
    TheAccessLayer.host.window = finale.MainWindow();
    // With no document open, there is no active document window, the field reads as hidden, and
    // its value is -1.
    EXPECT_EQ(GetActiveDocumentWindow(Host().window), win::kNoWindow);
    EXPECT_FALSE(IsDocumentControlVisible(Host().window));
    EXPECT_EQ(ReadDocumentControlValue(Host().window), -1);
    finale.AddDocument(std::make_unique<host::Document>("first"));
    finale.AddDocument(std::make_unique<host::Document>("second"));
    // The document added last, 2, is the one in front.
    EXPECT_EQ(GetActiveDocumentWindow(Host().window), finale.Windows().WindowOf(2));
    EXPECT_FALSE(IsDocumentControlVisible(Host().window));  // scroll view
    EXPECT_EQ(ReadDocumentControlValue(Host().window), -1);
    // Page view is switched on only for the front window (2). Its field becomes visible and reads
    // 1 until the user types into it.
    finale.Windows().SetPageView(true);
    EXPECT_TRUE(IsDocumentControlVisible(Host().window));
    EXPECT_EQ(ReadDocumentControlValue(Host().window), 1);
    finale.BringToFront(1);  // the first document still shows scroll view
    EXPECT_EQ(GetActiveDocumentWindow(Host().window), finale.Windows().WindowOf(1));
    EXPECT_EQ(ReadDocumentControlValue(Host().window), -1);
    // The page the user typed into the field.
    finale.BringToFront(2);
    // The field is child 1005 of child 203 of document 2's window, and the text typed there is
    // read back as a number.
    win::SetWindowText(win::GetDlgItem(win::GetDlgItem(finale.Windows().WindowOf(2), 203), 1005), "7");
    EXPECT_EQ(ReadDocumentControlValue(Host().window), 7);
    // With the import removed, the read gives -1 even though the field still holds 7, the same
    // result as when there is no field at all.
    TheAccessLayer.imports->GetControlValue = nullptr;  // a host that does not offer to read the field
    EXPECT_EQ(ReadDocumentControlValue(Host().window), -1);
    // The host object is destroyed when the test ends, so the window is cleared to keep later
    // tests from probing a window that no longer exists.
    TheAccessLayer.host.window = win::kNoWindow;
}

}  // namespace
