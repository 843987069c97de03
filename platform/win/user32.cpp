/*
 * Keeps each window's rectangle, styles, layered attributes and scroll positions in a
 * desktop-owned table, and builds the window, metric and beep calls on it. Every call that takes a
 * window goes through PlacementOf, which first validates the table through Table() and then the
 * handle, so a stale table or a destroyed window's entry is dropped before use. SetWindowPos
 * updates the stored rectangle, hands Z order, visibility and activation to the desktop, then
 * sends WM_WINDOWPOSCHANGED. The beeps only write a transcript line. RegisterUser32Module
 * publishes three calls through User32Export as C-callable wrappers answering 1 or 0.
 */
#include "platform/win/user32.h"

#include <map>
#include <string>

#include "platform/win/desktop_state.h"
#include "platform/win/messages.h"
#include "platform/win/modules.h"
#include "platform/win/system_state.h"
#include "platform/win/transcript.h"
#include "platform/win/windows.h"

namespace win {
namespace {

using Placement = detail::WindowPlacement;
using detail::PlacementTable;

/// The table lives as long as a kernel object of the desktop under this name; a fresh desktop
/// has dropped the object, and the table is then empty again.
constexpr const char* kTableName = "window placements";

// Answers the table only after checking that the desktop still holds a kernel object under the
// table's marker, named kTableName. If the marker is unset, gone, or its handle now names
// something else, the old entries are cleared and a fresh handle is registered and counted, so
// entries never outlive the desktop they were recorded on.
PlacementTable& Table() {
    PlacementTable& table = detail::System().placements;
    auto& desktop = detail::TheDesktop();
    const auto it = desktop.kernelObjects.find(static_cast<uint32_t>(table.marker));
    if (table.marker == kNoHandle || it == desktop.kernelObjects.end() || it->second != kTableName) {
        table.windows.clear();
        table.marker = Handle{desktop.NewHandle()};
        desktop.kernelObjects[static_cast<uint32_t>(table.marker)] = kTableName;
        ++desktop.namedObjects[kTableName];
    }
    return table;
}

/// The placement of a window that exists; nullptr (with ERROR_INVALID_WINDOW_HANDLE) otherwise.
/// Windows are never given the handle of a destroyed window on the same desktop, so an entry
/// of a destroyed window is simply dropped.
Placement* PlacementOf(Hwnd window) {
    // Table() runs before the handle check, so a reset desktop has already emptied the table
    // before any entry is read or erased.
    PlacementTable& table = Table();
    const auto key = static_cast<uint32_t>(window);
    if (!IsWindow(window)) {
        table.windows.erase(key);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // operator[] creates the entry on first use, so any call on a live window, even a getter,
    // leaves an entry behind.
    return &table.windows[key];
}

// Maps a GWL_ index to its stored field; any other index answers nullptr, which each caller turns
// into ERROR_INVALID_PARAMETER.
int32_t* StyleSlot(Placement& placement, int32_t index) {
    if (index == GWL_STYLE) {
        return &placement.style;
    }
    if (index == GWL_EXSTYLE) {
        return &placement.exStyle;
    }
    return nullptr;
}

// The wrappers give the exports C-callable signatures, turning true and false into 1 and 0.
int32_t ExportSetLayeredWindowAttributes(Hwnd window, uint32_t colorKey, uint8_t alpha, uint32_t flags) {
    return SetLayeredWindowAttributes(window, colorKey, alpha, flags) ? 1 : 0;
}

int32_t ExportGetLayeredWindowAttributes(Hwnd window, uint32_t* colorKey, uint8_t* alpha, uint32_t* flags) {
    return GetLayeredWindowAttributes(window, colorKey, alpha, flags) ? 1 : 0;
}

int32_t ExportMessageBeep(uint32_t type) {
    return MessageBeep(type) ? 1 : 0;
}

// Exact, case-sensitive name match; nullptr for any other name. The static_cast to each Fn type
// stops the build if a wrapper's signature drifts from the type callers cast the pointer back to.
void* User32Export(std::string_view name) {
    if (name == "SetLayeredWindowAttributes") {
        return reinterpret_cast<void*>(static_cast<SetLayeredWindowAttributesFn>(ExportSetLayeredWindowAttributes));
    }
    if (name == "GetLayeredWindowAttributes") {
        return reinterpret_cast<void*>(static_cast<GetLayeredWindowAttributesFn>(ExportGetLayeredWindowAttributes));
    }
    if (name == "MessageBeep") {
        return reinterpret_cast<void*>(static_cast<MessageBeepFn>(ExportMessageBeep));
    }
    return nullptr;
}

}  // namespace

bool GetWindowRect(Hwnd window, Rect& rect) {
    const Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return false;
    }
    rect = placement->rect;
    return true;
}

bool SetWindowPos(Hwnd window, Hwnd insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags) {
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return false;
    }
    Rect& rect = placement->rect;
    // The old size is read before moving so SWP_NOSIZE keeps it at the new position: rect
    // {10,10,110,60} with x 50, y 20 and SWP_NOSIZE becomes {50,20,150,70}.
    const int32_t oldWidth = rect.Width();
    const int32_t oldHeight = rect.Height();
    if ((flags & SWP_NOMOVE) == 0) {
        rect.left = x;
        rect.top = y;
    }
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    } else {
        rect.right = rect.left + oldWidth;
        rect.bottom = rect.top + oldHeight;
    }
    // The message is built from this copy, not from rect, which refers into the table, across the
    // Z-order, show and activation calls below.
    const Rect placed = rect;
    if ((flags & SWP_NOZORDER) == 0) {
        detail::ZOrderPlace(window, insertAfter);
    }
    // Showing precedes the activation check, so SWP_SHOWWINDOW on a hidden top-level window also
    // activates it; with both show flags set, showing wins.
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(window, true);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(window, false);
    }
    if ((flags & SWP_NOACTIVATE) == 0 && GetParent(window) == kNoWindow && IsWindowVisible(window)) {
        detail::Activate(window);
    }
    WindowPos place{window,         insertAfter == HWND_TOP ? kNoWindow : insertAfter,
                    placed.left,    placed.top,
                    placed.Width(), placed.Height(),
                    flags};
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&place));
    return true;
}

bool MoveWindow(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, bool /*repaint*/) {
    // SWP_NOZORDER leaves the kNoWindow insertAfter unused and SWP_NOACTIVATE leaves activation
    // alone; repaint is ignored.
    return SetWindowPos(window, kNoWindow, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int32_t GetWindowLong(Hwnd window, int32_t index) {
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return 0;
    }
    const int32_t* slot = StyleSlot(*placement, index);
    if (slot == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The topmost bit is never stored in the slot; it is read from the desktop's window record on
    // each call, so it follows SetWindowPos.
    if (index == GWL_EXSTYLE && detail::TheDesktop().FindWindow(window)->topmost) {
        return *slot | WS_EX_TOPMOST;
    }
    return *slot;
}

int32_t SetWindowLong(Hwnd window, int32_t index, int32_t value) {
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return 0;
    }
    int32_t* slot = StyleSlot(*placement, index);
    if (slot == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A previous value of 0 looks the same as a failure.
    const int32_t previous = *slot;
    *slot = value;
    return previous;
}

bool SetLayeredWindowAttributes(Hwnd window, uint32_t colorKey, uint8_t alpha, uint32_t flags) {
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return false;
    }
    // The check reads the stored extended style, so WS_EX_LAYERED must be set through
    // SetWindowLong first; key, alpha and flags are stored as given.
    if ((placement->exStyle & WS_EX_LAYERED) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    placement->colorKey = colorKey;
    placement->alpha = alpha;
    placement->layeredFlags = flags;
    return true;
}

bool GetLayeredWindowAttributes(Hwnd window, uint32_t* colorKey, uint8_t* alpha, uint32_t* flags) {
    const Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return false;
    }
    if ((placement->exStyle & WS_EX_LAYERED) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (colorKey != nullptr)
        *colorKey = placement->colorKey;
    if (alpha != nullptr)
        *alpha = placement->alpha;
    if (flags != nullptr)
        *flags = placement->layeredFlags;
    return true;
}

int32_t GetScrollPos(Hwnd window, int32_t bar) {
    const Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return 0;
    }
    // bar indexes the array directly, so only 0 to 2 (SB_HORZ, SB_VERT, SB_CTL) pass.
    if (bar < SB_HORZ || bar > SB_CTL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return placement->scroll[bar];
}

int32_t SetScrollPos(Hwnd window, int32_t bar, int32_t position, bool /*redraw*/) {
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return 0;
    }
    if (bar < SB_HORZ || bar > SB_CTL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int32_t previous = placement->scroll[bar];
    placement->scroll[bar] = position;
    return previous;
}

int32_t GetSystemMetrics(int32_t index) {
    switch (index) {
        case SM_CXSCREEN:
            // The screen size is that of the first monitor GetMonitors lists.
            return GetMonitors().front().bounds.Width();
        case SM_CYSCREEN:
            return GetMonitors().front().bounds.Height();
        case SM_CYHSCROLL:
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        default:
            return 0;
    }
}

// An unlisted type fails with ERROR_INVALID_PARAMETER and writes nothing.
bool MessageBeep(uint32_t type) {
    std::string kind;
    switch (type) {
        case MB_SIMPLE_BEEP:
            kind = "simple";
            break;
        case 0x0000:
            kind = "default";
            break;
        case 0x0010:
            kind = "error";
            break;
        case 0x0020:
            kind = "question";
            break;
        case MB_ICONEXCLAMATION:
            kind = "exclamation";
            break;
        case 0x0040:
            kind = "information";
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
    }
    TranscriptWrite("[beep] " + kind);
    return true;
}

bool Beep(uint32_t frequency, uint32_t duration) {
    // The range 37 to 32767 is inclusive; duration is unchecked. Beep(440, 200) writes "[beep] 440
    // Hz, 200 ms".
    if (frequency < 37 || frequency > 32767) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    TranscriptWrite("[beep] " + std::to_string(frequency) + " Hz, " + std::to_string(duration) + " ms");
    return true;
}

Hmodule RegisterUser32Module() {
    // A registered module is answered as is, so a repeated call returns the same module.
    if (const Hmodule loaded = GetModuleHandle(kUser32ModuleName); loaded != kNoModule) {
        return loaded;
    }
    // The program's own module must already be registered; this lookup checks for it.
    if (GetModuleHandle("") == kNoModule) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return kNoModule;
    }
    // User32Export resolves names on demand; ModuleExports' second member is left empty.
    return RegisterProcessModule(kUser32ModuleName, ModuleExports{User32Export, {}});
}

}  // namespace win
