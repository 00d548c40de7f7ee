// The library's entry point, the load-time lookup of the hidden application window, and the
// teardown export.
#pragma once

#include "Tools.h"

extern HWND HiddenAppWnd;

void LookupHiddenAppWnd();

KELVIRA_EXPORT void WINAPI TaskBarDestroy();
KELVIRA_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
