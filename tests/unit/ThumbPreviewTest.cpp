// Thumbnail preview mode: placement, the registered thumbnail, the one-shot glass tick, the
// composition library's reference and the teardown.
#include "Preview.h"

#include <climits>

using winsim::Call;
using winsim::Hex;
using namespace preview;

namespace {

// Thumbnail handles are expected to count up from FirstThumbnail, so n is the zero-based order of
// registration: 0 for the first call's thumbnail, 1 for the second's.
std::string Thumbnail(int n) {
    return Hex(winsim::FirstThumbnail + n);
}

// These entries are spliced into a longer expected sequence, so they stand in the order of the
// lookups: register, update, extend. The extend function is looked up during set-up even when no
// glass is asked for.
std::vector<std::string> ResolveAll(const std::string& dwmapi) {
    return {Call("GetProcAddress", dwmapi, "DwmRegisterThumbnail"),
            Call("GetProcAddress", dwmapi, "DwmUpdateThumbnailProperties"),
            Call("GetProcAddress", dwmapi, "DwmExtendFrameIntoClientArea")};
}

// Adds nothing to PreviewTest; it gives these tests a suite name of their own and the
// parameterised fixtures below a common base.
class ThumbPreviewTest : public PreviewTest {};

TEST_F(ThumbPreviewTest, SetUpPlacesTheThumbnailPreviewPastTheScreensCorner) {
    const auto calls = CallsOf([&] { exports.TaskBarV12(previewWnd, wizard, 0); });
    // The library is loaded before the version is asked for, and the functions are resolved only
    // after both. The two early-exit tests further down expect this same sequence cut short after
    // its first or second call.
    std::vector<std::string> expected = {Call("LoadLibraryW", "dwmapi.dll"), Version};
    const std::vector<std::string> resolve = ResolveAll(Dwmapi());
    expected.insert(expected.end(), resolve.begin(), resolve.end());
    // For a 500 by 380 wizard on a screen 1024 high, the preview is 10 larger each way (510 by
    // 390). Its left edge is 6 - 510 = -504 and its top 1024 - 3 = 1021. The thumbnail's rectangle
    // is 5 smaller than the wizard each way, 495 by 375, and starts at the preview's own origin.
    const std::vector<std::string> rest = {
        Call("GetWindowRect", wizard), Call("GetSystemMetrics", SM_CYSCREEN),
        Call("SetWindowPos", previewWnd, 0, -504, 1021, 510, 390, Hex(0)),
        Call("ShowWindow", previewWnd, SW_SHOW), Call("DwmRegisterThumbnail", previewWnd, wizard),
        // Flags 0x19: destination, visible, client area only; opacity set though not flagged.
        Call("DwmUpdateThumbnailProperties", Thumbnail(0), Hex(0x19), RECT{0, 0, 495, 375},
             RECT{0, 0, 0, 0}, 255, -1, -1)};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_TRUE(SameCalls(expected, calls));
    EXPECT_TRUE(winsim::Timers().empty()) << "no glass asked for";
    EXPECT_EQ(DwmapiReferences(), 1);
}

// The source and preview rectangles are edges in screen coordinates; the destination is relative
// to the preview, so it starts at 0, 0 in each row.
struct PlaceCase {
    const char* name;
    RECT source;
    int screenHeight;
    RECT preview;
    RECT destination;
};

// gtest names a failing case by what this prints.
void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class ThumbPlacementTest : public ThumbPreviewTest,
                           public testing::WithParamInterface<PlaceCase> {};

// Whatever the size, a corner of 6 by 3 pixels lies on the screen's bottom-left corner.
TEST_P(ThumbPlacementTest, LeavesASixByThreeCornerOnTheScreen) {
    const PlaceCase& c = GetParam();
    // The rectangle and the screen size are set before the call because the set-up reads both
    // while it runs, through GetWindowRect and GetSystemMetrics.
    winsim::PlacementOf(wizard)->rect = c.source;
    winsim::SetScreenSize(1280, c.screenHeight);
    exports.TaskBarV12(previewWnd, wizard, 0);
    const RECT& rect = winsim::PlacementOf(previewWnd)->rect;
    EXPECT_EQ(winsim::Text(rect), winsim::Text(c.preview));
    // These two checks state the rule apart from the table: the right edge does not depend on the
    // source's width, nor the top on its height, so a new row with wrong numbers cannot bend the
    // rule.
    EXPECT_EQ(rect.right, 6);
    EXPECT_EQ(rect.top, c.screenHeight - 3);
    // Using at(0) makes a set-up that never updated the thumbnail fail with an exception instead
    // of reading past the end of an empty list.
    EXPECT_EQ(winsim::CallsStartingWith("DwmUpdateThumbnailProperties").at(0),
              Call("DwmUpdateThumbnailProperties", Thumbnail(0), Hex(0x19), c.destination,
                   RECT{0, 0, 0, 0}, 255, -1, -1));
}

// ZeroSize shows that nothing is clamped: a width of 0 gives a preview 10 wide, from 6 - 10 = -4
// to 6, and a destination of 0 - 5 = -5 each way, which is passed on as it is.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ThumbPlacementTest,
    testing::Values(
        PlaceCase{"Wizard", WizardRect, 1024, {-504, 1021, 6, 1411}, {0, 0, 495, 375}},
        PlaceCase{"SmallScreen", OtherRect, 768, {-304, 765, 6, 975}, {0, 0, 295, 195}},
        PlaceCase{"ZeroSize", {300, 300, 300, 300}, 1024, {-4, 1021, 6, 1031}, {0, 0, -5, -5}}),
    [](const auto& info) { return std::string(info.param.name); });

// The placement is text holding the x, y, width and height as passed, so wrapped numbers are
// compared directly and not through the edges of a rectangle computed from them.
struct WrapCase {
    const char* name;
    RECT source;
    std::string placed; // SetWindowPos's place and size
    RECT destination;
};

// gtest names a failing case by what this prints.
void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class ThumbSizeNear2To31Test : public ThumbPreviewTest,
                               public testing::WithParamInterface<WrapCase> {};

// What the window manager is given wraps as the 32-bit code's sums do, and is exact while it fits.
TEST_P(ThumbSizeNear2To31Test, PlacesAsThe32BitArithmeticDoes) {
    winsim::PlacementOf(wizard)->rect = GetParam().source;
    exports.TaskBarV12(previewWnd, wizard, 0);
    EXPECT_EQ(winsim::CallsStartingWith("SetWindowPos").at(0),
              "SetWindowPos(" + Hex(reinterpret_cast<uintptr_t>(previewWnd)) + ", 0, " +
                  GetParam().placed + ", 0)");
    EXPECT_EQ(winsim::CallsStartingWith("DwmUpdateThumbnailProperties").at(0),
              Call("DwmUpdateThumbnailProperties", Thumbnail(0), Hex(0x19), GetParam().destination,
                   RECT{0, 0, 0, 0}, 255, -1, -1));
}

// LargestThatFits has a width of 2147483637: adding 10 gives exactly INT_MAX, and the left edge is
// 6 - 2147483647 = -2147483641. WidthNear2To31 is 10 wider, so its width plus 10 wraps to
// -2147483639 and its left edge, -(2147483647 + 4), wraps to 2147483645. In SizeOf2To31 the size
// itself wraps to -2147483648, yet taking 5 off wraps back to INT_MAX - 4.
INSTANTIATE_TEST_SUITE_P(Sizes, ThumbSizeNear2To31Test,
                         testing::Values(WrapCase{"LargestThatFits",
                                                  {0, 0, INT_MAX - 10, INT_MAX - 10},
                                                  "-2147483641, 1021, 2147483647, 2147483647",
                                                  {0, 0, INT_MAX - 15, INT_MAX - 15}},
                                         WrapCase{"WidthNear2To31",
                                                  {-1000, 0, INT_MAX - 1000, 380},
                                                  "2147483645, 1021, -2147483639, 390",
                                                  {0, 0, INT_MAX - 5, 375}},
                                         WrapCase{"SizeOf2To31",
                                                  {-1, -1, INT_MAX, INT_MAX},
                                                  "2147483644, 1021, -2147483638, -2147483638",
                                                  {0, 0, INT_MAX - 4, INT_MAX - 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Decided: the fill lies in the preview's client area, where the thumbnail's rectangle is.
TEST_F(ThumbPreviewTest, GlassTickRunsOnceAfterThirtyMilliseconds) {
    // The timer is set on the source window, not on the preview, which is why the wizard is
    // searched for it here and named in KillTimer below.
    exports.TaskBarV12(previewWnd, wizard, 1);
    ASSERT_EQ(TimersOn(wizard).size(), 1u);
    EXPECT_EQ(TimersOn(wizard)[0].id, TimerId);
    // Nothing may happen at 29 ms; the single millisecond added below reaches 30, which pins the
    // delay from both sides.
    EXPECT_TRUE(CallsOf([] { winsim::AdvanceClock(29); }).empty());

    const HDC dc = winsim::ClientDC(previewWnd);
    const std::string brush = Hex(winsim::FirstGdiObject);
    // The brush is deleted and the device context released before the frame is extended, and the
    // timer is killed last. The margins have -1 at the bottom edge, and DWM takes a negative
    // margin as glass over the whole window.
    EXPECT_TRUE(SameCalls({Call("GetDC", previewWnd), Call("CreateSolidBrush", Hex(1)),
                           Call("FillRect", dc, RECT{0, 0, 495, 375}, brush),
                           Call("DeleteObject", brush), Call("ReleaseDC", previewWnd, dc),
                           Call("DwmExtendFrameIntoClientArea", previewWnd, MARGINS{0, 0, 0, -1}),
                           Call("KillTimer", wizard, TimerId)},
                          CallsOf([] { winsim::AdvanceClock(1); })));
    // The preview's client area is 502 by 366 at (4, 20): the rectangle reaches past its bottom.
    EXPECT_EQ(winsim::PixelAt(previewWnd, 4, 20), 1u);
    // The fill starts at the client origin (4, 20) and is 495 wide, so x = 4 + 494 is its last
    // column and 4 + 495 is left unpainted though still inside the client area. Its 375 rows are
    // clipped to the client's 366, which makes y = 20 + 365 = 385 the last painted row.
    EXPECT_EQ(winsim::PixelAt(previewWnd, 4 + 494, 385), 1u);
    EXPECT_EQ(winsim::PixelAt(previewWnd, 4 + 495, 20), winsim::Unpainted);
    EXPECT_EQ(winsim::PixelAt(previewWnd, 3, 20), winsim::Unpainted);
    // The wizard only carries the timer; painting it would mean that the tick took the wrong
    // window's device context.
    EXPECT_EQ(winsim::PixelAt(wizard, 8, 31), winsim::Unpainted);
    EXPECT_EQ(winsim::LiveDeviceContexts(), 0);
    EXPECT_EQ(winsim::LiveGdiObjects(), 0);

    // A Windows timer repeats until it is killed, so 100 ms, enough for three more periods, shows
    // that the tick really stopped it.
    EXPECT_TRUE(CallsOf([] { winsim::AdvanceClock(100); }).empty());
}

// The request for glass is remembered between calls: a later 0 does not clear it, while a 0 before
// any request starts no timer.
TEST_F(ThumbPreviewTest, GlassOnceAskedForStaysForEveryLaterSetUp) {
    exports.TaskBarV12(previewWnd, wizard, 0);
    winsim::AdvanceClock(100);
    EXPECT_EQ(Count("SetTimer") + Count("DwmExtendFrameIntoClientArea"), 0u);

    exports.TaskBarV12(previewWnd, wizard, 1);
    winsim::AdvanceClock(30);
    // This call passes 0 and still gets its tick 30 ms later, which accounts for the second of the
    // two frame extensions expected below.
    exports.TaskBarV12(previewWnd, wizard, 0);
    winsim::AdvanceClock(30);
    EXPECT_TRUE(SameCalls({Call("DwmExtendFrameIntoClientArea", previewWnd, MARGINS{0, 0, 0, -1}),
                           Call("DwmExtendFrameIntoClientArea", previewWnd, MARGINS{0, 0, 0, -1})},
                          winsim::CallsStartingWith("DwmExtendFrame")));
}

// The flag is passed as a full DWORD but is tested as a byte that is zero or not. 256 is 0x100,
// whose low byte is 0, so glass stays off; 0x101 has 1 there and 0x80 has its top bit set, and
// both turn it on.
struct FlagCase {
    DWORD glass;
    bool on;
};

// gtest names a failing case by what this prints.
void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << "Glass " << c.glass;
}

class ThumbGlassFlagTest : public ThumbPreviewTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(ThumbGlassFlagTest, ReadsOnlyTheLowByte) {
    exports.TaskBarV12(previewWnd, wizard, GetParam().glass);
    EXPECT_EQ(winsim::Timers().size(), GetParam().on ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, ThumbGlassFlagTest,
                         testing::Values(FlagCase{256, false}, FlagCase{0x101, true},
                                         FlagCase{0x80, true}),
                         [](const auto& info) { return Hex(info.param.glass); });

// Each call registers one more thumbnail into its own preview; none is unregistered.
TEST_F(ThumbPreviewTest, TwoCallsRegisterTwoThumbnailsAndHoldOneReference) {
    exports.TaskBarV12(previewWnd, wizard, 0);
    exports.TaskBarV12(secondPreviewWnd, other, 0);
    EXPECT_TRUE(SameCalls({Call("DwmRegisterThumbnail", previewWnd, wizard),
                           Call("DwmRegisterThumbnail", secondPreviewWnd, other)},
                          winsim::CallsStartingWith("DwmRegister")));
    EXPECT_THAT(winsim::CallsStartingWith("DwmUpdate").at(1),
                testing::StartsWith("DwmUpdateThumbnailProperties(" + Thumbnail(1) + ","));
    // The second set-up must not leave another reference behind: the teardown frees the library
    // once, so an extra one would keep it loaded.
    EXPECT_EQ(DwmapiReferences(), 1);

    EXPECT_THAT(CallsOf([&] { exports.TaskBarDestroy(); }),
                testing::Contains(Call("FreeLibrary", Dwmapi())).Times(1));
    EXPECT_EQ(DwmapiReferences(), 0);
    // A repeated teardown must find nothing left to free; a second FreeLibrary would show up as an
    // over-release in the check below.
    EXPECT_THAT(CallsOf([&] { exports.TaskBarDestroy(); }),
                testing::Not(testing::Contains(testing::StartsWith("FreeLibrary"))));
    EXPECT_EQ(winsim::ModuleOverReleases(), 0);
    EXPECT_EQ(Count("DwmUnregister"), 0u);
}

// Decided: a tick still pending would run after the host unloads the library.
TEST_F(ThumbPreviewTest, TeardownStopsAPendingGlassTick) {
    exports.TaskBarV12(previewWnd, wizard, 1);
    // At 10 ms the tick is still 20 ms away, so the one KillTimer counted below can only come from
    // the teardown.
    winsim::AdvanceClock(10);
    exports.TaskBarDestroy();
    EXPECT_EQ(
        winsim::CallsStartingWith("KillTimer(" + Hex(reinterpret_cast<uintptr_t>(wizard))).size(),
        1u);
    EXPECT_TRUE(winsim::Timers().empty());
    EXPECT_TRUE(CallsOf([] { winsim::AdvanceClock(100); }).empty());
}

// Decided: the tick stops the timer on the latest source window only, so a second call on
// another window stops the earlier window's pending tick first.
TEST_F(ThumbPreviewTest, SecondCallOnAnotherSourceStopsTheEarlierPendingTick) {
    exports.TaskBarV12(previewWnd, wizard, 1);
    const auto calls = CallsOf([&] { exports.TaskBarV12(secondPreviewWnd, other, 0); });
    // The kill must come before anything else in the second call, because once the new source
    // window is recorded the earlier one's timer can no longer be reached.
    EXPECT_EQ(calls.front(), Call("KillTimer", wizard, TimerId));
    EXPECT_TRUE(TimersOn(wizard).empty());
    winsim::AdvanceClock(30);
    // The second call passed 0, but glass was asked for by the first, so a tick still runs, and it
    // paints the second preview.
    EXPECT_EQ(
        Count("FillRect(" + Hex(reinterpret_cast<uintptr_t>(winsim::ClientDC(secondPreviewWnd)))),
        1u);
    EXPECT_TRUE(winsim::Timers().empty());
}

TEST_F(ThumbPreviewTest, WithoutDwmapiNothingHappens) {
    winsim::RemoveModule(u"dwmapi.dll");
    // A failed load ends the set-up at once: no version query, no placement and no timer, even
    // though glass was asked for. With no reference held, the teardown has nothing to free either.
    EXPECT_TRUE(SameCalls({Call("LoadLibraryW", "dwmapi.dll")},
                          CallsOf([&] { exports.TaskBarV12(previewWnd, wizard, 1); })));
    EXPECT_TRUE(winsim::Timers().empty());
    exports.TaskBarDestroy();
    EXPECT_EQ(Count("FreeLibrary"), 0u);
}

// Where "dwmapi.dll" loads on a system before Vista, it stays loaded until the teardown.
TEST_F(ThumbPreviewTest, BeforeVistaOnlyTheLibraryIsLoaded) {
    winsim::SetVersion(5, 1);
    // The version check comes after the load, so an early return here leaves the library
    // referenced, and the teardown must release it although no function was ever resolved.
    EXPECT_TRUE(SameCalls({Call("LoadLibraryW", "dwmapi.dll"), Version},
                          CallsOf([&] { exports.TaskBarV12(previewWnd, wizard, 1); })));
    EXPECT_EQ(DwmapiReferences(), 1);
    exports.TaskBarDestroy();
    EXPECT_EQ(DwmapiReferences(), 0);
}

// The names in `present` must stand in the order in which the set-up and the tick call them, since
// the test compares the list as a sequence and not as a set.
struct MissingCase {
    const char* name;
    std::vector<std::string> present;
};

// gtest names a failing case by what this prints.
void PrintTo(const MissingCase& c, std::ostream* out) {
    *out << c.name;
}

class ThumbMissingFunctionTest : public ThumbPreviewTest,
                                 public testing::WithParamInterface<MissingCase> {};

// Decided: nothing is called through a null address; the rest of the set-up and the tick go on.
TEST_P(ThumbMissingFunctionTest, CallsWhatIsThere) {
    std::map<std::string, FARPROC> functions;
    for (const std::string& name : GetParam().present) {
        // The addresses are taken from the module registered so far, before AddModule below puts
        // in one that offers just these functions.
        functions[name] = GetProcAddress(DwmapiHandle(), name.c_str());
    }
    winsim::AddModule(u"dwmapi.dll", functions);
    exports.TaskBarV12(previewWnd, wizard, 1);
    winsim::AdvanceClock(30);

    std::vector<std::string> called;
    // The prefix leaves out the GetProcAddress entries, which name the same functions but are
    // lookups, not calls; cutting at the parenthesis leaves the bare function name.
    for (const std::string& call : winsim::CallsStartingWith("Dwm")) {
        called.push_back(call.substr(0, call.find('(')));
    }
    EXPECT_EQ(called, GetParam().present);
    // The tick's fill needs nothing from dwmapi, so it is expected once in each case, even when
    // all three functions are missing.
    EXPECT_EQ(Count("FillRect"), 1u);
    EXPECT_TRUE(winsim::Timers().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Functions, ThumbMissingFunctionTest,
    testing::Values(
        MissingCase{"None", {}},
        MissingCase{"NoRegister", {"DwmUpdateThumbnailProperties", "DwmExtendFrameIntoClientArea"}},
        MissingCase{"NoUpdate", {"DwmRegisterThumbnail", "DwmExtendFrameIntoClientArea"}},
        MissingCase{"NoExtend", {"DwmRegisterThumbnail", "DwmUpdateThumbnailProperties"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
