// Thumbnail preview mode: a live composition thumbnail of the wizard in a preview window.
#include "ThumbPreview.h"

#include "CallLog.h"

#include <cstddef>

static HWND ThumbPreviewWnd = nullptr;
static HWND ThumbSourceWnd = nullptr;
static HMODULE ThumbDwmLib = nullptr;
static decltype(&DwmRegisterThumbnail) ThumbRegister = nullptr;
static decltype(&DwmUpdateThumbnailProperties) ThumbUpdateProperties = nullptr;
static decltype(&DwmExtendFrameIntoClientArea) ThumbExtendFrame = nullptr;
static RECT ThumbSourceRect = {};
static RECT ThumbDestRect = {};
static MARGINS ThumbMargins = {};
static bool ThumbGlass = false;

// The composition service reads the properties in the platform's packed 32-bit layout: one byte
// of opacity between the rectangles and the two BOOLs.
static_assert(sizeof(void*) != 4 ||
              (sizeof(DWM_THUMBNAIL_PROPERTIES) == 45 &&
               offsetof(DWM_THUMBNAIL_PROPERTIES, opacity) == 36 &&
               offsetof(DWM_THUMBNAIL_PROPERTIES, fVisible) == 37 &&
               offsetof(DWM_THUMBNAIL_PROPERTIES, fSourceClientAreaOnly) == 41));

// A glass tick is set on ThumbSourceWnd, under GlassTimerId, and has not run yet. The identifier
// is read only then.
static bool GlassTickPending = false;
static UINT_PTR GlassTimerId = 0;

namespace {

// Nearly black but not black: on glass, black pixels show the glass through.
constexpr COLORREF GlassFillColour = 1;

// The fill lies where the thumbnail does, in the preview's client area.
void FillThumbnailPlace() {
    const WindowContext preview(ThumbPreviewWnd, WindowContext::ClientArea);
    const HBRUSH brush = CreateSolidBrush(GlassFillColour);
    FillRect(preview.Get(), &ThumbDestRect, brush);
    DeleteObject(brush);
}

void StopGlassTick() {
    if (GlassTickPending) {
        KillTimer(ThumbSourceWnd, GlassTimerId);
        GlassTickPending = false;
    }
}

DWM_THUMBNAIL_PROPERTIES ThumbnailProperties() {
    DWM_THUMBNAIL_PROPERTIES properties = {};
    properties.dwFlags = DWM_TNP_RECTDESTINATION | DWM_TNP_VISIBLE | DWM_TNP_SOURCECLIENTAREAONLY;
    properties.rcDestination = ThumbDestRect;
    // Ignored: its flag is not set.
    properties.opacity = 255;
    properties.fVisible = -1;
    properties.fSourceClientAreaOnly = -1;
    return properties;
}

} // namespace

KELVIRA_EXPORT void WINAPI TaskBarV12(HWND PreviewWnd, HWND SourceWnd, DWORD Glass) {
    // The glass tick stops the timer on the recorded source window, so one pending on an
    // earlier window would tick on every 30 ms, after the teardown too. A thread timer is never
    // replaced, only joined by another.
    if (SourceWnd != ThumbSourceWnd || ThumbSourceWnd == nullptr) {
        StopGlassTick();
    }
    ThumbPreviewWnd = PreviewWnd;
    ThumbSourceWnd = SourceWnd;
    // The load is a gate of its own, ahead of the version's: systems before Vista have no
    // "dwmapi.dll".
    HoldDwmapi(ThumbDwmLib);
    if (ThumbDwmLib == nullptr || !IsVistaOrLater()) {
        Report(Outcome::Gated);
        return;
    }
    ThumbRegister =
        FindFunction<decltype(&DwmRegisterThumbnail)>(ThumbDwmLib, "DwmRegisterThumbnail");
    ThumbUpdateProperties = FindFunction<decltype(&DwmUpdateThumbnailProperties)>(
        ThumbDwmLib, "DwmUpdateThumbnailProperties");
    ThumbExtendFrame = FindFunction<decltype(&DwmExtendFrameIntoClientArea)>(
        ThumbDwmLib, "DwmExtendFrameIntoClientArea");

    GetWindowRect(ThumbSourceWnd, &ThumbSourceRect);
    const LONG width = Width(ThumbSourceRect);
    const LONG height = Height(ThumbSourceRect);
    // Past the primary screen's bottom-left corner but for 6 by 3 pixels of it; activated.
    SetWindowPos(ThumbPreviewWnd, HWND_TOP, Difference32(-4, width),
                 GetSystemMetrics(SM_CYSCREEN) - 3, Sum32(width, 10), Sum32(height, 10), 0);
    ShowWindow(ThumbPreviewWnd, SW_SHOW);
    // The library never unregisters it: the preview keeps showing it after the teardown.
    HTHUMBNAIL thumbnail = nullptr;
    if (ThumbRegister != nullptr) {
        ThumbRegister(ThumbPreviewWnd, ThumbSourceWnd, &thumbnail);
    }
    ThumbDestRect = {0, 0, Difference32(width, 5), Difference32(height, 5)};
    if (LowByteSet(Glass)) {
        ThumbGlass = true;
        ThumbMargins.cyBottomHeight = -1;
    }
    const DWM_THUMBNAIL_PROPERTIES properties = ThumbnailProperties();
    if (ThumbUpdateProperties != nullptr) {
        ThumbUpdateProperties(thumbnail, &properties);
    }
    // Once asked for, glass comes with every later set-up too, but for its tick after the teardown.
    if (ThumbGlass && !TornDown) {
        GlassTimerId = PreviewTimerName(
            ThumbSourceWnd, SetTimer(ThumbSourceWnd, PreviewTimerId, 30, ThumbPreviewTick));
        GlassTickPending = true;
    }
}

void CALLBACK ThumbPreviewTick(HWND, UINT, UINT_PTR, DWORD) {
    FillThumbnailPlace();
    if (ThumbExtendFrame != nullptr) {
        ThumbExtendFrame(ThumbPreviewWnd, &ThumbMargins);
    }
    // A one-shot made of a periodic timer.
    KillTimer(ThumbSourceWnd, GlassTimerId);
    GlassTickPending = false;
}

void StopThumbPreview(Teardown teardown) {
    StopGlassTick();
    if (teardown == Teardown::ByScript) {
        ReleaseDwmapi(ThumbDwmLib);
    }
}
