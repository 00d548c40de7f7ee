// What each driven window's taskbar button shows, and the watcher that sees the shell make it.
#include "TaskbarButton.h"

#include "Taskbar.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr size_t KeptTipUnits = 260;

// What one window's button shows, or would show once the shell has made it.
struct DrivenWindow {
    HWND window;
    bool watched;      // the watcher is in the window
    bool hasButton;    // the shell has made the window's button
    bool toolbarShown; // the toolbar was added to the button the window has now
    bool valueSet;
    ULONGLONG completed;
    bool stateSet;
    TBPFLAG state;
    bool tipSet;
    WCHAR tip[KeptTipUnits]; // kept cut after 259 units, as button tips are
    bool overlaySet;
    HICON overlay;
    bool described; // the overlay has a description for screen readers
    WCHAR description[KeptTipUnits];
};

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
// The toolbar's window, and the toolbar's table as the toolbar keeps it, read whenever it is
// sent; no records before the first installation.
HWND ToolbarOwner = nullptr;
THUMBBUTTON* ToolbarRecords = nullptr;
const LONG* ToolbarCount = nullptr;
// The shell takes a button's toolbar once. Kept per window for the windows Kelvira follows; this
// is for a toolbar window beyond them.
bool UntrackedToolbarAdded = false;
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

// ---- Each taskbar-list operation of a button, made here only

void SendProgressValue(HWND window, ULONGLONG completed) {
    CheckTaskbarResult(Taskbar().SetProgressValue(window, completed, 100));
}

void SendProgressState(HWND window, TBPFLAG state) {
    CheckTaskbarResult(Taskbar().SetProgressState(window, state));
}

void SendTooltip(HWND window, const WCHAR* tip) {
    CheckTaskbarResult(Taskbar().SetThumbnailTooltip(window, tip));
}

void SendOverlay(HWND window, HICON icon, const WCHAR* description) {
    CheckTaskbarResult(Taskbar().SetOverlayIcon(window, icon, description));
}

void UpdateButtons(HWND window) {
    CheckTaskbarResult(
        Taskbar().ThumbBarUpdateButtons(window, static_cast<UINT>(*ToolbarCount), ToolbarRecords));
}

// The shell takes a button's toolbar once and refuses another with E_INVALIDARG. A button may have
// one already where the library cannot know it: a "TaskbarButtonCreated" still waiting when the
// library first drove a visible window (as the application window's of hosts up to 6.3), a
// second one for one button (shown, then Explorer restarted, before the message loop ran), or the
// library loaded again for a window whose button kept the toolbar. That button takes the records
// as an update.
void AddButtons(HWND window) {
    const HRESULT added =
        Taskbar().ThumbBarAddButtons(window, static_cast<UINT>(*ToolbarCount), ToolbarRecords);
    if (added == E_INVALIDARG) {
        UpdateButtons(window);
        return;
    }
    CheckTaskbarResult(added);
}

// The shell made the window's button anew: everything the script asked for goes back on it,
// the toolbar first. Renewed first when the window had its button already, as after a restart.
void ShowAgain(DrivenWindow& driven, bool remade) {
    if (!TaskbarUsable()) {
        return;
    }
    if (remade) {
        RenewTaskbarList();
    }
    const HWND window = driven.window;
    if (ToolbarRecords != nullptr && window == ToolbarOwner) {
        AddButtons(window);
        driven.toolbarShown = true;
    }
    if (driven.valueSet) {
        SendProgressValue(window, driven.completed);
    }
    if (driven.stateSet) {
        SendProgressState(window, driven.state);
    }
    if (driven.tipSet) {
        SendTooltip(window, driven.tip);
    }
    if (driven.overlaySet) {
        SendOverlay(window, driven.overlay, driven.described ? driven.description : nullptr);
    }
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

// The window's record, with its watcher in place. Window 0 and a handle that names no window get
// a record without a button, since they can have none: what is asked of them reaches nobody.
// Null for a window that cannot be watched (another thread's) and beyond MaxDrivenWindows
// windows: calls for those go to the shell at once. After the teardown no watcher goes in, and
// the record says whether the window has its button now.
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

// Whether a call for the window goes to the shell now: at once for a window Kelvira does not
// follow; for one it follows only while it has its button, and kept until then: a shell that
// refuses the call would end the installer, one that drops it would lose it.
bool ButtonShows(const DrivenWindow* driven) {
    return driven == nullptr || driven->hasButton;
}

} // namespace

void ShowProgressValue(HWND window, ULONGLONG completed) {
    DrivenWindow* driven = Drive(window);
    if (driven != nullptr) {
        driven->valueSet = true;
        driven->completed = completed;
    }
    if (ButtonShows(driven)) {
        SendProgressValue(window, completed);
    }
}

void ShowProgressState(HWND window, TBPFLAG state) {
    DrivenWindow* driven = Drive(window);
    if (driven != nullptr) {
        driven->stateSet = true;
        driven->state = state;
    }
    if (ButtonShows(driven)) {
        SendProgressState(window, state);
    }
}

void ShowTooltip(HWND window, const WCHAR* tip) {
    DrivenWindow* driven = Drive(window);
    if (driven != nullptr) {
        driven->tipSet = true;
        CopyWideText(driven->tip, KeptTipUnits, tip);
    }
    if (ButtonShows(driven)) {
        SendTooltip(window, tip);
    }
}

void ShowTooltip(HWND window, const char* tip) {
    DrivenWindow* driven = Drive(window);
    if (driven == nullptr) {
        const WideText converted(tip);
        SendTooltip(window, converted.Text());
        return;
    }
    // Converted straight into the kept tip, so the conversion is the one pass over the text.
    const WideText converted(tip, driven->tip, static_cast<int>(KeptTipUnits));
    driven->tipSet = true;
    if (ButtonShows(driven)) {
        SendTooltip(window, converted.Text());
    }
}

void ShowOverlay(HWND window, HICON icon, const WCHAR* description) {
    DrivenWindow* driven = Drive(window);
    if (driven != nullptr) {
        driven->overlaySet = true;
        driven->overlay = icon;
        driven->described = description != nullptr;
        CopyWideText(driven->description, KeptTipUnits,
                     description != nullptr ? description : WIDE(""));
    }
    if (ButtonShows(driven)) {
        SendOverlay(window, icon, description);
    }
}

void ShowToolbar(HWND window, THUMBBUTTON* records, const LONG* count) {
    if (ToolbarRecords == nullptr || window != ToolbarOwner) {
        UntrackedToolbarAdded = false;
    }
    ToolbarOwner = window;
    ToolbarRecords = records;
    ToolbarCount = count;
    DrivenWindow* driven = Drive(window);
    if (driven == nullptr) {
        UntrackedToolbarAdded ? UpdateButtons(window) : AddButtons(window);
        UntrackedToolbarAdded = true;
    } else if (driven->toolbarShown) {
        UpdateButtons(window);
    } else if (driven->hasButton) {
        AddButtons(window);
        driven->toolbarShown = true;
    }
}

void ShowToolbarChange() {
    if (ToolbarRecords == nullptr) {
        return;
    }
    const DrivenWindow* driven = Drive(ToolbarOwner);
    if (driven == nullptr || driven->toolbarShown) {
        UpdateButtons(ToolbarOwner);
    }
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
