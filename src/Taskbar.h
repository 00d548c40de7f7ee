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
// After an Explorer restart the taskbar is a new one, and so is the object it is reached by.
void RenewTaskbarList();

// Windows 7 or later, and the object made and initialised at load: the status and toolbar
// exports' gate.
bool TaskbarUsable();
// The reference every taskbar-list operation goes through.
ITaskbarList3& Taskbar();

// True, after the fatal report, for a failure result. Kept out of line so that the location shown
// is the return address into the caller, right after the failed call.
__attribute__((noinline)) bool TaskbarFailed(HRESULT result);

// A failed taskbar-list call of an export ends the process; the export never returns.
__attribute__((always_inline)) inline void CheckTaskbarResult(HRESULT result) {
    constexpr UINT RuntimeErrorExitCode = 229;
    if (TaskbarFailed(result)) {
        ExitProcess(RuntimeErrorExitCode);
    }
}
