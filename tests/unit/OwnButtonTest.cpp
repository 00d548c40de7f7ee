// Own-button mode: the wizard's own taskbar button, the hiding timer and its teardown.
#include "Preview.h"

using winsim::Call;
using winsim::Hex;
using namespace preview;

namespace {

class OwnButtonTest : public PreviewTest {
  protected:
    bool HostVisible() const { return winsim::PlacementOf(host)->visible; }
    void ShowHost() const { winsim::PlacementOf(host)->visible = true; }
};

struct StyleCase {
    const char* name;
    LONG before;
    LONG after;
};

// gtest names a failing case by what this prints.
void PrintTo(const StyleCase& c, std::ostream* out) {
    *out << c.name;
}

class OwnButtonStyleTest : public OwnButtonTest, public testing::WithParamInterface<StyleCase> {};

// The timer first, then the style with WS_EX_APPWINDOW or-ed in.
TEST_P(OwnButtonStyleTest, StartsTheHidingTimerThenAddsTheAppWindowStyle) {
    winsim::FindWindow(wizard)->exStyle = GetParam().before;
    const auto calls = CallsOf([&] { exports.TaskBarV11(wizard); });
    EXPECT_TRUE(SameCalls({Version, Call("SetTimer", 0, TimerId, 0, Proc),
                           Call("GetWindowLongW", wizard, GWL_EXSTYLE),
                           Call("SetWindowLongW", wizard, GWL_EXSTYLE, Hex(GetParam().after))},
                          calls));
    EXPECT_EQ(winsim::FindWindow(wizard)->exStyle, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Styles, OwnButtonStyleTest,
                         testing::Values(StyleCase{"Plain", 0, WS_EX_APPWINDOW},
                                         StyleCase{"WizardOfOlderHosts", 0x10100, 0x50100},
                                         StyleCase{"AlreadyAnAppWindow", 0x50100, 0x50100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnButtonTest, EveryTickHidesTheApplicationWindowAgain) {
    exports.TaskBarV11(wizard);
    const std::vector<winsim::Timer> timers = winsim::Timers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].window, nullptr);
    EXPECT_EQ(timers[0].period, 10u);

    EXPECT_TRUE(
        SameCalls({Call("ShowWindow", host, SW_HIDE)}, CallsOf([] { winsim::AdvanceClock(10); })));
    EXPECT_FALSE(HostVisible());
    ShowHost();
    winsim::AdvanceClock(10);
    EXPECT_FALSE(HostVisible());
}

// Window 0 is not replaced: the style calls fail, and the hiding goes on.
TEST_F(OwnButtonTest, WindowZeroGetsNoStyleButTheTimerRuns) {
    const auto calls = CallsOf([&] { exports.TaskBarV11(nullptr); });
    EXPECT_EQ(calls.back(), Call("SetWindowLongW", 0, GWL_EXSTYLE, Hex(WS_EX_APPWINDOW)));
    winsim::AdvanceClock(10);
    EXPECT_FALSE(HostVisible());
}

TEST_F(OwnButtonTest, WithoutAnApplicationWindowTheTicksHideNothing) {
    library.Unload();
    winsim::Reset();
    wizard = winsim::AddWindow({u"TWizardForm"});
    LoadLibrary();
    library.Exports().TaskBarV11(wizard);
    EXPECT_TRUE(SameCalls({Call("ShowWindow", 0, SW_HIDE), Call("ShowWindow", 0, SW_HIDE)},
                          CallsOf([] { winsim::AdvanceClock(20); })));
}

// Decided: each call gets a new identifier from the window manager, so the earlier timer stops
// first; one hiding timer runs, and the teardown stops it.
TEST_F(OwnButtonTest, RepeatedCallsLeaveOneTimerThatTheTeardownStops) {
    exports.TaskBarV11(wizard);
    const UINT_PTR first = winsim::Timers().at(0).id;
    EXPECT_NE(first, TimerId) << "the window manager's choice";
    const auto calls = CallsOf([&] { exports.TaskBarV11(wizard); });
    EXPECT_EQ(calls[1], Call("KillTimer", 0, first));
    EXPECT_EQ(calls[2], Call("SetTimer", 0, TimerId, 0, Proc));
    ASSERT_EQ(winsim::Timers().size(), 1u);
    const UINT_PTR second = winsim::Timers()[0].id;

    EXPECT_TRUE(
        SameCalls({Version, Call("KillTimer", 0, TimerId), Version, Call("KillTimer", 0, second)},
                  CallsOf([&] { exports.TaskBarDestroy(); })));
    EXPECT_TRUE(winsim::Timers().empty());
    ShowHost();
    winsim::AdvanceClock(100);
    EXPECT_TRUE(HostVisible()) << "hidden after the teardown";

    // The stopped identifier is not named again: the window manager may give it to another
    // timer. After the teardown the window still gets its button, but no timer goes in.
    EXPECT_TRUE(SameCalls({Version, Call("GetWindowLongW", wizard, GWL_EXSTYLE),
                           Call("SetWindowLongW", wizard, GWL_EXSTYLE, Hex(WS_EX_APPWINDOW))},
                          CallsOf([&] { exports.TaskBarV11(wizard); })));
    EXPECT_TRUE(winsim::Timers().empty());
}

struct OwnButtonGateCase {
    DWORD major;
    DWORD minor;
    bool works;
};

// gtest names a failing case by what this prints.
void PrintTo(const OwnButtonGateCase& c, std::ostream* out) {
    *out << "Windows " << c.major << "." << c.minor;
}

class OwnButtonGateTest : public OwnButtonTest,
                          public testing::WithParamInterface<OwnButtonGateCase> {};

TEST_P(OwnButtonGateTest, WorksFromVistaOn) {
    winsim::SetVersion(GetParam().major, GetParam().minor);
    exports.TaskBarV11(wizard);
    EXPECT_EQ(winsim::Timers().size(), GetParam().works ? 1u : 0u);
    EXPECT_EQ(winsim::FindWindow(wizard)->exStyle, GetParam().works ? WS_EX_APPWINDOW : 0);
    exports.TaskBarDestroy();
    EXPECT_EQ(Count("KillTimer(0, " + std::to_string(winsim::FirstThreadTimerId) + ")"),
              GetParam().works ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Versions, OwnButtonGateTest,
                         testing::Values(OwnButtonGateCase{5, 1, false},
                                         OwnButtonGateCase{6, 0, true},
                                         OwnButtonGateCase{6, 1, true}),
                         [](const auto& info) {
                             return "Windows" + std::to_string(info.param.major) + "_" +
                                    std::to_string(info.param.minor);
                         });

} // namespace
