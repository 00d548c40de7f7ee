// Own-button mode: the wizard gets a taskbar button of its own.
#include "OwnButton.h"

#include "CallLog.h"
#include "HostWindows.h"
#include "TaskbarButton.h"

static UINT_PTR HideTimerId = 0;

namespace {

void StopHiding() {
    if (HideTimerId != 0) {
        KillTimer(nullptr, HideTimerId);
        // Not named again: the window manager may give the identifier to another timer.
        HideTimerId = 0;
    }
}

} // namespace

KELVIRA_EXPORT void WINAPI TaskBarV11(HWND OwnButtonWnd) {
    if (!PreviewCallGoesOn()) {
        return;
    }
    // A timer without a window gets a new identifier of the window manager's choosing on every
    // call, and the returned one is its only name: the earlier timer goes first, or it would
    // tick on unnamed after the teardown.
    StopHiding();
    if (OwnButtonWnd != nullptr) {
        GiveButtonTo(OwnButtonWnd);
    }
    if (!TornDown) {
        HideTimerId = SetTimer(nullptr, PreviewTimerId, 0, HideTick);
    }
    const LONG style = GetWindowLongW(OwnButtonWnd, GWL_EXSTYLE);
    SetWindowLongW(OwnButtonWnd, GWL_EXSTYLE, style | LONG{WS_EX_APPWINDOW});
    // What the script asked of window 0 goes to the window's own button.
    FollowButtonOwner();
}

// Hidden again on every tick, whatever showed it since; the period 0 becomes the window
// manager's 10 ms minimum.
void CALLBACK HideTick(HWND, UINT, UINT_PTR, DWORD) {
    ShowWindow(HiddenAppWnd, SW_HIDE);
}

void StopHideTimer(Teardown teardown) {
    if (teardown == Teardown::ByScript && !IsVistaOrLater()) {
        return;
    }
    StopHiding();
}
