#include "TaskbarButton.h"

#include "Progress.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr int MaxDrivenWindows = 8;
constexpr UINT_PTR WatcherId = 0x4B4C;
// SetWindowSubclass and its siblings by their ordinals, which every comctl32 version exports,
// whether or not it names them.
constexpr WORD SetSubclassOrdinal = 410;
constexpr WORD RemoveSubclassOrdinal = 412;
constexpr WORD DefSubclassOrdinal = 413;

DrivenWindow Driven[MaxDrivenWindows] = {};
// Written to and never read: the record of a window that is none.
DrivenWindow NowhereRecord = {};
UINT ButtonCreatedMessage = 0;
HMODULE CommonControls = nullptr;
decltype(&SetWindowSubclass) SetSubclass = nullptr;
decltype(&RemoveWindowSubclass) RemoveSubclass = nullptr;
decltype(&DefSubclassProc) DefSubclass = nullptr;

template <typename Function> Function ByOrdinal(WORD ordinal) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-cstyle-cast): the platform's macro, as it is.
    return FindFunction<Function>(CommonControls, MAKEINTRESOURCEA(ordinal));
}

// Held from the first watcher to the teardown.
bool LoadSubclassFunctions() {
    if (CommonControls == nullptr) {
        CommonControls = LoadLibraryW(WIDE("comctl32.dll"));
        SetSubclass = ByOrdinal<decltype(SetSubclass)>(SetSubclassOrdinal);
        RemoveSubclass = ByOrdinal<decltype(RemoveSubclass)>(RemoveSubclassOrdinal);
        DefSubclass = ByOrdinal<decltype(DefSubclass)>(DefSubclassOrdinal);
    }
    return SetSubclass != nullptr && RemoveSubclass != nullptr && DefSubclass != nullptr;
}

// The shell gives a top-level window a button while it is shown, unless it is a tool window or
// owned without WS_EX_APPWINDOW.
bool HasButtonNow(HWND window) {
    if (IsWindowVisible(window) == FALSE || (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
        return false;
    }
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    if ((exStyle & WS_EX_TOOLWINDOW) != 0) {
        return false;
    }
    return (exStyle & WS_EX_APPWINDOW) != 0 || GetWindow(window, GW_OWNER) == nullptr;
}

bool IsHidden(UINT message, LPARAM lParam) {
    return message == WM_WINDOWPOSCHANGED &&
           (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) != 0;
}

LRESULT CALLBACK WatchButton(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR slot) {
    DrivenWindow& driven = Driven[slot];
    // The message arrives after every show that made a button, and for every button again
    // after an Explorer restart: a button the window had already was made anew, or, taken
    // for there because the window was visible when first driven, had its message still
    // waiting then.
    if (message == ButtonCreatedMessage) {
        const bool remade = driven.hasButton;
        driven.hasButton = true;
        driven.toolbarShown = false;
        ShowAgain(driven, remade);
    } else if (IsHidden(message, lParam)) {
        // Hiding takes the button away, toolbar and all.
        driven.hasButton = false;
        driven.toolbarShown = false;
    } else if (message == WM_NCDESTROY) {
        RemoveSubclass(window, WatchButton, WatcherId);
        driven = {};
    }
    return DefSubclass(window, message, wParam, lParam);
}

bool Watch(DrivenWindow& driven, DWORD_PTR slot) {
    if (!LoadSubclassFunctions()) {
        return false;
    }
    if (ButtonCreatedMessage == 0) {
        ButtonCreatedMessage = RegisterWindowMessageW(WIDE("TaskbarButtonCreated"));
    }
    if (SetSubclass(driven.window, WatchButton, WatcherId, slot) == FALSE) {
        return false;
    }
    // An elevated installer hears the shell only through the window's filter.
    AllowMessage(driven.window, ButtonCreatedMessage);
    driven.watched = true;
    // A button that is there already got its message before Kelvira watched.
    driven.hasButton = HasButtonNow(driven.window);
    driven.toolbarShown = driven.toolbarShown && driven.hasButton;
    return true;
}

DrivenWindow* Nowhere() {
    NowhereRecord = {};
    return &NowhereRecord;
}

// After the teardown no watcher tells when the shell makes or takes a button, so whether the
// window has one is asked on every call; a window without one keeps nothing: no watcher will
// ever put it on the button.
DrivenWindow* DriveUnwatched(HWND window) {
    DrivenWindow* const known =
        std::find_if(std::begin(Driven), std::end(Driven),
                     [window](const DrivenWindow& driven) { return driven.window == window; });
    DrivenWindow* const driven = known != std::end(Driven) ? known : Nowhere();
    driven->hasButton = HasButtonNow(window);
    driven->toolbarShown = driven->toolbarShown && driven->hasButton;
    return driven;
}

} // namespace

DrivenWindow* Drive(HWND window) {
    if (window == nullptr) {
        return Nowhere();
    }
    if (TornDown) {
        return DriveUnwatched(window);
    }
    int free = -1;
    for (int slot = 0; slot < MaxDrivenWindows; ++slot) {
        if (Driven[slot].window == window) {
            // Watched already, as on every call after the first: nothing to call.
            DrivenWindow& driven = Driven[slot];
            return driven.watched || Watch(driven, slot) ? &driven : nullptr;
        }
        if (free < 0 && Driven[slot].window == nullptr) {
            free = slot;
        }
    }
    if (free < 0) {
        return nullptr;
    }
    DrivenWindow& driven = Driven[free];
    driven = {};
    driven.window = window;
    if (!Watch(driven, static_cast<DWORD_PTR>(free))) {
        driven = {};
        return IsWindow(window) != FALSE ? nullptr : Nowhere();
    }
    return &driven;
}

void StopWatching(Teardown teardown) {
    for (DrivenWindow& driven : Driven) {
        if (driven.watched) {
            RemoveSubclass(driven.window, WatchButton, WatcherId);
            driven.watched = false;
        }
    }
    if (teardown == Teardown::ByScript && CommonControls != nullptr) {
        FreeLibrary(CommonControls);
        CommonControls = nullptr;
        SetSubclass = nullptr;
        RemoveSubclass = nullptr;
        DefSubclass = nullptr;
    }
}
