// The thumbnail toolbar: its button table, its installation and the routing of its clicks.
#include "Toolbar.h"

#include "CallLog.h"
#include "ClickCall.h"
#include "HostWindows.h"
#include "TaskbarButton.h"

#include <cstddef>

// Slot i of the table (1 to 7) is element i - 1 of each array; the records
// lie back to back, as ThumbBarAddButtons and ThumbBarUpdateButtons take them.
constexpr LONG MaxButtons = 7;
constexpr size_t TipUnits = 260;

// The slots filled, 1 to ButtonCount; zero-filled like all the library's state, which keeps the
// DLL without a data section of its own.
static LONG ButtonCount = 0;
static THUMBBUTTON ThumbButtons[MaxButtons] = {};
static ClickProcedure ButtonCallbacks[MaxButtons] = {};
static bool ButtonBackground[MaxButtons] = {};
static HWND ToolbarWnd = nullptr;
static WNDPROC PrevWndProc = nullptr;
// TaskBarUpdateButtons has made ToolbarWnd the toolbar's window.
static bool ToolbarInstalled = false;
// Whether ToolbarWndProc is in place on ToolbarWnd now. PrevWndProc alone cannot tell: it stays
// recorded after the teardown, and a window may have had no procedure of its own.
static bool ToolbarSubclassed = false;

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

// Whatever the window had, a null procedure too: ToolbarWndProc must not stay behind in it.
void RestoreWindowProc() {
    SetWindowLongPtrW(ToolbarWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PrevWndProc));
    ToolbarSubclassed = false;
}

// SetWindowLongPtrW answers 0 both when it fails and when the earlier value was 0; only the last
// error tells them apart.
void SubclassToolbarWindow() {
    SetLastError(0);
    PrevWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(ToolbarWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ToolbarWndProc)));
    ToolbarSubclassed = PrevWndProc != nullptr || GetLastError() == 0;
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

} // namespace

KELVIRA_EXPORT LONG WINAPI TaskBarAddButton(HICON Icon, const char* Tip, void* ClickProc,
                                            DWORD Background) {
    // 0 is never a slot index: the button was not added.
    if (!CanAdd()) {
        return 0;
    }
    const LONG index = AddButton(Icon, ClickProc, Background);
    ConvertTip(index, Tip);
    Report(Outcome::Added, nullptr, index);
    return index;
}

KELVIRA_EXPORT LONG WINAPI TaskBarAddButtonW(HICON Icon, const WCHAR* Tip, void* ClickProc,
                                             DWORD Background) {
    if (!CanAdd()) {
        return 0;
    }
    const LONG index = AddButton(Icon, ClickProc, Background);
    StoreTip(index, TextOrEmpty(Tip));
    Report(Outcome::Added, nullptr, index);
    return index;
}

KELVIRA_EXPORT void WINAPI TaskBarButtonEnabled(LONG Index, DWORD Enabled) {
    if (!CallReachesTaskbar() || !IsChangeable(Index)) {
        return;
    }
    Record(Index).dwFlags = ButtonFlags(LowByteSet(Enabled), ButtonBackground[Index - 1]);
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

KELVIRA_EXPORT void WINAPI TaskBarUpdateButtons(HWND Wnd) {
    if (!CallReachesTaskbar()) {
        return;
    }
    const HWND window = TargetWindow(Wnd);
    if (!ToolbarInstalled || window != ToolbarWnd) {
        // One installation at a time: the earlier window gets its own procedure back first,
        // unless a teardown already did, after which the window is the host's again.
        if (ToolbarSubclassed) {
            RestoreWindowProc();
        }
        ToolbarWnd = window;
        ToolbarInstalled = true;
        // An installer may run elevated: the toolbar's window alone accepts the shell's clicks.
        AllowMessages(ToolbarWnd, {WM_COMMAND});
    }
    ShowToolbar(ToolbarWnd, ThumbButtons, ButtonCount);
    // Installed twice, ToolbarWndProc would become its own earlier procedure. After the teardown
    // the buttons still go on the button, but their clicks reach the window's own procedure.
    if (!ToolbarSubclassed && !TornDown) {
        SubclassToolbarWindow();
    }
}

// The shell reports a click on a toolbar button as WM_COMMAND with THBN_CLICKED in the high word
// and the button's id in the low word. The script's procedure runs first; the message always
// goes on to the earlier procedure, whose result is the window's answer.
LRESULT CALLBACK ToolbarWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    const auto command = static_cast<DWORD>(wParam);
    if (Msg == WM_COMMAND && (command >> 16) == THBN_CLICKED && ButtonCount > 0) {
        const LONG id = static_cast<LONG>(command & 0xFFFF);
        // A slot without a procedure (none given, or not filled yet) is no call: address 0
        // would crash on a message that any window can be sent.
        if (id < MaxButtons && ButtonCallbacks[id] != nullptr) {
            CallClickProcedure(ButtonCallbacks[id], id + 1, hWnd);
        }
        // A click procedure that moved the toolbar to another window or tore it down took this
        // window's routing out, and the procedure below it may have gone too (a button
        // watcher's): the message goes on to what the window has in place now.
        if (!ToolbarSubclassed || hWnd != ToolbarWnd) {
            const auto now = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
            if (now != ToolbarWndProc) {
                return CallWindowProcW(now, hWnd, Msg, wParam, lParam);
            }
        }
    }
    return CallWindowProcW(PrevWndProc, hWnd, Msg, wParam, lParam);
}

// Only while the subclass is in place: the procedure it replaced may be a watcher's, which is
// gone after the teardown, and must not come back into the window.
void ReleaseToolbar() {
    if (ToolbarSubclassed) {
        RestoreWindowProc();
    }
}
