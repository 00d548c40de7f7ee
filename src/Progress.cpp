#include "Progress.h"

#include "OwnButton.h"

#include <cstddef>

static HWND HostAppWnd = nullptr;
// The form that owns the taskbar button where the application window cannot (the wizard, or the
// uninstaller's progress form), once found.
static HWND OwnerFormWnd = nullptr;
static IUnknown* TaskbarUnknown = nullptr;
static ITaskbarList3* TaskbarList = nullptr;
static bool TaskbarReady = false;

static LONG LastProgressValue = 0;
static bool ProgressSuspended = false;

// The thumbnail toolbar. Slot i of the table (1 to 7) is element i - 1 of each array; the records
// lie back to back, as ThumbBarAddButtons and ThumbBarUpdateButtons take them.
using ClickProcedure = void(WINAPI*)(LONG index);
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
// The shell takes a button's toolbar once. Kept per window for the windows Kelvira follows; this
// is for a toolbar window beyond them.
static bool UntrackedToolbarAdded = false;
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

constexpr WCHAR TaskbarListClassId[] = WIDE("{56FDF344-FD6D-11D0-958A-006097C9A090}");
constexpr WCHAR HostWindowClass[] = WIDE("TApplication");
constexpr WCHAR WizardWindowClass[] = WIDE("TWizardForm");
constexpr WCHAR UninstallFormClass[] = WIDE("TUninstallProgressForm");
constexpr UINT RuntimeErrorExitCode = 229;

// Shows the fatal report of a failed taskbar-list call made at `location`, as many hexadecimal
// digits as an address has.
void ShowTaskbarFailure(const void* location) {
#ifdef _WIN64
    char text[] = "Runtime error 229 at 0000000000000000";
#else
    char text[] = "Runtime error 229 at 00000000";
#endif
    constexpr size_t Digits = sizeof text - sizeof "Runtime error 229 at ";
    auto address = reinterpret_cast<UINT_PTR>(location);
    for (size_t i = 0; i < Digits; ++i, address >>= 4) {
        text[sizeof text - 2 - i] = "0123456789ABCDEF"[address & 0xF];
    }
    MessageBoxA(nullptr, text, "Error", MB_OK);
}

// True, after the fatal report, for a failure result. Kept out of line so that the location shown
// is the return address into the caller, right after the failed call.
__attribute__((noinline)) bool TaskbarFailed(HRESULT result) {
    if (SUCCEEDED(result)) {
        return false;
    }
    ShowTaskbarFailure(__builtin_return_address(0));
    return true;
}

// A failed taskbar-list call of an export ends the process; the export never returns.
__attribute__((always_inline)) inline void CheckTaskbarResult(HRESULT result) {
    if (TaskbarFailed(result)) {
        ExitProcess(RuntimeErrorExitCode);
    }
}

// Owns the reference that the creation hands out, for the length of InitTaskbar.
class CreatedReference {
  public:
    CreatedReference() = default;
    ~CreatedReference() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    CreatedReference(const CreatedReference&) = delete;
    CreatedReference& operator=(const CreatedReference&) = delete;

    IUnknown** Receive() { return &object_; }
    IUnknown* Get() const { return object_; }

  private:
    IUnknown* object_ = nullptr;
};

bool TaskbarUsable() {
    return IsWin7OrLater() && TaskbarReady;
}

bool IsProcessWindowOfClass(HWND window, const WCHAR* wanted) {
    const DWORD currentProcessId = GetCurrentProcessId();
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    WCHAR className[32] = {};
    GetClassNameW(window, className, 31);
    if (processId != currentProcessId) {
        return false;
    }
    for (int i = 0;; ++i) {
        if (className[i] != wanted[i]) {
            return false;
        }
        if (className[i] == 0) {
            return true;
        }
    }
}

BOOL CALLBACK FindOwnerForm(HWND window, LPARAM) {
    if (IsProcessWindowOfClass(window, WizardWindowClass) ||
        IsProcessWindowOfClass(window, UninstallFormClass)) {
        OwnerFormWnd = window;
    }
    return TRUE;
}

// Window 0 names the window that owns the installer's (or uninstaller's) taskbar button. Up to
// Inno Setup 6.3 that is the application window, shown as an ordinary window. From 6.4 on the
// application window is a tool window, which never has a button, and the wizard owns it, or in
// the uninstaller its progress form. TaskBarV11 gives the button to a window of the script's
// choice on any host.
HWND ButtonOwner() {
    if (OwnButtonWindow != nullptr) {
        return OwnButtonWindow;
    }
    if ((GetWindowLongW(HostAppWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0) {
        return HostAppWnd;
    }
    if (OwnerFormWnd == nullptr) {
        EnumWindows(FindOwnerForm, 0);
    }
    return OwnerFormWnd != nullptr ? OwnerFormWnd : HostAppWnd;
}

HWND TargetWindow(HWND wnd) {
    return wnd != nullptr ? wnd : ButtonOwner();
}

// After an Explorer restart the taskbar is a new one: a fresh object is made and initialised for
// it, as programs that survive restarts do, held, and only then is the old one given back.
// Should either step fail, the object held stays.
void RenewTaskbarList() {
    CreatedReference created;
    CreateByClassId(ClassIdFromText(TaskbarListClassId), created.Receive());
    if (created.Get() == nullptr ||
        FAILED(reinterpret_cast<ITaskbarList3*>(created.Get())->HrInit())) {
        return;
    }
    IUnknown* const oldUnknown = TaskbarUnknown;
    ITaskbarList3* const oldList = TaskbarList;
    TaskbarUnknown = created.Get();
    TaskbarUnknown->AddRef();
    TaskbarList = reinterpret_cast<ITaskbarList3*>(created.Get());
    TaskbarList->AddRef();
    oldUnknown->Release();
    oldList->Release();
}

// The platform's TBPFLAG has no fixed underlying type, so it holds the values of its flags'
// bits, 0 to 15, and no other number: a larger or a negative one is no state the shell can be
// given.
bool IsProgressFlags(LONG state) {
    return state >= 0 && state <= (TBPF_INDETERMINATE | TBPF_NORMAL | TBPF_ERROR | TBPF_PAUSED);
}

} // namespace

bool IsHostApplicationWindow(HWND window) {
    return IsProcessWindowOfClass(window, HostWindowClass);
}

static BOOL CALLBACK FindHostWindow(HWND window, LPARAM) {
    if (IsHostApplicationWindow(window)) {
        HostAppWnd = window;
    }
    return TRUE;
}

bool InitTaskbar() {
    if (!IsWin7OrLater()) {
        return true;
    }
    EnumWindows(FindHostWindow, 0);
    CreatedReference created;
    CreateByClassId(ClassIdFromText(TaskbarListClassId), created.Receive());
    TaskbarUnknown = created.Get();
    if (TaskbarUnknown == nullptr) {
        return true;
    }
    TaskbarUnknown->AddRef();
    // The reference handed out for IUnknown serves as the ITaskbarList3 reference.
    TaskbarList = reinterpret_cast<ITaskbarList3*>(created.Get());
    TaskbarList->AddRef();
    if (TaskbarFailed(TaskbarList->HrInit())) {
        return false;
    }
    TaskbarReady = true;
    return true;
}

void ReleaseTaskbar() {
    if (TaskbarUnknown != nullptr) {
        TaskbarUnknown->Release();
        TaskbarUnknown = nullptr;
    }
    if (TaskbarList != nullptr) {
        TaskbarList->Release();
        TaskbarList = nullptr;
    }
}

// A call for a window whose button the shell has not made yet is kept, not made: a shell that
// refuses it would end the installer, one that drops it would lose it. ShowAgain makes it once
// the button is there. Windows Kelvira does not follow get the call at once.
KELVIRA_EXPORT void WINAPI SetTaskBarProgressValue(HWND Wnd, LONG Value) {
    LastProgressValue = Value;
    if (!TaskbarUsable() || ProgressSuspended) {
        return;
    }
    const HWND target = TargetWindow(Wnd);
    // Widened with its sign: -1 becomes the largest 64-bit amount.
    const auto completed = static_cast<ULONGLONG>(static_cast<LONGLONG>(Value));
    if (DrivenWindow* driven = Drive(target)) {
        driven->valueSet = true;
        driven->completed = completed;
        if (!driven->hasButton) {
            return;
        }
    }
    CheckTaskbarResult(TaskbarList->SetProgressValue(target, completed, 100));
}

KELVIRA_EXPORT void WINAPI SetTaskBarProgressState(HWND Wnd, LONG State) {
    ProgressSuspended = false;
    const HWND target = TargetWindow(Wnd);
    switch (static_cast<DWORD>(State)) {
    case TBPF_NOPROGRESS:
    case TBPF_INDETERMINATE:
        ProgressSuspended = true;
        break;
    case TBPF_NORMAL:
    case TBPF_ERROR:
    case TBPF_PAUSED:
        // A state that shows a bar gets the latest value first.
        SetTaskBarProgressValue(target, LastProgressValue);
        break;
    default:
        break;
    }
    if (!TaskbarUsable() || !IsProgressFlags(State)) {
        return;
    }
    if (DrivenWindow* driven = Drive(target)) {
        driven->stateSet = true;
        driven->state = static_cast<DWORD>(State);
        if (!driven->hasButton) {
            return;
        }
    }
    CheckTaskbarResult(TaskbarList->SetProgressState(target, static_cast<TBPFLAG>(State)));
}

namespace {

// The tooltip exports past their gates, with the tip kept already: sent whole, or kept only
// until the window has its button.
void SendTooltip(HWND target, DrivenWindow* driven, const WCHAR* tip) {
    if (driven != nullptr) {
        driven->tipSet = true;
        if (!driven->hasButton) {
            return;
        }
    }
    CheckTaskbarResult(TaskbarList->SetThumbnailTooltip(target, tip));
}

// A null description is no description at all, as the shell takes it.
void ShowOverlay(HWND wnd, HICON icon, const WCHAR* description) {
    const HWND target = TargetWindow(wnd);
    if (DrivenWindow* driven = Drive(target)) {
        driven->overlaySet = true;
        driven->overlay = icon;
        driven->described = description != nullptr;
        CopyWideText(driven->description, KeptTipUnits,
                     description != nullptr ? description : WIDE(""));
        if (!driven->hasButton) {
            return;
        }
    }
    CheckTaskbarResult(TaskbarList->SetOverlayIcon(target, icon, description));
}

const WCHAR* TextOrEmpty(const WCHAR* text) {
    return text != nullptr ? text : WIDE("");
}

} // namespace

KELVIRA_EXPORT void WINAPI SetTaskBarToolTip(HWND Wnd, const char* Text) {
    if (!TaskbarUsable()) {
        return;
    }
    const HWND target = TargetWindow(Wnd);
    DrivenWindow* driven = Drive(target);
    if (driven == nullptr) {
        const WideText tip(Text);
        SendTooltip(target, nullptr, tip.Text());
        return;
    }
    // Converted straight into the kept tip, so the conversion is the one pass over the text.
    const WideText tip(Text, driven->tip, static_cast<int>(KeptTipUnits));
    SendTooltip(target, driven, tip.Text());
}

KELVIRA_EXPORT void WINAPI SetTaskBarToolTipW(HWND Wnd, const WCHAR* Text) {
    if (!TaskbarUsable()) {
        return;
    }
    const HWND target = TargetWindow(Wnd);
    DrivenWindow* driven = Drive(target);
    const WCHAR* tip = TextOrEmpty(Text);
    if (driven != nullptr) {
        CopyWideText(driven->tip, KeptTipUnits, tip);
    }
    SendTooltip(target, driven, tip);
}

KELVIRA_EXPORT void WINAPI SetTaskBarOverlayIcon(HWND Wnd, HICON Icon) {
    if (!TaskbarUsable()) {
        return;
    }
    ShowOverlay(Wnd, Icon, nullptr);
}

KELVIRA_EXPORT void WINAPI SetTaskBarOverlayIconW(HWND Wnd, HICON Icon, const WCHAR* Description) {
    if (!TaskbarUsable()) {
        return;
    }
    ShowOverlay(Wnd, Icon, Description);
}

// ---- The thumbnail toolbar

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

// Converted straight into the record; a tip beyond it is cut there.
void ConvertTip(LONG index, const char* tip) {
    const WideText converted(tip, Record(index).szTip, static_cast<int>(TipUnits));
}

THUMBBUTTONFLAGS ButtonFlags(bool enabled, bool background) {
    return static_cast<THUMBBUTTONFLAGS>((enabled ? THBF_ENABLED : THBF_DISABLED) |
                                         (background ? 0 : THBF_NOBACKGROUND));
}

void UpdateButtons(HWND window) {
    CheckTaskbarResult(TaskbarList->ThumbBarUpdateButtons(window, ButtonCount, ThumbButtons));
}

// The shell takes a button's toolbar once and refuses another with E_INVALIDARG. A button may have
// one already where the library cannot know it: a "TaskbarButtonCreated" still waiting when the
// library first drove a visible window (as the application window's of hosts up to 6.3), a
// second one for one button (shown, then Explorer restarted, before the message loop ran), or the
// library loaded again for a window whose button kept the toolbar. That button takes the records
// as an update.
void AddButtons(HWND window) {
    const HRESULT added = TaskbarList->ThumbBarAddButtons(window, ButtonCount, ThumbButtons);
    if (added == E_INVALIDARG) {
        UpdateButtons(window);
        return;
    }
    CheckTaskbarResult(added);
}

// Every change sends all filled records again, once the toolbar is on a button; before, the
// table keeps them for the toolbar to come.
void SendButtons() {
    if (!ToolbarInstalled) {
        return;
    }
    const DrivenWindow* driven = Drive(ToolbarWnd);
    if (driven == nullptr || driven->toolbarShown) {
        UpdateButtons(ToolbarWnd);
    }
}

// Puts the table on the toolbar window's button: added the first time, updated after that, kept
// for the button to come.
void ShowToolbar() {
    DrivenWindow* driven = Drive(ToolbarWnd);
    if (driven == nullptr) {
        UntrackedToolbarAdded ? UpdateButtons(ToolbarWnd) : AddButtons(ToolbarWnd);
        UntrackedToolbarAdded = true;
    } else if (driven->toolbarShown) {
        UpdateButtons(ToolbarWnd);
    } else if (driven->hasButton) {
        AddButtons(ToolbarWnd);
        driven->toolbarShown = true;
    }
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
    if (!TaskbarUsable() || ButtonCount == MaxButtons) {
        return 0;
    }
    const LONG index = AddButton(Icon, ClickProc, Background);
    ConvertTip(index, Tip);
    return index;
}

KELVIRA_EXPORT LONG WINAPI TaskBarAddButtonW(HICON Icon, const WCHAR* Tip, void* ClickProc,
                                             DWORD Background) {
    if (!TaskbarUsable() || ButtonCount == MaxButtons) {
        return 0;
    }
    const LONG index = AddButton(Icon, ClickProc, Background);
    StoreTip(index, TextOrEmpty(Tip));
    return index;
}

KELVIRA_EXPORT void WINAPI TaskBarButtonEnabled(LONG Index, DWORD Enabled) {
    if (!TaskbarUsable() || !IsSlot(Index)) {
        return;
    }
    Record(Index).dwFlags = ButtonFlags(LowByteSet(Enabled), ButtonBackground[Index - 1]);
    SendButtons();
}

KELVIRA_EXPORT void WINAPI TaskBarButtonToolTip(LONG Index, const char* Tip) {
    if (!TaskbarUsable() || !IsSlot(Index)) {
        return;
    }
    ConvertTip(Index, Tip);
    SendButtons();
}

KELVIRA_EXPORT void WINAPI TaskBarButtonToolTipW(LONG Index, const WCHAR* Tip) {
    if (!TaskbarUsable() || !IsSlot(Index)) {
        return;
    }
    StoreTip(Index, TextOrEmpty(Tip));
    SendButtons();
}

KELVIRA_EXPORT void WINAPI TaskBarButtonIcon(LONG Index, HICON Icon) {
    if (!TaskbarUsable() || !IsSlot(Index)) {
        return;
    }
    Record(Index).hIcon = Icon;
    SendButtons();
}

KELVIRA_EXPORT void WINAPI TaskBarUpdateButtons(HWND Wnd) {
    if (!TaskbarUsable()) {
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
        UntrackedToolbarAdded = false;
        // An installer may run elevated: the toolbar's window alone accepts the shell's clicks.
        AllowMessage(ToolbarWnd, WM_COMMAND);
    }
    ShowToolbar();
    // Installed twice, ToolbarWndProc would become its own earlier procedure. After the teardown
    // the buttons still go on the button, but their clicks reach the window's own procedure.
    if (!ToolbarSubclassed && !TornDown) {
        SubclassToolbarWindow();
    }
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
    if (ToolbarInstalled && window == ToolbarWnd) {
        AddButtons(window);
        driven.toolbarShown = true;
    }
    if (driven.valueSet) {
        CheckTaskbarResult(TaskbarList->SetProgressValue(window, driven.completed, 100));
    }
    if (driven.stateSet) {
        CheckTaskbarResult(
            TaskbarList->SetProgressState(window, static_cast<TBPFLAG>(driven.state)));
    }
    if (driven.tipSet) {
        CheckTaskbarResult(TaskbarList->SetThumbnailTooltip(window, driven.tip));
    }
    if (driven.overlaySet) {
        CheckTaskbarResult(TaskbarList->SetOverlayIcon(
            window, driven.overlay, driven.described ? driven.description : nullptr));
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
            ButtonCallbacks[id](id + 1);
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
