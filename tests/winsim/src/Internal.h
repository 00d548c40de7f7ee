// winsim's parts, each with the reset that Reset() runs.
#pragma once

#include <winsim/winsim.h>

namespace winsim {

// Whether the log keeps the whole text of a call of this name (KeepCallTexts).
bool KeepsCallText(std::string_view name);
// Appends the call to the log: its text in the form Call() builds, or its name alone where the
// log keeps other calls' texts only, without making the text.
template <typename... Args> void Log(std::string_view name, const Args&... args) {
    Record(KeepsCallText(name) ? Call(name, args...) : std::string(name));
}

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
void ResetHooks();
// A posted message's delivery, as DispatchMessage makes it: to the window's procedure, past the
// hooks of sent messages.
LRESULT DeliverToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The thread's WH_CALLWNDPROCRET hooks, after a window procedure answered a sent message.
void CallReturnHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT result);
// The window manager's notice of a window shown or hidden: to the window, then to the shell.
void VisibilityChanged(HWND window, bool visible);
// The windows of this process that are not children, as a broadcast reaches them.
std::vector<HWND> TopLevelWindows();
// A destroyed window leaves the shell and the queue, its timers and its place.
void ForgetWindow(HWND window);
void ForgetTimers(HWND window);
void ForgetPlacement(HWND window);
// A window's size along one axis from its edges: their 32-bit difference, which gives back the
// size it was given also where an edge wrapped past 2^31; never less than nothing.
LONG SizeBetween(LONG from, LONG to);
// Whether FailCalls named the function.
bool Failing(std::string_view function);
// A platform function's failure: sets the thread's last error without a line in the call log.
void FailWith(DWORD error);
// The system deletes a window's earlier region when it is given another.
void DeleteSystemObject(HGDIOBJ object);

} // namespace winsim
