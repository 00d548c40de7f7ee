// What a shell stand-in needs of real Windows, for the Wine and end-to-end recorders.
#include "Win32Shell.h"

#include "ImportPatch.h"

#include <cstring>

namespace shell {

namespace {

using FilterForWindowFunction = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);
using FilterForProcessFunction = BOOL(WINAPI*)(UINT, DWORD);

// The model that both filter wrappers report to. It is global because the wrappers must have the
// exact signatures of the functions they replace, which leave no room for a context. It is not
// owned, so it must live as long as the patched module can call them; while null, the wrappers
// only forward.
Model* Watching = nullptr;

// GCC's cast warning accepts void (*)() as a match for any function type, so the detour avoids the
// warning a direct cast would give. The result must be called only as the function's true type.
template <typename To, typename From> To FunctionCast(From from) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(from));
}

// Loads nothing: user32.dll must already be in the process. The result is null when it lacks the
// name, and the wrappers then answer FALSE.
template <typename Function> Function User32Function(const char* name) {
    return FunctionCast<Function>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name));
}

// A handle that is no longer a window gives thread 0 and so counts as foreign.
bool OfThisProcess(HWND window) {
    DWORD processId = 0;
    return GetWindowThreadProcessId(window, &processId) != 0 && processId == GetCurrentProcessId();
}

// Wine takes any filter change and keeps none, so the model is told what Windows would keep: a
// message let in for a window of this process (another's answers ERROR_ACCESS_DENIED).
BOOL WINAPI FilterForWindow(HWND window, UINT message, DWORD action, PCHANGEFILTERSTRUCT status) {
    static const auto real = User32Function<FilterForWindowFunction>("ChangeWindowMessageFilterEx");
    const BOOL result = real != nullptr ? real(window, message, action, status) : FALSE;
    // The model hears of the request whatever the real call answered. Only MSGFLT_ALLOW is passed
    // on; other actions leave the model as it was.
    if (Watching != nullptr && action == MSGFLT_ALLOW && OfThisProcess(window)) {
        Watching->AllowForWindow(window, message);
    }
    return result;
}

BOOL WINAPI FilterForProcess(UINT message, DWORD flag) {
    static const auto real = User32Function<FilterForProcessFunction>("ChangeWindowMessageFilter");
    const BOOL result = real != nullptr ? real(message, flag) : FALSE;
    if (Watching != nullptr && flag == MSGFLT_ADD) {
        Watching->AllowForProcess(message);
    }
    return result;
}

// Also marks that the handlers are installed. ReportAndEnd calls it unchecked, so it must be set
// before either handler can run.
CrashReport Reporting = nullptr;

// A vectored handler sees exceptions before any frame's handler does, including those the program
// goes on to catch. Only these codes end the process at that point; a C++ exception, for one, must
// pass.
bool IsCrash(DWORD code) {
    return code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
           code == EXCEPTION_STACK_OVERFLOW;
}

// No heap and little stack: the thread may have overflowed its stack, or faulted inside the
// heap's own code.
void ReportAndEnd(const EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    char module[MAX_PATH];
    ModuleNameOf(exception->ExceptionRecord->ExceptionAddress, module, sizeof module);
    Reporting(code, module);
    // The exception code becomes the exit code, so a parent process sees 0xC0000005 for an access
    // violation. Unlike ExitProcess, this runs no DLL's detach code in the damaged process.
    TerminateProcess(GetCurrentProcess(), code);
}

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* exception) {
    if (IsCrash(exception->ExceptionRecord->ExceptionCode)) {
        ReportAndEnd(exception);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Any other exception that nothing handles: Wine would start its debugger, whose dialog waits
// forever under Xvfb, also when it comes during a host's exit.
LONG WINAPI EndOnUnhandled(EXCEPTION_POINTERS* exception) {
    ReportAndEnd(exception);
    return EXCEPTION_EXECUTE_HANDLER;
}

FARPROC WINAPI WatchedGetProcAddress(HMODULE module, LPCSTR name) {
    const FARPROC real = GetProcAddress(module, name);
    // The real lookup comes first, so a function the system lacks stays null for the caller. An
    // ordinal is a small number in place of a pointer, and strcmp would fault on it.
    if (real == nullptr || IS_INTRESOURCE(name)) {
        return real;
    }
    if (std::strcmp(name, "ChangeWindowMessageFilterEx") == 0) {
        return FunctionCast<FARPROC>(&FilterForWindow);
    }
    if (std::strcmp(name, "ChangeWindowMessageFilter") == 0) {
        return FunctionCast<FARPROC>(&FilterForProcess);
    }
    return real;
}

} // namespace

bool QualifiesForButton(HWND window) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    WindowFacts facts;
    facts.shown = IsWindowVisible(window) != FALSE;
    // GA_PARENT gives the parent and never the owner, so an owned top-level window still has the
    // desktop here and is judged by the owner rule instead.
    facts.child = (style & WS_CHILD) != 0 || GetAncestor(window, GA_PARENT) != GetDesktopWindow();
    facts.toolWindow = (exStyle & WS_EX_TOOLWINDOW) != 0;
    facts.owned = GetWindow(window, GW_OWNER) != nullptr;
    facts.appWindow = (exStyle & WS_EX_APPWINDOW) != 0;
    return QualifiesForButton(facts);
}

WindowChange ChangeOf(UINT message, LPARAM lParam) {
    if (message == WM_DESTROY) {
        return WindowChange::Destroyed;
    }
    // Must come before the cast below: lParam points to a WINDOWPOS only for this message. A plain
    // move or resize carries neither flag and counts as no change.
    if (message != WM_WINDOWPOSCHANGED) {
        return WindowChange::None;
    }
    const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
    return (flags & SWP_SHOWWINDOW) != 0   ? WindowChange::Shown
           : (flags & SWP_HIDEWINDOW) != 0 ? WindowChange::Hidden
                                           : WindowChange::None;
}

// Expects a message its procedure has already handled, so styles are read as the procedure left
// them. buttonMade must be set, while losing and destroyed may be null. losing runs before the
// model drops the button, so it can still read what the button showed; a window hidden and then
// destroyed gets it twice.
void FollowWindow(Model& model, const CWPRETSTRUCT& sent, const WindowEvents& events) {
    switch (ChangeOf(sent.message, sent.lParam)) {
    case WindowChange::Shown:
        if (model.Shown(sent.hwnd, QualifiesForButton(sent.hwnd))) {
            events.buttonMade(sent.hwnd);
        }
        break;
    case WindowChange::Hidden:
        if (events.losing != nullptr) {
            events.losing(sent.hwnd);
        }
        model.Hidden(sent.hwnd);
        break;
    case WindowChange::Destroyed:
        if (events.losing != nullptr) {
            events.losing(sent.hwnd);
        }
        model.Destroyed(sent.hwnd);
        if (events.destroyed != nullptr) {
            events.destroyed(sent.hwnd);
        }
        break;
    case WindowChange::None:
        break;
    }
}

bool WatchMessageFilters(HMODULE module, Model& model) {
    // Set before the patches, so that the first call through a wrapper finds its model. A later
    // call with another model redirects every wrapper to that one.
    Watching = &model;
    // The results of these two are ignored, as a module may look the functions up by name instead
    // of importing them.
    PatchImport(module, "user32.dll", "ChangeWindowMessageFilterEx",
                FunctionCast<void*>(&FilterForWindow));
    PatchImport(module, "user32.dll", "ChangeWindowMessageFilter",
                FunctionCast<void*>(&FilterForProcess));
    // Patched twice, the slot already holds the wrapper: that is watched too.
    return PatchImport(module, "kernel32.dll", "GetProcAddress",
                       FunctionCast<void*>(&WatchedGetProcAddress)) != nullptr;
}

void ModuleNameOf(const void* address, char* name, size_t size) {
    HMODULE module = nullptr;
    char path[MAX_PATH];
    DWORD length = 0;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &module)) {
        length = GetModuleFileNameA(module, path, sizeof path);
    }
    // A length equal to the buffer's size means the path was cut short, so its last part could not
    // be relied on.
    if (length == 0 || length >= sizeof path) {
        lstrcpynA(name, "no module", static_cast<int>(size));
        return;
    }
    const char* base = path;
    for (const char* p = path; *p != 0; ++p) {
        if (*p == '\\' || *p == '/') {
            base = p + 1;
        }
    }
    lstrcpynA(name, base, static_cast<int>(size));
}

void EndProcessOnCrash(CrashReport report) {
    // The first report stays in force; a second call neither replaces it nor adds the handlers
    // again.
    if (Reporting != nullptr) {
        return;
    }
    Reporting = report;
    AddVectoredExceptionHandler(1, EndOnCrash);
    SetUnhandledExceptionFilter(EndOnUnhandled);
}

} // namespace shell
