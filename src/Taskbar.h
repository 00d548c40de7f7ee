// The shell's taskbar-list object and the fatal report of a call it refuses.
//
// Made at load, made anew for a new taskbar, given back at unload.
#pragma once

#include "Tools.h"

// The platform header declares the shell's coclass as TaskbarList, the name of the library's
// reference; the coclass is never used here, so it gives way.
#define TaskbarList TaskbarListCoclass
#include <shobjidl.h>
#undef TaskbarList

// The first load step: finds the host's application window and makes the object. Returns false
// when HrInit failed: the fatal report has been shown and the load must fail.
bool InitTaskbar();
// The unload step: gives back both references, each only if still held.
void ReleaseTaskbar();
// After an Explorer restart the taskbar is a new one, and so is the object it is reached by. While
// a call on the object is under way (a call can run the message loop, and with it the new
// taskbar's message), the object stays, and is made anew once the last such call has returned.
void RenewTaskbarList();

// Windows 7 or later, and the object made and initialised at load: the status and toolbar
// exports' gate.
bool TaskbarUsable();
// The reference every taskbar-list operation goes through.
ITaskbarList3& Taskbar();

// Every taskbar-list operation is made inside one: the object it is made on stays while it runs.
class TaskbarCallUnderWay {
  public:
    TaskbarCallUnderWay() { ++CallsUnderWay; }
    ~TaskbarCallUnderWay() {
        if (--CallsUnderWay == 0 && RenewalPending) {
            RenewTaskbarList();
        }
    }
    TaskbarCallUnderWay(const TaskbarCallUnderWay&) = delete;
    TaskbarCallUnderWay& operator=(const TaskbarCallUnderWay&) = delete;

    static int CallsUnderWay;
    static bool RenewalPending;
};

// How the shell answers a call for a window's button that it cannot take now. The window has no
// button: not yet (Explorer makes buttons on its own thread, some time after the window shows),
// or not in the gap of an Explorer restart.
constexpr HRESULT NoButtonResult = E_NOTIMPL;
// Explorer is busy: it did not answer in time (WPF's taskbar code: "they aren't all implemented
// with SendMessageTimeout"), and may take the call later, or never.
constexpr HRESULT ShellBusyResult = static_cast<HRESULT>(0x800705B4L); // ERROR_TIMEOUT
// Explorer is not running: no taskbar, and no button at all until the new one says
// "TaskbarCreated".
constexpr HRESULT NoShellResult = static_cast<HRESULT>(0x80070578L); // ERROR_INVALID_WINDOW_HANDLE

inline bool ButtonCallNotTaken(HRESULT result) {
    return result == NoButtonResult || result == ShellBusyResult || result == NoShellResult;
}

// True, after the fatal report, for a failure result. Kept out of line so that the location shown
// is the return address into the caller, right after the failed call.
__attribute__((noinline)) bool TaskbarFailed(HRESULT result);
// The same for a call for a window's button, but for the answers the shell gives a call it cannot
// take now (ButtonCallNotTaken).
__attribute__((noinline)) bool ButtonCallFailed(HRESULT result);

// A failed taskbar-list call of an export ends the process; the export never returns.
__attribute__((always_inline)) inline void CheckButtonCallResult(HRESULT result) {
    constexpr UINT RuntimeErrorExitCode = 229;
    if (ButtonCallFailed(result)) {
        ExitProcess(RuntimeErrorExitCode);
    }
}
