// The shell's side of the test's windows, told to the Wine recorder's model of the buttons.
#include "ShellWatch.h"

#include "Win32Shell.h"
#include "WineTaskbarRecorder.h"

#include <cstring>

namespace {

shell::Model& Shell() {
    return Recorder().Shell();
}

// Posted, as the shell posts it from its own process; an elevated process's filter may keep it
// out, which PostMessageW would then fail silently.
void PostFromShell(HWND window, UINT message) {
    if (Shell().Reaches(window, message)) {
        PostMessageW(window, message, 0, 0);
    } else {
        Shell().CountBlockedPost();
    }
}

void PostButtonCreated(HWND window) {
    PostFromShell(window, TaskbarButtonCreatedMessage());
}

// The new taskbar's broadcast reaches every top-level window; these are the thread's.
BOOL CALLBACK PostTaskbarCreated(HWND window, LPARAM) {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    PostFromShell(window, message);
    return TRUE;
}

// Sees each message a window procedure of this thread was sent, after the procedure.
LRESULT CALLBACK WatchWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        shell::FollowWindow(Shell(), *reinterpret_cast<const CWPRETSTRUCT*>(lParam),
                            {PostButtonCreated, nullptr, nullptr});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A toolbar button the user can click: shown, enabled and interactive (THUMBBUTTONFLAGS).
bool Clickable(HWND window, UINT id) {
    const shell::Button* button = Shell().ButtonOf(window);
    if (button == nullptr) {
        return false;
    }
    for (const shell::ToolbarButton& item : button->toolbar) {
        if (item.id == id) {
            return (item.flags & (THBF_DISABLED | THBF_HIDDEN | THBF_NONINTERACTIVE)) == 0;
        }
    }
    return false;
}

} // namespace

ShellWatch::ShellWatch() {
    // Thread-local and in this module: the windows of the test are the thread's.
    hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchWindow, nullptr, GetCurrentThreadId());
}

ShellWatch::~ShellWatch() {
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
    }
}

UINT TaskbarButtonCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

// The new taskbar tells every top-level window first, then makes the buttons: at once, or in
// the slow shell once the message loop has run.
void RestartShell() {
    const std::vector<HWND> remade = Shell().Restart();
    EnumThreadWindows(GetCurrentThreadId(), PostTaskbarCreated, 0);
    for (const HWND window : remade) {
        PostButtonCreated(window);
    }
}

void ChangeDisplay() {
    EnumThreadWindows(GetCurrentThreadId(), PostTaskbarCreated, 0);
}

void ClickToolbarButton(HWND window, UINT id) {
    if (Clickable(window, id) && Shell().Reaches(window, WM_COMMAND)) {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, THBN_CLICKED), 0);
    }
}

void DeliverQueue() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
           PeekMessageW(&message, nullptr, WM_TIMER + 1, ~0u, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

void RunMessageLoopFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (DWORD passed = 0; passed < milliseconds; passed = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    DeliverPosted();
}

// The slow shell makes what it promised once the queue is empty, one button at a time, each
// announced before the next is made.
void DeliverPosted() {
    for (;;) {
        DeliverQueue();
        const HWND made =
            Shell().MakeNextButton([](HWND window) { return shell::QualifiesForButton(window); });
        if (made == nullptr) {
            return;
        }
        PostButtonCreated(made);
    }
}

bool WatchMessageFilters(HMODULE module) {
    return shell::WatchMessageFilters(module, Shell());
}
