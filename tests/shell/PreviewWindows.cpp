// Real windows for the preview modes, shared by the Wine tests and the benchmark.
#include "PreviewWindows.h"

namespace {

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace

LRESULT CALLBACK SourceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillSolid(dc, client, SourceRest);
        FillSolid(dc, {0, 0, 10, 10}, SourceCorner);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

FramedWindow::FramedWindow(const wchar_t* className, WNDPROC proc, const RECT& rect, DWORD style) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    // A second registration of the same class fails harmlessly.
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, className, L"Kelvira preview", style | WS_VISIBLE, rect.left,
                              rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(window_);
}

int PumpMessages(DWORD milliseconds, bool dispatchLibrary, MSG* first) {
    int libraryTimers = 0;
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < milliseconds) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        const bool fromLibrary = message.message == WM_TIMER && message.lParam != 0;
        if (fromLibrary && first != nullptr) {
            *first = message;
            return 1;
        }
        libraryTimers += fromLibrary ? 1 : 0;
        if (!fromLibrary || dispatchLibrary) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return libraryTimers;
}
