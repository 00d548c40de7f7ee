// What only winsim shows of the shell's answers, beside the shared cases of them: the retry's
// clock, handles that Windows gives again, and what the teardown and the unload take out.
#include "Library.h"

using winsim::Call;

namespace {

class ShellAnswersTest : public WinsimTest {
  protected:
    void SetUp() override {
        WinsimTest::SetUp();
        host = Shown(winsim::AddWindow({u"TApplication"}));
        wizard =
            Shown(winsim::AddWindow({u"TWizardForm", winsim::CurrentProcessId, 0, 0, OwnProc}));
        LoadLibrary();
        exports = library.Exports();
    }

    // The window's own procedure, as its class gave it.
    static LRESULT CALLBACK OwnProc(HWND, UINT, WPARAM, LPARAM) { return 0x5000; }

    static std::vector<DWORD> DueTimes() {
        std::vector<DWORD> due;
        for (const winsim::Timer& timer : winsim::Timers()) {
            due.push_back(timer.due - winsim::Now());
        }
        return due;
    }

    HWND host = nullptr;
    HWND wizard = nullptr;
    KelviraExports exports;
};

// A shell that stays busy is asked again after one second, then two, four, eight and sixteen, and
// no more often than that; once it answers, the button shows what was asked, and the next busy
// spell starts at a second again.
TEST_F(ShellAnswersTest, RetriesBackOffWhileTheShellStaysBusy) {
    winsim::Shell().busyCalls = 6;
    exports.SetTaskBarProgressValue(wizard, 20);
    for (const DWORD delay : {1000u, 2000u, 4000u, 8000u, 16000u, 16000u}) {
        SCOPED_TRACE("retry after " + std::to_string(delay) + " ms");
        EXPECT_EQ(DueTimes(), std::vector<DWORD>{delay});
        winsim::AdvanceClock(delay);
    }
    EXPECT_TRUE(winsim::Timers().empty());
    EXPECT_EQ(winsim::Shell().ButtonOf(wizard)->completed, 20u);

    winsim::Shell().busyCalls = 1;
    exports.SetTaskBarProgressValue(wizard, 30);
    EXPECT_EQ(DueTimes(), std::vector<DWORD>{1000});
}

// The retry is the library's own timer: the teardown and an unload without it stop it, and no
// call comes from it after.
TEST_F(ShellAnswersTest, TheTeardownAndTheUnloadStopTheRetry) {
    for (const bool teardown : {true, false}) {
        SCOPED_TRACE(teardown ? "TaskBarDestroy" : "the unload alone");
        winsim::Shell().busyCalls = 1;
        exports.SetTaskBarProgressValue(wizard, 20);
        ASSERT_EQ(winsim::Timers().size(), 1u);
        if (teardown) {
            exports.TaskBarDestroy();
        }
        library.Unload();
        EXPECT_TRUE(winsim::Timers().empty());
        winsim::ClearCalls();
        winsim::AdvanceClock(60000);
        EXPECT_TRUE(winsim::Calls().empty());
        LoadLibrary();
        exports = library.Exports();
    }
}

// Until window 0 names the window that owns the button for good, a hook hears each window shown;
// the teardown and the unload take it out.
TEST(ShowHookTest, TheTeardownAndTheUnloadTakeTheHookOut) {
    for (const bool teardown : {true, false}) {
        SCOPED_TRACE(teardown ? "TaskBarDestroy" : "the unload alone");
        winsim::Reset();
        winsim::AddWindow({u"TApplication", winsim::CurrentProcessId, 0, WS_EX_TOOLWINDOW});
        Library library;
        ASSERT_TRUE(library.Load());
        const KelviraExports exports = library.Exports();
        exports.SetTaskBarToolTipW(nullptr, u"before the wizard");
        ASSERT_EQ(winsim::ReturnHooks(), 1);
        if (teardown) {
            exports.TaskBarDestroy();
        }
        library.Unload();
        EXPECT_EQ(winsim::ReturnHooks(), 0);
    }
}

// Windows gives a destroyed window's handle to a new window: the toolbar's window destroyed,
// nothing of the toolbar or of its routing reaches the window that got the handle, neither a
// change of the table nor the teardown.
TEST_F(ShellAnswersTest, ADestroyedToolbarWindowsHandleGetsNothingOfIt) {
    const HWND toolbar =
        Shown(winsim::AddWindow({u"TForm", winsim::CurrentProcessId, 0, 0, OwnProc}));
    exports.TaskBarAddButton(nullptr, "tip", nullptr, 1);
    exports.TaskBarUpdateButtons(toolbar);
    winsim::DestroyTestWindow(toolbar);
    winsim::NewWindow again{u"TForm", winsim::CurrentProcessId, 0, 0, OwnProc};
    again.reuse = toolbar;
    ASSERT_EQ(Shown(winsim::AddWindow(again)), toolbar);
    winsim::ClearCalls();
    exports.TaskBarButtonEnabled(1, 0);
    exports.TaskBarDestroy();
    EXPECT_TRUE(TaskbarCalls().empty());
    EXPECT_TRUE(winsim::CallsStartingWith("RemoveWindowSubclass(" +
                                          winsim::Hex(reinterpret_cast<uintptr_t>(toolbar)))
                    .empty());
    EXPECT_EQ(winsim::FindWindow(toolbar)->proc, OwnProc);
}

// A window destroyed after the teardown leaves no record behind either: a window that gets its
// handle and is given a button of its own does not show what the destroyed one was asked.
TEST_F(ShellAnswersTest, AfterTheTeardownAReusedHandleGetsNothingOfTheWindowBefore) {
    const HWND form = Shown(winsim::AddWindow({u"TForm", winsim::CurrentProcessId, 0, 0, OwnProc}));
    exports.SetTaskBarToolTip(form, "the destroyed window's");
    exports.SetTaskBarToolTip(nullptr, "window 0's");
    exports.TaskBarDestroy();
    winsim::DestroyTestWindow(form);
    winsim::NewWindow again{u"TForm", winsim::CurrentProcessId, 0, 0, OwnProc};
    again.reuse = form;
    Shown(winsim::AddWindow(again));
    winsim::ClearCalls();
    exports.TaskBarV11(form);
    EXPECT_TRUE(winsim::CallsStartingWith("ITaskbarList3::SetThumbnailTooltip").empty());
}

} // namespace
