// What each driven window's taskbar button shows, and the watcher that sees the shell make it.
//
// Each call is kept for the window and sent when the button is there, and everything is shown
// again whenever the shell makes the button anew: late (a window shown after the script set it
// up), after a hide and show, after an Explorer restart.
#pragma once

#include "Taskbar.h"

void ShowProgressValue(HWND window, ULONGLONG completed);
void ShowProgressState(HWND window, TBPFLAG state);
void ShowTooltip(HWND window, const WCHAR* tip);
// An 8-bit tip in the code page, converted once, into what is kept.
void ShowTooltip(HWND window, const char* tip);
// A null description is no description at all, as the shell takes it.
void ShowOverlay(HWND window, HICON icon, const WCHAR* description);

// The toolbar is installed on `window`: its `*count` records at `records`, the toolbar's own
// table, which is read again whenever the toolbar is sent. Added to the window's button the
// first time, updated after that, and kept for a button still to come.
void ShowToolbar(HWND window, THUMBBUTTON* records, const LONG* count);
// The table changed: the records go again to a button that shows the toolbar.
void ShowToolbarChange();

// Teardown step: every watcher taken out of its window, and comctl32 given back at
// TaskBarDestroy. The records stay for a later call.
void StopWatching(Teardown teardown);
