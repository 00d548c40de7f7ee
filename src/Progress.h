// The status exports and the hold on progress values.
//
// Progress value and state, the thumbnail's tooltip and the overlay icon; values are held while
// the state shows no bar.
#pragma once

#include "Tools.h"

KELVIRA_EXPORT void WINAPI SetTaskBarProgressValue(HWND Wnd, LONG Value);
KELVIRA_EXPORT void WINAPI SetTaskBarProgressState(HWND Wnd, LONG State);
KELVIRA_EXPORT void WINAPI SetTaskBarToolTip(HWND Wnd, const char* Text);
KELVIRA_EXPORT void WINAPI SetTaskBarOverlayIcon(HWND Wnd, HICON Icon);
// The same with texts in UTF-16; the overlay's description reaches the shell.
KELVIRA_EXPORT void WINAPI SetTaskBarToolTipW(HWND Wnd, const WCHAR* Text);
KELVIRA_EXPORT void WINAPI SetTaskBarOverlayIconW(HWND Wnd, HICON Icon, const WCHAR* Description);
