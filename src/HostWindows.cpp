// Which of the host's windows is which.
#include "HostWindows.h"

static HWND HostAppWnd = nullptr;
HWND HiddenAppWnd = nullptr;
// The form that owns the taskbar button where the application window cannot (the wizard, or the
// uninstaller's progress form), once found.
static HWND OwnerFormWnd = nullptr;
// The window that TaskBarV11 gave a taskbar button of its own; 0 until then.
static HWND OwnButtonWnd = nullptr;
// The last lookup of the button's owner found it for good: only TaskBarV11 changes it now.
static bool OwnerSettled = false;

namespace {

constexpr WCHAR HostWindowClass[] = WIDE("TApplication");
constexpr WCHAR WizardWindowClass[] = WIDE("TWizardForm");
constexpr WCHAR UninstallFormClass[] = WIDE("TUninstallProgressForm");

// A top-level window of this process whose class is exactly `wanted`: letter case counts, and a
// longer name never matches.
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

// Both lookups run through every top-level window: the last match stays.
BOOL CALLBACK FindHostWindow(HWND window, LPARAM) {
    if (IsProcessWindowOfClass(window, HostWindowClass)) {
        HostAppWnd = window;
    }
    return TRUE;
}

BOOL CALLBACK FindHiddenAppWindow(HWND window, LPARAM) {
    if (IsProcessWindowOfClass(window, HostWindowClass)) {
        HiddenAppWnd = window;
    }
    return TRUE;
}

BOOL CALLBACK FindOwnerForm(HWND window, LPARAM) {
    if (IsProcessWindowOfClass(window, WizardWindowClass) ||
        IsProcessWindowOfClass(window, UninstallFormClass)) {
        OwnerFormWnd = window;
    }
    return TRUE;
}

// Up to Inno Setup 6.3 the application window, shown as an ordinary window, owns the button.
// From 6.4 on the application window is a tool window, which never has a button, and the wizard
// owns it, or in the uninstaller its progress form. TaskBarV11 gives the button to a window of
// the script's choice on any host.
HWND ButtonOwner() {
    OwnerSettled = true;
    if (OwnButtonWnd != nullptr) {
        return OwnButtonWnd;
    }
    if ((GetWindowLongW(HostAppWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0) {
        return HostAppWnd;
    }
    if (OwnerFormWnd == nullptr) {
        EnumWindows(FindOwnerForm, 0);
    }
    OwnerSettled = OwnerFormWnd != nullptr;
    return OwnerSettled ? OwnerFormWnd : HostAppWnd;
}

} // namespace

void FindHostAppWnd() {
    EnumWindows(FindHostWindow, 0);
}

void LookupHiddenAppWnd() {
    if (!IsVistaOrLater()) {
        return;
    }
    EnumWindows(FindHiddenAppWindow, 0);
}

HWND TargetWindow(HWND wnd) {
    return wnd != nullptr ? wnd : ButtonOwner();
}

void GiveButtonTo(HWND window) {
    OwnButtonWnd = window;
}

bool ButtonOwnerSettled() {
    return OwnerSettled;
}

void ForgetHostWindow(HWND window) {
    for (HWND* known : {&HostAppWnd, &HiddenAppWnd, &OwnerFormWnd, &OwnButtonWnd}) {
        if (*known == window) {
            *known = nullptr;
        }
    }
}
