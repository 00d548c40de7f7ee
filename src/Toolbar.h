// The thumbnail toolbar: its button table, its installation and the routing of its clicks.
//
// Up to seven buttons; the shell's clicks go to the script's procedures.
#pragma once

#include "Tools.h"

// The thumbnail toolbar's window procedure, in place of the owning window's own.
LRESULT CALLBACK ToolbarWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Teardown step of the thumbnail toolbar: the owning window gets its earlier procedure back.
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
