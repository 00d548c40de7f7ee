// winsim's shell: the taskbar's buttons as windows are shown, hidden and destroyed.
// Beside it the registered messages and the thread's queue of posted messages.
#include "Internal.h"

#include <deque>

using namespace winsim;

namespace {

struct Posted {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

shell::Model Buttons;
std::deque<Posted> Queue;
std::vector<std::u16string> RegisteredMessages;

// Registered messages take the values from 0xC000 on, one per name, as on Windows.
constexpr UINT FirstRegisteredMessage = 0xC000;

UINT ButtonCreated() {
    return RegisterWindowMessageW(u"TaskbarButtonCreated");
}

UINT TaskbarCreated() {
    return RegisterWindowMessageW(u"TaskbarCreated");
}

// The shell's own posts pass an elevated process's filter only where it lets them in.
void PostFromShell(HWND window, UINT message, WPARAM wParam) {
    if (Buttons.Reaches(window, message)) {
        Queue.push_back({window, message, wParam, 0});
    } else {
        Buttons.CountBlockedPost();
    }
}

// What the shell reads of a window: its entry in the window list, and whether it is shown now.
shell::WindowFacts FactsOf(const Window& window, bool shown) {
    shell::WindowFacts facts;
    facts.shown = shown;
    facts.child = (window.style & WS_CHILD) != 0;
    facts.toolWindow = (window.exStyle & WS_EX_TOOLWINDOW) != 0;
    facts.owned = window.owner != nullptr;
    facts.appWindow = (window.exStyle & WS_EX_APPWINDOW) != 0;
    return facts;
}

// Whether the shell makes the window's promised button now.
bool QualifiesNow(HWND handle) {
    const Window* window = FindWindow(handle);
    const Placement* placement = PlacementOf(handle);
    return window != nullptr && placement != nullptr &&
           shell::QualifiesForButton(FactsOf(*window, placement->visible));
}

} // namespace

namespace winsim {

void ResetShell() {
    Buttons = shell::Model();
    Queue.clear();
    RegisteredMessages.clear();
}

shell::Model& Shell() {
    return Buttons;
}

// The window manager tells the window, then the shell makes or takes away its button.
void VisibilityChanged(HWND handle, bool visible) {
    WINDOWPOS position = {
        handle, nullptr, 0, 0, 0, 0, static_cast<UINT>(visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)};
    SendMessageW(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    const Window* window = FindWindow(handle);
    if (window == nullptr) {
        return;
    }
    if (!visible) {
        Buttons.Hidden(handle);
    } else if (Buttons.Shown(handle, shell::QualifiesForButton(FactsOf(*window, visible)))) {
        PostFromShell(handle, ButtonCreated(), 0);
    }
}

// The new taskbar tells every top-level window first, then makes the buttons: at once, or in
// the slow shell once the message loop has run. After Explorer ended, the buttons are those of
// the windows that had them then and of those shown since.
void RestartShell() {
    const std::vector<HWND> remade = Buttons.Restart();
    for (const HWND window : TopLevelWindows()) {
        PostFromShell(window, TaskbarCreated(), 0);
    }
    for (const HWND window : remade) {
        PostFromShell(window, ButtonCreated(), 0);
    }
}

void ChangeDisplay() {
    for (const HWND window : TopLevelWindows()) {
        PostFromShell(window, TaskbarCreated(), 0);
    }
}

void EndExplorer() {
    Buttons.ExplorerGone();
}

void ShellClick(HWND window, UINT id) {
    PostFromShell(window, WM_COMMAND, (THBN_CLICKED << 16) | id);
}

// The slow shell makes what it promised once the queue is empty, one button at a time, each
// announced before the next is made.
void DispatchPosted() {
    do {
        DispatchQueue();
    } while (MakePromisedButton());
}

void DispatchQueue() {
    while (!Queue.empty()) {
        const Posted posted = Queue.front();
        Queue.pop_front();
        DeliverToWindow(posted.window, posted.message, posted.wParam, posted.lParam);
    }
}

bool MakePromisedButton() {
    const HWND made = Buttons.MakeNextButton(QualifiesNow);
    if (made == nullptr) {
        return false;
    }
    PostFromShell(made, ButtonCreated(), 0);
    return true;
}

int PostedMessages() {
    return static_cast<int>(Queue.size());
}

bool TakePosted(PostedMessage& taken) {
    if (Queue.empty()) {
        return false;
    }
    const Posted posted = Queue.front();
    Queue.pop_front();
    taken = {posted.window, posted.message, posted.wParam, posted.lParam};
    return true;
}

void ForgetWindow(HWND handle) {
    Buttons.Destroyed(handle);
    std::erase_if(Queue, [&](const Posted& posted) { return posted.window == handle; });
}

} // namespace winsim

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log("PostMessageW", window, Hex(message), Hex(wParam), Hex(static_cast<ULONG_PTR>(lParam)));
    if (FindWindow(window) == nullptr) {
        FailWith(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Queue.push_back({window, message, wParam, lParam});
    return TRUE;
}

UINT WINAPI RegisterWindowMessageW(LPCWSTR name) {
    Log("RegisterWindowMessageW", name);
    const std::u16string wanted(name);
    for (size_t i = 0; i < RegisteredMessages.size(); ++i) {
        if (RegisteredMessages[i] == wanted) {
            return FirstRegisteredMessage + static_cast<UINT>(i);
        }
    }
    RegisteredMessages.push_back(wanted);
    return FirstRegisteredMessage + static_cast<UINT>(RegisteredMessages.size() - 1);
}

BOOL WINAPI IsWindow(HWND window) {
    Log("IsWindow", window);
    return FindWindow(window) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND window) {
    Log("IsWindowVisible", window);
    const Placement* placement = PlacementOf(window);
    return placement != nullptr && placement->visible;
}

HWND WINAPI GetWindow(HWND handle, UINT relation) {
    Log("GetWindow", handle, relation);
    const Window* window = FindWindow(handle);
    return window != nullptr && relation == GW_OWNER ? window->owner : nullptr;
}
