// What a shell stand-in needs of real Windows, for the Wine and end-to-end recorders.
// Whether a window qualifies for a button, read from the window, the message filters that a
// module sets, seen through its imports and told to the model, and the crashes that Wine would
// let pass.
#pragma once

#include "ShellModel.h"

#include <windows.h>

namespace shell {

// Whether the window has a button now: its facts as Windows gives them, under the model's rule
// (QualifiesForButton of WindowFacts).
bool QualifiesForButton(HWND window);

// What the shell learns from a message sent to a window procedure: ShowWindow and SetWindowPos
// send WM_WINDOWPOSCHANGED with SWP_SHOWWINDOW or SWP_HIDEWINDOW, and a window's end comes with
// WM_DESTROY.
enum class WindowChange { None, Shown, Hidden, Destroyed };
WindowChange ChangeOf(UINT message, LPARAM lParam);

// What a recorder does besides telling the model, as a window it watches changes.
struct WindowEvents {
    // The shell made the window's button; the recorder posts "TaskbarButtonCreated".
    void (*buttonMade)(HWND window);
    // The window is hidden or destroyed; its button is still the model's. May be null.
    void (*losing)(HWND window);
    // The window is destroyed, and the model has forgotten it. May be null.
    void (*destroyed)(HWND window);
};

// The shell's side of a message a window procedure of the watched thread was sent, as a
// WH_CALLWNDPROCRET hook sees it after the procedure: a window shown gets a button if it
// qualifies, a window hidden or destroyed loses it. Every recorder's hook calls this.
void FollowWindow(Model& model, const CWPRETSTRUCT& sent, const WindowEvents& events);

// Puts recording wrappers of ChangeWindowMessageFilterEx and ChangeWindowMessageFilter in the
// way of `module`: its import of kernel32's GetProcAddress hands them out in place of the real
// ones (every other name and every ordinal passes on), and its direct imports of them, if any,
// are redirected. The wrappers call the real functions and tell `model` what Windows would keep.
// False when the module imports no GetProcAddress.
bool WatchMessageFilters(HMODULE module, Model& model);

// The file name of the module that `address` lies in, or "no module" (code of a DLL that has
// been unloaded, for one); written into `name`, which holds `size` characters.
void ModuleNameOf(const void* address, char* name, size_t size);

// Ends the process at any access violation, illegal instruction or stack overflow, as Windows
// ends a 32-bit process whose window procedure faults, after `report` has been told the code and
// the module of the faulting address (ModuleNameOf). Wine ignores such an exception when the
// window procedure was reached through a user-mode callback (SendMessage, a hook, a nested
// dispatch) and lets the process go on, so a handler of the thread's would never see it: this
// is a vectored handler, put first in the process's chain. It sees the exception before any
// handler of the thread, so one that a handler would have taken ends the process too: the hosts
// and the tests raise none of these three in a clean run (Wine's own services raise RPC errors,
// Inno Setup its Delphi exceptions, neither of them one of these), so nothing is let through.
// Any other exception that nothing handles is reported and ends the process the same way. The
// exit code is the exception's, as Windows gives a crashed process. `report` runs on the
// faulting thread, maybe with little stack left; it should write a line and return. Once per
// process; later calls change nothing.
using CrashReport = void (*)(DWORD code, const char* module);
void EndProcessOnCrash(CrashReport report);

} // namespace shell
