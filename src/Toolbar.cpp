// The thumbnail toolbar: its button table, its installation and the routing of its clicks.
#include "Toolbar.h"

#include "CallLog.h"
#include "ClickCall.h"
#include "HostWindows.h"
#include "TaskbarButton.h"
#include "WindowSubclass.h"

#include <cstddef>

// Slot i of the table (1 to 7) is element i - 1 of each array; the records
// lie back to back, as ThumbBarAddButtons and ThumbBarUpdateButtons take them.
constexpr LONG MaxButtons = ToolbarButtons;

// The slots filled, 1 to ButtonCount; zero-filled like all the library's state, which keeps the
// DLL without a data section of its own. The records of the slots not filled are hidden from
// the first installation on.
static LONG ButtonCount = 0;
static THUMBBUTTON ThumbButtons[MaxButtons] = {};
static ClickProcedure ButtonCallbacks[MaxButtons] = {};
static bool ButtonBackground[MaxButtons] = {};
// The window whose clicks ToolbarWndProc routes, the toolbar's window while it is in place.
static HWND RoutedWindow = nullptr;

// The shell reads the records in its own layout: in 32-bit code 540 bytes, the tip at 16, the
// flags at 536; in 64-bit code the icon handle is 8 bytes at 16, so 552 bytes, the tip at 24 and
// the flags at 544.
static_assert(sizeof(void*) != 4 ||
              (sizeof(THUMBBUTTON) == 540 && offsetof(THUMBBUTTON, szTip) == 16 &&
               offsetof(THUMBBUTTON, dwFlags) == 536));
#ifdef _WIN64
static_assert(sizeof(THUMBBUTTON) == 552 && offsetof(THUMBBUTTON, hIcon) == 16 &&
              offsetof(THUMBBUTTON, szTip) == 24 && offsetof(THUMBBUTTON, dwFlags) == 544);
#endif
static_assert(sizeof ThumbButtons[0].szTip / sizeof(WCHAR) == TipUnits);

namespace {

bool IsSlot(LONG index) {
    return index >= 1 && index <= MaxButtons;
}

THUMBBUTTON& Record(LONG index) {
    return ThumbButtons[index - 1];
}

void StoreTip(LONG index, const WCHAR* tip) {
    CopyWideText(Record(index).szTip, TipUnits, tip);
}

// Converted into the record, and only as far as the record keeps it.
void ConvertTip(LONG index, const char* tip) {
    ConvertKept(tip, Record(index).szTip, static_cast<int>(TipUnits));
}

THUMBBUTTONFLAGS ButtonFlags(bool enabled, bool background) {
    return static_cast<THUMBBUTTONFLAGS>((enabled ? THBF_ENABLED : THBF_DISABLED) |
                                         (background ? 0 : THBF_NOBACKGROUND));
}

constexpr UINT_PTR RouterId = 0x4B54;

void StopRouting() {
    if (RoutedWindow != nullptr) {
        Unsubclass(RoutedWindow, ToolbarWndProc, RouterId);
        RoutedWindow = nullptr;
    }
}

void Route(HWND window) {
    if (Subclass(window, ToolbarWndProc, RouterId, 0)) {
        RoutedWindow = window;
    }
}

// The shell takes the toolbar once, with all seven buttons: those not added yet go hidden, with
// the ids that a later update shows them by.
void HideSlotsNotFilled() {
    for (LONG index = ButtonCount + 1; index <= MaxButtons; ++index) {
        THUMBBUTTON& button = Record(index);
        button.dwMask = static_cast<THUMBBUTTONMASK>(THB_ICON | THB_TOOLTIP | THB_FLAGS);
        button.iId = static_cast<UINT>(index - 1);
        button.dwFlags = static_cast<THUMBBUTTONFLAGS>(button.dwFlags | THBF_HIDDEN);
    }
}

__attribute__((always_inline)) inline bool CanAdd() {
    if (!CallReachesTaskbar()) {
        return false;
    }
    if (ButtonCount == MaxButtons) {
        Report(Outcome::TableFull);
        return false;
    }
    return true;
}

// A slot of the table; one beyond the buttons added keeps the change for its button to come.
__attribute__((always_inline)) inline bool IsChangeable(LONG index) {
    if (!IsSlot(index)) {
        Report(Outcome::OutsideTable, nullptr, index);
        return false;
    }
    return true;
}

// While a log procedure listens: the change goes out, and what came of it is told.
__attribute__((noinline, cold)) void ShowAndReportChange(LONG index) {
    ShowToolbarChange();
    if (index > ButtonCount) {
        Report(Outcome::NotAdded, nullptr, index);
    } else {
        ReportToolbarChange();
    }
}

// The whole table goes again; a change to a slot not added yet shows once the button is.
__attribute__((always_inline)) inline void ShowChange(LONG index) {
    if (Listening()) {
        ShowAndReportChange(index);
        return;
    }
    ShowToolbarChange();
}

// TaskBarAddButton past its gate and the table's end: fills the next slot but for its tip.
LONG AddButton(HICON Icon, void* ClickProc, DWORD Background) {
    const LONG index = ButtonCount + 1;
    const bool background = LowByteSet(Background);
    ButtonCallbacks[index - 1] = reinterpret_cast<ClickProcedure>(ClickProc);
    ButtonBackground[index - 1] = background;
    THUMBBUTTON& button = Record(index);
    button.dwMask = static_cast<THUMBBUTTONMASK>(THB_ICON | THB_TOOLTIP | THB_FLAGS);
    button.iId = static_cast<UINT>(index - 1);
    button.hIcon = Icon;
    button.dwFlags = ButtonFlags(true, background);
    ButtonCount = index;
    return index;
}

// The button added shows at once on a toolbar installed already: the shell took its slot, hidden,
// with the others.
LONG Added(LONG index) {
    Report(Outcome::Added, nullptr, index);
    ShowToolbarChange();
    return index;
}

} // namespace

KELVIRA_EXPORT LONG WINAPI TaskBarAddButton(HICON Icon, const char* Tip, void* ClickProc,
                                            DWORD Background) {
    // 0 is never a slot index: the button was not added.
    if (!CanAdd()) {
        return 0;
    }
    const LONG index = AddButton(Icon, ClickProc, Background);
    ConvertTip(index, Tip);
    return Added(index);
}

KELVIRA_EXPORT LONG WINAPI TaskBarAddButtonW(HICON Icon, const WCHAR* Tip, void* ClickProc,
                                             DWORD Background) {
    if (!CanAdd()) {
        return 0;
    }
    const LONG index = AddButton(Icon, ClickProc, Background);
    StoreTip(index, TextOrEmpty(Tip));
    return Added(index);
}

KELVIRA_EXPORT void WINAPI TaskBarButtonEnabled(LONG Index, DWORD Enabled) {
    if (!CallReachesTaskbar() || !IsChangeable(Index)) {
        return;
    }
    // A slot not filled stays hidden: its button is not there yet.
    const auto hidden = Index > ButtonCount ? THBF_HIDDEN : THBF_ENABLED;
    Record(Index).dwFlags = static_cast<THUMBBUTTONFLAGS>(
        ButtonFlags(LowByteSet(Enabled), ButtonBackground[Index - 1]) | hidden);
    ShowChange(Index);
}

KELVIRA_EXPORT void WINAPI TaskBarButtonToolTip(LONG Index, const char* Tip) {
    if (!CallReachesTaskbar() || !IsChangeable(Index)) {
        return;
    }
    ConvertTip(Index, Tip);
    ShowChange(Index);
}

KELVIRA_EXPORT void WINAPI TaskBarButtonToolTipW(LONG Index, const WCHAR* Tip) {
    if (!CallReachesTaskbar() || !IsChangeable(Index)) {
        return;
    }
    StoreTip(Index, TextOrEmpty(Tip));
    ShowChange(Index);
}

KELVIRA_EXPORT void WINAPI TaskBarButtonIcon(LONG Index, HICON Icon) {
    if (!CallReachesTaskbar() || !IsChangeable(Index)) {
        return;
    }
    Record(Index).hIcon = Icon;
    ShowChange(Index);
}

KELVIRA_EXPORT void WINAPI TaskBarButtonIconAndTip(LONG Index, HICON Icon, const char* Tip) {
    if (!CallReachesTaskbar() || !IsChangeable(Index)) {
        return;
    }
    Record(Index).hIcon = Icon;
    ConvertTip(Index, Tip);
    ShowChange(Index);
}

KELVIRA_EXPORT void WINAPI TaskBarButtonIconAndTipW(LONG Index, HICON Icon, const WCHAR* Tip) {
    if (!CallReachesTaskbar() || !IsChangeable(Index)) {
        return;
    }
    Record(Index).hIcon = Icon;
    StoreTip(Index, TextOrEmpty(Tip));
    ShowChange(Index);
}

// Said of each place the icon is still shown: an overlay, or a button of the toolbar installed.
// A toolbar button without its icon shows none from its next update on.
KELVIRA_EXPORT void WINAPI TaskBarForgetIcon(HICON Icon) {
    if (!TaskbarUsable() || Icon == nullptr) {
        return;
    }
    ForgetOverlayIcon(Icon);
    for (LONG index = 1; index <= MaxButtons; ++index) {
        if (Record(index).hIcon == Icon) {
            Record(index).hIcon = nullptr;
            if (index <= ButtonCount && ToolbarShown()) {
                Report(Outcome::IconShown, ToolbarWindow(), index);
            }
        }
    }
}

KELVIRA_EXPORT void WINAPI TaskBarUpdateButtons(HWND Wnd) {
    if (!CallReachesTaskbar()) {
        return;
    }
    const HWND window = TargetWindow(Wnd);
    if (window != ToolbarWindow()) {
        // One window routes the clicks: the earlier one's are its own again.
        StopRouting();
        // An installer may run elevated: the toolbar's window alone accepts the shell's clicks.
        AllowMessages(window, {WM_COMMAND});
    }
    HideSlotsNotFilled();
    ShowToolbar(window, ThumbButtons);
    // After the teardown the buttons still go on the button, but the host may unload the
    // library at any moment: nothing of it goes into the window, and the clicks reach the
    // window's own procedure only.
    if (TornDown) {
        Report(Outcome::RoutesNoClick, window);
    } else if (RoutedWindow == nullptr) {
        Route(window);
    }
}

// The shell reports a click on a toolbar button as WM_COMMAND with THBN_CLICKED in the high word
// and the button's id in the low word. The script's procedure runs first; the message always
// goes on down the window's chain, whose answer is the window's. A hidden button, one not added
// yet, routes no click, nor does a slot without a procedure: address 0 would crash on a message
// that any window can be sent.
LRESULT CALLBACK ToolbarWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
    const SubclassProcedureRuns runs;
    const auto command = static_cast<DWORD>(wParam);
    if (Msg == WM_COMMAND && (command >> 16) == THBN_CLICKED) {
        const LONG id = static_cast<LONG>(command & 0xFFFF);
        if (id < ButtonCount && ButtonCallbacks[id] != nullptr) {
            CallClickProcedure(ButtonCallbacks[id], id + 1, hWnd);
        }
    } else if (Msg == WM_NCDESTROY) {
        // The window goes: nothing of the library's may stay in it, or come to the window that
        // gets its handle later.
        if (hWnd == RoutedWindow) {
            StopRouting();
        }
        ForgetWindow(hWnd);
    }
    return PassOn(hWnd, Msg, wParam, lParam);
}

void ReleaseToolbar() {
    StopRouting();
}
