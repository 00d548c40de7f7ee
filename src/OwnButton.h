// Own-button mode: the wizard gets a taskbar button of its own.
#pragma once

#include "Tools.h"

void CALLBACK HideTick(HWND hWnd, UINT Msg, UINT_PTR idEvent, DWORD Time);
// Teardown step: stops the hiding timer.
void StopHideTimer(Teardown teardown);

KELVIRA_EXPORT void WINAPI TaskBarV11(HWND OwnButtonWnd);
