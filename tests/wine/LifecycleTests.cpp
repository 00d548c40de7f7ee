// Load and unload: the taskbar-list object the DLL makes and gives back, the host window it
// finds, and TaskBarDestroy.
#include "ChildProcess.h"
#include "Harness.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr DWORD ChildTimeoutMs = 30000;

const ExpectedCall LoadSequence[] = {HrInitCall()};

using LoadTest = KelviraTest;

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
    const NoArgExport destroys[] = {Export<NoArgExport>("TaskBarDestroy"),
                                    Export<NoArgExport>(WORD(1)), Export<NoArgExport>(WORD(7))};
    const auto value = Export<WindowValueExport>("SetTaskBarProgressValue");
    ASSERT_TRUE(destroys[0] && destroys[1] && destroys[2] && value);
    for (NoArgExport destroy : destroys) {
        destroy();
    }
    EXPECT_EQ(Recorder().References(), 2);
    value(nullptr, 5);
    static const ExpectedCall expected[] = {ProgressValue(HostWnd, 5, 100)};
    EXPECT_TRUE(CallsSinceLoad(expected));
}

// Fixtures whose tests arrange the windows or the recorder before loading the DLL themselves.
class BeforeLoadTest : public KelviraTest {
  protected:
    BeforeLoadTest() {
        loadInSetUp_ = false;
        createHostWindow_ = false;
    }

    // The window that a value call for window 0 went to.
    // The window that a value call for window 0 went to; INVALID_HANDLE_VALUE for no call.
    HWND WindowOfValueCallFor0() {
        const auto value = Export<WindowValueExport>("SetTaskBarProgressValue");
        Recorder().ClearCalls();
        if (value != nullptr) {
            value(nullptr, 1);
        }
        const auto& calls = Recorder().Calls();
        return calls.size() == 1 ? calls[0].window : static_cast<HWND>(INVALID_HANDLE_VALUE);
    }
};

TEST_F(BeforeLoadTest, SuccessCodeOfHrInitLoads) {
    Recorder().SetResult(TaskbarMethod::HrInit, S_FALSE);
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_TRUE(CallsMatch(LoadCalls(), LoadSequence, Windows()));
    EXPECT_EQ(WindowOfValueCallFor0(), nullptr) << "the object is in use";
}

struct HostLookupCase {
    const char* name;
    // Window classes of the windows made before the load, then of one made after it.
    std::array<const wchar_t*, 3> before;
    const wchar_t* after;
    // Index into `before` of the window taken as the host's, -1 for none.
    int host;
};

void PrintTo(const HostLookupCase& lookup, std::ostream* out) {
    *out << lookup.name;
}

// New windows go on top of the z-order, so EnumWindows delivers the first one made last.
const HostLookupCase HostLookupCases[] = {
    {"OneWindow", {L"TApplication"}, nullptr, 0},
    {"LastEnumeratedOfTwo", {L"TApplication", L"TApplication"}, nullptr, 0},
    {"AmongOtherClasses", {L"TWizardForm", L"TApplication", L"TApplicationX"}, nullptr, 1},
    {"ClassDiffersInCase", {L"tapplication"}, nullptr, -1},
    {"ClassLongerOrShorter", {L"TApplicationX", L"TApplicatio"}, nullptr, -1},
    {"MadeAfterLoad", {}, L"TApplication", -1},
    {"NoWindow", {}, nullptr, -1},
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
    for (const wchar_t* className : lookup.before) {
        if (className != nullptr) {
            windows.push_back(std::make_unique<TopLevelWindow>(className));
            // Class names match regardless of case: a class left registered would be reused.
            ASSERT_EQ(ClassOf(windows.back()->Handle()), className);
        }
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
    }
    const HWND expected = lookup.host < 0 ? nullptr : windows[lookup.host]->Handle();
    EXPECT_EQ(WindowOfValueCallFor0(), expected);
    Unload();
}

INSTANTIATE_TEST_SUITE_P(HostWindow, HostLookupTest, testing::ValuesIn(HostLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A child that owns a "TApplication" window until told to quit.
int ForeignHostWindow(const std::string&) {
    TopLevelWindow window(L"TApplication");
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
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_EQ(WindowOfValueCallFor0(), nullptr);
    PostThreadMessageW(GetWindowThreadProcessId(foreign, nullptr), WM_QUIT, 0, 0);
    EXPECT_EQ(child.WaitForExit(ChildTimeoutMs), 0u);
}

} // namespace
