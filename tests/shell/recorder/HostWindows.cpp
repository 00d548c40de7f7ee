// The shell's side of the host's windows, as the shell watches every top-level window.
#include "HostWindows.h"

#include "RecordLines.h"
#include "Win32Shell.h"

#include <algorithm>
#include <vector>

namespace recorder {

// Never destroyed: a library still loaded at the process's end releases its object from its own
// unload notification, which may come after this module's.
shell::Model& Shell() {
    static shell::Model* const model = new shell::Model;
    return *model;
}

namespace {

// The windows the shell has given a button, in the order they first got one; for "- Shows".
std::vector<HWND>& ButtonWindows() {
    static auto* const windows = new std::vector<HWND>;
    return *windows;
}

UINT ButtonCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

void GotButton(HWND window) {
    Record("- Button " + Window(window));
    auto& windows = ButtonWindows();
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) {
        windows.push_back(window);
    }
}

// "- Shows <class>: <what the button shows>", icons named as in the call lines that gave them.
void RecordButton(HWND window) {
    if (const shell::Button* button = Shell().ButtonOf(window)) {
        Record("- Shows " + Window(window) + ": " + shell::Describe(*button, ShownIcon));
    }
}

} // namespace

void RecordButtons() {
    for (const HWND window : ButtonWindows()) {
        RecordButton(window);
    }
}

namespace {

// What the button showed up to the end, before it goes.
void LostButton(HWND window) {
    if (Shell().ButtonOf(window) != nullptr) {
        RecordButton(window);
        Record("- Button gone " + Window(window));
    }
}

// Posted right behind TaskbarButtonCreated: the window's queue hands it over once the window has
// taken the shell's message ("- Delivered TaskbarButtonCreated to <class>"), and the button is
// recorded then, with whatever the window put back on it.
UINT ShowsMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarRecorderShows");
    return message;
}

// Posted, as the shell posts it from its own process. In an elevated process the window's filter
// may keep it out, where PostMessageW would fail without a word.
void PostButtonCreated(HWND window) {
    const UINT message = ButtonCreatedMessage();
    if (Shell().Reaches(window, message)) {
        PostMessageW(window, message, 0, 0);
        PostMessageW(window, ShowsMessage(), 0, 0);
    } else {
        Shell().CountBlockedPost();
        Record("- Filter keeps TaskbarButtonCreated from " + Window(window));
    }
}

// A window's button made: recorded, and its "TaskbarButtonCreated" posted.
void ButtonMade(HWND window) {
    GotButton(window);
    PostButtonCreated(window);
}

void Forget(HWND window) {
    std::erase(ButtonWindows(), window);
}

// Sees each message a window procedure of the host's thread was sent, after the procedure.
LRESULT CALLBACK WatchWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        shell::FollowWindow(Shell(), *reinterpret_cast<const CWPRETSTRUCT*>(lParam),
                            {ButtonMade, LostButton, Forget});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Posted behind a "TaskbarCreated" that kept the buttons, to each window that has one: once the
// window has taken the broadcast ("- Delivered TaskbarCreated to <class>"), its button is recorded
// with whatever the window sent it again.
UINT BroadcastShowsMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarRecorderShowsAfterBroadcast");
    return message;
}

} // namespace

// Posted to the host's thread once a call has run its messages: when the host's own loop takes
// it ("- Back in the host's loop"), every call made meanwhile has taken effect, and what every
// button shows is recorded.
UINT LoopOverMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarRecorderLoopOver");
    return message;
}

bool LoopOverPosted = false;

bool IsMarker(UINT message) {
    return message == ShowsMessage() || message == BroadcastShowsMessage() ||
           message == LoopOverMessage();
}

// RunPostedMessages runs, that many deep: a marker it takes is not the host's loop's.
int LoopsInCalls = 0;

namespace {

// Sees each posted message as the host's loop takes it from the queue.
void MakeDueButton();

LRESULT CALLBACK WatchQueue(int code, WPARAM removal, LPARAM lParam) {
    auto& message = *reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE) {
        MakeDueButton();
    }
    const bool hostLoop = code == HC_ACTION && removal == PM_REMOVE && LoopsInCalls == 0;
    if (hostLoop && message.message == ShowsMessage()) {
        Record("- Delivered TaskbarButtonCreated to " + Window(message.hwnd));
        RecordButton(message.hwnd);
        // The recorder's own: nothing for the window's procedure.
        message.message = WM_NULL;
    }
    if (hostLoop && message.message == LoopOverMessage()) {
        LoopOverPosted = false;
        Record("- Back in the host's loop");
        RecordButtons();
        message.message = WM_NULL;
    }
    if (hostLoop && message.message == BroadcastShowsMessage()) {
        Record("- Delivered TaskbarCreated to " + Window(message.hwnd));
        RecordButton(message.hwnd);
        message.message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

BOOL CALLBACK FindExistingButton(HWND window, LPARAM) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == GetCurrentProcessId() && IsWindowVisible(window) &&
        shell::QualifiesForButton(window)) {
        // The slow shell may not have made it yet.
        if (Shell().slow) {
            Shell().Shown(window, true);
        } else {
            Shell().Existing(window);
            GotButton(window);
        }
    }
    return TRUE;
}

// The slow shell's pace: long enough for a host's calls to fall between a show and its button
// (its installing page sends some hundreds of progress values a second), short enough for every
// button to come back before an installer of a second ends.
constexpr UINT ButtonDelayMs = 50;

// When the slow shell last made a button or restarted.
DWORD LastShellTick = 0;

// The slow shell makes one promised button once ButtonDelayMs have passed since it last made one
// or restarted. Asked at each message the host's loop takes and on a timer of its own: WM_TIMER
// comes only when the queue is empty, which an installing page seldom lets it be.
void MakeDueButton() {
    if (!Shell().slow || GetTickCount() - LastShellTick < ButtonDelayMs) {
        return;
    }
    LastShellTick = GetTickCount();
    const HWND made =
        Shell().MakeNextButton([](HWND window) { return shell::QualifiesForButton(window); });
    if (made != nullptr) {
        GotButton(made);
        PostButtonCreated(made);
    }
}

void CALLBACK MakeButtonTick(HWND, UINT, UINT_PTR, DWORD) {
    MakeDueButton();
}

} // namespace

// The new taskbar's broadcast, to the top-level windows of the host's process; with `marked`, the
// buttons staying as they were, the recorder's marker behind it to each window that has one.
BOOL CALLBACK PostTaskbarCreated(HWND window, LPARAM marked) {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != GetCurrentProcessId()) {
        return TRUE;
    }
    // Every window of the host gets it; what the filters of the windows no library follows keep
    // out is no news, and goes unrecorded.
    if (Shell().Reaches(window, message)) {
        PostMessageW(window, message, 0, 0);
        if (marked != 0 && Shell().ButtonOf(window) != nullptr) {
            PostMessageW(window, BroadcastShowsMessage(), 0, 0);
        }
    }
    return TRUE;
}

// An Explorer restart, when the host's message loop gets round to the timer: "TaskbarCreated" to
// every top-level window, then the buttons made anew, at once or, in the slow shell, tick by
// tick after a gap without any.
void CALLBACK RestartShell(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    Record("- Restart");
    LastShellTick = GetTickCount();
    // What the old taskbar showed, lost now.
    RecordButtons();
    const std::vector<HWND> remade = Shell().Restart();
    EnumWindows(PostTaskbarCreated, 0);
    for (const HWND window : remade) {
        PostButtonCreated(window);
    }
}

// Once, at the first creation, on the creating thread: the host's windows are its.
void StartShell() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    const std::string noButton = Utf8(Environment(L"KELVIRA_TASKBAR_NOBUTTON").c_str());
    if (noButton == "refuse") {
        Shell().noButton = shell::NoButton::Refuse;
    } else if (noButton.empty() || noButton == "drop") {
        Shell().noButton = shell::NoButton::Drop;
    } else {
        Record("- Unknown KELVIRA_TASKBAR_NOBUTTON=" + noButton +
               ", calls without a button dropped");
    }
    Shell().elevated = Environment(L"KELVIRA_TASKBAR_ELEVATED") == L"1";
    Shell().slow = Environment(L"KELVIRA_TASKBAR_SLOW") == L"1";
    if (Shell().slow) {
        SetTimer(nullptr, 0, ButtonDelayMs, MakeButtonTick);
    }
    EnumWindows(FindExistingButton, 0);
    SetWindowsHookExW(WH_CALLWNDPROCRET, WatchWindow, nullptr, GetCurrentThreadId());
    SetWindowsHookExW(WH_GETMESSAGE, WatchQueue, nullptr, GetCurrentThreadId());
}

} // namespace recorder
