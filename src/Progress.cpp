// The status exports and the hold on progress values.
#include "Progress.h"

#include "CallLog.h"
#include "TaskbarButton.h"

static LONG LastProgressValue = 0;
static bool ProgressSuspended = false;

namespace {

// The platform's TBPFLAG has no fixed underlying type, so it holds the values of its flags'
// bits, 0 to 15, and no other number: a larger or a negative one is no state the shell can be
// given.
bool IsProgressFlags(LONG state) {
    return state >= 0 && state <= (TBPF_INDETERMINATE | TBPF_NORMAL | TBPF_ERROR | TBPF_PAUSED);
}

} // namespace

namespace {

// Widened with its sign: -1 becomes the largest 64-bit amount.
ULONGLONG Completed(LONG value) {
    return static_cast<ULONGLONG>(static_cast<LONGLONG>(value));
}

} // namespace

KELVIRA_EXPORT void WINAPI SetTaskBarProgressValue(HWND Wnd, LONG Value) {
    LastProgressValue = Value;
    if (!CallReachesTaskbar()) {
        return;
    }
    if (ProgressSuspended) {
        Report(Outcome::Held, Wnd, Value);
        return;
    }
    ShowProgressValue(Wnd, Completed(Value));
}

KELVIRA_EXPORT void WINAPI SetTaskBarProgressState(HWND Wnd, LONG State) {
    ProgressSuspended = false;
    bool showsBar = false;
    switch (static_cast<DWORD>(State)) {
    case TBPF_NOPROGRESS:
    case TBPF_INDETERMINATE:
        ProgressSuspended = true;
        break;
    case TBPF_NORMAL:
    case TBPF_ERROR:
    case TBPF_PAUSED:
        showsBar = true;
        break;
    default:
        break;
    }
    if (!CallReachesTaskbar()) {
        return;
    }
    if (!IsProgressFlags(State)) {
        Report(Outcome::NotAState, Wnd, State);
        return;
    }
    // A state that shows a bar gets the latest value first.
    if (showsBar) {
        ShowProgressBar(Wnd, Completed(LastProgressValue), static_cast<TBPFLAG>(State));
    } else {
        ShowProgressState(Wnd, static_cast<TBPFLAG>(State));
    }
}

KELVIRA_EXPORT void WINAPI SetTaskBarToolTip(HWND Wnd, const char* Text) {
    if (!CallReachesTaskbar()) {
        return;
    }
    ShowTooltip(Wnd, Text);
}

KELVIRA_EXPORT void WINAPI SetTaskBarToolTipW(HWND Wnd, const WCHAR* Text) {
    if (!CallReachesTaskbar()) {
        return;
    }
    ShowTooltip(Wnd, TextOrEmpty(Text));
}

KELVIRA_EXPORT void WINAPI SetTaskBarOverlayIcon(HWND Wnd, HICON Icon) {
    if (!CallReachesTaskbar()) {
        return;
    }
    ShowOverlay(Wnd, Icon, nullptr);
}

KELVIRA_EXPORT void WINAPI SetTaskBarOverlayIconW(HWND Wnd, HICON Icon, const WCHAR* Description) {
    if (!CallReachesTaskbar()) {
        return;
    }
    ShowOverlay(Wnd, Icon, Description);
}
