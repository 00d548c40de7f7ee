#include "ShellWatch.h"

#include "ImportPatch.h"
#include "TaskbarRecorder.h"

#include <cstring>

namespace {

shell::Model& Shell() {
    return Recorder().Shell();
}

// The taskbar's rule ("Managing Taskbar Buttons"): a shown top-level window has a button unless
// it is a tool window, or is owned and lacks WS_EX_APPWINDOW.
bool QualifiesForButton(HWND window) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    const bool topLevel =
        (style & WS_CHILD) == 0 && GetAncestor(window, GA_PARENT) == GetDesktopWindow();
    const bool owned = GetWindow(window, GW_OWNER) != nullptr;
    return topLevel && (exStyle & WS_EX_TOOLWINDOW) == 0 &&
           (!owned || (exStyle & WS_EX_APPWINDOW) != 0);
}

// Posted, as the shell posts it from its own process; an elevated process's filter may keep it
// out, which PostMessageW would then fail silently.
void PostButtonCreated(HWND window) {
    const UINT message = TaskbarButtonCreatedMessage();
    if (Shell().Reaches(window, message)) {
        PostMessageW(window, message, 0, 0);
    } else {
        Shell().CountBlockedPost();
    }
}

// Sees each message a window procedure of this thread was sent, after the procedure: the shell
// learns of a window's show and hide once the window has been moved (WM_WINDOWPOSCHANGED with
// SWP_SHOWWINDOW or SWP_HIDEWINDOW, which ShowWindow and SetWindowPos send), and of its end.
LRESULT CALLBACK WatchWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto& sent = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (sent.message == WM_WINDOWPOSCHANGED) {
            const UINT flags = reinterpret_cast<const WINDOWPOS*>(sent.lParam)->flags;
            if ((flags & SWP_SHOWWINDOW) != 0 &&
                Shell().Shown(sent.hwnd, QualifiesForButton(sent.hwnd))) {
                PostButtonCreated(sent.hwnd);
            } else if ((flags & SWP_HIDEWINDOW) != 0) {
                Shell().Hidden(sent.hwnd);
            }
        } else if (sent.message == WM_DESTROY) {
            Shell().Destroyed(sent.hwnd);
        }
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

// ---- The message filters, as Kelvira.dll sets them through functions it looks up by name

using GetProcAddressFunction = FARPROC(WINAPI*)(HMODULE, LPCSTR);
using FilterForWindowFunction = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);
using FilterForProcessFunction = BOOL(WINAPI*)(UINT, DWORD);

GetProcAddressFunction RealGetProcAddress = nullptr;
FilterForWindowFunction RealFilterForWindow = nullptr;
FilterForProcessFunction RealFilterForProcess = nullptr;

template <typename To, typename From> To FunctionCast(From from) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(from));
}

bool OfThisProcess(HWND window) {
    DWORD processId = 0;
    return GetWindowThreadProcessId(window, &processId) != 0 && processId == GetCurrentProcessId();
}

// Wine takes any filter change and keeps none, so the model is told what Windows would keep: a
// message let in for a window of this process (another's answers ERROR_ACCESS_DENIED).
BOOL WINAPI RecordedFilterForWindow(HWND window, UINT message, DWORD action,
                                    PCHANGEFILTERSTRUCT status) {
    const BOOL result = RealFilterForWindow(window, message, action, status);
    if (action == MSGFLT_ALLOW && OfThisProcess(window)) {
        Shell().AllowForWindow(window, message);
    }
    return result;
}

BOOL WINAPI RecordedFilterForProcess(UINT message, DWORD flag) {
    const BOOL result = RealFilterForProcess(message, flag);
    if (flag == MSGFLT_ADD) {
        Shell().AllowForProcess(message);
    }
    return result;
}

// Ordinals (comctl32's subclass functions are found by theirs) and every other name pass on.
FARPROC WINAPI WatchedGetProcAddress(HMODULE module, LPCSTR name) {
    const FARPROC real = RealGetProcAddress(module, name);
    if (real == nullptr || IS_INTRESOURCE(name)) {
        return real;
    }
    if (std::strcmp(name, "ChangeWindowMessageFilterEx") == 0) {
        RealFilterForWindow = FunctionCast<FilterForWindowFunction>(real);
        return FunctionCast<FARPROC>(&RecordedFilterForWindow);
    }
    if (std::strcmp(name, "ChangeWindowMessageFilter") == 0) {
        RealFilterForProcess = FunctionCast<FilterForProcessFunction>(real);
        return FunctionCast<FARPROC>(&RecordedFilterForProcess);
    }
    return real;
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

void RestartShell() {
    for (const HWND window : Shell().Restart()) {
        PostButtonCreated(window);
    }
}

void ClickToolbarButton(HWND window, UINT id) {
    if (Clickable(window, id) && Shell().Reaches(window, WM_COMMAND)) {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, THBN_CLICKED), 0);
    }
}

void DeliverPosted() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
           PeekMessageW(&message, nullptr, WM_TIMER + 1, ~0u, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

bool WatchMessageFilters(HMODULE module) {
    void* const previous = PatchImport(module, "kernel32.dll", "GetProcAddress",
                                       reinterpret_cast<void*>(&WatchedGetProcAddress));
    if (previous == nullptr) {
        return false;
    }
    // The same module patched twice must not make the wrapper its own onward function.
    if (previous != reinterpret_cast<void*>(&WatchedGetProcAddress)) {
        RealGetProcAddress = reinterpret_cast<GetProcAddressFunction>(previous);
    }
    return true;
}
