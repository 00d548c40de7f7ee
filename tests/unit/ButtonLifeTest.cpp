// What only winsim shows of the taskbar button's life, beside the shared cases of it.
// The taskbar-list object made anew after a restart, the limits of the table of windows,
// destroyed windows, and window 0 before the wizard exists. The life itself is a table of shared
// cases (tests/cases/ButtonLifeCases.cpp).
#include "Library.h"

using winsim::Call;

namespace {

class ButtonLifeTest : public WinsimTest {
  protected:
    void SetUp() override {
        WinsimTest::SetUp();
        host = Shown(winsim::AddWindow({u"TApplication"}));
        LoadLibrary();
        exports = library.Exports();
    }

    HWND host = nullptr;
    KelviraExports exports;
};

// The taskbar of a restarted Explorer is a new one: a fresh object is made and initialised before
// anything is shown again, and the references held stay two. What the button showed goes again at
// "TaskbarCreated", the button presumed to be there still (after a change of the display's scale
// it is), and again once the new button is made.
TEST_F(ButtonLifeTest, RestartMakesTheTaskbarListAnew) {
    exports.SetTaskBarProgressValue(host, 30);
    winsim::ClearCalls();
    winsim::RestartShell();
    winsim::DispatchPosted();
    const auto made = winsim::CallsStartingWith("CoCreateInstance");
    EXPECT_EQ(made.size(), 1u);
    // The new one initialised and held twice, then the old references given back, and the
    // creation's own reference dropped.
    EXPECT_TRUE(SameCalls({Call("ITaskbarList3::HrInit"), Call("ITaskbarList3::AddRef"),
                           Call("ITaskbarList3::AddRef"), Call("ITaskbarList3::Release"),
                           Call("ITaskbarList3::Release"), Call("ITaskbarList3::Release"),
                           Call("ITaskbarList3::SetProgressValue", host, 30, 100),
                           Call("ITaskbarList3::SetProgressValue", host, 30, 100)},
                          TaskbarCalls()));
    EXPECT_EQ(winsim::Taskbar().references, 2u);
}

// Should no new object be had, the one held serves on.
TEST_F(ButtonLifeTest, RestartWithoutANewObjectKeepsTheOneHeld) {
    exports.SetTaskBarToolTip(host, "kept");
    winsim::FailTaskbarCreation(E_FAIL);
    winsim::ClearCalls();
    winsim::RestartShell();
    winsim::DispatchPosted();
    const std::string kept = Call("ITaskbarList3::SetThumbnailTooltip", host, "kept");
    EXPECT_TRUE(SameCalls({kept, kept}, TaskbarCalls()));
    EXPECT_EQ(winsim::Taskbar().references, 2u);
}

// Sixteen windows are followed at once; calls for a seventeenth go to the shell at once, as they
// come, and a refusal of one is lost, not fatal. A handle that names no window gets nothing.
TEST_F(ButtonLifeTest, BeyondSixteenWindowsCallsGoStraightToTheShell) {
    winsim::Shell().noButton = shell::NoButton::Refuse;
    std::vector<HWND> windows;
    for (int i = 0; i < 17; ++i) {
        windows.push_back(winsim::AddWindow({u"TForm"}));
        exports.SetTaskBarProgressValue(windows.back(), i);
    }
    exports.SetTaskBarProgressValue(FakeHandle(0x7FFF0), 50);
    EXPECT_TRUE(
        SameCalls({Call("ITaskbarList3::SetProgressValue", windows[16], 16, 100)}, TaskbarCalls()));
    EXPECT_EQ(winsim::Shell().ButtonOf(windows[16]), nullptr) << "the shell refused it";
}

// A destroyed window takes its watcher with it, and its place in the table is free again.
TEST_F(ButtonLifeTest, DestroyedWindowFreesItsPlace) {
    std::vector<HWND> windows;
    for (int i = 0; i < 8; ++i) {
        windows.push_back(winsim::AddWindow({u"TForm"}));
        exports.SetTaskBarOverlayIcon(windows.back(), nullptr);
    }
    winsim::DestroyTestWindow(windows[3]);
    const HWND later = Shown(winsim::AddWindow({u"TForm"}));
    winsim::ClearCalls();
    exports.SetTaskBarProgressValue(later, 5);
    EXPECT_EQ(winsim::CallsStartingWith("SetWindowSubclass").size(), 1u) << "followed";
    winsim::DispatchPosted();
    EXPECT_TRUE(
        SameCalls({Call("ITaskbarList3::SetProgressValue", later, 5, 100)}, TaskbarCalls()));
}

// On a host whose application window is a tool window, window 0 is the wizard once it exists;
// before, it is the application window, which has no button, so the call waits. The wizard shown
// is window 0 from then on, and gets what waited without another call for window 0; the hook that
// heard it show is out again once the wizard is found.
TEST(ButtonOwnerTest, Window0FollowsTheWizardOnceItShows) {
    winsim::Reset();
    winsim::AddWindow({u"TApplication", winsim::CurrentProcessId, 0, WS_EX_TOOLWINDOW});
    Library library;
    ASSERT_TRUE(library.Load());
    const KelviraExports exports = library.Exports();
    winsim::ClearCalls();
    exports.SetTaskBarProgressValue(nullptr, 10);
    EXPECT_TRUE(winsim::CallsStartingWith("ITaskbarList3::").empty());
    EXPECT_EQ(winsim::ReturnHooks(), 1);

    const HWND wizard =
        winsim::AddWindow({u"TWizardForm", winsim::CurrentProcessId, 0, WS_EX_APPWINDOW});
    winsim::ClearCalls();
    Shown(wizard);
    EXPECT_EQ(winsim::ReturnHooks(), 0);
    EXPECT_EQ(winsim::Shell().ButtonOf(wizard)->completed, 10u);
    exports.SetTaskBarProgressValue(nullptr, 20);
    exports.SetTaskBarProgressValue(nullptr, 30);
    EXPECT_EQ(winsim::CallsStartingWith("EnumWindows").size(), 1u) << "found once, then kept";
    EXPECT_EQ(winsim::Shell().ButtonOf(wizard)->completed, 30u);
}

} // namespace
