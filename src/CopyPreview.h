// Copy preview mode: the wizard's pixels copied into a preview window.
#pragma once

#include "Tools.h"

#include <dwmapi.h>

void CALLBACK CopyPreviewTick(HWND hWnd, UINT Msg, UINT_PTR idEvent, DWORD Time);
// Teardown step: stops the copy and, at TaskBarDestroy, gives back the reference
// to "dwmapi.dll".
void StopCopyPreview(Teardown teardown);

KELVIRA_EXPORT void WINAPI TaskBarV10(HWND PreviewWnd, HWND SourceWnd, DWORD UseWindowDC,
                                      DWORD Glass, LONG HeightReduction, LONG WidthReduction,
                                      const MARGINS* Margins);
