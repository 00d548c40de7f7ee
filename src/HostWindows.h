// Which of the host's windows is which.
//
// Its application window, found at load, and the window that owns the installer's or
// uninstaller's taskbar button, which a window argument 0 names.
#pragma once

#include "Tools.h"

// The application window as the second load step found it; read by the own-button mode.
extern HWND HiddenAppWnd;

// The first load step's lookup of the application window, for window 0.
void FindHostAppWnd();
// The second load step: the same kind of window again, for the own-button mode.
void LookupHiddenAppWnd();

// The window a status or toolbar call is for: `wnd`, or for 0 the window that owns the button.
HWND TargetWindow(HWND wnd);
// TaskBarV11 gave `window` a taskbar button of its own: window 0 names it from now on.
void GiveButtonTo(HWND window);
// The last lookup of window 0 found the window that owns the button for good: the application
// window, or where that cannot own it the form that does, or the window TaskBarV11 named. Only
// TaskBarV11 changes it then.
bool ButtonOwnerSettled();
// A window of the host's is destroyed: its handle names none of them any more.
void ForgetHostWindow(HWND window);
