// A hook on the thread that hears each of its top-level windows shown.
//
// ShowWindow and SetWindowPos tell a window it was shown with a WM_WINDOWPOSCHANGED that carries
// SWP_SHOWWINDOW, a sent message, which a WH_CALLWNDPROCRET hook of the thread sees once the
// window's procedure has answered it. (Wine 8 raises no EVENT_OBJECT_SHOW for windows, so a
// window-event hook would hear nothing there.) A hook of the library's own thread needs no module.
#include "ShowWatch.h"

namespace {

HHOOK Hook = nullptr;
ShowListener Listener = nullptr;
// The listener runs; a window it shows meanwhile is its own doing.
bool Telling = false;

bool IsTopLevelShow(const CWPRETSTRUCT& sent) {
    return sent.message == WM_WINDOWPOSCHANGED &&
           (reinterpret_cast<const WINDOWPOS*>(sent.lParam)->flags & SWP_SHOWWINDOW) != 0 &&
           (GetWindowLongW(sent.hwnd, GWL_STYLE) & WS_CHILD) == 0;
}

LRESULT CALLBACK SentMessageReturned(int code, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallNextHookEx(Hook, code, wParam, lParam);
    if (code == HC_ACTION && !Telling) {
        const CWPRETSTRUCT& sent = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (IsTopLevelShow(sent)) {
            Telling = true;
            Listener(sent.hwnd);
            Telling = false;
        }
    }
    return result;
}

} // namespace

void WatchWindowsShown(ShowListener listener) {
    Listener = listener;
    if (Hook == nullptr) {
        Hook = SetWindowsHookExW(WH_CALLWNDPROCRET, SentMessageReturned, nullptr,
                                 GetCurrentThreadId());
    }
}

void StopWatchingWindowsShown() {
    if (Hook != nullptr) {
        UnhookWindowsHookEx(Hook);
        Hook = nullptr;
    }
}
