// Window rectangles, styles, layered windows, scroll positions, system metrics, beeps and the
// system module "user32.dll".
#include <gtest/gtest.h>

#include <memory>

#include "platform/host/host.h"
#include "platform/win/modules.h"
#include "platform/win/process.h"
#include "platform/win/screen.h"
#include "platform/win/system.h"
#include "platform/win/transcript.h"
#include "platform/win/user32.h"
#include "platform/win/windows.h"
#include "tests/support/fixture.h"

namespace {

class User32Test : public testsupport::DesktopTest {
protected:
    // Each field starts at -1, a value no test expects, so a failed GetWindowRect also shows up as
    // a mismatch in the caller's comparison and not only in the EXPECT_TRUE below.
    static win::Rect RectOf(win::Hwnd window) {
        win::Rect rect{-1, -1, -1, -1};
        EXPECT_TRUE(win::GetWindowRect(window, rect));
        return rect;
    }
};

// SetWindowPos takes a position and a size, while the rectangle holds left, top, right and bottom:
// 10 + 300 gives 310 and 20 + 200 gives 220.
TEST_F(User32Test, Rectangles) {
    const win::Hwnd window = win::CreateWindow({.className = "Tool"});
    EXPECT_EQ(RectOf(window), (win::Rect{0, 0, 0, 0}));
    ASSERT_TRUE(win::SetWindowPos(window, win::kNoWindow, 10, 20, 300, 200, win::SWP_NOZORDER));
    EXPECT_EQ(RectOf(window), (win::Rect{10, 20, 310, 220}));
    // SWP_NOSIZE ignores the 1 by 1 size and keeps 300 by 200, so moving to 50,60 gives a right
    // edge of 350 and a bottom edge of 260.
    ASSERT_TRUE(win::SetWindowPos(window, win::kNoWindow, 50, 60, 1, 1, win::SWP_NOSIZE));
    EXPECT_EQ(RectOf(window), (win::Rect{50, 60, 350, 260}));
    // SWP_NOMOVE ignores the 0,0 position and keeps 50,60, so the new 100 by 24 size gives 150 and
    // 84.
    ASSERT_TRUE(win::SetWindowPos(window, win::kNoWindow, 0, 0, 100, 24, win::SWP_NOMOVE));
    EXPECT_EQ(RectOf(window), (win::Rect{50, 60, 150, 84}));
    // MoveWindow also takes a width and a height: 1 + 3 gives 4 and 2 + 4 gives 6.
    ASSERT_TRUE(win::MoveWindow(window, 1, 2, 3, 4, true));
    EXPECT_EQ(RectOf(window), (win::Rect{1, 2, 4, 6}));
    win::DestroyWindow(window);
    win::Rect rect;
    // The error is cleared before each failing call, so the check after it sees only what that
    // call set and not an earlier error.
    win::SetLastError(0);
    EXPECT_FALSE(win::GetWindowRect(window, rect));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_WINDOW_HANDLE);
    win::SetLastError(0);
    EXPECT_FALSE(win::SetWindowPos(window, win::kNoWindow, 0, 0, 1, 1, 0));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_WINDOW_HANDLE);
}

// ResetSystem drops both the stored rectangle and the extended style. The first window on the new
// desktop gets the same handle value, so a value still held from before now names a fresh, empty
// window.
TEST_F(User32Test, AFreshDesktopForgetsTheRectangles) {
    const win::Hwnd window = win::CreateWindow({.className = "Tool"});
    win::SetWindowPos(window, win::kNoWindow, 10, 20, 300, 200, win::SWP_NOZORDER);
    win::SetWindowLong(window, win::GWL_EXSTYLE, win::WS_EX_LAYERED);
    win::ResetSystem();
    const win::Hwnd again = win::CreateWindow({.className = "Tool"});
    ASSERT_EQ(again, window);  // the same handle on the fresh desktop
    // The old 10,20 rectangle is gone even though the handle value matches.
    EXPECT_EQ(RectOf(again), (win::Rect{0, 0, 0, 0}));
    EXPECT_EQ(win::GetWindowLong(again, win::GWL_EXSTYLE), 0);
}

// Layered attributes are refused with ERROR_INVALID_PARAMETER until the extended style holds
// WS_EX_LAYERED.
TEST_F(User32Test, StylesAndLayeredWindows) {
    const win::Hwnd window = win::CreateWindow({.className = "Tool"});
    EXPECT_EQ(win::GetWindowLong(window, win::GWL_EXSTYLE), 0);
    win::SetLastError(0);
    EXPECT_FALSE(win::SetLayeredWindowAttributes(window, 0, 100, win::LWA_ALPHA));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
    // SetWindowLong returns the previous value, here 0. The unrelated bit 8 is stored as given
    // next to WS_EX_LAYERED.
    EXPECT_EQ(win::SetWindowLong(window, win::GWL_EXSTYLE, win::WS_EX_LAYERED | 8), 0);
    EXPECT_EQ(win::GetWindowLong(window, win::GWL_EXSTYLE), win::WS_EX_LAYERED | 8);
    // The colour key and the alpha are stored together, along with the flags that say which of
    // them apply.
    ASSERT_TRUE(win::SetLayeredWindowAttributes(window, 0x00FF00, 100, win::LWA_ALPHA | win::LWA_COLORKEY));
    uint32_t key = 0;
    uint8_t alpha = 0;
    uint32_t flags = 0;
    ASSERT_TRUE(win::GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_EQ(key, 0x00FF00u);
    EXPECT_EQ(alpha, 100);
    EXPECT_EQ(flags, win::LWA_ALPHA | win::LWA_COLORKEY);
    win::SetLastError(0);
    // An index outside the style indexes reads as 0 and sets ERROR_INVALID_PARAMETER, so only the
    // error tells it apart from a stored 0.
    EXPECT_EQ(win::GetWindowLong(window, -4), 0);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
    // GWL_STYLE is kept apart from the extended style. Its first set returns 0 and the second
    // returns the 5 stored by the first.
    EXPECT_EQ(win::SetWindowLong(window, win::GWL_STYLE, 5), 0);
    EXPECT_EQ(win::SetWindowLong(window, win::GWL_STYLE, 6), 5);
}

// SetScrollPos returns the previous position, first 0 and then 12. Each bar kind keeps its own
// position, so SB_VERT is still 0, and bar 3 is refused with an error.
TEST_F(User32Test, ScrollPositions) {
    const win::Hwnd bar = win::CreateWindow({.className = "ScrollBar"});
    EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 0);
    EXPECT_EQ(win::SetScrollPos(bar, win::SB_CTL, 12, true), 0);
    EXPECT_EQ(win::SetScrollPos(bar, win::SB_CTL, 13, true), 12);
    EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 13);
    EXPECT_EQ(win::GetScrollPos(bar, win::SB_VERT), 0);
    win::SetLastError(0);
    EXPECT_EQ(win::GetScrollPos(bar, 3), 0);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
}

// With no monitors set up, the simulated screen is 1024 by 768. An unknown metric such as 999
// gives 0.
TEST_F(User32Test, SystemMetrics) {
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), 1024);
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CYSCREEN), 768);
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CYDLGFRAME), 3);
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CYSIZE), 18);
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CYCAPTION), 19);
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CYHSCROLL), 16);
    EXPECT_EQ(win::GetSystemMetrics(999), 0);
    // The work area is 30 pixels shorter than the bounds, while SM_CXSCREEN follows the width of
    // the bounds.
    win::MonitorInfo wide;
    wide.bounds = {0, 0, 1600, 1200};
    wide.workArea = {0, 0, 1600, 1170};
    wide.primary = true;
    ASSERT_TRUE(win::SetSimulatedMonitors({wide}));
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), 1600);
}

// MessageBeep accepts the known beep types and refuses 0x77. Beep plays the 440 Hz tone and
// refuses 20 Hz. The expected transcript lists only the three accepted beeps.
TEST_F(User32Test, Beeps) {
    EXPECT_TRUE(win::MessageBeep(win::MB_ICONEXCLAMATION));
    EXPECT_TRUE(win::MessageBeep(win::MB_SIMPLE_BEEP));
    EXPECT_FALSE(win::MessageBeep(0x77));
    EXPECT_TRUE(win::Beep(440, 100));
    EXPECT_FALSE(win::Beep(20, 100));
    testsupport::ExpectLines({"[beep] exclamation", "[beep] simple", "[beep] 440 Hz, 100 ms"}, win::TranscriptLines());
}

// Registration happens once and keeps one handle. Names match without regard to case, and
// GetProcAddress answers only for the names the module exports, so UpdateLayeredWindow gives null.
TEST_F(User32Test, TheSystemModuleExportsByName) {
    host::Host program;
    const win::Hmodule registered = win::RegisterUser32Module();
    ASSERT_NE(registered, win::kNoModule);
    EXPECT_EQ(win::RegisterUser32Module(), registered);  // once
    EXPECT_NE(win::GetModuleHandle(""), registered);     // the program stays the main module
    const win::Hmodule loaded = win::LoadLibrary("USER32.DLL");
    ASSERT_EQ(loaded, registered);
    // GetProcAddress returns an untyped address, so each export is cast to its function type
    // before it is called.
    const auto set =
        reinterpret_cast<win::SetLayeredWindowAttributesFn>(win::GetProcAddress(loaded, "SetLayeredWindowAttributes"));
    const auto get =
        reinterpret_cast<win::GetLayeredWindowAttributesFn>(win::GetProcAddress(loaded, "GetLayeredWindowAttributes"));
    ASSERT_NE(set, nullptr);
    ASSERT_NE(get, nullptr);
    EXPECT_NE(win::GetProcAddress(loaded, "MessageBeep"), nullptr);
    EXPECT_EQ(win::GetProcAddress(loaded, "UpdateLayeredWindow"), nullptr);
    const win::Hwnd window = win::CreateWindow({.className = "Tool"});
    // Called through the export, the function answers 0 or 1 instead of a bool.
    EXPECT_EQ(set(window, 0, 10, win::LWA_ALPHA), 0);  // not layered
    win::SetWindowLong(window, win::GWL_EXSTYLE, win::WS_EX_LAYERED);
    EXPECT_EQ(set(window, 0, 10, win::LWA_ALPHA), 1);
    uint8_t alpha = 0;
    // Null pointers for the key and the flags are skipped, so a caller can ask for the alpha
    // alone.
    EXPECT_EQ(get(window, nullptr, &alpha, nullptr), 1);
    EXPECT_EQ(alpha, 10);
    // After FreeLibrary the module can still be found by its lower-case name under the same
    // handle.
    EXPECT_TRUE(win::FreeLibrary(loaded));
    EXPECT_EQ(win::GetModuleHandle("user32.dll"), registered);
}

TEST_F(User32Test, TheCommandLine) {
    {
        // This inner block ends the first host before the reset. The host outside it then starts
        // on a fresh system.
        host::Host program;
        // By default the command line is the main module's path in double quotes.
        EXPECT_EQ(win::GetCommandLine(), "\"" + win::GetModuleFileName(win::GetModuleHandle("")) + "\"");
        win::SetCommandLine("finale -iX.INI");
        EXPECT_EQ(win::GetCommandLine(), "finale -iX.INI");
    }
    // A fresh system has forgotten the command line that was set.
    win::ResetSystem();
    host::Host program;
    EXPECT_EQ(win::GetCommandLine(), "\"" + win::GetModuleFileName(win::GetModuleHandle("")) + "\"");
}

}  // namespace
