// Thumbnail preview mode: a live composition thumbnail of the wizard in a preview window.
#pragma once

#include "Tools.h"

#include <dwmapi.h>

// The one-shot glass tick.
void CALLBACK ThumbPreviewTick(HWND hWnd, UINT Msg, UINT_PTR idEvent, DWORD Time);
// Teardown step: stops a glass tick still pending and, at TaskBarDestroy, gives
// back the reference to "dwmapi.dll". The thumbnail stays registered and the preview where it is.
void StopThumbPreview(Teardown teardown);

KELVIRA_EXPORT void WINAPI TaskBarV12(HWND PreviewWnd, HWND SourceWnd, DWORD Glass);
