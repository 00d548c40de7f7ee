// What each driven window's taskbar button shows, and the watcher that sees the shell make it.
#include "TaskbarButton.h"

#include "ButtonWatch.h"
#include "CallLog.h"
#include "HostWindows.h"
#include "Taskbar.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr size_t KeptTipUnits = 260;

// What one window's button shows, or would show once the shell has made it: what the shell
// would show had every call reached the button when it was made.
struct DrivenWindow {
    HWND window;
    bool watched;   // the watcher is in the window
    bool hasButton; // the shell has made the window's button, as far as Kelvira knows
    bool hadButton; // ... at any time since Kelvira first drove the window
    // The toolbar was installed on the window, with toolbarCount buttons: those there were at
    // its first installation, as the shell takes a toolbar once with its buttons. Every button
    // the window gets takes it, hidden once the toolbar has moved to another window.
    bool toolbarGiven;
    UINT toolbarCount;
    bool toolbarShown; // the toolbar was added to the button the window has now
    bool valueSet;
    ULONGLONG completed;
    bool stateSet;
    TBPFLAG state;
    bool tipSet;
    WCHAR tip[KeptTipUnits]; // cut after 259 units, as button tips are, and sent so
    bool overlaySet;
    HICON overlay;
    bool described;                  // the overlay has a description for screen readers
    WCHAR description[KeptTipUnits]; // cut and sent as the tip is
};

// Records go back when their window is destroyed; beyond this many windows at once, calls go
// to the shell at once.
constexpr int MaxDrivenWindows = 16;
DrivenWindow Driven[MaxDrivenWindows] = {};
// Written to and never read: the record of a window that is none.
DrivenWindow NowhereRecord = {};
// The window that window 0 named at its last call: a new owner gets what that one's record keeps.
HWND WindowZeroOwner = nullptr;
// The toolbar's window, and the toolbar's table as the toolbar keeps it, read whenever it is
// sent; no records before the first installation.
HWND ToolbarOwner = nullptr;
THUMBBUTTON* ToolbarRecords = nullptr;
// The shell takes a button's toolbar once. Kept per window for the windows Kelvira follows; this
// is for a toolbar window beyond them.
bool UntrackedToolbarAdded = false;
UINT UntrackedToolbarCount = 0;
// The object was made anew for an Explorer restart, and no button was made since.
bool RenewedForRestart = false;
// The shell refused a call since the last report: the window has no button. Written on the
// refusal's path only, and read and reset only while a log procedure listens.
bool LastRefused = false;

void LoseButton(DrivenWindow& driven) {
    driven.hasButton = false;
    driven.toolbarShown = false;
}

// ---- What a record keeps of each call

// A value shows the bar in the normal state unless it is in the error or paused one ("a call to
// SetProgressValue assumes the TBPF_NORMAL state"): kept so, the button shows it so again.
void KeepValue(DrivenWindow& driven, ULONGLONG completed) {
    driven.valueSet = true;
    driven.completed = completed;
    if (driven.stateSet && driven.state != TBPF_ERROR && driven.state != TBPF_PAUSED) {
        driven.state = TBPF_NORMAL;
    }
}

void KeepState(DrivenWindow& driven, TBPFLAG state) {
    driven.stateSet = true;
    driven.state = state;
}

void KeepTooltip(DrivenWindow& driven, const WCHAR* tip) {
    driven.tipSet = true;
    CopyWideText(driven.tip, KeptTipUnits, tip);
}

void KeepOverlay(DrivenWindow& driven, HICON icon, const WCHAR* description) {
    driven.overlaySet = true;
    driven.overlay = icon;
    driven.described = description != nullptr;
    CopyWideText(driven.description, KeptTipUnits, description != nullptr ? description : WIDE(""));
}

// What an earlier owner of window 0 was to show goes to the new owner.
void CarryOver(const DrivenWindow& from, DrivenWindow& to) {
    if (from.valueSet) {
        KeepValue(to, from.completed);
    }
    if (from.stateSet) {
        KeepState(to, from.state);
    }
    if (from.tipSet) {
        KeepTooltip(to, from.tip);
    }
    if (from.overlaySet) {
        KeepOverlay(to, from.overlay, from.described ? from.description : nullptr);
    }
}

// ---- Each taskbar-list operation of a button, made here only

// The shell answers E_NOTIMPL for a window that has no button: not yet (Explorer makes buttons
// on its own thread, some time after the window shows), or not in the gap of an Explorer
// restart. The call is kept with the window, which is taken to be without its button until the
// shell's message says it is there; for a window Kelvira does not follow it is lost. Any other
// failure is fatal, and is checked right after the call, whose place the report names.
constexpr HRESULT NoButtonResult = E_NOTIMPL;

void ButtonMissing(DrivenWindow* driven) {
    LastRefused = true;
    if (driven != nullptr) {
        LoseButton(*driven);
    }
}

// What came of a call for the window: sent, kept for the button to come, or lost. A button
// that took a call is one the window has had. Nothing at all while no log procedure listens.
void ReportCall(DrivenWindow* driven, HWND window) {
    if (!Listening()) {
        return;
    }
    if (driven != nullptr && driven->hasButton) {
        driven->hadButton = true;
    }
    const bool sent = driven != nullptr ? driven->hasButton : !LastRefused;
    const bool kept = driven != nullptr && driven->watched;
    LastRefused = false;
    Report(sent ? Outcome::Sent : kept ? Outcome::Kept : Outcome::Lost, window);
}

// Whatever a record keeps that its button is to show.
bool KeepsAnything(const DrivenWindow& driven) {
    return driven.valueSet || driven.stateSet || driven.tipSet || driven.overlaySet ||
           driven.toolbarGiven;
}

// True when the button took the call. Inline in each operation below, so that the fatal report
// names the place of the call itself.
__attribute__((always_inline)) inline bool Answered(DrivenWindow* driven, HRESULT result) {
    if (result != NoButtonResult) {
        CheckTaskbarResult(result);
        return true;
    }
    ButtonMissing(driven);
    return false;
}

void SendProgressValue(DrivenWindow* driven, HWND window, ULONGLONG completed) {
    Answered(driven, Taskbar().SetProgressValue(window, completed, 100));
}

void SendProgressState(DrivenWindow* driven, HWND window, TBPFLAG state) {
    Answered(driven, Taskbar().SetProgressState(window, state));
}

void SendTooltip(DrivenWindow* driven, HWND window, const WCHAR* tip) {
    Answered(driven, Taskbar().SetThumbnailTooltip(window, tip));
}

void SendOverlay(DrivenWindow* driven, HWND window, HICON icon, const WCHAR* description) {
    Answered(driven, Taskbar().SetOverlayIcon(window, icon, description));
}

// The toolbar's buttons go hidden to a window the toolbar has moved from: the shell keeps the
// toolbar it took there, and its buttons would route no click. The library's own flags never
// hide a button, so clearing the flag again gives the records back as they were.
class HiddenWhileSent {
  public:
    HiddenWhileSent(UINT count, bool hidden) : count_(hidden ? count : 0) {
        for (UINT i = 0; i < count_; ++i) {
            ToolbarRecords[i].dwFlags =
                static_cast<THUMBBUTTONFLAGS>(ToolbarRecords[i].dwFlags | THBF_HIDDEN);
        }
    }
    ~HiddenWhileSent() {
        for (UINT i = 0; i < count_; ++i) {
            ToolbarRecords[i].dwFlags =
                static_cast<THUMBBUTTONFLAGS>(ToolbarRecords[i].dwFlags & ~THBF_HIDDEN);
        }
    }
    HiddenWhileSent(const HiddenWhileSent&) = delete;
    HiddenWhileSent& operator=(const HiddenWhileSent&) = delete;

  private:
    UINT count_;
};

// True when the toolbar is on the button.
bool UpdateButtons(DrivenWindow* driven, HWND window, UINT count) {
    return Answered(driven, Taskbar().ThumbBarUpdateButtons(window, count, ToolbarRecords));
}

// The shell takes a button's toolbar once and refuses another with E_INVALIDARG, which it also
// answers for a window without a button. A button may have a toolbar already where the library
// cannot know it: a "TaskbarButtonCreated" still waiting when the library first drove a visible
// window (as the application window's of hosts up to 6.3), a second one for one button (shown,
// then Explorer restarted, before the message loop ran), or the library loaded again for a
// window whose button kept the toolbar. The records go as an update then, which a window without
// a button refuses as such. True when the toolbar is on the button.
bool AddButtons(DrivenWindow* driven, HWND window, UINT count) {
    const HRESULT added = Taskbar().ThumbBarAddButtons(window, count, ToolbarRecords);
    if (added != E_INVALIDARG) {
        return Answered(driven, added);
    }
    return UpdateButtons(driven, window, count);
}

// What the record keeps goes on the window's button, and stops should the shell refuse a call
// after all.
void ShowStatus(DrivenWindow& driven) {
    const HWND window = driven.window;
    if (driven.valueSet && driven.hasButton) {
        SendProgressValue(&driven, window, driven.completed);
    }
    if (driven.stateSet && driven.hasButton) {
        SendProgressState(&driven, window, driven.state);
    }
    if (driven.tipSet && driven.hasButton) {
        SendTooltip(&driven, window, driven.tip);
    }
    if (driven.overlaySet && driven.hasButton) {
        SendOverlay(&driven, window, driven.overlay,
                    driven.described ? driven.description : nullptr);
    }
}

// The shell made the window's button: after a show, after an Explorer restart, or late, some
// time after the window showed. A button the window had already, as far as Kelvira knew, was
// made anew by a restart that sent no "TaskbarCreated" first: a new object for the new taskbar.
// A message that comes when the window no longer shows, or no longer qualifies, made no button.
void ButtonCreated(DrivenWindow& driven) {
    const bool remade = driven.hasButton;
    LoseButton(driven);
    if (!QualifiesForButton(driven.window)) {
        return;
    }
    driven.hasButton = true;
    driven.hadButton = true;
    if (!TaskbarUsable()) {
        return;
    }
    if (remade && !RenewedForRestart) {
        RenewTaskbarList();
    }
    RenewedForRestart = false;
    // Everything the script asked for goes on the new button, the toolbar first.
    if (driven.toolbarGiven) {
        const HiddenWhileSent hidden(driven.toolbarCount, driven.window != ToolbarOwner);
        driven.toolbarShown = AddButtons(&driven, driven.window, driven.toolbarCount);
    }
    ShowStatus(driven);
    LastRefused = false;
    if (KeepsAnything(driven) && driven.hasButton) {
        Report(Outcome::ShownAgain, driven.window);
    }
}

// An Explorer restart: no window has its button until its own "TaskbarButtonCreated" comes, and
// calls in the gap are kept, not sent. One new object serves the new taskbar.
void TaskbarCreated(DrivenWindow& driven) {
    LoseButton(driven);
    if (!RenewedForRestart && TaskbarUsable()) {
        RenewTaskbarList();
        RenewedForRestart = true;
    }
}

void OnButtonEvent(int slot, ButtonEvent event) {
    DrivenWindow& driven = Driven[slot];
    switch (event) {
    case ButtonEvent::Created:
        ButtonCreated(driven);
        break;
    case ButtonEvent::TaskbarCreated:
        TaskbarCreated(driven);
        break;
    case ButtonEvent::Hidden:
        // Hiding takes the button away, toolbar and all; the record stays for the next show.
        LoseButton(driven);
        break;
    case ButtonEvent::Destroyed:
        driven = {};
        break;
    }
}

bool Watch(DrivenWindow& driven, int slot) {
    if (!WatchButton(driven.window, slot, OnButtonEvent)) {
        return false;
    }
    driven.watched = true;
    // Presumed only: a button that is there already got its message before Kelvira watched, but
    // the shell may not have made it yet; its first refusal says so.
    driven.hasButton = QualifiesForButton(driven.window);
    driven.toolbarShown = driven.toolbarShown && driven.hasButton;
    return true;
}

DrivenWindow* Nowhere() {
    NowhereRecord = {};
    return &NowhereRecord;
}

// The record of a window followed now, or null.
DrivenWindow* KnownRecord(HWND window) {
    DrivenWindow* const known =
        std::find_if(std::begin(Driven), std::end(Driven),
                     [window](const DrivenWindow& driven) { return driven.window == window; });
    return window != nullptr && known != std::end(Driven) ? known : nullptr;
}

// After the teardown no watcher tells when the shell makes or takes a button, so whether the
// window has one is asked on every call; a window without one keeps nothing: no watcher will
// ever put it on the button.
DrivenWindow* DriveUnwatched(HWND window) {
    DrivenWindow* const known = KnownRecord(window);
    DrivenWindow* const driven = known != nullptr ? known : Nowhere();
    driven->hasButton = QualifiesForButton(window);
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
    // A handle that names no window (one destroyed already) gets no record: no message would
    // ever give it back.
    if (IsWindow(window) == FALSE) {
        return Nowhere();
    }
    if (free < 0) {
        return nullptr;
    }
    DrivenWindow& driven = Driven[free];
    driven = {};
    driven.window = window;
    if (!Watch(driven, free)) {
        driven = {};
        return nullptr;
    }
    return &driven;
}

// The record of the window a call is for: `wnd`, or for 0 the button's owner. An owner other than
// the one of the last call for window 0 (the 6.4 wizard after InitializeSetup, the window
// TaskBarV11 named) gets what the earlier one's button was to show.
DrivenWindow* DriveTarget(HWND wnd, HWND& window) {
    window = TargetWindow(wnd);
    DrivenWindow* driven = Drive(window);
    if (wnd != nullptr || window == WindowZeroOwner) {
        return driven;
    }
    const DrivenWindow* earlier = KnownRecord(WindowZeroOwner);
    WindowZeroOwner = window;
    if (earlier != nullptr && driven != nullptr && earlier != driven) {
        CarryOver(*earlier, *driven);
        ShowStatus(*driven);
    }
    return driven;
}

// Whether a call for the window goes to the shell now: at once for a window Kelvira does not
// follow; for one it follows only while it has its button, and kept until then.
bool ButtonShows(const DrivenWindow* driven) {
    return driven == nullptr || driven->hasButton;
}

// A call for `wnd`: what it asks is kept for the window, and sent while the window has its
// button.
template <typename Keep, typename Send> void Show(HWND wnd, Keep keep, Send send) {
    HWND window = nullptr;
    DrivenWindow* driven = DriveTarget(wnd, window);
    if (driven != nullptr) {
        keep(*driven);
    }
    if (ButtonShows(driven)) {
        send(driven, window);
    }
    ReportCall(driven, window);
}

} // namespace

void ShowProgressValue(HWND wnd, ULONGLONG completed) {
    Show(
        wnd, [=](DrivenWindow& record) { KeepValue(record, completed); },
        [=](DrivenWindow* driven, HWND window) { SendProgressValue(driven, window, completed); });
}

void ShowProgressState(HWND wnd, TBPFLAG state) {
    Show(
        wnd, [=](DrivenWindow& record) { KeepState(record, state); },
        [=](DrivenWindow* driven, HWND window) { SendProgressState(driven, window, state); });
}

void ShowProgressBar(HWND wnd, ULONGLONG completed, TBPFLAG state) {
    Show(
        wnd,
        [=](DrivenWindow& record) {
            KeepValue(record, completed);
            KeepState(record, state);
        },
        [=](DrivenWindow* driven, HWND window) {
            SendProgressValue(driven, window, completed);
            if (ButtonShows(driven)) {
                SendProgressState(driven, window, state);
            }
        });
}

// The tooltip sent is the one kept, cut as it is kept: a button shows the same text whether the
// shell made it before the call or after.
void ShowTooltip(HWND wnd, const WCHAR* tip) {
    Show(
        wnd, [=](DrivenWindow& record) { KeepTooltip(record, tip); },
        [=](DrivenWindow* driven, HWND window) {
            WCHAR cut[KeptTipUnits];
            SendTooltip(driven, window,
                        driven != nullptr ? driven->tip : CopyWideText(cut, KeptTipUnits, tip));
        });
}

// Converted straight into the kept tip, and only as far as it is kept: one pass over the text.
void ShowTooltip(HWND wnd, const char* tip) {
    Show(
        wnd,
        [=](DrivenWindow& record) {
            record.tipSet = true;
            ConvertKept(tip, record.tip, static_cast<int>(KeptTipUnits));
        },
        [=](DrivenWindow* driven, HWND window) {
            WCHAR cut[KeptTipUnits];
            if (driven == nullptr) {
                ConvertKept(tip, cut, static_cast<int>(KeptTipUnits));
            }
            SendTooltip(driven, window, driven != nullptr ? driven->tip : cut);
        });
}

// The description too goes as it is kept.
void ShowOverlay(HWND wnd, HICON icon, const WCHAR* description) {
    Show(
        wnd, [=](DrivenWindow& record) { KeepOverlay(record, icon, description); },
        [=](DrivenWindow* driven, HWND window) {
            WCHAR cut[KeptTipUnits];
            const WCHAR* const kept = description == nullptr ? nullptr
                                      : driven != nullptr
                                          ? driven->description
                                          : CopyWideText(cut, KeptTipUnits, description);
            SendOverlay(driven, window, icon, kept);
        });
}

void FollowButtonOwner() {
    HWND window = nullptr;
    if (WindowZeroOwner != nullptr && TaskbarUsable()) {
        DriveTarget(nullptr, window);
    }
}

namespace {

// The toolbar leaves the window it was on: the buttons there are hidden.
void HideToolbarOf(HWND window) {
    DrivenWindow* const earlier = KnownRecord(window);
    if (earlier != nullptr && earlier->toolbarShown) {
        const HiddenWhileSent hidden(earlier->toolbarCount, true);
        earlier->toolbarShown = UpdateButtons(earlier, window, earlier->toolbarCount);
    }
}

} // namespace

void ShowToolbar(HWND window, THUMBBUTTON* records, LONG count) {
    const bool moved = ToolbarRecords != nullptr && window != ToolbarOwner;
    if (moved) {
        HideToolbarOf(ToolbarOwner);
    }
    if (ToolbarRecords == nullptr || moved) {
        UntrackedToolbarAdded = false;
        UntrackedToolbarCount = static_cast<UINT>(count);
    }
    ToolbarOwner = window;
    ToolbarRecords = records;
    DrivenWindow* driven = Drive(window);
    if (driven == nullptr) {
        if (UntrackedToolbarAdded) {
            UpdateButtons(nullptr, window, UntrackedToolbarCount);
        } else {
            UntrackedToolbarAdded = AddButtons(nullptr, window, UntrackedToolbarCount);
        }
        ReportCall(nullptr, window);
        return;
    }
    if (!driven->toolbarGiven) {
        driven->toolbarGiven = true;
        driven->toolbarCount = static_cast<UINT>(count);
    }
    if (driven->toolbarShown) {
        UpdateButtons(driven, window, driven->toolbarCount);
    } else if (driven->hasButton) {
        driven->toolbarShown = AddButtons(driven, window, driven->toolbarCount);
    }
    ReportCall(driven, window);
}

void ShowToolbarChange() {
    if (ToolbarRecords == nullptr) {
        return;
    }
    DrivenWindow* driven = Drive(ToolbarOwner);
    if (driven == nullptr) {
        UpdateButtons(nullptr, ToolbarOwner, UntrackedToolbarCount);
    } else if (driven->toolbarShown) {
        UpdateButtons(driven, ToolbarOwner, driven->toolbarCount);
    }
}

void ReportToolbarChange() {
    if (ToolbarRecords == nullptr) {
        Report(Outcome::NoToolbar);
        return;
    }
    ReportCall(KnownRecord(ToolbarOwner), ToolbarOwner);
}

void StopWatching(Teardown teardown) {
    for (DrivenWindow& driven : Driven) {
        if (teardown == Teardown::ByScript && driven.watched && !driven.hadButton &&
            KeepsAnything(driven)) {
            Report(Outcome::NeverShown, driven.window);
        }
        if (driven.watched) {
            StopWatchingButton(driven.window);
            driven.watched = false;
        }
    }
    ReleaseButtonWatch(teardown);
}
