// Load and unload: the DLL's taskbar-list object, the host window it finds, TaskBarDestroy.
// The object is made at the load and given back at the unload.
#include "ChildProcess.h"
#include "Harness.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

const ExpectedCall LoadSequence[] = {cases::LoadedTaskbarList()};

using LoadTest = WineTest;

TEST_F(LoadTest, MakesOneObjectInitialisesItAndHoldsItTwice) {
    EXPECT_TRUE(CallsMatch(LoadCalls(), LoadSequence, Windows()));
    EXPECT_EQ(Recorder().Creations(), 1);
    // As IUnknown and as ITaskbarList3; the creation's own reference is given back.
    EXPECT_EQ(Recorder().References(), 2);
}

TEST_F(LoadTest, UnloadGivesBackEveryReferenceAndCallsNothing) {
    Unload();
    EXPECT_EQ(Recorder().References(), 0);
    EXPECT_TRUE(CallsSinceLoad({}));
}

TEST_F(LoadTest, TaskBarDestroyLeavesTheTaskbarListInUse) {
    // Hosts bind it by ordinal too.
    using Destroy = decltype(KelviraExports::TaskBarDestroy);
    const Destroy destroys[] = {Dll().TaskBarDestroy, Library().Export<Destroy>(WORD(1)),
                                Library().Export<Destroy>(WORD(7))};
    const auto value = Dll().SetTaskBarProgressValue;
    ASSERT_TRUE(destroys[0] && destroys[1] && destroys[2] && value);
    for (Destroy destroy : destroys) {
        destroy();
    }
    EXPECT_EQ(Recorder().References(), 2);
    value(nullptr, 5);
    static const ExpectedCall expected[] = {cases::ProgressValue(cases::Wnd::Host, 5)};
    EXPECT_TRUE(CallsSinceLoad(expected));
}

// Fixtures whose tests arrange the windows or the recorder before loading the DLL themselves.
class BeforeLoadTest : public WineTest {
  protected:
    BeforeLoadTest() {
        loadInSetUp_ = false;
        createHostWindow_ = false;
    }

    // The windows that the calls of one value for window 0 went to. A window that has no
    // taskbar button gets none: the library keeps the value for it instead.
    std::vector<HWND> WindowsOfValueCallFor0() {
        const auto value = Dll().SetTaskBarProgressValue;
        EXPECT_NE(value, nullptr) << "export SetTaskBarProgressValue";
        Recorder().ClearCalls();
        if (value != nullptr) {
            value(nullptr, 1);
        }
        std::vector<HWND> windows;
        for (const TaskbarCall& call : Recorder().Calls()) {
            windows.push_back(call.window);
        }
        return windows;
    }
};

TEST_F(BeforeLoadTest, SuccessCodeOfHrInitLoads) {
    TopLevelWindow host(L"TApplication");
    ShowWindow(host.Handle(), SW_SHOWNA);
    Recorder().SetResult(TaskbarMethod::HrInit, S_FALSE);
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_TRUE(CallsMatch(LoadCalls(), LoadSequence, Windows()));
    EXPECT_EQ(WindowsOfValueCallFor0(), std::vector<HWND>{host.Handle()}) << "the object is in use";
    Unload();
}

struct MadeWindow {
    const wchar_t* className;
    DWORD exStyle = 0;
};

struct HostLookupCase {
    const char* name;
    // The windows made and shown before the load, then the class of one made and shown after it.
    // Each has its taskbar button, so a value taken to any of them would be sent there.
    std::vector<MadeWindow> before;
    const wchar_t* after;
    // Index into `before` of the window taken for window 0, -1 for none: then no call is made.
    int host;
};

void PrintTo(const HostLookupCase& lookup, std::ostream* out) {
    *out << lookup.name;
}

// New windows go on top of the z-order, so EnumWindows delivers the first one made last.
const HostLookupCase HostLookupCases[] = {
    {"OneWindow", {{L"TApplication"}}, nullptr, 0},
    {"LastEnumeratedOfTwo", {{L"TApplication"}, {L"TApplication"}}, nullptr, 0},
    {"AmongOtherClasses", {{L"TWizardForm"}, {L"TApplication"}, {L"TApplicationX"}}, nullptr, 1},
    {"ClassDiffersInCase", {{L"tapplication"}}, nullptr, -1},
    {"ClassLongerOrShorter", {{L"TApplicationX"}, {L"TApplicatio"}}, nullptr, -1},
    {"MadeAfterLoad", {}, L"TApplication", -1},
    {"NoWindow", {}, nullptr, -1},
    // Inno Setup 6.4 on: the application window is a tool window, and the wizard owns the button.
    {"ToolWindowHostGivesWayToTheWizard",
     {{L"TApplication", WS_EX_TOOLWINDOW}, {L"TWizardForm", WS_EX_APPWINDOW}},
     nullptr,
     1},
};

class HostLookupTest : public BeforeLoadTest, public testing::WithParamInterface<HostLookupCase> {};

std::wstring ClassOf(HWND window) {
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

TEST_P(HostLookupTest, Window0Means) {
    const HostLookupCase& lookup = GetParam();
    std::vector<std::unique_ptr<TopLevelWindow>> windows;
    for (const MadeWindow& made : lookup.before) {
        windows.push_back(std::make_unique<TopLevelWindow>(made.className, made.exStyle));
        // Class names match regardless of case: a class left registered would be reused.
        ASSERT_EQ(ClassOf(windows.back()->Handle()), made.className);
        ShowWindow(windows.back()->Handle(), SW_SHOWNA);
    }
    if (windows.size() > 1) {
        std::vector<HWND> order;
        EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&order));
        auto position = [&](HWND window) { return std::find(order.begin(), order.end(), window); };
        ASSERT_LT(position(windows[1]->Handle()), position(windows[0]->Handle()))
            << "precondition: EnumWindows delivers newer windows first";
    }
    ASSERT_NO_FATAL_FAILURE(Load());
    std::unique_ptr<TopLevelWindow> after;
    if (lookup.after != nullptr) {
        after = std::make_unique<TopLevelWindow>(lookup.after);
        ShowWindow(after->Handle(), SW_SHOWNA);
        DeliverPosted();
    }
    std::vector<HWND> expected;
    if (lookup.host >= 0) {
        expected.push_back(windows[lookup.host]->Handle());
    }
    EXPECT_EQ(WindowsOfValueCallFor0(), expected);
    Unload();
}

INSTANTIATE_TEST_SUITE_P(HostWindow, HostLookupTest, testing::ValuesIn(HostLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A child that owns a "TApplication" window until told to quit. Shown, so it has a taskbar
// button: a value taken to it would be sent.
int ForeignHostWindow(const std::string&) {
    TopLevelWindow window(L"TApplication");
    ShowWindow(window.Handle(), SW_SHOWNA);
    MSG message;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ChildTimeoutMs) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return 0;
            }
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        }
    }
    return 1;
}
const ChildScenario ForeignHostWindowScenario("foreign-host-window", ForeignHostWindow);

TEST_F(BeforeLoadTest, WindowOfAnotherProcessIsNotTheHost) {
    ChildProcess child("foreign-host-window");
    ASSERT_TRUE(child.Started()) << "CreateProcessW failed, error " << GetLastError();
    const HWND foreign = child.WaitForWindow("TApplication", ChildTimeoutMs);
    ASSERT_NE(foreign, nullptr) << "the child's window did not appear";
    // It is made before it is shown.
    for (const DWORD start = GetTickCount();
         !IsWindowVisible(foreign) && GetTickCount() - start < ChildTimeoutMs;) {
        Sleep(10);
    }
    ASSERT_TRUE(IsWindowVisible(foreign)) << "the child's window was not shown";
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_EQ(WindowsOfValueCallFor0(), std::vector<HWND>{});
    PostThreadMessageW(GetWindowThreadProcessId(foreign, nullptr), WM_QUIT, 0, 0);
    EXPECT_EQ(child.WaitForExit(ChildTimeoutMs), 0u);
}

} // namespace
