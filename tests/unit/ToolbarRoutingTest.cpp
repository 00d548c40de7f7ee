// Installing the toolbar on a window, routing its clicks, and giving the window back.
#include "Library.h"

#include <optional>

using winsim::Call;
using winsim::Hex;

namespace {

struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
};

// What reaches the script's click procedures and the window's own procedure, in order.
std::vector<std::string> Events;
std::vector<Message> Received;
const Exports* Current = nullptr;

void WINAPI Click(LONG index) {
    Events.push_back("click " + std::to_string(index));
}

LRESULT CALLBACK OwnProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    Events.push_back("own " + Hex(msg));
    Received.push_back({msg, wParam, lParam});
    return 0x5000 + static_cast<LRESULT>(msg);
}

LRESULT CALLBACK OtherOwnProc(HWND, UINT, WPARAM, LPARAM) {
    Events.push_back("other own");
    return 0;
}

WPARAM Clicked(WPARAM id) {
    return (THBN_CLICKED << 16) | id;
}

class ToolbarRoutingTest : public KelviraTest {
  protected:
    void SetUp() override {
        KelviraTest::SetUp();
        Events.clear();
        Received.clear();
        host = winsim::AddWindow({u"TApplication", winsim::CurrentProcessId, 0, 0, OwnProc});
        wizard = winsim::AddWindow({u"TWizardForm", winsim::CurrentProcessId, 0, 0, OwnProc});
        LoadLibrary();
        exports = Exports(library);
        Current = &exports;
    }

    void AddButtons(int count, void* proc = (void*)Click) {
        for (int i = 0; i < count; ++i) {
            exports.TaskBarAddButton(nullptr, "", proc, 1);
        }
    }

    WNDPROC ProcOf(HWND window) const { return winsim::FindWindow(window)->proc; }

    HWND host = nullptr;
    HWND wizard = nullptr;
    Exports exports;
};

TEST_F(ToolbarRoutingTest, InstallLetsClicksInAddsTheButtonsThenReplacesTheProcedure) {
    AddButtons(2);
    winsim::ClearCalls();
    exports.TaskBarUpdateButtons(wizard);
    const WNDPROC toolbarProc = ProcOf(wizard);
    ASSERT_NE(toolbarProc, OwnProc);

    const std::string user32 = Hex(0x70010000);
    EXPECT_TRUE(SameCalls(
        {Call("GetVersionExW", 276), Call("LoadLibraryW", "User32.dll"),
         Call("GetProcAddress", user32, "ChangeWindowMessageFilterEx"),
         Call("ChangeWindowMessageFilterEx", wizard, Hex(WM_COMMAND), MSGFLT_ALLOW, 0),
         Call("FreeLibrary", user32), Call("ITaskbarList3::ThumbBarAddButtons", wizard, 2),
         Call("SetWindowLongPtrW", wizard, GWLP_WNDPROC, Hex((uintptr_t)toolbarProc))},
        winsim::Calls()));
    EXPECT_EQ(winsim::ModuleReferences(u"User32.dll"), 0);
}

TEST_F(ToolbarRoutingTest, WindowZeroMeansTheHostWindow) {
    exports.TaskBarUpdateButtons(nullptr);
    EXPECT_TRUE(SameCalls({Call("ITaskbarList3::ThumbBarAddButtons", host, 0)}, TaskbarCalls()));
    EXPECT_NE(ProcOf(host), OwnProc);
}

TEST_F(ToolbarRoutingTest, WithoutTheFilterFunctionTheInstallGoesOn) {
    winsim::AddModule(u"User32.dll", {});
    AddButtons(1);
    exports.TaskBarUpdateButtons(wizard);
    EXPECT_TRUE(winsim::CallsStartingWith("ChangeWindowMessageFilter").empty());
    SendMessageW(wizard, WM_COMMAND, Clicked(0), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 1", "own 0x111"}));
}

struct ClickCase {
    const char* name;
    UINT msg;
    WPARAM wParam;
    int buttons;
    std::optional<LONG> clicked;
};

class ClickRoutingTest : public ToolbarRoutingTest,
                         public testing::WithParamInterface<ClickCase> {};

TEST_P(ClickRoutingTest, CallsTheSlotsProcedureThenPassesTheMessageOnUnchanged) {
    const ClickCase& click = GetParam();
    AddButtons(click.buttons);
    exports.TaskBarUpdateButtons(wizard);
    winsim::ClearCalls();

    const LPARAM lParam = 0x1234;
    EXPECT_EQ(SendMessageW(wizard, click.msg, click.wParam, lParam), 0x5000 + LRESULT(click.msg));
    std::vector<std::string> expected;
    if (click.clicked) {
        expected.push_back("click " + std::to_string(*click.clicked));
    }
    expected.push_back("own " + Hex(click.msg));
    EXPECT_EQ(Events, expected);
    EXPECT_EQ(Received, (std::vector<Message>{{click.msg, click.wParam, lParam}}));
    // One pass to the earlier procedure, no allocation.
    EXPECT_EQ(winsim::Calls().size(), 1u);
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ClickRoutingTest,
    testing::Values(ClickCase{"FirstButton", WM_COMMAND, Clicked(0), 7, 1},
                    ClickCase{"ThirdButton", WM_COMMAND, Clicked(2), 3, 3},
                    ClickCase{"SeventhButton", WM_COMMAND, Clicked(6), 7, 7},
                    ClickCase{"IdSevenIsNoButton", WM_COMMAND, Clicked(7), 7, {}},
                    ClickCase{"LargeId", WM_COMMAND, Clicked(0xFFFF), 7, {}},
                    ClickCase{"SlotNotFilledYet", WM_COMMAND, Clicked(4), 2, {}},
                    ClickCase{"NoButtonAdded", WM_COMMAND, Clicked(0), 0, {}},
                    ClickCase{"MenuCommand", WM_COMMAND, 0x0000'0001, 7, {}},
                    ClickCase{"AcceleratorCommand", WM_COMMAND, 0x0001'0000, 7, {}},
                    ClickCase{"OtherNotification", WM_COMMAND, 0x1801'0000, 7, {}},
                    ClickCase{"HighBitsAboveTheWordIgnored", WM_COMMAND,
                              static_cast<WPARAM>(0xFFFFFFFF'0000'0000ull | Clicked(1)), 7, 2},
                    ClickCase{"OtherMessage", WM_TIMER, Clicked(0), 7, {}},
                    ClickCase{"Paint", 0x000F, 0, 7, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// 64-bit message parameters only exist in the Linux build; on Windows WPARAM is 32 bits.
static_assert(sizeof(WPARAM) == 8);

TEST_F(ToolbarRoutingTest, SlotWithoutProcedureIsNoCall) {
    AddButtons(1, nullptr);
    AddButtons(1);
    exports.TaskBarUpdateButtons(wizard);
    SendMessageW(wizard, WM_COMMAND, Clicked(0), 0);
    SendMessageW(wizard, WM_COMMAND, Clicked(1), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"own 0x111", "click 2", "own 0x111"}));
}

void WINAPI DisablingClick(LONG index) {
    Events.push_back("click " + std::to_string(index));
    Current->TaskBarButtonEnabled(index, 0);
}

void WINAPI DestroyingClick(LONG index) {
    Events.push_back("click " + std::to_string(index));
    Current->TaskBarDestroy();
}

TEST_F(ToolbarRoutingTest, ClickProcedureMayChangeItsButton) {
    AddButtons(1, (void*)DisablingClick);
    exports.TaskBarUpdateButtons(wizard);
    SendMessageW(wizard, WM_COMMAND, Clicked(0), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 1", "own 0x111"}));
    EXPECT_EQ(winsim::Taskbar().buttons.at(0).dwFlags, THBF_DISABLED);
}

TEST_F(ToolbarRoutingTest, ClickProcedureMayTearDownAndTheClickStillReachesTheWindow) {
    AddButtons(1, (void*)DestroyingClick);
    exports.TaskBarUpdateButtons(wizard);
    SendMessageW(wizard, WM_COMMAND, Clicked(0), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 1", "own 0x111"}));
    EXPECT_EQ(ProcOf(wizard), OwnProc);
    SendMessageW(wizard, WM_COMMAND, Clicked(0), 0);
    EXPECT_EQ(Events.back(), "own 0x111") << "no click after the teardown";
    EXPECT_EQ(Events.size(), 3u);
}

TEST_F(ToolbarRoutingTest, TeardownPutsTheSameProcedureBackEveryTime) {
    AddButtons(1);
    exports.TaskBarUpdateButtons(wizard);
    winsim::ClearCalls();
    exports.TaskBarDestroy();
    exports.TaskBarDestroy();
    const std::string restore =
        Call("SetWindowLongPtrW", wizard, GWLP_WNDPROC, Hex((uintptr_t)OwnProc));
    EXPECT_EQ(winsim::CallsStartingWith("SetWindowLongPtrW"),
              (std::vector<std::string>{restore, restore}));
    EXPECT_EQ(ProcOf(wizard), OwnProc);
    EXPECT_EQ(winsim::Taskbar().references, 2u) << "the object stays held";
}

TEST_F(ToolbarRoutingTest, TeardownWithoutInstallationTouchesNoWindow) {
    exports.TaskBarDestroy();
    EXPECT_TRUE(winsim::CallsStartingWith("SetWindowLong").empty());
}

TEST_F(ToolbarRoutingTest, SecondInstallOnTheSameWindowUpdatesAndRoutesOnce) {
    AddButtons(2);
    exports.TaskBarUpdateButtons(wizard);
    const WNDPROC toolbarProc = ProcOf(wizard);
    AddButtons(1);
    winsim::ClearCalls();
    exports.TaskBarUpdateButtons(wizard);
    EXPECT_TRUE(SameCalls(
        {Call("GetVersionExW", 276), Call("ITaskbarList3::ThumbBarUpdateButtons", wizard, 3)},
        winsim::Calls()));
    EXPECT_EQ(ProcOf(wizard), toolbarProc);

    SendMessageW(wizard, WM_COMMAND, Clicked(2), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 3", "own 0x111"}));
    exports.TaskBarDestroy();
    EXPECT_EQ(ProcOf(wizard), OwnProc);
}

TEST_F(ToolbarRoutingTest, InstallOnAnotherWindowGivesTheFirstItsProcedureBack) {
    const HWND other =
        winsim::AddWindow({u"TMainForm", winsim::CurrentProcessId, 0, 0, OtherOwnProc});
    AddButtons(1);
    exports.TaskBarUpdateButtons(wizard);
    const WNDPROC toolbarProc = ProcOf(wizard);
    winsim::ClearCalls();
    exports.TaskBarUpdateButtons(other);

    EXPECT_EQ(winsim::CallsStartingWith("SetWindowLongPtrW"),
              (std::vector<std::string>{
                  Call("SetWindowLongPtrW", wizard, GWLP_WNDPROC, Hex((uintptr_t)OwnProc)),
                  Call("SetWindowLongPtrW", other, GWLP_WNDPROC, Hex((uintptr_t)toolbarProc))}));
    EXPECT_EQ(TaskbarCalls(),
              (std::vector<std::string>{Call("ITaskbarList3::ThumbBarAddButtons", other, 1)}));
    EXPECT_EQ(winsim::CallsStartingWith("ChangeWindowMessageFilterEx"),
              (std::vector<std::string>{
                  Call("ChangeWindowMessageFilterEx", other, Hex(WM_COMMAND), MSGFLT_ALLOW, 0)}));

    SendMessageW(wizard, WM_COMMAND, Clicked(0), 0);
    SendMessageW(other, WM_COMMAND, Clicked(0), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"own 0x111", "click 1", "other own"}));
    exports.TaskBarDestroy();
    EXPECT_EQ(ProcOf(other), OtherOwnProc);
    EXPECT_EQ(ProcOf(wizard), OwnProc);
}

TEST_F(ToolbarRoutingTest, FailedAddEndsTheProcessBeforeTheProcedureIsReplaced) {
    AddButtons(1);
    winsim::Taskbar().results["ThumbBarAddButtons"] = E_FAIL;
    EXPECT_EXIT(
        {
            exports.TaskBarUpdateButtons(wizard);
            std::fprintf(stderr, "returned\n");
        },
        testing::ExitedWithCode(229),
        "Runtime error 229 at [0-9A-F]{8}.*last taskbar call: ITaskbarList3::ThumbBarAddButtons");
}

// A window whose procedure cannot be replaced gets no routing, and the teardown puts nothing back.
TEST_F(ToolbarRoutingTest, UnknownWindowGetsNoRouting) {
    const HWND gone = FakeHandle(0x9990);
    exports.TaskBarUpdateButtons(gone);
    winsim::ClearCalls();
    exports.TaskBarDestroy();
    EXPECT_TRUE(winsim::CallsStartingWith("SetWindowLong").empty());
}

} // namespace
