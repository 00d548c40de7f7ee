// Benchmark, not a test: the time of one copy-preview tick of the real DLL for an 800 by 600
// source, against a bare BitBlt of the same size between the same contexts, in one run.
//
// The tick is the timer procedure that TaskBarV10 sets: its first WM_TIMER message is caught
// and then called directly, as DispatchMessageW would. Usage: CopyTickTime.exe <Kelvira.dll>
#include "PreviewWindows.h"

#include <uxtheme.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Rounds = 5;
constexpr int Iterations = 400;

using CopyExport = void(WINAPI*)(HWND, HWND, DWORD, DWORD, LONG, LONG, const MARGINS*);

double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 /
           static_cast<double>(frequency.QuadPart);
}

// The median over the rounds of the mean time of one call of `action`.
template <typename Action> double MedianMicroseconds(Action action) {
    double rounds[Rounds];
    for (double& round : rounds) {
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < Iterations; ++i) {
            action();
        }
        QueryPerformanceCounter(&end);
        round = Microseconds(start, end) / Iterations;
    }
    std::sort(rounds, rounds + Rounds);
    return rounds[Rounds / 2];
}

void Measure(const char* where, HWND source, HWND preview, const MSG& tick) {
    const HDC previewDC = GetDC(preview);
    const HDC sourceDC = GetDC(source);
    const double tickTime = MedianMicroseconds([&] {
        CallWindowProcW(reinterpret_cast<WNDPROC>(tick.lParam), tick.hwnd, WM_TIMER, tick.wParam,
                        static_cast<LPARAM>(GetTickCount()));
    });
    const double bare =
        MedianMicroseconds([&] { BitBlt(previewDC, 0, 0, 800, 600, sourceDC, 0, 0, SRCCOPY); });
    ReleaseDC(source, sourceDC);
    ReleaseDC(preview, previewDC);
    std::printf("%-34s tick %8.1f us   bare BitBlt %8.1f us   ratio %.2f\n", where, tickTime, bare,
                tickTime / bare);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: CopyTickTime.exe <Kelvira.dll>\n");
        return 2;
    }
    const HMODULE library = LoadLibraryA(argv[1]);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    const auto copy = reinterpret_cast<CopyExport>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "TaskBarV10")));
    const auto destroy = reinterpret_cast<void(WINAPI*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "TaskBarDestroy")));

    // An outer size whose client area is 800 by 600.
    RECT outer = {0, 0, 800, 600};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    const FramedWindow sourceWindow(L"BenchSource", SourceProc, outer);
    const FramedWindow previewWindow(L"BenchPreview", PreviewProc, {0, 0, 200, 200});
    const HWND source = sourceWindow.Handle();
    const HWND preview = previewWindow.Handle();
    RECT client;
    GetClientRect(source, &client);
    std::printf("source client area %ld x %ld, %d rounds of %d calls, median round\n", client.right,
                client.bottom, Rounds, Iterations);

    const MARGINS margins = {};
    copy(preview, source, 0, 0, 0, 0, &margins);
    MSG tick;
    if (PumpMessages(2000, true, &tick) == 0) {
        std::fprintf(stderr, "no tick came\n");
        return 1;
    }
    // Wine keeps no pixels for a window wholly off the screen, so there the copy moves nothing.
    Measure("preview where placed (x -1000)", source, preview, tick);
    SetWindowPos(preview, nullptr, 400, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Measure("preview moved onto the screen", source, preview, tick);

    destroy();
    FreeLibrary(library);
    return 0;
}
