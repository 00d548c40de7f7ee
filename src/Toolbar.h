// The thumbnail toolbar: its button table, its installation and the routing of its clicks.
//
// Up to seven buttons; the shell's clicks go to the script's procedures.
#pragma once

#include "Tools.h"

// The thumbnail toolbar's window procedure, a subclass of the owning window's.
LRESULT CALLBACK ToolbarWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam,
                                UINT_PTR idSubclass, DWORD_PTR refData);
// Teardown step of the thumbnail toolbar: the routing of its clicks comes out of the window.
void ReleaseToolbar();

KELVIRA_EXPORT LONG WINAPI TaskBarAddButton(HICON Icon, const char* Tip, void* ClickProc,
                                            DWORD Background);
KELVIRA_EXPORT void WINAPI TaskBarButtonEnabled(LONG Index, DWORD Enabled);
KELVIRA_EXPORT void WINAPI TaskBarButtonToolTip(LONG Index, const char* Tip);
KELVIRA_EXPORT void WINAPI TaskBarButtonIcon(LONG Index, HICON Icon);
KELVIRA_EXPORT void WINAPI TaskBarUpdateButtons(HWND Wnd);
// The same with tips in UTF-16.
KELVIRA_EXPORT LONG WINAPI TaskBarAddButtonW(HICON Icon, const WCHAR* Tip, void* ClickProc,
                                             DWORD Background);
KELVIRA_EXPORT void WINAPI TaskBarButtonToolTipW(LONG Index, const WCHAR* Tip);
// A button's icon and tip changed together, in one update: the button never shows one without
// the other.
KELVIRA_EXPORT void WINAPI TaskBarButtonIconAndTip(LONG Index, HICON Icon, const char* Tip);
KELVIRA_EXPORT void WINAPI TaskBarButtonIconAndTipW(LONG Index, HICON Icon, const WCHAR* Tip);
// The script is about to destroy `Icon`: nothing of Kelvira's keeps it, so it is never sent again,
// not as an overlay and not as a toolbar button's icon. The library never destroys a handle it is
// given; what a button shows now stays until it changes, as the shell keeps its own copy.
KELVIRA_EXPORT void WINAPI TaskBarForgetIcon(HICON Icon);
