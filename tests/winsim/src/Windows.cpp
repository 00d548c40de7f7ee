// The window list: enumeration, class names, window longs and window procedures.
#include "Internal.h"

using namespace winsim;

namespace {

std::vector<Window> WindowList;
// Handles are given once each, unless a test asks for a destroyed window's (NewWindow::reuse).
int WindowsMade = 0;

} // namespace

namespace winsim {

void ResetWindows() {
    WindowList.clear();
    WindowsMade = 0;
}

HWND AddWindow(const NewWindow& window) {
    const auto handle = window.reuse != nullptr && FindWindow(window.reuse) == nullptr
                            ? window.reuse
                            : reinterpret_cast<HWND>(0x10000 + 0x10 * ++WindowsMade);
    WindowList.push_back({handle, window.className, window.processId, window.style, window.exStyle,
                          window.proc, window.owner});
    return handle;
}

void DestroyTestWindow(HWND handle) {
    if (FindWindow(handle) == nullptr) {
        return;
    }
    SendMessageW(handle, WM_NCDESTROY, 0, 0);
    ForgetWindow(handle);
    std::erase_if(WindowList, [&](const Window& window) { return window.handle == handle; });
    // DestroyWindow "destroys timers" (its documentation); the system deletes the window's region
    // once it no longer needs it (SetWindowRgn's).
    ForgetTimers(handle);
    ForgetPlacement(handle);
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    for (const Window& window : WindowList) {
        if (window.processId == CurrentProcessId && (window.style & WS_CHILD) == 0) {
            windows.push_back(window.handle);
        }
    }
    return windows;
}

Window* FindWindow(HWND handle) {
    for (Window& window : WindowList) {
        if (window.handle == handle) {
            return &window;
        }
    }
    return nullptr;
}

} // namespace winsim

BOOL WINAPI EnumWindows(WNDENUMPROC callback, LPARAM param) {
    Log("EnumWindows", callback, param);
    // A copy, so that a callback may add windows without disturbing the walk.
    const std::vector<Window> windows = WindowList;
    for (const Window& window : windows) {
        if (!callback(window.handle, param)) {
            break;
        }
    }
    return TRUE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND handle, DWORD* processId) {
    Log("GetWindowThreadProcessId", handle);
    const Window* window = FindWindow(handle);
    if (window == nullptr) {
        return 0;
    }
    if (processId != nullptr) {
        *processId = window->processId;
    }
    return MainThreadId;
}

int WINAPI GetClassNameW(HWND handle, LPWSTR name, int units) {
    Log("GetClassNameW", handle, units);
    const Window* window = FindWindow(handle);
    if (window == nullptr || units <= 0) {
        return 0;
    }
    const size_t length = std::min(window->className.size(), static_cast<size_t>(units - 1));
    window->className.copy(name, length);
    name[length] = 0;
    return static_cast<int>(length);
}

namespace {

LONG_PTR* WindowLong(HWND handle, int index) {
    Window* window = FindWindow(handle);
    if (window == nullptr) {
        return nullptr;
    }
    static LONG_PTR value;
    switch (index) {
    case GWL_STYLE:
        value = window->style;
        break;
    case GWL_EXSTYLE:
        value = window->exStyle;
        break;
    case GWLP_WNDPROC:
        value = reinterpret_cast<LONG_PTR>(window->proc);
        break;
    default:
        return nullptr;
    }
    return &value;
}

// A failed store answers 0 and sets the last error; a store whose earlier value was 0 answers 0
// too and leaves the last error alone (SetWindowLongPtrW's documentation). The window procedure
// of another process's window cannot be changed (SetWindowLongW's documentation of GWL_WNDPROC).
LONG_PTR StoreWindowLong(HWND handle, int index, LONG_PTR value, bool failing) {
    const LONG_PTR* previous = WindowLong(handle, index);
    if (previous == nullptr) {
        FailWith(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (failing || (index == GWLP_WNDPROC && FindWindow(handle)->processId != CurrentProcessId)) {
        FailWith(ERROR_ACCESS_DENIED);
        return 0;
    }
    const LONG_PTR result = *previous;
    Window* window = FindWindow(handle);
    switch (index) {
    case GWL_STYLE:
        window->style = static_cast<LONG>(value);
        break;
    case GWL_EXSTYLE:
        window->exStyle = static_cast<LONG>(value);
        break;
    default:
        window->proc = reinterpret_cast<WNDPROC>(value);
        break;
    }
    return result;
}

} // namespace

LONG WINAPI GetWindowLongW(HWND handle, int index) {
    Log("GetWindowLongW", handle, index);
    const LONG_PTR* value = WindowLong(handle, index);
    return value == nullptr ? 0 : static_cast<LONG>(*value);
}

LONG WINAPI SetWindowLongW(HWND handle, int index, LONG value) {
    Log("SetWindowLongW", handle, index, Hex(static_cast<ULONG>(value)));
    return static_cast<LONG>(StoreWindowLong(handle, index, value, Failing("SetWindowLongW")));
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND handle, int index) {
    Log("GetWindowLongPtrW", handle, index);
    const LONG_PTR* value = WindowLong(handle, index);
    return value == nullptr ? 0 : *value;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
    Log("SetWindowLongPtrW", handle, index, Hex(static_cast<ULONG_PTR>(value)));
    return StoreWindowLong(handle, index, value, Failing("SetWindowLongPtrW"));
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND handle, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    Log("CallWindowProcW", Hex(reinterpret_cast<uintptr_t>(proc)), handle, Hex(message),
        Hex(wParam), Hex(static_cast<ULONG_PTR>(lParam)));
    return proc == nullptr ? 0 : proc(handle, message, wParam, lParam);
}

namespace winsim {

LRESULT DeliverToWindow(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* window = FindWindow(handle);
    return window == nullptr || window->proc == nullptr
               ? 0
               : window->proc(handle, message, wParam, lParam);
}

} // namespace winsim

// Called by tests, as the shell or another window would send; not recorded. The thread's return
// hooks see what the window's procedure answered, as they see every sent message.
LRESULT WINAPI SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (FindWindow(handle) == nullptr) {
        return 0;
    }
    const LRESULT result = DeliverToWindow(handle, message, wParam, lParam);
    CallReturnHooks(handle, message, wParam, lParam, result);
    return result;
}
