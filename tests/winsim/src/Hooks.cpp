// The thread's window-procedure hooks: WH_CALLWNDPROCRET, after each sent message.
//
// As documented: the system calls the hook procedure after the window procedure has processed a
// message sent to a window of the thread, SendMessage's and the window manager's own (as the
// WM_WINDOWPOSCHANGED of a show), with HC_ACTION and a CWPRETSTRUCT; the newest hook runs first
// and each hands the message on with CallNextHookEx. Only hooks of the calling thread, without a
// module, are taken: a hook of another thread would need a DLL to run in.
#include "Internal.h"

#include <algorithm>

using namespace winsim;

namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};

std::vector<Hook> Hooks;
// The chain positions of the hook calls under way, innermost last: CallNextHookEx goes on from
// there.
std::vector<size_t> Calling;
int HooksMade = 0;

LRESULT CallFrom(size_t next, int code, WPARAM wParam, LPARAM lParam) {
    if (next >= Hooks.size()) {
        return 0;
    }
    const Hook hook = Hooks[Hooks.size() - 1 - next];
    Calling.push_back(next);
    const LRESULT result = hook.proc(code, wParam, lParam);
    Calling.pop_back();
    return result;
}

} // namespace

namespace winsim {

void ResetHooks() {
    Hooks.clear();
    Calling.clear();
    HooksMade = 0;
}

void CallReturnHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT result) {
    if (Hooks.empty()) {
        return;
    }
    CWPRETSTRUCT sent = {result, lParam, wParam, message, window};
    CallFrom(0, HC_ACTION, 0, reinterpret_cast<LPARAM>(&sent));
}

int ReturnHooks() {
    return static_cast<int>(Hooks.size());
}

} // namespace winsim

HHOOK WINAPI SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
    Log("SetWindowsHookExW", kind, proc, module, threadId);
    if (kind != WH_CALLWNDPROCRET || proc == nullptr || module != nullptr ||
        threadId != MainThreadId) {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto handle = reinterpret_cast<HHOOK>(0x5E000000 + ++HooksMade);
    Hooks.push_back({handle, proc});
    return handle;
}

// A hook taken out while it runs gets no more calls; the calls under way finish.
BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
    Log("UnhookWindowsHookEx", hook);
    const auto found = std::find_if(Hooks.begin(), Hooks.end(),
                                    [hook](const Hook& each) { return each.handle == hook; });
    if (found == Hooks.end()) {
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Hooks.erase(found);
    return TRUE;
}

// The handle is ignored, as the documentation says it is.
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    Log("CallNextHookEx", hook, code);
    return Calling.empty() ? 0 : CallFrom(Calling.back() + 1, code, wParam, lParam);
}
