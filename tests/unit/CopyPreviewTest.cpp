// Copy preview mode: placement, the copy timer and its ticks, glass, references and teardown.
#include "Preview.h"

#include <climits>

using winsim::Call;
using winsim::Hex;
using namespace preview;

namespace {

// Four different values, so that swapped fields would show in the expected glass call.
const MARGINS Margins = {1, 2, 3, 4};

class CopyPreviewTest : public PreviewTest {
  protected:
    // The height reduction comes before the width reduction, as TaskBarV10 takes them; both are
    // LONG, so a swap would compile. The margins go by address and need to live only for the call,
    // as GlassUsesTheMarginsAsTheyWereAtTheCall checks.
    void Copy(HWND preview, HWND source, DWORD useWindowDC = 0, DWORD glass = 0,
              LONG heightReduction = 0, LONG widthReduction = 0, const MARGINS& margins = Margins) {
        exports.TaskBarV10(preview, source, useWindowDC, glass, heightReduction, widthReduction,
                           &margins);
    }
};

// The wizard's window is 500 by 380, so exact sizing with reductions of 31 in height and 16 in
// width gives 484 by 349. The timer is set on the source window, not on the preview.
TEST_F(CopyPreviewTest, SetUpPlacesShowsAndStartsTheCopyTimerOnTheSource) {
    const auto calls = CallsOf([&] { Copy(previewWnd, wizard, 1, 1, 31, 16); });
    // Read after the call, since the region's handle exists only once the set-up has made it.
    const HRGN region = winsim::PlacementOf(previewWnd)->region;
    EXPECT_TRUE(SameCalls(
        {Version, Call("LoadLibraryW", "dwmapi.dll"),
         Call("GetProcAddress", Dwmapi(), "DwmExtendFrameIntoClientArea"),
         Call("GetWindowRect", wizard),
         Call("SetWindowPos", previewWnd, 0, -1000, 0, 484, 349, Hex(SWP_NOACTIVATE)),
         Call("CreateRectRgn", 0, 0, 484, 349), Call("SetWindowRgn", previewWnd, region, 1),
         Call("ShowWindow", previewWnd, SW_SHOW), Call("SetTimer", wizard, TimerId, 1, Proc)},
        calls));
    EXPECT_TRUE(winsim::PlacementOf(previewWnd)->visible);
    // The window manager's minimum period.
    ASSERT_EQ(TimersOn(wizard).size(), 1u);
    // The library asks for 1 ms, and the timer runs at 10.
    EXPECT_EQ(TimersOn(wizard)[0].period, 10u);
    // Ticks fall at 10, 20 and 30 ms, each with one GetClientRect, so 35 ms give three.
    winsim::AdvanceClock(35);
    EXPECT_EQ(Count("GetClientRect"), 3u);
}

// One source rectangle with its flags, and the size the preview must get. The width and height are
// what SetWindowPos receives, so they may be negative or wrapped.
struct PlacementCase {
    const char* name;
    RECT source;
    DWORD useWindowDC;
    LONG heightReduction;
    LONG widthReduction;
    LONG width;
    LONG height;
};

// gtest names a failing case by what this prints.
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class CopyPlacementTest : public CopyPreviewTest,
                          public testing::WithParamInterface<PlacementCase> {};

// The preview's size, and the region that only the exact sizing brings, covering the same size.
TEST_P(CopyPlacementTest, SizesThePreviewFromTheSource) {
    const PlacementCase& c = GetParam();
    // Set before the call, because the preview's size is worked out from the source at the set-up.
    winsim::PlacementOf(wizard)->rect = c.source;
    Copy(previewWnd, wizard, c.useWindowDC, 0, c.heightReduction, c.widthReduction);

    EXPECT_TRUE(SameCalls(
        {Call("SetWindowPos", previewWnd, 0, -1000, 0, c.width, c.height, Hex(SWP_NOACTIVATE))},
        winsim::CallsStartingWith("SetWindowPos")));
    const HRGN region = winsim::PlacementOf(previewWnd)->region;
    // Only the low byte of the flag counts: 256 leaves 0 and reads as false, 0x1F0 leaves 0xF0 and
    // reads as true. The test has to mask as the library does, or it would expect a region in the
    // wrong cases.
    if ((c.useWindowDC & 0xFF) != 0) {
        ASSERT_NE(region, nullptr);
        EXPECT_TRUE(SameCalls({Call("CreateRectRgn", 0, 0, c.width, c.height)},
                              winsim::CallsStartingWith("CreateRectRgn")));
    } else {
        EXPECT_EQ(region, nullptr);
        EXPECT_EQ(Count("CreateRectRgn") + Count("SetWindowRgn"), 0u);
    }
}

// Without the flag the preview is the source plus 10 each way, 500 by 380 giving 510 by 390, and
// reductions are ignored. With it the reductions are subtracted and nothing is added: 500 - 600
// gives -100, and 500 - INT_MIN wraps to INT_MIN + 500. In the wrapping case without the flag, a
// width of INT_MAX plus 10 becomes INT_MIN + 9.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CopyPlacementTest,
    testing::Values(
        PlacementCase{"ClientCopyIgnoresReductions", WizardRect, 0, 31, 16, 510, 390},
        PlacementCase{"ZeroSizeSource", {200, 200, 200, 200}, 0, 0, 0, 10, 10},
        PlacementCase{"ExactHeightReductionBeforeWidth", WizardRect, 1, 31, 16, 484, 349},
        PlacementCase{"ReductionsLargerThanTheSource", WizardRect, 1, 400, 600, -100, -20},
        PlacementCase{"NegativeReductionsEnlarge", WizardRect, 1, -20, -30, 530, 400},
        PlacementCase{"ReductionWrapsAt32Bits", WizardRect, 1, 0, INT_MIN, INT_MIN + 500, 380},
        PlacementCase{"FlagOf256IsFalse", WizardRect, 256, 31, 16, 510, 390},
        PlacementCase{"AnyLowByteIsTrue", WizardRect, 0x1F0, 31, 16, 484, 349},
        // Near 2^31 pixels the sizes wrap as the 32-bit code's do, and are exact while they fit.
        PlacementCase{
            "LargestSourceThatFits", {0, 0, INT_MAX - 10, INT_MAX - 10}, 0, 0, 0, INT_MAX, INT_MAX},
        PlacementCase{
            "SourceNear2To31Wraps", {-1000, 0, INT_MAX - 1000, 380}, 0, 0, 0, INT_MIN + 9, 390},
        PlacementCase{
            "SourceOf2To31Pixels", {-1, -1, INT_MAX, INT_MAX}, 1, 0, 0, INT_MIN, INT_MIN}),
    [](const auto& info) { return std::string(info.param.name); });

// Sizing without the flag makes no region and does not clear the one in place, so the window keeps
// the 484 by 349 region although its size has become 510 by 390.
TEST_F(CopyPreviewTest, RegionStaysUntilAnExactSizingReplacesIt) {
    Copy(previewWnd, wizard, 1, 0, 31, 16);
    const HRGN first = winsim::PlacementOf(previewWnd)->region;

    Copy(previewWnd, wizard, 0);
    EXPECT_EQ(winsim::PlacementOf(previewWnd)->region, first);
    ASSERT_NE(winsim::RegionRect(first), nullptr);
    EXPECT_EQ(winsim::Text(*winsim::RegionRect(first)), "{0, 0, 484, 349}");

    // 500 - 100 by 380 - 80 gives 400 by 300, a size unlike the first, so the new region can be
    // told from the old by its rectangle as well as its handle.
    Copy(previewWnd, wizard, 1, 0, 80, 100);
    const HRGN second = winsim::PlacementOf(previewWnd)->region;
    EXPECT_NE(second, first);
    EXPECT_EQ(winsim::Text(*winsim::RegionRect(second)), "{0, 0, 400, 300}");
    // The library hands each region to its window and never deletes one.
    EXPECT_EQ(Count("DeleteObject"), 0u);
}

// Both flags are kept as raw DWORDs, not bools, so that a row can pass 256, whose low byte is 0.
struct TickCase {
    DWORD useWindowDC;
    DWORD glass;
};

// gtest names a failing case by what this prints.
void PrintTo(const TickCase& c, std::ostream* out) {
    *out << "useWindowDC " << c.useWindowDC << ", glass " << c.glass;
}

class CopyTickTest : public CopyPreviewTest, public testing::WithParamInterface<TickCase> {};

// Both contexts taken and given back, source first; the glass call on every tick when asked.
TEST_P(CopyTickTest, CopiesTheClientAreaAndAllocatesNothing) {
    const bool whole = (GetParam().useWindowDC & 0xFF) != 0;
    const bool glass = (GetParam().glass & 0xFF) != 0;
    Copy(previewWnd, wizard, GetParam().useWindowDC, GetParam().glass);
    // The flag picks the preview's context alone: the whole window or its client area. The source
    // is read through its client context in both cases.
    const HDC previewDC = whole ? winsim::WholeWindowDC(previewWnd) : winsim::ClientDC(previewWnd);
    const HDC sourceDC = winsim::ClientDC(wizard);
    // The size copied, 484 by 341, is the wizard's client area as GetClientRect gives it, not the
    // preview's size. Both contexts must be given back within the tick, or the count of live ones
    // would grow with each tick.
    std::vector<std::string> tick = {
        Call("GetClientRect", wizard),
        Call(whole ? "GetWindowDC" : "GetDC", previewWnd),
        Call("GetDC", wizard),
        Call("BitBlt", previewDC, 0, 0, 484, 341, sourceDC, 0, 0, Hex(SRCCOPY)),
        Call("ReleaseDC", wizard, sourceDC),
        Call("ReleaseDC", previewWnd, previewDC)};
    if (glass) {
        tick.push_back(Call("DwmExtendFrameIntoClientArea", previewWnd, Margins));
    }
    // 20 ms hold two ticks of 10 ms. The second must repeat the first call for call, which shows
    // that a tick leaves nothing behind that changes the next.
    std::vector<std::string> twoTicks = tick;
    twoTicks.insert(twoTicks.end(), tick.begin(), tick.end());

    EXPECT_TRUE(SameCalls(twoTicks, CallsOf([] { winsim::AdvanceClock(20); })));
    EXPECT_EQ(winsim::LiveDeviceContexts(), 0);
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, CopyTickTest,
                         testing::Values(TickCase{0, 0}, TickCase{1, 0}, TickCase{0, 1},
                                         TickCase{1, 1}, TickCase{0, 256}),
                         [](const auto& info) {
                             // gtest takes only letters, digits and underscores in these names, so
                             // the text that PrintTo writes, with its spaces and comma, would not
                             // do.
                             return "WindowDC" + std::to_string(info.param.useWindowDC) + "Glass" +
                                    std::to_string(info.param.glass);
                         });

// A flag and the point of the preview where the copy must begin, which depends on the context
// drawn through.
struct OriginCase {
    const char* name;
    DWORD useWindowDC;
    LONG x; // where the source's client area lands in the preview, in window coordinates
    LONG y;
};

// gtest names a failing case by what this prints.
void PrintTo(const OriginCase& c, std::ostream* out) {
    *out << c.name;
}

class CopyPixelsTest : public CopyPreviewTest, public testing::WithParamInterface<OriginCase> {};

// A whole-window context has its origin at the window's corner, so the copy covers the preview's
// frame from 0, 0. A client context starts inside the frame, here at 4, 20.
TEST_P(CopyPixelsTest, LandsTheSourcesClientAreaAtTheContextsOrigin) {
    constexpr COLORREF Frame = 0x0000FF, Corner = 0x00FF00, Rest = 0xFF0000;
    winsim::Paint(wizard, {0, 0, 500, 380}, Frame);
    // The client area within the window: 492 - 8 by 372 - 31 gives 484 by 341. It is painted over
    // the frame colour, so that any frame pixel carried across would stand out.
    winsim::Paint(wizard, {8, 31, 492, 372}, Rest);
    // A 10 by 10 mark at the client area's top left, painted last so that it is not covered. It
    // shows where the copy begins, which a single colour could not.
    winsim::Paint(wizard, {8, 31, 18, 41}, Corner);
    Copy(previewWnd, wizard, GetParam().useWindowDC);
    winsim::AdvanceClock(10);

    const LONG x = GetParam().x;
    const LONG y = GetParam().y;
    EXPECT_EQ(winsim::PixelAt(previewWnd, x, y), Corner);
    // Offset 9 is the mark's last pixel and offset 10 the first beyond it, so a shift of one pixel
    // either way fails.
    EXPECT_EQ(winsim::PixelAt(previewWnd, x + 9, y + 9), Corner);
    EXPECT_EQ(winsim::PixelAt(previewWnd, x + 10, y), Rest);
    // The last pixel copied, at 484 - 1 and 341 - 1; the checks after it step one past each edge.
    EXPECT_EQ(winsim::PixelAt(previewWnd, x + 483, y + 340), Rest);
    // Nothing of the source's frame, and nothing beyond its client size.
    EXPECT_EQ(winsim::PixelAt(previewWnd, x + 484, y), winsim::Unpainted);
    EXPECT_EQ(winsim::PixelAt(previewWnd, x, y + 341), winsim::Unpainted);
    // With the origin at 0 there is no pixel to the left to ask for.
    if (x > 0) {
        EXPECT_EQ(winsim::PixelAt(previewWnd, x - 1, y), winsim::Unpainted);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, CopyPixelsTest,
                         testing::Values(OriginCase{"WholeWindowOverTheFrame", 1, 0, 0},
                                         OriginCase{"ClientArea", 0, 4, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyPreviewTest, GlassUsesTheMarginsAsTheyWereAtTheCall) {
    MARGINS margins = {5, 6, 7, 8};
    Copy(previewWnd, wizard, 0, 1, 0, 0, margins);
    // Changed between the set-up and the first tick: a library that kept the pointer would pass on
    // the 9s.
    margins = {9, 9, 9, 9};
    winsim::AdvanceClock(10);
    EXPECT_TRUE(SameCalls({Call("DwmExtendFrameIntoClientArea", previewWnd, MARGINS{5, 6, 7, 8})},
                          winsim::CallsStartingWith("Dwm")));
}

// An empty client area copies nothing; the glass call comes all the same.
TEST_F(CopyPreviewTest, EmptySourceStillGetsTheGlassCall) {
    // A window of no size, whose client area is 0 by 0. BitBlt is still called, with zero width
    // and height.
    winsim::PlacementOf(wizard)->rect = {10, 10, 10, 10};
    Copy(previewWnd, wizard, 0, 1);
    winsim::AdvanceClock(10);
    // The text is a prefix that ends after the height, so the source context and the raster
    // operation are left out of the comparison.
    EXPECT_EQ(Count("BitBlt(" + Hex(reinterpret_cast<uintptr_t>(winsim::ClientDC(previewWnd))) +
                    ", 0, 0, 0, 0,"),
              1u);
    EXPECT_EQ(Count("DwmExtendFrameIntoClientArea"), 1u);
}

// The ticks read the latest call's windows and flags; one timer, restarted.
TEST_F(CopyPreviewTest, SecondCallOnTheSameSourceChangesTheRunningCopy) {
    Copy(previewWnd, wizard, 1, 1);
    // Half a period in, so a restarted timer can be told from one left running: the restarted one
    // is due in 10 ms, the other would be due in 5.
    winsim::AdvanceClock(5);
    Copy(secondPreviewWnd, wizard, 0, 0);
    ASSERT_EQ(TimersOn(wizard).size(), 1u);
    EXPECT_EQ(TimersOn(wizard)[0].due, winsim::Now() + 10);
    EXPECT_EQ(Count("KillTimer"), 0u);

    const auto tick = CallsOf([] { winsim::AdvanceClock(10); });
    // Entry 0 is GetClientRect on the source, so entry 1 is the first to name the preview. GetDC
    // in place of GetWindowDC shows that the new flag was taken too.
    EXPECT_EQ(tick[1], Call("GetDC", secondPreviewWnd));
    EXPECT_EQ(tick.size(), 6u) << "no glass call";
    EXPECT_EQ(DwmapiReferences(), 1);
}

// Decided: the earlier source window's timer stops before the new one is set, so the teardown,
// which names the latest source window, stops the only copy timer.
TEST_F(CopyPreviewTest, SecondCallOnAnotherSourceStopsTheEarlierTimer) {
    // SetTimer on another window makes a second timer even with the same id, so the earlier one
    // does not go away by itself.
    Copy(previewWnd, wizard);
    const auto calls = CallsOf([&] { Copy(previewWnd, other); });
    EXPECT_EQ(calls.front(), Call("KillTimer", wizard, TimerId));
    EXPECT_TRUE(TimersOn(wizard).empty());
    EXPECT_EQ(TimersOn(other).size(), 1u);

    exports.TaskBarDestroy();
    EXPECT_TRUE(winsim::Timers().empty());
}

// Decided: one reference held however many set-ups; a second teardown gives back nothing.
TEST_F(CopyPreviewTest, HoldsOneReferenceToDwmapiAndGivesItBackOnce) {
    for (int i = 0; i < 3; ++i) {
        Copy(previewWnd, wizard);
    }
    EXPECT_EQ(DwmapiReferences(), 1);
    // The timer stops before the module is given back, so no tick can come between the two and
    // call a function in a module already released.
    EXPECT_TRUE(SameCalls(
        {Version, Call("KillTimer", wizard, TimerId), Call("FreeLibrary", Dwmapi()), Version},
        CallsOf([&] { exports.TaskBarDestroy(); })));
    EXPECT_EQ(DwmapiReferences(), 0);
    // Looks for FreeLibrary alone and leaves open what else a second teardown calls.
    EXPECT_THAT(CallsOf([&] { exports.TaskBarDestroy(); }),
                testing::Not(testing::Contains(testing::StartsWith("FreeLibrary"))));
    EXPECT_EQ(winsim::ModuleOverReleases(), 0);

    Copy(previewWnd, wizard);
    EXPECT_EQ(DwmapiReferences(), 1) << "copying again after the teardown";
}

// On 5.1 a set-up asks the version and stops there: nothing is placed, no module is loaded and no
// timer is set, so the teardown finds nothing to kill or free.
TEST_F(CopyPreviewTest, BeforeVistaRecordsTheWindowsAndDoesNothingElse) {
    winsim::SetVersion(5, 1);
    EXPECT_TRUE(SameCalls({Version}, CallsOf([&] { Copy(previewWnd, wizard, 1, 1); })));
    EXPECT_TRUE(winsim::Timers().empty());
    EXPECT_TRUE(SameCalls({Version, Version}, CallsOf([&] { exports.TaskBarDestroy(); })));
    EXPECT_EQ(DwmapiReferences(), 0);

    // After the teardown the preview is still placed, but no timer of the library goes in.
    winsim::SetVersion(6, 0);
    // The version is asked anew at each set-up, so the same loaded library now goes on to place
    // and show the preview.
    Copy(previewWnd, wizard, 0, 0);
    EXPECT_TRUE(winsim::Timers().empty());
    EXPECT_TRUE(winsim::PlacementOf(previewWnd)->visible);
}

// The two ways of having no glass function: a missing dwmapi.dll, or one that is there but exports
// nothing.
struct DwmapiCase {
    const char* name;
    bool present;
};

// gtest names a failing case by what this prints.
void PrintTo(const DwmapiCase& c, std::ostream* out) {
    *out << c.name;
}

class CopyWithoutGlassFunctionTest : public CopyPreviewTest,
                                     public testing::WithParamInterface<DwmapiCase> {};

// Decided: no call through a null address; the copy goes on.
TEST_P(CopyWithoutGlassFunctionTest, CopiesWithoutTheGlassCall) {
    // An empty export list lets the load succeed and the function's lookup fail, so a reference is
    // held and must still be given back.
    if (GetParam().present) {
        winsim::AddModule(u"dwmapi.dll", {});
    } else {
        winsim::RemoveModule(u"dwmapi.dll");
    }
    Copy(previewWnd, wizard, 0, 1);
    winsim::AdvanceClock(20);
    EXPECT_EQ(Count("BitBlt"), 2u);
    EXPECT_EQ(Count("Dwm"), 0u);
    exports.TaskBarDestroy();
    // A module that is not there counts as -1, not 0, and nothing was loaded that FreeLibrary
    // could take.
    EXPECT_EQ(DwmapiReferences(), GetParam().present ? 0 : -1);
    EXPECT_EQ(Count("FreeLibrary"), GetParam().present ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Dwmapi, CopyWithoutGlassFunctionTest,
                         testing::Values(DwmapiCase{"Missing", false},
                                         DwmapiCase{"LacksTheFunction", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
