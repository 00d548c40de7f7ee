// The thumbnail toolbar of the real DLL on a real window: the records the shell receives, clicks
// sent as the shell sends them, and the window's own procedure back after the teardown.
#include "Harness.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using AddButtonExport = LONG(WINAPI*)(HICON, const char*, void*, DWORD);
using IndexValueExport = void(WINAPI*)(LONG, DWORD);
using IndexTextExport = void(WINAPI*)(LONG, const char*);
using IndexIconExport = void(WINAPI*)(LONG, HICON);
using WindowExport = void(WINAPI*)(HWND);

// What reached the click procedures and the window's own procedure, in order.
std::vector<std::string> Events;
// Set by the fixture, for click procedures that call back into the DLL.
IndexValueExport EnableFromClick = nullptr;
NoArgExport DestroyFromClick = nullptr;

void WINAPI Click(LONG index) {
    Events.push_back("click " + std::to_string(index));
}

void WINAPI DisablingClick(LONG index) {
    Click(index);
    EnableFromClick(index, FALSE);
}

void WINAPI DestroyingClick(LONG index) {
    Click(index);
    DestroyFromClick();
}

constexpr UINT TestMessage = WM_APP + 7;

// The window's own procedure: its answers tell the test that a message came through.
LRESULT CALLBACK OwnProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND || msg == TestMessage) {
        Events.push_back(msg == WM_COMMAND ? "own command" : "own test message");
        return 0x5000 + static_cast<LRESULT>(LOWORD(wParam)) + lParam;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

WPARAM Clicked(WORD id) {
    return MAKEWPARAM(id, THBN_CLICKED);
}

THUMBBUTTON Button(UINT id, HICON icon, const wchar_t* tip, DWORD flags) {
    THUMBBUTTON button;
    std::memset(&button, 0, sizeof button);
    button.dwMask = static_cast<THUMBBUTTONMASK>(THB_ICON | THB_TOOLTIP | THB_FLAGS);
    button.iId = id;
    button.hIcon = icon;
    wcsncpy(button.szTip, tip, 259);
    button.dwFlags = static_cast<THUMBBUTTONFLAGS>(flags);
    return button;
}

class ToolbarTest : public KelviraTest {
  protected:
    void SetUp() override {
        KelviraTest::SetUp();
        Events.clear();
        owner = Window(OtherWnd);
        SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnProc));
        add = Export<AddButtonExport>("TaskBarAddButton");
        enable = Export<IndexValueExport>("TaskBarButtonEnabled");
        tip = Export<IndexTextExport>("TaskBarButtonToolTip");
        icon = Export<IndexIconExport>("TaskBarButtonIcon");
        update = Export<WindowExport>("TaskBarUpdateButtons");
        destroy = Export<NoArgExport>("TaskBarDestroy");
        EnableFromClick = enable;
        DestroyFromClick = destroy;
        ASSERT_TRUE(add && enable && tip && icon && update && destroy);
    }

    WNDPROC ProcOf(HWND window) const {
        return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    }

    // Three buttons with a click procedure each, installed on `owner`.
    void InstallThree(void* proc = reinterpret_cast<void*>(Click)) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(add(icons[i], "tip", proc, TRUE), i + 1);
        }
        update(owner);
        Recorder().ClearCalls();
    }

    HWND owner = nullptr;
    const HICON icons[3] = {LoadIconA(nullptr, IDI_APPLICATION), LoadIconA(nullptr, IDI_WARNING),
                            LoadIconA(nullptr, IDI_INFORMATION)};
    AddButtonExport add = nullptr;
    IndexValueExport enable = nullptr;
    IndexTextExport tip = nullptr;
    IndexIconExport icon = nullptr;
    WindowExport update = nullptr;
    NoArgExport destroy = nullptr;
};

TEST_F(ToolbarTest, ShellReceivesTheRecordsByteForByte) {
    const std::string longTip = std::string(259, 'a') + "bcd";
    EXPECT_EQ(add(icons[0], "Pause", reinterpret_cast<void*>(Click), TRUE), 1);
    EXPECT_EQ(add(icons[1],
                  "Zur\xFC"
                  "ck",
                  nullptr, FALSE),
              2);
    EXPECT_EQ(add(icons[2], longTip.c_str(), reinterpret_cast<void*>(Click), 0x100), 3);
    update(owner);
    enable(2, FALSE);
    tip(1, nullptr);
    icon(3, icons[0]);
    enable(8, FALSE); // no slot: nothing changes and nothing is sent
    tip(0, "none");

    const std::wstring cutTip(259, L'a');
    THUMBBUTTON added[] = {Button(0, icons[0], L"Pause", THBF_ENABLED),
                           Button(1, icons[1], L"Zur\u00fcck", THBF_NOBACKGROUND),
                           Button(2, icons[2], cutTip.c_str(), THBF_NOBACKGROUND)};
    THUMBBUTTON disabled[3], untipped[3], reiconed[3];
    std::memcpy(disabled, added, sizeof added);
    disabled[1].dwFlags = static_cast<THUMBBUTTONFLAGS>(THBF_DISABLED | THBF_NOBACKGROUND);
    std::memcpy(untipped, disabled, sizeof added);
    // The empty tip is a terminator over the first unit; the rest of the field stays as it was.
    untipped[0].szTip[0] = 0;
    std::memcpy(reiconed, untipped, sizeof added);
    reiconed[2].hIcon = icons[0];

    const ExpectedCall expected[] = {AddButtons(OtherWnd, added), UpdateButtons(OtherWnd, disabled),
                                     UpdateButtons(OtherWnd, untipped),
                                     UpdateButtons(OtherWnd, reiconed)};
    EXPECT_TRUE(CallsSinceLoad(expected));
}

TEST_F(ToolbarTest, WindowZeroInstallsOnTheHostWindow) {
    update(nullptr);
    const ExpectedCall expected[] = {AddButtons(HostWnd, {})};
    EXPECT_TRUE(CallsSinceLoad(expected));
    EXPECT_NE(ProcOf(Window(HostWnd)), DefWindowProcW);
    destroy();
}

struct ClickCase {
    const char* name;
    UINT msg;
    WPARAM wParam;
    const char* click; // null: no click procedure runs
};

void PrintTo(const ClickCase& click, std::ostream* out) {
    *out << click.name;
}

class ClickTest : public ToolbarTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ReachesTheSlotsProcedureAndThenTheWindow) {
    InstallThree();
    const ClickCase& click = GetParam();
    const LPARAM lParam = 0x30;
    const LRESULT result = SendMessageW(owner, click.msg, click.wParam, lParam);
    EXPECT_EQ(result, 0x5000 + static_cast<LRESULT>(LOWORD(click.wParam)) + lParam);
    std::vector<std::string> expected;
    if (click.click != nullptr) {
        expected.push_back(click.click);
    }
    expected.push_back(click.msg == WM_COMMAND ? "own command" : "own test message");
    EXPECT_EQ(Events, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ClickTest,
    testing::Values(ClickCase{"FirstButton", WM_COMMAND, Clicked(0), "click 1"},
                    ClickCase{"ThirdButton", WM_COMMAND, Clicked(2), "click 3"},
                    ClickCase{"UnfilledSlot", WM_COMMAND, Clicked(3), nullptr},
                    ClickCase{"NoSuchButton", WM_COMMAND, Clicked(7), nullptr},
                    ClickCase{"MenuCommand", WM_COMMAND, MAKEWPARAM(1, 0), nullptr},
                    ClickCase{"AcceleratorCommand", WM_COMMAND, MAKEWPARAM(0, 1), nullptr},
                    ClickCase{"OtherMessage", TestMessage, Clicked(0), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolbarTest, TeardownPutsTheWindowsOwnProcedureBack) {
    InstallThree();
    const WNDPROC installed = ProcOf(owner);
    EXPECT_NE(installed, OwnProc);
    MEMORY_BASIC_INFORMATION region = {};
    VirtualQuery(reinterpret_cast<void*>(installed), &region, sizeof region);
    EXPECT_EQ(region.AllocationBase, Library().Module()) << "a procedure of the DLL's own";

    destroy();
    EXPECT_EQ(ProcOf(owner), OwnProc);
    destroy();
    EXPECT_EQ(ProcOf(owner), OwnProc);

    Unload();
    EXPECT_EQ(SendMessageW(owner, WM_COMMAND, Clicked(0), 0), 0x5000);
    EXPECT_EQ(Events, std::vector<std::string>{"own command"});
}

TEST_F(ToolbarTest, ClickProcedureMayCallBackIntoTheDll) {
    InstallThree(reinterpret_cast<void*>(DisablingClick));
    SendMessageW(owner, WM_COMMAND, Clicked(1), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 2", "own command"}));
    ASSERT_EQ(Recorder().Calls().size(), 1u);
    EXPECT_EQ(Recorder().Calls()[0].method, TaskbarMethod::ThumbBarUpdateButtons);
    EXPECT_EQ(Recorder().Calls()[0].buttons.at(1).dwFlags, THBF_DISABLED);
}

TEST_F(ToolbarTest, ClickProcedureMayTearDownAndTheClickStillReachesTheWindow) {
    InstallThree(reinterpret_cast<void*>(DestroyingClick));
    EXPECT_EQ(SendMessageW(owner, WM_COMMAND, Clicked(0), 0), 0x5000);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 1", "own command"}));
    EXPECT_EQ(ProcOf(owner), OwnProc);
}

TEST_F(ToolbarTest, SecondInstallOnTheSameWindowUpdatesAndRoutesOnce) {
    InstallThree();
    const WNDPROC installed = ProcOf(owner);
    update(owner);
    ASSERT_EQ(Recorder().Calls().size(), 1u);
    EXPECT_EQ(Recorder().Calls()[0].method, TaskbarMethod::ThumbBarUpdateButtons);
    EXPECT_EQ(ProcOf(owner), installed);
    SendMessageW(owner, WM_COMMAND, Clicked(0), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 1", "own command"}));
    destroy();
    EXPECT_EQ(ProcOf(owner), OwnProc);
}

TEST_F(ToolbarTest, InstallOnAnotherWindowGivesTheFirstItsProcedureBack) {
    InstallThree();
    const HWND host = Window(HostWnd);
    const WNDPROC hostProc = ProcOf(host);
    update(host);
    EXPECT_EQ(ProcOf(owner), OwnProc);
    EXPECT_NE(ProcOf(host), hostProc);
    ASSERT_EQ(Recorder().Calls().size(), 1u);
    EXPECT_EQ(Recorder().Calls()[0].method, TaskbarMethod::ThumbBarAddButtons);
    EXPECT_EQ(Recorder().Calls()[0].window, host);
    destroy();
    EXPECT_EQ(ProcOf(host), hostProc);
}

} // namespace
