// The copy preview's rows: a tick (TaskBarV10) at three sizes against a bare tick of our own.
// The bare one takes the client rectangle and both contexts, BitBlts and gives both back. Both
// ticks are timer procedures called the way DispatchMessageW calls them, through the handle that
// the message carries.
#include "BareCopy.h"
#include "Bench.h"
#include "PreviewWindows.h"

#include <uxtheme.h>

#include <cstdio>

namespace {

constexpr UINT_PTR BareTimerId = 7;

HWND BareSource = nullptr;
HWND BarePreview = nullptr;

void CALLBACK BareTick(HWND, UINT, UINT_PTR, DWORD) {
    BareCopy(BareSource, BarePreview);
}

// Takes the first WM_TIMER message of each timer on `source` without dispatching it.
bool CatchTicks(HWND source, MSG& library, MSG& bare) {
    library.hwnd = nullptr;
    bare.hwnd = nullptr;
    const DWORD start = GetTickCount();
    MSG message;
    while ((library.hwnd == nullptr || bare.hwnd == nullptr) && GetTickCount() - start < 2000) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        } else if (message.message == WM_TIMER && message.hwnd == source) {
            (message.wParam == BareTimerId ? bare : library) = message;
        } else {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return library.hwnd != nullptr && bare.hwnd != nullptr;
}

void Tick(const MSG& tick) {
    CallWindowProcW(reinterpret_cast<WNDPROC>(tick.lParam), tick.hwnd, WM_TIMER, tick.wParam,
                    static_cast<LPARAM>(GetTickCount()));
}

} // namespace

void CopyRows(HMODULE library) {
    const auto copy = ExportsOf(library).TaskBarV10;
    PrintHeading("copy preview tick, client area");
    const SIZE sizes[] = {{500, 360}, {800, 600}, {1920, 1080}};
    for (const SIZE size : sizes) {
        RECT outer = {0, 0, size.cx, size.cy};
        AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
        OffsetRect(&outer, -outer.left, -outer.top);
        const FramedWindow source(L"BenchSource", SourceProc, outer);
        const FramedWindow preview(L"BenchPreview", PreviewProc, {0, 0, 200, 200});
        BareSource = source.Handle();
        BarePreview = preview.Handle();
        const MARGINS margins = {};
        copy(BarePreview, BareSource, 0, 0, 0, 0, &margins);
        // Onto the screen, beside the source: Wine keeps no pixels for a window wholly off it,
        // and a copy there would move none.
        SetWindowPos(BarePreview, nullptr, outer.right, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetTimer(BareSource, BareTimerId, 1, BareTick);
        MSG libraryTick;
        MSG bareTick;
        const bool caught = CatchTicks(BareSource, libraryTick, bareTick);
        KillTimer(BareSource, BareTimerId);
        char name[64];
        std::snprintf(name, sizeof name, "%ld x %ld", size.cx, size.cy);
        if (!caught) {
            std::printf("%-44s no tick came\n", name);
            continue;
        }
        // About 2 ms of copying per sample and side.
        const int batch = static_cast<int>(2000000 / (size.cx * size.cy)) + 1;
        PrintRow(name, Compare(
                           batch, [&] { Tick(libraryTick); }, [&] { Tick(bareTick); }));
    }
}
