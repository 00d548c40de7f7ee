// winsim's parts, each with the reset that Reset() runs.
#pragma once

#include <winsim/winsim.h>

namespace winsim {

void ResetSystem();
void ResetWindows();
void ResetTaskbar();
void ResetModules();
void RegisterUser32();
void ResetPlacement();
void ResetGdi();
void ResetTimers();
void RegisterDwmapi();
void ResetShell();
void ResetSubclasses();
void RegisterComctl32();
// The window manager's notice of a window shown or hidden: to the window, then to the shell.
void VisibilityChanged(HWND window, bool visible);
// A destroyed window leaves the shell and the queue.
void ForgetWindow(HWND window);
// A platform function's failure: sets the thread's last error without a line in the call log.
void FailWith(DWORD error);
// The system deletes a window's earlier region when it is given another.
void DeleteSystemObject(HGDIOBJ object);

} // namespace winsim
