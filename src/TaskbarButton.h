// What each driven window's taskbar button shows, and the watcher that sees the shell make it.
//
// Each call is kept for the window and sent when the button is there, and everything is shown
// again whenever the shell makes the button anew: late (a window shown after the script set it
// up), after a hide and show, after an Explorer restart; when a new taskbar says
// "TaskbarCreated"; and when a busy shell answers again.
#pragma once

#include "Taskbar.h"

// A window argument 0 names the window that owns the button, now and later: what is asked of
// it goes to a new owner as well, also one that the host shows later (the 6.4 wizard).
void ShowProgressValue(HWND wnd, ULONGLONG completed);
void ShowProgressState(HWND wnd, TBPFLAG state);
// A state that shows a bar, after the value it shows: both sent, the value first.
void ShowProgressBar(HWND wnd, ULONGLONG completed, TBPFLAG state);
void ShowTooltip(HWND wnd, const WCHAR* tip);
// An 8-bit tip in the code page, converted once, into what is kept.
void ShowTooltip(HWND wnd, const char* tip);
// A null description is no description at all, as the shell takes it.
void ShowOverlay(HWND wnd, HICON icon, const WCHAR* description);
// Window 0 names another window now (TaskBarV11): what was asked of it goes there.
void FollowButtonOwner();
// The icon is about to be destroyed: no window keeps it as its overlay any more. Reported for each
// button that shows it now.
void ForgetOverlayIcon(HICON icon);

// The thumbnail toolbar has seven buttons on every button it is on, as the shell takes a
// toolbar once, with its buttons: those not added are hidden in the table, and show when a later
// update says so.
constexpr UINT ToolbarButtons = 7;
// The toolbar is installed on `window`: the records at `records`, the toolbar's own table, which
// is read again whenever the toolbar is sent and never written here. Added to the window's
// button the first time, updated after that, and kept for a button still to come. A window the
// toolbar leaves keeps its buttons hidden.
void ShowToolbar(HWND window, THUMBBUTTON* records);
// The table changed: the records go again to a button that shows the toolbar.
void ShowToolbarChange();
// What came of the change, for a log procedure that listens.
void ReportToolbarChange();
// The window the toolbar is installed on; 0 before, and once that window is destroyed.
HWND ToolbarWindow();
// Its button shows the toolbar, as far as Kelvira knows; for a window it does not follow, maybe.
bool ToolbarShown();
// A window is destroyed: nothing kept or learnt of it ever goes to a window that gets its handle
// later.
void ForgetWindow(HWND window);

// Teardown step: every watcher and the hook taken out, the retry stopped, and everything kept for
// a window forgotten, as no watcher will tell of its end any more.
void StopWatching(Teardown teardown);
