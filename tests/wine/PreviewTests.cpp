// The preview modes with real windows and a real message loop.
// Pixels copied between windows, the own button's style and hiding, the thumbnail preview's
// place, and the unload after the teardown with no timer of the library left.
#include "Harness.h"
#include "PreviewWindows.h"

#include <dwmapi.h>

namespace {

constexpr UINT_PTR PreviewTimerId = 100500;
constexpr RECT SourceRect = {40, 40, 440, 340};

COLORREF PixelOf(HWND window, bool wholeWindow, int x, int y) {
    const HDC dc = wholeWindow ? GetWindowDC(window) : GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

class PreviewWineTest : public WineTest {
  protected:
    // Whatever a failed test left running goes before the DLL does.
    void TearDown() override {
        if (Library().Module() != nullptr) {
            Destroy();
        }
        WineTest::TearDown();
    }

    void Copy(HWND preview, HWND source, DWORD useWindowDC) {
        const MARGINS margins = {};
        ASSERT_NE(Dll().TaskBarV10, nullptr) << "export TaskBarV10";
        Dll().TaskBarV10(preview, source, useWindowDC, 0, 0, 0, &margins);
    }
    void OwnButton(HWND window) {
        ASSERT_NE(Dll().TaskBarV11, nullptr) << "export TaskBarV11";
        Dll().TaskBarV11(window);
    }
    void Thumb(HWND preview, HWND source, DWORD glass) {
        ASSERT_NE(Dll().TaskBarV12, nullptr) << "export TaskBarV12";
        Dll().TaskBarV12(preview, source, glass);
    }
    void Destroy() {
        ASSERT_NE(Dll().TaskBarDestroy, nullptr) << "export TaskBarDestroy";
        Dll().TaskBarDestroy();
    }
};

struct OriginCase {
    const char* name;
    DWORD useWindowDC;
};

void PrintTo(const OriginCase& origin, std::ostream* out) {
    *out << origin.name;
}

class CopyPixelsTest : public PreviewWineTest, public testing::WithParamInterface<OriginCase> {};

// The preview is placed off the screen, where Wine keeps no pixels of a window; moved back on
// it after the set-up, it shows what the ticks copy from then on.
TEST_P(CopyPixelsTest, TicksCopyTheSourcesClientAreaToTheContextsOrigin) {
    const bool whole = GetParam().useWindowDC != 0;
    FramedWindow source(L"KelviraSource", SourceProc, SourceRect);
    FramedWindow preview(L"KelviraPreview", PreviewProc, {500, 40, 700, 200});
    Copy(preview.Handle(), source.Handle(), GetParam().useWindowDC);

    RECT placed;
    GetWindowRect(preview.Handle(), &placed);
    EXPECT_EQ(placed.left, -1000);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right - placed.left, whole ? 400 : 410);
    EXPECT_EQ(placed.bottom - placed.top, whole ? 300 : 310);
    EXPECT_TRUE(IsWindowVisible(preview.Handle()));

    SetWindowPos(preview.Handle(), nullptr, 460, 40, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(source.Handle(), &client);
    ASSERT_GT(client.right, 10);
    ASSERT_NE(PixelOf(preview.Handle(), whole, 0, 0), SourceCorner) << "copied before any tick";

    PumpMessages(200);
    EXPECT_EQ(PixelOf(preview.Handle(), whole, 0, 0), SourceCorner);
    EXPECT_EQ(PixelOf(preview.Handle(), whole, 9, 9), SourceCorner);
    EXPECT_EQ(PixelOf(preview.Handle(), whole, 10, 0), SourceRest);
    EXPECT_EQ(PixelOf(preview.Handle(), whole, client.right - 1, client.bottom - 1), SourceRest);

    Destroy();
    EXPECT_FALSE(KillTimer(source.Handle(), PreviewTimerId)) << "the teardown left the copy timer";
}

INSTANTIATE_TEST_SUITE_P(Contexts, CopyPixelsTest,
                         testing::Values(OriginCase{"ClientArea", 0}, OriginCase{"WholeWindow", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewWineTest, OwnButtonSetsTheStyleAndKeepsTheApplicationWindowHidden) {
    FramedWindow wizard(L"TWizardForm", DefWindowProcW, SourceRect);
    const HWND host = Window(cases::Wnd::Host);
    OwnButton(wizard.Handle());
    EXPECT_NE(GetWindowLongW(wizard.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);

    ShowWindow(host, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(IsWindowVisible(host));
    PumpMessages(100);
    EXPECT_FALSE(IsWindowVisible(host));

    Destroy();
    ShowWindow(host, SW_SHOWNOACTIVATE);
    PumpMessages(100);
    EXPECT_TRUE(IsWindowVisible(host)) << "hidden after the teardown";
    ShowWindow(host, SW_HIDE);
}

TEST_F(PreviewWineTest, ThumbnailPreviewSitsPastTheScreensBottomLeftCorner) {
    FramedWindow source(L"KelviraSource", SourceProc, SourceRect);
    FramedWindow preview(L"KelviraPreview", PreviewProc, {500, 40, 700, 200});
    Thumb(preview.Handle(), source.Handle(), 1);

    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT placed;
    GetWindowRect(preview.Handle(), &placed);
    EXPECT_EQ(placed.left, -404);
    EXPECT_EQ(placed.top, screenHeight - 3);
    EXPECT_EQ(placed.right, 6);
    EXPECT_EQ(placed.bottom, screenHeight - 3 + 310);
    EXPECT_TRUE(IsWindowVisible(preview.Handle()));

    // The glass tick: once, and it stops its own timer.
    EXPECT_EQ(PumpMessages(300), 1);
    EXPECT_FALSE(KillTimer(source.Handle(), PreviewTimerId));
}

// The host unloads the DLL right after TaskBarDestroy, or without it when a script declares the
// exports itself: a timer left pointing into the DLL would crash the installer on its next tick.
struct UnloadCase {
    const char* name;
    bool teardown;
};

void PrintTo(const UnloadCase& unload, std::ostream* out) {
    *out << unload.name;
}

class PreviewUnloadTest : public PreviewWineTest, public testing::WithParamInterface<UnloadCase> {};

TEST_P(PreviewUnloadTest, NoTimerOfTheLibraryFiresAfterTheUnload) {
    FramedWindow copyFirst(L"KelviraSource", SourceProc, SourceRect);
    FramedWindow copySecond(L"KelviraSource", SourceProc, {60, 60, 360, 260});
    FramedWindow thumbFirst(L"KelviraSource", SourceProc, {80, 80, 380, 280});
    FramedWindow thumbSecond(L"KelviraSource", SourceProc, {100, 100, 400, 300});
    FramedWindow copyPreview(L"KelviraPreview", PreviewProc, {500, 40, 700, 200});
    FramedWindow thumbPreview(L"KelviraPreview", PreviewProc, {500, 240, 700, 400});
    Copy(copyPreview.Handle(), copyFirst.Handle(), 0);
    Copy(copyPreview.Handle(), copySecond.Handle(), 1);
    OwnButton(copyFirst.Handle());
    OwnButton(copySecond.Handle());
    Thumb(thumbPreview.Handle(), thumbFirst.Handle(), 1);
    Thumb(thumbPreview.Handle(), thumbSecond.Handle(), 1);
    EXPECT_GT(PumpMessages(100), 0) << "no tick came through the message loop";
    // A glass tick still pending at the teardown.
    Thumb(thumbPreview.Handle(), thumbFirst.Handle(), 1);

    if (GetParam().teardown) {
        Destroy();
    }
    Unload();
    EXPECT_EQ(PumpMessages(1000, false), 0);
}

INSTANTIATE_TEST_SUITE_P(Unload, PreviewUnloadTest,
                         testing::Values(UnloadCase{"AfterTheTeardown", true},
                                         UnloadCase{"WithoutTheTeardown", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A source window of 0 makes thread timers, whose identifiers the window manager chooses.
TEST_F(PreviewWineTest, SourceWindowZeroLeavesNoTimerAfterTheTeardown) {
    FramedWindow copyPreview(L"KelviraPreview", PreviewProc, {500, 40, 700, 200});
    FramedWindow thumbPreview(L"KelviraPreview", PreviewProc, {500, 240, 700, 400});
    Copy(copyPreview.Handle(), nullptr, 0);
    Copy(copyPreview.Handle(), nullptr, 0);
    Thumb(thumbPreview.Handle(), nullptr, 1);
    Thumb(thumbPreview.Handle(), nullptr, 1);
    EXPECT_GT(PumpMessages(100), 0) << "no tick came through the message loop";
    Thumb(thumbPreview.Handle(), nullptr, 1);

    Destroy();
    Unload();
    EXPECT_EQ(PumpMessages(1000, false), 0);
}

} // namespace
