// The watcher in a window that hears the shell make and take the window's taskbar button.
#include "ButtonWatch.h"

#include "WindowSubclass.h"

namespace {

constexpr UINT_PTR WatcherId = 0x4B4C;

UINT ButtonCreatedMessage = 0;
UINT TaskbarCreatedMessage = 0;
ButtonListener Listener = nullptr;

bool IsHidden(UINT message, LPARAM lParam) {
    // The message is tested first: only with this one is lParam known to point to a WINDOWPOS.
    return message == WM_WINDOWPOSCHANGED &&
           (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) != 0;
}

LRESULT CALLBACK WatchButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR slot) {
    const SubclassProcedureRuns runs;
    const int number = static_cast<int>(slot);
    if (message == ButtonCreatedMessage) {
        Listener(window, number, ButtonEvent::Created);
    } else if (message == TaskbarCreatedMessage) {
        Listener(window, number, ButtonEvent::TaskbarCreated);
    } else if (IsHidden(message, lParam)) {
        Listener(window, number, ButtonEvent::Hidden);
    } else if (message == WM_NCDESTROY) {
        Unsubclass(window, WatchButtonProc, WatcherId);
        Listener(window, number, ButtonEvent::Destroyed);
    }
    return PassOn(window, message, wParam, lParam);
}

} // namespace

bool WatchButton(HWND window, int slot, ButtonListener listener) {
    if (ButtonCreatedMessage == 0) {
        ButtonCreatedMessage = RegisterWindowMessageW(WIDE("TaskbarButtonCreated"));
        TaskbarCreatedMessage = RegisterWindowMessageW(WIDE("TaskbarCreated"));
    }
    Listener = listener;
    if (!Subclass(window, WatchButtonProc, WatcherId, static_cast<DWORD_PTR>(slot))) {
        return false;
    }
    AllowMessages(window, {ButtonCreatedMessage, TaskbarCreatedMessage});
    return true;
}

void StopWatchingButton(HWND window) {
    Unsubclass(window, WatchButtonProc, WatcherId);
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
