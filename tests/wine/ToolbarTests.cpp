// What only the real platform shows of the thumbnail toolbar: the procedure in the window's place,
// comctl32's. The window works on after the teardown and the unload. The records, routing and
// installation scenarios are shared cases (SharedCasesTests.cpp).
#include "Harness.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> Events;

void WINAPI Click(LONG index) {
    Events.push_back("click " + std::to_string(index));
}

LRESULT CALLBACK OwnProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        Events.push_back("own command");
        return 0x5000 + static_cast<LRESULT>(LOWORD(wParam)) + lParam;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

WNDPROC ProcOf(HWND window) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

TEST_F(WineTest, TeardownPutsTheWindowsOwnProcedureBackBeforeTheUnload) {
    Events.clear();
    const HWND owner = Window(cases::Wnd::Other);
    SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnProc));
    const auto add = Dll().TaskBarAddButton;
    const auto update = Dll().TaskBarUpdateButtons;
    const auto destroy = Dll().TaskBarDestroy;
    ASSERT_TRUE(add && update && destroy);
    ASSERT_EQ(add(LoadIconA(nullptr, IDI_APPLICATION), "tip", reinterpret_cast<void*>(Click), TRUE),
              1);
    update(owner);

    // The routing is a link of comctl32's subclassing: in the window's place is comctl32's
    // procedure, never the DLL's own code, which a later subclass would otherwise save and call.
    const WNDPROC installed = ProcOf(owner);
    EXPECT_NE(installed, OwnProc);
    MEMORY_BASIC_INFORMATION region = {};
    VirtualQuery(reinterpret_cast<void*>(installed), &region, sizeof region);
    EXPECT_EQ(region.AllocationBase, GetModuleHandleW(L"comctl32.dll"));
    SendMessageW(owner, WM_COMMAND, MAKEWPARAM(0, THBN_CLICKED), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click 1", "own command"}));
    Events.clear();

    destroy();
    EXPECT_EQ(ProcOf(owner), OwnProc);
    Unload();
    EXPECT_EQ(SendMessageW(owner, WM_COMMAND, MAKEWPARAM(0, THBN_CLICKED), 0), 0x5000);
    EXPECT_EQ(Events, std::vector<std::string>{"own command"});
}

// Click procedures of another signature, as a script's callback of the wrong parameters is:
// each takes other than the 4 bytes of one argument off the stack.
void WINAPI ClickWithoutIndex() {
    Events.push_back("click without an index");
}
void WINAPI ClickWithTwo(LONG index, LONG) {
    Events.push_back("click " + std::to_string(index) + " and another");
}
void WINAPI Heard(LONG outcome, HWND, LONG value, LONG extra) {
    Events.push_back("heard " + std::to_string(outcome) + " " + std::to_string(value) + " " +
                     std::to_string(extra));
}

// The window procedure returns as if the procedure had been of the right kind, the message goes
// on to the window's own procedure, and in 32-bit code the log is told which button's procedure
// was wrong.
TEST_F(WineTest, AClickProcedureOfAnotherSignatureLeavesTheStackAsItWas) {
    Events.clear();
    const HWND owner = Window(cases::Wnd::Other);
    SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnProc));
    const auto add = Dll().TaskBarAddButton;
    ASSERT_TRUE(add && Dll().TaskBarUpdateButtons && Dll().TaskBarSetLog);
    add(nullptr, "none", reinterpret_cast<void*>(ClickWithoutIndex), TRUE);
    add(nullptr, "two", reinterpret_cast<void*>(ClickWithTwo), TRUE);
    Dll().TaskBarUpdateButtons(owner);
    Dll().TaskBarSetLog(reinterpret_cast<void*>(Heard));
    EXPECT_EQ(SendMessageW(owner, WM_COMMAND, MAKEWPARAM(0, THBN_CLICKED), 0), 0x5000);
    EXPECT_EQ(SendMessageW(owner, WM_COMMAND, MAKEWPARAM(1, THBN_CLICKED), 2), 0x5003);
#ifdef _WIN64
    // The caller takes the arguments off the stack: nothing to put back, nothing to tell.
    EXPECT_EQ(Events, (std::vector<std::string>{"click without an index", "own command",
                                                "click 2 and another", "own command"}));
#else
    EXPECT_EQ(Events,
              (std::vector<std::string>{"click without an index", "heard 22 1 0", "own command",
                                        "click 2 and another", "heard 22 2 8", "own command"}));
#endif
    Dll().TaskBarSetLog(nullptr);
}

} // namespace
