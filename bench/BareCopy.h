// The copy-preview tick's platform calls made directly, without the library: the floor of both
// benchmarks of a tick, under winsim and under Wine.
#pragma once

#include <windows.h>

inline void BareCopy(HWND source, HWND preview) {
    RECT client;
    GetClientRect(source, &client);
    const HDC previewDC = GetDC(preview);
    const HDC sourceDC = GetDC(source);
    BitBlt(previewDC, 0, 0, client.right, client.bottom, sourceDC, 0, 0, SRCCOPY);
    ReleaseDC(source, sourceDC);
    ReleaseDC(preview, previewDC);
}
