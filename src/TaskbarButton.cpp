// What each driven window's taskbar button shows, and the watcher that sees the shell make it.
#include "TaskbarButton.h"

#include "ButtonWatch.h"
#include "CallLog.h"
#include "HostWindows.h"
#include "Retry.h"
#include "ShowWatch.h"

#include <algorithm>
#include <iterator>

namespace {

// What a button shows, one part at a time, in the order a record sends them.
enum Field : unsigned { Toolbar, Value, State, Tip, Overlay, FieldCount };

// What one window's button shows, or would show once the shell has made it: what the shell
// would show had every call reached the button when it was made.
struct DrivenWindow {
    HWND window;
    bool watched;   // the watcher is in the window
    bool hasButton; // the shell has made the window's button, as far as Kelvira knows
    // ... presumed only, from what the window looked like when Kelvira began to watch it, or
    // after a "TaskbarCreated": no "TaskbarButtonCreated" has said so since
    bool presumed;
    bool hadButton; // ... at any time since Kelvira first drove the window
    bool handedOn;  // what window 0 asked of it went on to a new owner of the button
    bool resend;    // the shell was busy: the whole record goes to the button again
    // The toolbar was installed on the window. Every button the window gets takes it, hidden
    // once the toolbar has moved to another window.
    bool toolbarGiven;
    bool toolbarShown; // the toolbar was added to the button the window has now
    // Counts what was asked of each field: a call sent while a later one was asked meanwhile
    // (from a procedure that the call's message loop ran) may have taken effect after it.
    unsigned changes[FieldCount];
    bool valueSet;
    ULONGLONG completed;
    bool stateSet;
    TBPFLAG state;
    bool tipSet;
    WCHAR tip[TipUnits]; // cut after 259 units, as button tips are, and sent so
    bool overlaySet;
    HICON overlay;
    bool described;              // the overlay has a description for screen readers
    WCHAR description[TipUnits]; // cut and sent as the tip is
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
// sent; no window before the first installation and after its window went.
HWND ToolbarOwner = nullptr;
THUMBBUTTON* ToolbarRecords = nullptr;
// The object was made anew for a "TaskbarCreated", and nothing else happened since: the same
// broadcast reaching the next window.
bool RenewedForBroadcast = false;
// A call said Explorer is not running, and no new taskbar has told so far that it runs again.
bool ExplorerMissing = false;

// How the shell answered a call that did not reach the button.
enum class Answer { Taken, NoButton, Busy, NoShell };
// Written on the paths of calls not taken only, and read and reset only while a log procedure
// listens.
Answer LastAnswer = Answer::Taken;

void LoseButton(DrivenWindow& driven) {
    driven.hasButton = false;
    driven.presumed = false;
    driven.toolbarShown = false;
    // The new button takes all there is anyway.
    driven.resend = false;
}

// The record of `window` still, after a call that may have run the message loop: null when the
// window went meanwhile and its record with it.
DrivenWindow* Still(DrivenWindow* driven, HWND window) {
    return driven != nullptr && driven->window == window ? driven : nullptr;
}

// ---- What a record keeps of each call

// A value shows the bar in the normal state unless it is in the error or paused one ("a call to
// SetProgressValue assumes the TBPF_NORMAL state"): kept so, the button shows it so again.
void KeepValue(DrivenWindow& driven, ULONGLONG completed) {
    ++driven.changes[Value];
    driven.valueSet = true;
    driven.completed = completed;
    if (driven.stateSet && driven.state != TBPF_ERROR && driven.state != TBPF_PAUSED) {
        ++driven.changes[State];
        driven.state = TBPF_NORMAL;
    }
}

void KeepState(DrivenWindow& driven, TBPFLAG state) {
    ++driven.changes[State];
    driven.stateSet = true;
    driven.state = state;
}

void KeepTooltip(DrivenWindow& driven, const WCHAR* tip) {
    ++driven.changes[Tip];
    driven.tipSet = true;
    CopyWideText(driven.tip, TipUnits, tip);
}

void KeepOverlay(DrivenWindow& driven, HICON icon, const WCHAR* description) {
    ++driven.changes[Overlay];
    driven.overlaySet = true;
    driven.overlay = icon;
    driven.described = description != nullptr;
    CopyWideText(driven.description, TipUnits, description != nullptr ? description : WIDE(""));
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

// Whatever a record keeps that its button is to show.
bool KeepsAnything(const DrivenWindow& driven) {
    return driven.valueSet || driven.stateSet || driven.tipSet || driven.overlaySet ||
           driven.toolbarGiven;
}

void SendKeptAgain();

// ---- Each taskbar-list operation of a button, made here only

// A call the shell did not take. A window without a button (E_NOTIMPL: not yet, as Explorer
// makes buttons on its own thread some time after the window shows, or not in the gap of an
// Explorer restart) is taken to be without it until the shell's message says it is there. A busy
// shell gets the whole record again at the window's next call or from the retry. Without
// Explorer no window has its button, until the new taskbar's messages (for a handle that names
// no window the shell answers the same, which says nothing of Explorer). What a window Kelvira
// does not follow was asked is lost.
__attribute__((noinline, cold)) void NotTaken(DrivenWindow* driven, HWND window, HRESULT result) {
    driven = Still(driven, window);
    if (result == ShellBusyResult) {
        LastAnswer = Answer::Busy;
        if (driven != nullptr) {
            driven->resend = true;
            if (!TornDown) {
                RetrySoon(SendKeptAgain);
            }
        }
        return;
    }
    if (result == NoShellResult && IsWindow(window) != FALSE) {
        LastAnswer = Answer::NoShell;
        ExplorerMissing = true;
        for (DrivenWindow& each : Driven) {
            LoseButton(each);
        }
        return;
    }
    LastAnswer = Answer::NoButton;
    if (driven != nullptr) {
        LoseButton(*driven);
    }
}

// True when the button took the call, once CheckButtonCallResult let its answer through: any
// failure but those of NotTaken is fatal, checked right after the call in each operation below, so
// that the fatal report names the place of the call itself.
__attribute__((always_inline)) inline bool Taken(DrivenWindow* driven, HWND window,
                                                 HRESULT result) {
    if (SUCCEEDED(result)) {
        return true;
    }
    NotTaken(driven, window, result);
    return false;
}

bool SendProgressValue(DrivenWindow* driven, HWND window, ULONGLONG completed) {
    const TaskbarCallUnderWay call;
    const HRESULT result = Taskbar().SetProgressValue(window, completed, 100);
    CheckButtonCallResult(result);
    return Taken(driven, window, result);
}

bool SendProgressState(DrivenWindow* driven, HWND window, TBPFLAG state) {
    const TaskbarCallUnderWay call;
    const HRESULT result = Taskbar().SetProgressState(window, state);
    CheckButtonCallResult(result);
    return Taken(driven, window, result);
}

bool SendTooltip(DrivenWindow* driven, HWND window, const WCHAR* tip) {
    const TaskbarCallUnderWay call;
    const HRESULT result = Taskbar().SetThumbnailTooltip(window, tip);
    CheckButtonCallResult(result);
    return Taken(driven, window, result);
}

bool SendOverlay(DrivenWindow* driven, HWND window, HICON icon, const WCHAR* description) {
    const TaskbarCallUnderWay call;
    const HRESULT result = Taskbar().SetOverlayIcon(window, icon, description);
    CheckButtonCallResult(result);
    return Taken(driven, window, result);
}

// True when the toolbar is on the button.
bool UpdateButtons(DrivenWindow* driven, HWND window, THUMBBUTTON* records) {
    const TaskbarCallUnderWay call;
    const HRESULT result = Taskbar().ThumbBarUpdateButtons(window, ToolbarButtons, records);
    CheckButtonCallResult(result);
    return Taken(driven, window, result);
}

// The shell takes a button's toolbar once and refuses another with E_INVALIDARG, which it also
// answers for a window without a button. A button may have a toolbar already where the library
// cannot know it: a "TaskbarButtonCreated" still waiting when the library first drove a visible
// window (as the application window's of hosts up to 6.3), a second one for one button (shown,
// then Explorer restarted, before the message loop ran), a "TaskbarCreated" that left the buttons
// as they were, or the library loaded again for a window whose button kept the toolbar. The
// records go as an update then, which a window without a button refuses as such. True when the
// toolbar is on the button.
bool AddButtons(DrivenWindow* driven, HWND window, THUMBBUTTON* records) {
    const TaskbarCallUnderWay call;
    const HRESULT added = Taskbar().ThumbBarAddButtons(window, ToolbarButtons, records);
    CheckButtonCallResult(added == E_INVALIDARG ? S_OK : added);
    if (added == E_INVALIDARG) {
        return UpdateButtons(driven, window, records);
    }
    return Taken(driven, window, added);
}

bool SendToolbar(DrivenWindow& driven, HWND window, THUMBBUTTON* records) {
    return driven.toolbarShown ? UpdateButtons(&driven, window, records)
                               : AddButtons(&driven, window, records);
}

// The shell keeps the toolbar it took on a window the toolbar has moved from, and its buttons
// would route no click: a copy of the table goes there, every button hidden. A window without a
// record gets it as an update.
__attribute__((noinline)) bool SendHiddenToolbar(DrivenWindow* driven, HWND window) {
    THUMBBUTTON hidden[ToolbarButtons];
    std::copy(ToolbarRecords, ToolbarRecords + ToolbarButtons, hidden);
    for (THUMBBUTTON& record : hidden) {
        record.dwFlags = static_cast<THUMBBUTTONFLAGS>(record.dwFlags | THBF_HIDDEN);
    }
    return driven != nullptr ? SendToolbar(*driven, window, hidden)
                             : UpdateButtons(nullptr, window, hidden);
}

// The toolbar as the window's button is to show it; noted as shown when the shell took it.
void SendToolbarOf(DrivenWindow& driven) {
    const HWND window = driven.window;
    const bool shown = window == ToolbarOwner ? SendToolbar(driven, window, ToolbarRecords)
                                              : SendHiddenToolbar(&driven, window);
    // A busy shell says nothing of whether it took the toolbar: what was known stays.
    if (DrivenWindow* still = Still(&driven, window); still != nullptr && !still->resend) {
        still->toolbarShown = shown;
    }
}

// The record still shows on the window's button: it is the window's, the button is there, and
// the shell took the calls so far.
bool GoesOn(const DrivenWindow& driven, HWND window) {
    return driven.window == window && driven.hasButton && !driven.resend;
}

// What the record keeps of the field goes on the window's button.
template <Field F> void SendField(DrivenWindow& driven) {
    const HWND window = driven.window;
    if constexpr (F == Toolbar) {
        SendToolbarOf(driven);
    } else if constexpr (F == Value) {
        SendProgressValue(&driven, window, driven.completed);
    } else if constexpr (F == State) {
        SendProgressState(&driven, window, driven.state);
    } else if constexpr (F == Tip) {
        SendTooltip(&driven, window, driven.tip);
    } else {
        SendOverlay(&driven, window, driven.overlay,
                    driven.described ? driven.description : nullptr);
    }
}

// The field goes to the button, and again should a call made meanwhile have changed it: the
// shell took that one first and this one after, and the button is to show the latest.
template <Field F> void SendLatest(DrivenWindow& driven) {
    const HWND window = driven.window;
    unsigned changes = 0;
    do {
        changes = driven.changes[F];
        SendField<F>(driven);
    } while (GoesOn(driven, window) && driven.changes[F] != changes);
}

template <Field F> void SendIfKept(DrivenWindow& driven, HWND window, bool kept) {
    if (kept && GoesOn(driven, window)) {
        SendLatest<F>(driven);
    }
}

// The whole record goes on the window's button, the toolbar first. It stops when the shell does
// not take a call, and when the record goes meanwhile.
void ShowRecord(DrivenWindow& driven) {
    const HWND window = driven.window;
    driven.resend = false;
    SendIfKept<Toolbar>(driven, window, driven.toolbarGiven);
    SendIfKept<Value>(driven, window, driven.valueSet);
    SendIfKept<State>(driven, window, driven.stateSet);
    SendIfKept<Tip>(driven, window, driven.tipSet);
    SendIfKept<Overlay>(driven, window, driven.overlaySet);
}

// What was asked of the fields goes to the window's button, if it has one; after a busy shell the
// whole record goes.
template <Field First, Field Second = FieldCount> void ShowFields(DrivenWindow& driven) {
    if (driven.resend) {
        ShowRecord(driven);
        return;
    }
    const HWND window = driven.window;
    SendIfKept<First>(driven, window, true);
    if constexpr (Second != FieldCount) {
        SendIfKept<Second>(driven, window, true);
    }
}

// The retry's call: what a busy shell did not take goes again.
void SendKeptAgain() {
    if (!TaskbarUsable()) {
        return;
    }
    for (DrivenWindow& driven : Driven) {
        if (driven.resend && driven.hasButton) {
            ShowRecord(driven);
        }
    }
}

// What came of a call for the window: sent, kept for the button to come, or lost. A button
// that took a call is one the window has had. Nothing at all while no log procedure listens.
void ReportCall(DrivenWindow* driven, HWND window) {
    if (!Listening()) {
        return;
    }
    const Answer answer = LastAnswer;
    LastAnswer = Answer::Taken;
    Outcome outcome = Outcome::Lost;
    if (driven == nullptr) {
        outcome = answer == Answer::Taken ? Outcome::Sent : Outcome::Lost;
    } else if (driven->resend) {
        outcome = Outcome::Busy;
    } else if (driven->hasButton) {
        driven->hadButton = true;
        outcome = Outcome::Sent;
    } else if (driven->watched) {
        outcome = ExplorerMissing ? Outcome::NoShell : Outcome::Kept;
    }
    Report(outcome, window);
}

// ---- What the watcher hears

// The shell made the window's button: after a show, after an Explorer restart, or late, some
// time after the window showed. A message that comes when the window no longer shows, or no
// longer qualifies, made no button.
void ButtonCreated(DrivenWindow& driven) {
    RenewedForBroadcast = false;
    // A button the window had for certain, as far as Kelvira knew, was made anew by a restart
    // that sent no "TaskbarCreated" first; after Explorer was not running the object is the one
    // of the taskbar that went. A new object for the new taskbar, either way.
    const bool remade = driven.hasButton && !driven.presumed;
    LoseButton(driven);
    if (!QualifiesForButton(driven.window)) {
        return;
    }
    driven.hasButton = true;
    driven.hadButton = true;
    if (!TaskbarUsable()) {
        return;
    }
    if (remade || ExplorerMissing) {
        RenewTaskbarList();
    }
    ExplorerMissing = false;
    // Everything the script asked for goes on the new button, the toolbar first.
    const HWND window = driven.window;
    ShowRecord(driven);
    LastAnswer = Answer::Taken;
    if (driven.window == window && driven.hasButton && KeepsAnything(driven)) {
        Report(Outcome::ShownAgain, window);
    }
}

// A new taskbar: an Explorer restart, Explorer back, or a change of the display's scale or
// resolution, which leaves every button as it was, and after which no "TaskbarButtonCreated"
// comes. One new object serves the new taskbar, and every window that qualifies is presumed to
// have its button still: what its record keeps goes there again. After a restart the shell
// refuses or drops that, and the window's own message brings it all back once more.
void TaskbarCreated(DrivenWindow& driven) {
    if (!RenewedForBroadcast && TaskbarUsable()) {
        RenewTaskbarList();
        RenewedForBroadcast = true;
    }
    ExplorerMissing = false;
    LoseButton(driven);
    if (!QualifiesForButton(driven.window)) {
        return;
    }
    driven.hasButton = true;
    driven.presumed = true;
    if (TaskbarUsable()) {
        ShowRecord(driven);
    }
}

void OnButtonEvent(HWND window, int slot, ButtonEvent event) {
    DrivenWindow& driven = Driven[slot];
    if (driven.window != window) {
        return;
    }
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
        ForgetWindow(window);
        break;
    }
}

// ---- Which record a call is for

bool Watch(DrivenWindow& driven, int slot) {
    if (!WatchButton(driven.window, slot, OnButtonEvent)) {
        return false;
    }
    driven.watched = true;
    // Presumed only: a button that is there already got its message before Kelvira watched, but
    // the shell may not have made it yet, or Explorer may be gone; its first refusal says so.
    // After Explorer was gone, the new taskbar's messages may have come before the watcher, or
    // been kept out by an elevated window's filter not yet opened for them.
    driven.hasButton = QualifiesForButton(driven.window);
    driven.presumed = driven.hasButton;
    return true;
}

DrivenWindow* Nowhere(HWND window) {
    NowhereRecord = {};
    NowhereRecord.window = window;
    return &NowhereRecord;
}

// The record of a window followed now, or null.
DrivenWindow* KnownRecord(HWND window) {
    DrivenWindow* const known =
        std::find_if(std::begin(Driven), std::end(Driven),
                     [window](const DrivenWindow& driven) { return driven.window == window; });
    return window != nullptr && known != std::end(Driven) ? known : nullptr;
}

// The window's record, with its watcher in place. Window 0 and a handle that names no window get
// a record without a button, since they can have none: what is asked of them reaches nobody.
// Null for a window that cannot be watched (another thread's) and beyond MaxDrivenWindows
// windows, and after the teardown, when no watcher would tell when the shell makes or takes a
// button, for every window that has one as far as it can be told: calls for those go to the shell
// at once. After the teardown a window without a button gets what window 0 gets before its owner
// is found: nothing reaches it, and nothing is kept.
DrivenWindow* Drive(HWND window) {
    if (window == nullptr) {
        return Nowhere(window);
    }
    if (TornDown) {
        return QualifiesForButton(window) ? nullptr : Nowhere(window);
    }
    int free = -1;
    for (int slot = 0; slot < MaxDrivenWindows; ++slot) {
        if (Driven[slot].window == window) {
            // Watched already, as on every call after the first: nothing to call.
            return &Driven[slot];
        }
        if (free < 0 && Driven[slot].window == nullptr) {
            free = slot;
        }
    }
    // A handle that names no window (one destroyed already) gets no record: no message would
    // ever give it back.
    if (IsWindow(window) == FALSE) {
        return Nowhere(window);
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

void OnWindowShown(HWND shown);

// From Inno Setup 6.4 on the window that owns the button, the wizard, is made and shown after
// the script's first calls: until window 0 names it, each window shown may be it.
void ListenForNewOwner() {
    if (!TornDown && !ButtonOwnerSettled()) {
        WatchWindowsShown(OnWindowShown);
    } else {
        StopWatchingWindowsShown();
    }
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
    DrivenWindow* earlier = KnownRecord(WindowZeroOwner);
    WindowZeroOwner = window;
    ListenForNewOwner();
    if (earlier != nullptr && driven != nullptr && earlier != driven) {
        CarryOver(*earlier, *driven);
        earlier->handedOn = true;
        if (driven->hasButton) {
            ShowRecord(*driven);
        }
    }
    return Still(driven, window);
}

// A window of the thread was shown: maybe the one that owns the button now.
void OnWindowShown(HWND) {
    HWND window = nullptr;
    if (WindowZeroOwner != nullptr && TaskbarUsable()) {
        DriveTarget(nullptr, window);
    }
}

// A call for `wnd`: what it asks of the fields is kept for the window, and sent while the window
// has its button; for a window Kelvira does not follow, `send` sends it at once.
template <Field First, Field Second = FieldCount, typename Keep, typename Send>
void Show(HWND wnd, Keep keep, Send send) {
    RenewedForBroadcast = false;
    HWND window = nullptr;
    DrivenWindow* driven = DriveTarget(wnd, window);
    if (driven == nullptr) {
        send(window);
        ReportCall(nullptr, window);
        return;
    }
    keep(*driven);
    ShowFields<First, Second>(*driven);
    ReportCall(Still(driven, window), window);
}

} // namespace

void ShowProgressValue(HWND wnd, ULONGLONG completed) {
    Show<Value>(
        wnd, [=](DrivenWindow& record) { KeepValue(record, completed); },
        [=](HWND window) { SendProgressValue(nullptr, window, completed); });
}

void ShowProgressState(HWND wnd, TBPFLAG state) {
    Show<State>(
        wnd, [=](DrivenWindow& record) { KeepState(record, state); },
        [=](HWND window) { SendProgressState(nullptr, window, state); });
}

void ShowProgressBar(HWND wnd, ULONGLONG completed, TBPFLAG state) {
    Show<Value, State>(
        wnd,
        [=](DrivenWindow& record) {
            KeepValue(record, completed);
            KeepState(record, state);
        },
        [=](HWND window) {
            SendProgressValue(nullptr, window, completed);
            SendProgressState(nullptr, window, state);
        });
}

// The tooltip sent is the one kept, cut as it is kept: a button shows the same text whether the
// shell made it before the call or after.
void ShowTooltip(HWND wnd, const WCHAR* tip) {
    Show<Tip>(
        wnd, [=](DrivenWindow& record) { KeepTooltip(record, tip); },
        [=](HWND window) {
            WCHAR cut[TipUnits];
            SendTooltip(nullptr, window, CopyWideText(cut, TipUnits, tip));
        });
}

// Converted straight into the kept tip, and only as far as it is kept: one pass over the text.
void ShowTooltip(HWND wnd, const char* tip) {
    Show<Tip>(
        wnd,
        [=](DrivenWindow& record) {
            ++record.changes[Tip];
            record.tipSet = true;
            ConvertKept(tip, record.tip, static_cast<int>(TipUnits));
        },
        [=](HWND window) {
            WCHAR cut[TipUnits];
            ConvertKept(tip, cut, static_cast<int>(TipUnits));
            SendTooltip(nullptr, window, cut);
        });
}

// The description too goes as it is kept.
void ShowOverlay(HWND wnd, HICON icon, const WCHAR* description) {
    Show<Overlay>(
        wnd, [=](DrivenWindow& record) { KeepOverlay(record, icon, description); },
        [=](HWND window) {
            WCHAR cut[TipUnits];
            SendOverlay(nullptr, window, icon,
                        description != nullptr ? CopyWideText(cut, TipUnits, description)
                                               : nullptr);
        });
}

void ForgetOverlayIcon(HICON icon) {
    for (DrivenWindow& driven : Driven) {
        if (driven.window != nullptr && driven.overlaySet && driven.overlay == icon) {
            driven.overlaySet = false;
            if (driven.hasButton) {
                Report(Outcome::IconShown, driven.window, 0);
            }
        }
    }
}

void FollowButtonOwner() {
    OnWindowShown(nullptr);
}

void ShowToolbar(HWND window, THUMBBUTTON* records) {
    RenewedForBroadcast = false;
    const HWND earlier = ToolbarOwner;
    ToolbarOwner = window;
    ToolbarRecords = records;
    // The toolbar leaves the window it was on: the buttons there are hidden, on a button that
    // shows them (one Kelvira does not follow may).
    if (earlier != nullptr && earlier != window) {
        DrivenWindow* left = KnownRecord(earlier);
        if (left == nullptr) {
            SendHiddenToolbar(nullptr, earlier);
        } else {
            // A change of the left window's toolbar too, should a send of it be under way.
            ++left->changes[Toolbar];
            if (left->toolbarShown) {
                ShowFields<Toolbar>(*left);
            }
        }
    }
    DrivenWindow* driven = Drive(window);
    if (driven == nullptr) {
        if (window == earlier) {
            UpdateButtons(nullptr, window, records);
        } else {
            AddButtons(nullptr, window, records);
        }
        ReportCall(nullptr, window);
        return;
    }
    driven->toolbarGiven = true;
    ++driven->changes[Toolbar];
    ShowFields<Toolbar>(*driven);
    ReportCall(Still(driven, window), window);
}

void ShowToolbarChange() {
    if (ToolbarOwner == nullptr) {
        return;
    }
    RenewedForBroadcast = false;
    const HWND window = ToolbarOwner;
    DrivenWindow* driven = Drive(window);
    if (driven == nullptr) {
        UpdateButtons(nullptr, window, ToolbarRecords);
        return;
    }
    ++driven->changes[Toolbar];
    if (driven->toolbarShown || driven->resend) {
        ShowFields<Toolbar>(*driven);
    }
}

void ReportToolbarChange() {
    if (ToolbarOwner == nullptr) {
        Report(Outcome::NoToolbar);
        return;
    }
    ReportCall(KnownRecord(ToolbarOwner), ToolbarOwner);
}

HWND ToolbarWindow() {
    return ToolbarOwner;
}

bool ToolbarShown() {
    const DrivenWindow* owner = KnownRecord(ToolbarOwner);
    return owner != nullptr ? owner->toolbarShown && owner->hasButton : ToolbarOwner != nullptr;
}

void ForgetWindow(HWND window) {
    if (window == nullptr) {
        return;
    }
    if (window == ToolbarOwner) {
        ToolbarOwner = nullptr;
    }
    if (window == WindowZeroOwner) {
        WindowZeroOwner = nullptr;
    }
    ForgetHostWindow(window);
    if (DrivenWindow* known = KnownRecord(window)) {
        StopWatchingButton(window);
        *known = {};
    }
}

void StopWatching(Teardown teardown) {
    StopWatchingWindowsShown();
    StopRetrying();
    for (DrivenWindow& driven : Driven) {
        if (teardown == Teardown::ByScript && driven.watched && !driven.hadButton &&
            !driven.handedOn && KeepsAnything(driven)) {
            Report(Outcome::NeverShown, driven.window);
        }
    }
    for (DrivenWindow& driven : Driven) {
        if (driven.watched) {
            StopWatchingButton(driven.window);
        }
        driven = {};
    }
    WindowZeroOwner = nullptr;
}
