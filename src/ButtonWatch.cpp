// The watcher in a window that hears the shell make and take the window's taskbar button.
#include "ButtonWatch.h"

#include <commctrl.h>

namespace {

// Identifies the subclass together with WatchButtonProc: removal must name the same pair, and
// setting the pair again on a window replaces its slot instead of adding a second watcher.
constexpr UINT_PTR WatcherId = 0x4B4C;
// SetWindowSubclass and its siblings by their ordinals, which every comctl32 version exports,
// whether or not it names them.
constexpr WORD SetSubclassOrdinal = 410;
constexpr WORD RemoveSubclassOrdinal = 412;
constexpr WORD DefSubclassOrdinal = 413;

HMODULE CommonControls = nullptr;
decltype(&SetWindowSubclass) SetSubclass = nullptr;
decltype(&RemoveWindowSubclass) RemoveSubclass = nullptr;
decltype(&DefSubclassProc) DefSubclass = nullptr;
UINT ButtonCreatedMessage = 0;
UINT TaskbarCreatedMessage = 0;
ButtonListener Listener = nullptr;

template <typename Function> Function ByOrdinal(WORD ordinal) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-cstyle-cast): the platform's macro, as it is.
    return FindFunction<Function>(CommonControls, MAKEINTRESOURCEA(ordinal));
}

// Held from the first watcher to the teardown.
bool LoadSubclassFunctions() {
    // The module handle alone marks the loading as done, so ReleaseButtonWatch clears it together
    // with the three pointers, and a later WatchButton loads them afresh.
    if (CommonControls == nullptr) {
        CommonControls = LoadLibraryW(WIDE("comctl32.dll"));
        SetSubclass = ByOrdinal<decltype(SetSubclass)>(SetSubclassOrdinal);
        RemoveSubclass = ByOrdinal<decltype(RemoveSubclass)>(RemoveSubclassOrdinal);
        DefSubclass = ByOrdinal<decltype(DefSubclass)>(DefSubclassOrdinal);
    }
    // All three are required before a watcher goes in, because WatchButtonProc calls through the
    // pointers without testing them.
    return SetSubclass != nullptr && RemoveSubclass != nullptr && DefSubclass != nullptr;
}

bool IsHidden(UINT message, LPARAM lParam) {
    // The message is tested first: only with this one is lParam known to point to a WINDOWPOS.
    return message == WM_WINDOWPOSCHANGED &&
           (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) != 0;
}

LRESULT CALLBACK WatchButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR slot) {
    const int number = static_cast<int>(slot);
    if (message == ButtonCreatedMessage) {
        Listener(number, ButtonEvent::Created);
    } else if (message == TaskbarCreatedMessage) {
        Listener(number, ButtonEvent::TaskbarCreated);
    } else if (IsHidden(message, lParam)) {
        Listener(number, ButtonEvent::Hidden);
    } else if (message == WM_NCDESTROY) {
        // A subclass has to come off before its window is gone. The message still travels on
        // below, to the rest of the window's procedures.
        RemoveSubclass(window, WatchButtonProc, WatcherId);
        Listener(number, ButtonEvent::Destroyed);
    }
    // Reached for every message, heard or not: the watcher only listens and swallows nothing.
    return DefSubclass(window, message, wParam, lParam);
}

} // namespace

bool WatchButton(HWND window, int slot, ButtonListener listener) {
    if (!LoadSubclassFunctions()) {
        return false;
    }
    if (ButtonCreatedMessage == 0) {
        ButtonCreatedMessage = RegisterWindowMessageW(WIDE("TaskbarButtonCreated"));
        TaskbarCreatedMessage = RegisterWindowMessageW(WIDE("TaskbarCreated"));
    }
    // One listener serves all watched windows, the latest one given. It is set before the subclass
    // goes in, as WatchButtonProc calls it untested.
    Listener = listener;
    if (SetSubclass(window, WatchButtonProc, WatcherId, static_cast<DWORD_PTR>(slot)) == FALSE) {
        return false;
    }
    AllowMessages(window, {ButtonCreatedMessage, TaskbarCreatedMessage});
    return true;
}

// Needs an earlier successful WatchButton and must come before ReleaseButtonWatch clears the
// pointer it calls through.
void StopWatchingButton(HWND window) {
    RemoveSubclass(window, WatchButtonProc, WatcherId);
}

void ReleaseButtonWatch(Teardown teardown) {
    // Watchers must be out of their windows before a teardown by the script, since their procedure
    // calls through these pointers. Any other teardown leaves module and pointers in place.
    if (teardown == Teardown::ByScript && CommonControls != nullptr) {
        FreeLibrary(CommonControls);
        CommonControls = nullptr;
        SetSubclass = nullptr;
        RemoveSubclass = nullptr;
        DefSubclass = nullptr;
    }
}

bool QualifiesForButton(HWND window) {
    if (IsWindowVisible(window) == FALSE || (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
        return false;
    }
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    // Tested before WS_EX_APPWINDOW, so a window with both styles does not qualify.
    if ((exStyle & WS_EX_TOOLWINDOW) != 0) {
        return false;
    }
    return (exStyle & WS_EX_APPWINDOW) != 0 || GetWindow(window, GW_OWNER) == nullptr;
}
