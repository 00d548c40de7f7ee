// TaskBarDestroy with the preview modes running, and the timer identifier that the modes share.
#include "Preview.h"

using winsim::Call;
using winsim::Hex;
using namespace preview;

namespace {

const MARGINS NoMargins = {};

void WINAPI IgnoreClick(LONG) {}

LRESULT CALLBACK WizardProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

class TeardownTest : public PreviewTest {
  protected:
    void Copy(HWND preview, HWND source) {
        exports.TaskBarV10(preview, source, 0, 1, 0, 0, &NoMargins);
    }
    void Thumb(HWND preview, HWND source) { exports.TaskBarV12(preview, source, 1); }
    void StartEveryModeTwice() {
        Copy(previewWnd, wizard);
        Copy(previewWnd, other);
        exports.TaskBarV11(wizard);
        exports.TaskBarV11(other);
        Thumb(secondPreviewWnd, other);
        Thumb(secondPreviewWnd, wizard);
    }
    size_t CopyTicks() const { return Count("GetClientRect"); }
    size_t GlassTicks() const { return Count("FillRect"); }
};

TEST_F(TeardownTest, NothingStartedStillRunsEveryStep) {
    EXPECT_TRUE(SameCalls({Version, Call("KillTimer", 0, TimerId), Version},
                          CallsOf([&] { exports.TaskBarDestroy(); })));
}

// The toolbar's routing comes out first; then the copy, the thumbnail preview and the hiding stop,
// each giving back what it holds; then the watcher, and comctl32 last.
TEST_F(TeardownTest, RunsTheStepsInOrder) {
    winsim::FindWindow(wizard)->proc = WizardProc;
    exports.TaskBarAddButton(nullptr, "tip", reinterpret_cast<void*>(IgnoreClick), 1);
    exports.SetTaskBarOverlayIcon(wizard, nullptr);
    exports.TaskBarUpdateButtons(wizard);
    Copy(previewWnd, other);
    exports.TaskBarV11(wizard);
    Thumb(secondPreviewWnd, wizard);
    const UINT_PTR hideTimer = TimersOn(nullptr).at(0).id;

    const std::string comctl32 =
        Hex(reinterpret_cast<uintptr_t>(winsim::ModuleHandle(u"comctl32.dll")));
    EXPECT_TRUE(SameCalls({Call("RemoveWindowSubclass", wizard, std::string("<proc>"), 0x4B54),
                           Version, Call("KillTimer", other, TimerId),
                           Call("FreeLibrary", Dwmapi()), Call("KillTimer", wizard, TimerId),
                           Call("FreeLibrary", Dwmapi()), Version, Call("KillTimer", 0, hideTimer),
                           Call("RemoveWindowSubclass", wizard, std::string("<proc>"), 0x4B4C),
                           Call("FreeLibrary", comctl32)},
                          CallsOf([&] { exports.TaskBarDestroy(); })));
    EXPECT_EQ(winsim::FindWindow(wizard)->proc, WizardProc);
    EXPECT_TRUE(winsim::Timers().empty());
}

// The rule behind the teardown: the host unloads the library next, so no timer of it may stay.
TEST_F(TeardownTest, AfterTheTeardownNothingOfTheLibraryRunsAgain) {
    StartEveryModeTwice();
    winsim::AdvanceClock(15);
    exports.TaskBarDestroy();
    EXPECT_TRUE(winsim::Timers().empty());
    EXPECT_EQ(DwmapiReferences(), 0);

    library.Unload();
    EXPECT_TRUE(CallsOf([] { winsim::AdvanceClock(1000); }).empty());
}

// Unloaded without TaskBarDestroy, the library takes out what is in place: the toolbar's
// procedure, every timer and the watchers. Nothing is loaded or freed under the loader lock.
TEST_F(TeardownTest, UnloadWithoutTeardownLeavesNothingThatRuns) {
    winsim::FindWindow(wizard)->proc = WizardProc;
    exports.TaskBarAddButton(nullptr, "tip", reinterpret_cast<void*>(IgnoreClick), 1);
    exports.SetTaskBarOverlayIcon(wizard, nullptr);
    exports.TaskBarUpdateButtons(wizard);
    StartEveryModeTwice();
    winsim::AdvanceClock(15);

    const std::vector<std::string> unload = CallsOf([&] { library.Unload(); });
    EXPECT_TRUE(winsim::Timers().empty());
    EXPECT_EQ(winsim::FindWindow(wizard)->proc, WizardProc);
    for (const std::string& call : unload) {
        EXPECT_EQ(call.find("Library"), std::string::npos) << call;
    }
    EXPECT_TRUE(CallsOf([] { winsim::AdvanceClock(1000); }).empty());
    EXPECT_EQ(SendMessageW(wizard, WM_COMMAND, 0x18000000, 0), 0);
}

// At the end of the process the windows and the objects' servers go with it: the detach with a
// reserved pointer touches nothing.
TEST_F(TeardownTest, ProcessExitTouchesNothing) {
    exports.TaskBarAddButton(nullptr, "tip", reinterpret_cast<void*>(IgnoreClick), 1);
    exports.TaskBarUpdateButtons(wizard);
    StartEveryModeTwice();
    const auto entry = library.Export<BOOL(HINSTANCE, DWORD, LPVOID)>("DllMain");
    int processEnding = 0;
    EXPECT_TRUE(CallsOf([&] { entry(nullptr, DLL_PROCESS_DETACH, &processEnding); }).empty());
}

// A source window of 0 gets thread timers, under identifiers of the window manager's choosing:
// the set-ups and the teardown stop them by those.
TEST_F(TeardownTest, SourceWindowZeroLeavesNoTimerBehind) {
    Copy(previewWnd, nullptr);
    Copy(previewWnd, nullptr);
    Thumb(secondPreviewWnd, nullptr);
    Thumb(secondPreviewWnd, nullptr);
    EXPECT_EQ(TimersOn(nullptr).size(), 2u);
    winsim::AdvanceClock(35);
    EXPECT_EQ(GlassTicks(), 1u);
    EXPECT_EQ(TimersOn(nullptr).size(), 1u) << "the glass tick stops itself";
    exports.TaskBarDestroy();
    EXPECT_TRUE(winsim::Timers().empty());

    Thumb(secondPreviewWnd, nullptr);
    exports.TaskBarDestroy();
    EXPECT_TRUE(winsim::Timers().empty()) << "a glass tick still pending";
}

TEST_F(TeardownTest, SecondTeardownGivesBackNothingMore) {
    StartEveryModeTwice();
    exports.TaskBarDestroy();
    EXPECT_TRUE(SameCalls({Version, Call("KillTimer", other, TimerId), Version},
                          CallsOf([&] { exports.TaskBarDestroy(); })));
    EXPECT_EQ(winsim::ModuleOverReleases(), 0);
}

TEST_F(TeardownTest, RepeatedCyclesLeakNoReference) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        StartEveryModeTwice();
        winsim::AdvanceClock(50);
        exports.TaskBarDestroy();
        EXPECT_EQ(DwmapiReferences(), 0);
        EXPECT_TRUE(winsim::Timers().empty());
    }
    EXPECT_EQ(winsim::ModuleOverReleases(), 0);
}

// On one source window the later SetTimer replaces the earlier timer, whichever mode set it.
TEST_F(TeardownTest, GlassTickAfterTheCopyTakesItsPlaceAndEndsIt) {
    Copy(previewWnd, wizard);
    Thumb(secondPreviewWnd, wizard);
    ASSERT_EQ(TimersOn(wizard).size(), 1u);
    EXPECT_EQ(TimersOn(wizard)[0].period, 30u);
    winsim::AdvanceClock(100);
    EXPECT_EQ(CopyTicks(), 0u);
    EXPECT_EQ(GlassTicks(), 1u);
    EXPECT_TRUE(winsim::Timers().empty());
}

TEST_F(TeardownTest, CopyAfterTheGlassTickReplacesItBeforeItFires) {
    Thumb(secondPreviewWnd, wizard);
    Copy(previewWnd, wizard);
    winsim::AdvanceClock(100);
    EXPECT_EQ(CopyTicks(), 10u);
    EXPECT_EQ(GlassTicks(), 0u);
    exports.TaskBarDestroy();
    EXPECT_TRUE(winsim::Timers().empty());
}

// The hiding timer has no window, so it meets neither of the others.
TEST_F(TeardownTest, HidingTimerRunsBesideTheCopy) {
    Copy(previewWnd, wizard);
    exports.TaskBarV11(wizard);
    winsim::AdvanceClock(50);
    EXPECT_EQ(CopyTicks(), 5u);
    EXPECT_EQ(Count("ShowWindow(" + Hex(reinterpret_cast<uintptr_t>(host))), 5u);
}

} // namespace
