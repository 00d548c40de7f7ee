// What only winsim shows of the toolbar's installation and routing: the platform calls they make.
// Installation, routing and teardown scenarios are shared cases (tests/cases).
#include "Library.h"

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

void WINAPI Click(LONG index) {
    Events.push_back("click " + std::to_string(index));
}

LRESULT CALLBACK OwnProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    Events.push_back("own " + Hex(msg));
    Received.push_back({msg, wParam, lParam});
    return 0x5000 + static_cast<LRESULT>(msg);
}

WPARAM Clicked(WPARAM id) {
    return (THBN_CLICKED << 16) | id;
}

class ToolbarRoutingTest : public WinsimTest {
  protected:
    void SetUp() override {
        WinsimTest::SetUp();
        Events.clear();
        Received.clear();
        host = Shown(winsim::AddWindow({u"TApplication", winsim::CurrentProcessId, 0, 0, OwnProc}));
        wizard =
            Shown(winsim::AddWindow({u"TWizardForm", winsim::CurrentProcessId, 0, 0, OwnProc}));
        LoadLibrary();
        exports = library.Exports();
        Events.clear();
        Received.clear();
    }

    // A first call for the window, which starts watching its button.
    void Drive(HWND window) {
        exports.SetTaskBarOverlayIcon(window, nullptr);
        winsim::ClearCalls();
    }

    void AddButtons(int count, void* proc = (void*)Click) {
        for (int i = 0; i < count; ++i) {
            exports.TaskBarAddButton(nullptr, "", proc, 1);
        }
    }

    WNDPROC ProcOf(HWND window) const { return winsim::FindWindow(window)->proc; }

    HWND host = nullptr;
    HWND wizard = nullptr;
    KelviraExports exports;
};

// The first call for a window puts a watcher of its button in it, and lets the shell's messages
// through its filter; then it asks whether the window has a button already.
TEST_F(ToolbarRoutingTest, FirstCallForAWindowStartsWatchingItsButton) {
    exports.SetTaskBarOverlayIcon(wizard, nullptr);
    const std::string comctl32 =
        Hex(reinterpret_cast<uintptr_t>(winsim::ModuleHandle(u"comctl32.dll")));
    const std::string user32 = Hex(0x70010000);
    EXPECT_TRUE(SameCalls(
        {Call("GetVersionExW", 276), Call("IsWindow", wizard),
         Call("RegisterWindowMessageW", "TaskbarButtonCreated"),
         Call("RegisterWindowMessageW", "TaskbarCreated"), Call("LoadLibraryW", "comctl32.dll"),
         Call("GetProcAddress", comctl32, std::string("#410")),
         Call("GetProcAddress", comctl32, std::string("#412")),
         Call("GetProcAddress", comctl32, std::string("#413")),
         Call("SetWindowSubclass", wizard, std::string("<proc>"), 0x4B4C, 0),
         Call("LoadLibraryW", "User32.dll"),
         Call("GetProcAddress", user32, "ChangeWindowMessageFilterEx"),
         Call("ChangeWindowMessageFilterEx", wizard, Hex(0xC000), MSGFLT_ALLOW, 0),
         Call("ChangeWindowMessageFilterEx", wizard, Hex(0xC001), MSGFLT_ALLOW, 0),
         Call("FreeLibrary", user32), Call("IsWindowVisible", wizard),
         Call("GetWindowLongW", wizard, GWL_STYLE), Call("GetWindowLongW", wizard, GWL_EXSTYLE),
         Call("GetWindow", wizard, GW_OWNER),
         Call("ITaskbarList3::SetOverlayIcon", wizard, 0, static_cast<const WCHAR*>(nullptr))},
        winsim::Calls()));
    EXPECT_EQ(winsim::ModuleReferences(u"comctl32.dll"), 1) << "held until the teardown";
    exports.TaskBarDestroy();
    EXPECT_EQ(winsim::ModuleReferences(u"comctl32.dll"), 0);
    EXPECT_EQ(ProcOf(wizard), OwnProc);
}

// The routing is a subclass of its own, beside the watcher's, put in once the shell took the
// buttons: all seven, those not added hidden.
TEST_F(ToolbarRoutingTest, InstallLetsClicksInAddsTheButtonsThenRoutesTheClicks) {
    AddButtons(2);
    Drive(wizard);
    exports.TaskBarUpdateButtons(wizard);

    const std::string user32 = Hex(0x70010000);
    EXPECT_TRUE(
        SameCalls({Call("GetVersionExW", 276), Call("LoadLibraryW", "User32.dll"),
                   Call("GetProcAddress", user32, "ChangeWindowMessageFilterEx"),
                   Call("ChangeWindowMessageFilterEx", wizard, Hex(WM_COMMAND), MSGFLT_ALLOW, 0),
                   Call("FreeLibrary", user32),
                   ToolbarCall("ThumbBarAddButtons", wizard, {R"({0 0 "" 0})", R"({1 0 "" 0})"}),
                   Call("SetWindowSubclass", wizard, std::string("<proc>"), 0x4B54, 0)},
                  winsim::Calls()));
    EXPECT_EQ(winsim::ModuleReferences(u"User32.dll"), 0);
}

TEST_F(ToolbarRoutingTest, WithoutTheFilterFunctionTheInstallGoesOn) {
    winsim::AddModule(u"User32.dll", {});
    AddButtons(1);
    exports.TaskBarUpdateButtons(wizard);
    EXPECT_TRUE(winsim::CallsStartingWith("ChangeWindowMessageFilter").empty());
    SendMessageW(wizard, WM_COMMAND, Clicked(0), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 1", "own 0x111"}));
}

// A click makes two platform calls, the pass to the earlier procedure and the button watcher's
// below it, and allocates nothing. The routing table itself is a shared case (tests/cases).
TEST_F(ToolbarRoutingTest, ClickMakesOnlyThePassesOnAndNoAllocation) {
    AddButtons(3);
    exports.TaskBarUpdateButtons(wizard);
    winsim::ClearCalls();
    EXPECT_EQ(SendMessageW(wizard, WM_COMMAND, Clicked(2), 0x1234), 0x5000 + WM_COMMAND);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 3", "own 0x111"}));
    EXPECT_EQ(Received, (std::vector<Message>{{WM_COMMAND, Clicked(2), 0x1234}}));
    EXPECT_EQ(winsim::Calls().size(), 2u);
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

// 64-bit message parameters only exist in the Linux build; on Windows WPARAM is 32 bits, all of
// it the notification.
static_assert(sizeof(WPARAM) == 8);
TEST_F(ToolbarRoutingTest, BitsAboveTheNotificationAreIgnored) {
    AddButtons(3);
    exports.TaskBarUpdateButtons(wizard);
    SendMessageW(wizard, WM_COMMAND, static_cast<WPARAM>(0xFFFFFFFF'0000'0000ull | Clicked(1)), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 2", "own 0x111"}));
}

// A window no subclass can go into (another thread's, as the documentation of SetWindowSubclass
// says) gets no routing, and nothing of the library's is ever in it: a click reaches what the
// window has, here nothing, and a click procedure never runs on a thread not the script's.
TEST_F(ToolbarRoutingTest, WindowNoSubclassGoesIntoGetsNoRouting) {
    const HWND bare = Shown(winsim::AddWindow({u"TForm"}));
    winsim::FailCalls("SetWindowSubclass");
    AddButtons(1);
    exports.TaskBarUpdateButtons(bare);
    exports.TaskBarUpdateButtons(bare);
    EXPECT_EQ(ProcOf(bare), nullptr);
    SendMessageW(bare, WM_COMMAND, Clicked(0), 0);
    EXPECT_TRUE(Events.empty());
    exports.TaskBarDestroy();
    EXPECT_EQ(ProcOf(bare), nullptr);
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
