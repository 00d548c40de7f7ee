// Copy preview mode: the wizard's pixels copied into a preview window on a timer.
#include "CopyPreview.h"

#include "CallLog.h"

static HWND CopyPreviewWnd = nullptr;
static HWND CopySourceWnd = nullptr;
static bool CopyUseWindowDC = false;
static bool CopyGlass = false;
static MARGINS CopyMargins = {};
static HMODULE CopyDwmLib = nullptr;
static decltype(&DwmExtendFrameIntoClientArea) CopyExtendFrame = nullptr;

// The copy timer was set on CopySourceWnd and not stopped since, under CopyTimerId. Its 0 stands
// for PreviewTimerId, a window's timer's identifier, as before any set-up and after a stop.
static bool CopyTimerSet = false;
static UINT_PTR CopyTimerId = 0;

namespace {

constexpr int PreviewLeft = -1000;

// A thread timer's identifier is not named again once stopped: the window manager may give it to
// another timer of the thread.
void StopCopyTimer() {
    KillTimer(CopySourceWnd, CopyTimerId != 0 ? CopyTimerId : PreviewTimerId);
    CopyTimerId = 0;
    CopyTimerSet = false;
}

// The source's client area at the preview context's origin: the preview's outer corner, over
// its frame, with the whole-window context.
void CopyClientArea() {
    RECT client = {};
    GetClientRect(CopySourceWnd, &client);
    const WindowContext preview(CopyPreviewWnd, CopyUseWindowDC ? WindowContext::WholeWindow
                                                                : WindowContext::ClientArea);
    const WindowContext source(CopySourceWnd, WindowContext::ClientArea);
    BitBlt(preview.Get(), 0, 0, Width(client), Height(client), source.Get(), 0, 0, SRCCOPY);
}

} // namespace

KELVIRA_EXPORT void WINAPI TaskBarV10(HWND PreviewWnd, HWND SourceWnd, DWORD UseWindowDC,
                                      DWORD Glass, LONG HeightReduction, LONG WidthReduction,
                                      const MARGINS* Margins) {
    // The teardown names the recorded source window only: a timer left on an earlier one would
    // go on ticking after it, into an unloaded library. A thread timer is never replaced, only
    // joined by another.
    if (CopyTimerSet && (SourceWnd != CopySourceWnd || CopySourceWnd == nullptr)) {
        StopCopyTimer();
    }
    CopyPreviewWnd = PreviewWnd;
    CopySourceWnd = SourceWnd;
    if (!PreviewCallGoesOn()) {
        return;
    }
    HoldDwmapi(CopyDwmLib);
    CopyExtendFrame = FindFunction<decltype(&DwmExtendFrameIntoClientArea)>(
        CopyDwmLib, "DwmExtendFrameIntoClientArea");
    CopyMargins = *Margins;
    CopyUseWindowDC = LowByteSet(UseWindowDC);
    CopyGlass = LowByteSet(Glass);

    RECT source = {};
    GetWindowRect(CopySourceWnd, &source);
    if (CopyUseWindowDC) {
        // The reductions are the script's numbers, any 32-bit value.
        const LONG width = Difference32(Width(source), WidthReduction);
        const LONG height = Difference32(Height(source), HeightReduction);
        SetWindowPos(CopyPreviewWnd, HWND_TOP, PreviewLeft, 0, width, height, SWP_NOACTIVATE);
        // In window coordinates, so exactly the new outer rectangle. Once SetWindowRgn succeeded
        // the window owns the region and deletes it when it gets another; should it fail (a
        // preview handle that names no window), the region is still the library's to delete.
        // NOLINTNEXTLINE(readability-suspicious-call-argument): from the origin, the size.
        const HRGN region = CreateRectRgn(0, 0, width, height);
        if (SetWindowRgn(CopyPreviewWnd, region, TRUE) == 0 && region != nullptr) {
            DeleteObject(region);
        }
    } else {
        // A region that an earlier call set stays.
        SetWindowPos(CopyPreviewWnd, HWND_TOP, PreviewLeft, 0, Sum32(Width(source), 10),
                     Sum32(Height(source), 10), SWP_NOACTIVATE);
    }
    ShowWindow(CopyPreviewWnd, SW_SHOW);
    if (TornDown) {
        return;
    }
    // The window manager raises the 1 ms to its 10 ms minimum: as often as it allows.
    CopyTimerId = PreviewTimerName(CopySourceWnd,
                                   SetTimer(CopySourceWnd, PreviewTimerId, 1, CopyPreviewTick));
    CopyTimerSet = true;
}

void CALLBACK CopyPreviewTick(HWND, UINT, UINT_PTR, DWORD) {
    CopyClientArea();
    if (CopyGlass && CopyExtendFrame != nullptr) {
        CopyExtendFrame(CopyPreviewWnd, &CopyMargins);
    }
}

void StopCopyPreview(Teardown teardown) {
    if (teardown == Teardown::AtUnload) {
        if (CopyTimerSet) {
            StopCopyTimer();
        }
        return;
    }
    if (IsVistaOrLater()) {
        StopCopyTimer();
    }
    ReleaseDwmapi(CopyDwmLib);
}
