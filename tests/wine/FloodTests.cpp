// The flood: another process sends the toolbar's window WM_COMMAND with every id and code.
// Every id from 0 to 0xFFFF as a click, and every notification code in the high word with the id
// of a button with a procedure. Nothing may crash, only a click on a filled slot with a procedure
// calls anything, and the window's own procedure gets every message once.
#include "ChildProcess.h"
#include "Harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD FloodTimeoutMs = 120000;
constexpr UINT Ids = 0x10000;
constexpr UINT Codes = 0x10000;
// The notification codes go with the id of slot 1, which has a procedure.
constexpr UINT CodeId = 0;
constexpr UINT Messages = Ids + Codes;
// The answers the child checks: two clicks of slot 1 and one of a slot without a procedure among
// them.
constexpr UINT Checked = 4;

LRESULT Answer(WPARAM wParam) {
    return 0x7000 + static_cast<LRESULT>(LOWORD(wParam)) + HIWORD(wParam);
}

constexpr UINT CountQuery = WM_APP + 1;

UINT OwnCommands = 0;
UINT WrongCommands = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        ++OwnCommands;
        WrongCommands += lParam != 0x5A5A ? 1 : 0;
        return Answer(wParam);
    }
    if (message == CountQuery) {
        return OwnCommands;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int ClicksBySlot[8] = {};
void WINAPI FirstClick(LONG index) {
    ++ClicksBySlot[index == 1 ? 1 : 0];
}
void WINAPI ThirdClick(LONG index) {
    ++ClicksBySlot[index == 3 ? 3 : 0];
}

// How many commands the window has had, asked by a sent message, which comes before the posted
// ones still waiting.
DWORD_PTR Arrived(HWND window) {
    DWORD_PTR arrived = 0;
    SendMessageTimeoutW(window, CountQuery, 0, 0, SMTO_NORMAL, 10000, &arrived);
    return arrived;
}

// Child: posts the flood to the window named by the argument, as the shell posts its clicks, a
// batch at a time so that the window's queue never holds more than the system's limit of posted
// messages (10,000); then sends a few, to check the answers that come back through the library.
// Exits with 0 when all is as it should be.
int Flood(const std::string& argument) {
    const auto window = reinterpret_cast<HWND>(std::strtoull(argument.c_str(), nullptr, 16));
    constexpr UINT Batch = 4096;
    int wrong = 0;
    for (UINT sent = 0; sent < Messages; ++sent) {
        const WPARAM wParam =
            sent < Ids ? MAKEWPARAM(sent, THBN_CLICKED) : MAKEWPARAM(CodeId, sent - Ids);
        wrong += PostMessageW(window, WM_COMMAND, wParam, 0x5A5A) ? 0 : 1;
        if ((sent + 1) % Batch == 0 || sent + 1 == Messages) {
            for (const DWORD start = GetTickCount();
                 Arrived(window) < sent + 1 && GetTickCount() - start < 10000;) {
                Sleep(1);
            }
        }
    }
    if (Arrived(window) != Messages) {
        std::fprintf(stderr, "flood: %u of %u commands arrived\n",
                     static_cast<UINT>(Arrived(window)), Messages);
        ++wrong;
    }
    for (const WPARAM wParam : {MAKEWPARAM(0, THBN_CLICKED), MAKEWPARAM(1, THBN_CLICKED),
                                MAKEWPARAM(9, THBN_CLICKED), MAKEWPARAM(0, 0x1801)}) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(window, WM_COMMAND, wParam, 0x5A5A, SMTO_NORMAL, 10000, &answer) ||
            static_cast<LRESULT>(answer) != Answer(wParam)) {
            ++wrong;
        }
    }
    return wrong;
}
const ChildScenario FloodScenario("flood", Flood);

TEST_F(WineTest, FloodFromAnotherProcessCallsOnlyTheClickedProcedures) {
    const HWND toolbar = Window(cases::Wnd::Other);
    SetWindowLongPtrW(toolbar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc));
    const auto add = Dll().TaskBarAddButton;
    const auto update = Dll().TaskBarUpdateButtons;
    const auto destroy = Dll().TaskBarDestroy;
    ASSERT_TRUE(add && update && destroy);
    const HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    // Slots 1 and 3 with a procedure, slot 2 without; the rest empty.
    ASSERT_EQ(add(icon, "first", reinterpret_cast<void*>(FirstClick), TRUE), 1);
    ASSERT_EQ(add(icon, "second", nullptr, TRUE), 2);
    ASSERT_EQ(add(icon, "third", reinterpret_cast<void*>(ThirdClick), TRUE), 3);
    update(toolbar);
    OwnCommands = 0;
    WrongCommands = 0;

    char argument[32];
    std::snprintf(argument, sizeof argument, "flood:%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(toolbar)));
    ChildProcess child(argument);
    ASSERT_TRUE(child.Started()) << "CreateProcessW failed, error " << GetLastError();
    // The sent messages are delivered while this thread waits for messages.
    const HANDLE process = child.Handle();
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT &&
           GetTickCount() - start < FloodTimeoutMs) {
        MsgWaitForMultipleObjects(1, &process, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    EXPECT_EQ(child.WaitForExit(1000), 0u) << "answers the flood got wrong";

    // Slot 1: its click among the ids, among the codes and among the answers checked; slot 3:
    // among the ids only.
    EXPECT_EQ(ClicksBySlot[1], 3);
    EXPECT_EQ(ClicksBySlot[3], 1);
    EXPECT_EQ(ClicksBySlot[0], 0) << "a procedure called for another slot";
    EXPECT_EQ(OwnCommands, Messages + Checked);
    EXPECT_EQ(WrongCommands, 0u);
    destroy();
}

} // namespace
