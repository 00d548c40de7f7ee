#include "Progress.h"

HWND HostAppWnd = nullptr;
IUnknown* TaskbarUnknown = nullptr;
ITaskbarList3* TaskbarList = nullptr;
bool TaskbarReady = false;

static LONG LastProgressValue = 0;
static bool ProgressSuspended = false;

namespace {

constexpr WCHAR TaskbarListClassId[] = WIDE("{56FDF344-FD6D-11D0-958A-006097C9A090}");
constexpr WCHAR HostWindowClass[] = WIDE("TApplication");
constexpr UINT RuntimeErrorExitCode = 229;

// Shows the fatal report of a failed taskbar-list call made at `location`.
void ShowTaskbarFailure(const void* location) {
    char text[] = "Runtime error 229 at 00000000";
    auto address = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(location));
    for (char* digit = text + sizeof text - 2; address != 0; --digit, address >>= 4) {
        *digit = "0123456789ABCDEF"[address & 0xF];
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

HWND TargetWindow(HWND wnd) {
    return wnd != nullptr ? wnd : HostAppWnd;
}

} // namespace

bool IsHostApplicationWindow(HWND window) {
    const DWORD currentProcessId = GetCurrentProcessId();
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    WCHAR className[32] = {};
    GetClassNameW(window, className, 31);
    if (processId != currentProcessId) {
        return false;
    }
    for (int i = 0;; ++i) {
        if (className[i] != HostWindowClass[i]) {
            return false;
        }
        if (className[i] == 0) {
            return true;
        }
    }
}

BOOL CALLBACK FindHostWindow(HWND window, LPARAM) {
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

void ReleaseToolbar() {}

KELVIRA_EXPORT void WINAPI SetTaskBarProgressValue(HWND Wnd, LONG Value) {
    LastProgressValue = Value;
    if (!TaskbarUsable() || ProgressSuspended) {
        return;
    }
    // Widened with its sign: -1 becomes the largest 64-bit amount.
    const auto completed = static_cast<ULONGLONG>(static_cast<LONGLONG>(Value));
    CheckTaskbarResult(TaskbarList->SetProgressValue(TargetWindow(Wnd), completed, 100));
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
    if (TaskbarUsable()) {
        CheckTaskbarResult(TaskbarList->SetProgressState(target, static_cast<TBPFLAG>(State)));
    }
}

KELVIRA_EXPORT void WINAPI SetTaskBarToolTip(HWND Wnd, const char* Text) {
    if (!TaskbarUsable()) {
        return;
    }
    const WideText tip(Text);
    CheckTaskbarResult(TaskbarList->SetThumbnailTooltip(TargetWindow(Wnd), tip.Text()));
}

KELVIRA_EXPORT void WINAPI SetTaskBarOverlayIcon(HWND Wnd, HICON Icon) {
    if (!TaskbarUsable()) {
        return;
    }
    CheckTaskbarResult(TaskbarList->SetOverlayIcon(TargetWindow(Wnd), Icon, nullptr));
}
