// The parts of a shell stand-in that need real Windows, shared by the Wine harness's recorder
// and the end-to-end recorder: which windows qualify for a button, and the message filters that
// a module sets, seen through its imports and told to the model.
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

// Puts recording wrappers of ChangeWindowMessageFilterEx and ChangeWindowMessageFilter in the
// way of `module`: its import of kernel32's GetProcAddress hands them out in place of the real
// ones (every other name and every ordinal passes on), and its direct imports of them, if any,
// are redirected. The wrappers call the real functions and tell `model` what Windows would keep.
// False when the module imports no GetProcAddress.
bool WatchMessageFilters(HMODULE module, Model& model);

} // namespace shell
