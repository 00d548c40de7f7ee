// The library's entry point and the teardown export.
#pragma once

#include "Tools.h"

KELVIRA_EXPORT void WINAPI TaskBarDestroy();
KELVIRA_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
