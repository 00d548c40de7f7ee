// Calls a function the way a stdcall caller does and measures what the callee did to ESP.
#pragma once

#include <windows.h>

// Pushes `count` arguments last to first, calls `function`, stores EAX in *result and returns
// the bytes of arguments the callee removed from the stack (stdcall: 4 * count).
extern "C" int CallStdcall(const void* function, const DWORD* arguments, DWORD count,
                           DWORD* result);
