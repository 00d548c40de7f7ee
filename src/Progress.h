// The taskbar-list object and the host's application window, the status exports, and the
// thumbnail toolbar.
#pragma once

#include "TaskbarButton.h"
#include "Tools.h"

// The platform header declares the shell's coclass as TaskbarList, the name of the library's
// reference; the coclass is never used here, so it gives way.
#define TaskbarList TaskbarListCoclass
#include <shobjidl.h>
#undef TaskbarList

// True for a top-level window of this process whose class is exactly "TApplication".
bool IsHostApplicationWindow(HWND window);

// The first load step. Returns false when HrInit failed: the fatal report has been shown and the
// load must fail.
bool InitTaskbar();
// The unload step: gives back both references, each only if still held.
void ReleaseTaskbar();

// Puts back on a button the shell has made anew what the script asked it to show; `remade` when
// the window had its button already.
void ShowAgain(DrivenWindow& driven, bool remade);

// The thumbnail toolbar's window procedure, in place of the owning window's own.
LRESULT CALLBACK ToolbarWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Teardown step of the thumbnail toolbar: the owning window gets its earlier procedure back.
void ReleaseToolbar();

KELVIRA_EXPORT void WINAPI SetTaskBarProgressValue(HWND Wnd, LONG Value);
KELVIRA_EXPORT void WINAPI SetTaskBarProgressState(HWND Wnd, LONG State);
KELVIRA_EXPORT void WINAPI SetTaskBarToolTip(HWND Wnd, const char* Text);
KELVIRA_EXPORT void WINAPI SetTaskBarOverlayIcon(HWND Wnd, HICON Icon);
// The same with texts in UTF-16; the overlay's description reaches the shell.
KELVIRA_EXPORT void WINAPI SetTaskBarToolTipW(HWND Wnd, const WCHAR* Text);
KELVIRA_EXPORT void WINAPI SetTaskBarOverlayIconW(HWND Wnd, HICON Icon, const WCHAR* Description);
KELVIRA_EXPORT LONG WINAPI TaskBarAddButtonW(HICON Icon, const WCHAR* Tip, void* ClickProc,
                                             DWORD Background);
KELVIRA_EXPORT void WINAPI TaskBarButtonToolTipW(LONG Index, const WCHAR* Tip);

KELVIRA_EXPORT LONG WINAPI TaskBarAddButton(HICON Icon, const char* Tip, void* ClickProc,
                                            DWORD Background);
KELVIRA_EXPORT void WINAPI TaskBarButtonEnabled(LONG Index, DWORD Enabled);
KELVIRA_EXPORT void WINAPI TaskBarButtonToolTip(LONG Index, const char* Tip);
KELVIRA_EXPORT void WINAPI TaskBarButtonIcon(LONG Index, HICON Icon);
KELVIRA_EXPORT void WINAPI TaskBarUpdateButtons(HWND Wnd);
