// A taskbar-list object that answers as the shell does and records what it is asked, for the
// end-to-end tests.
//
// Registered in a test's own Wine prefix as the in-process server of the shell's taskbar-list
// class, so that a real installer's Kelvira.dll creates this object instead of Wine's, which does
// nothing visible. Each call is appended as one UTF-8 line to the file named by
// KELVIRA_TASKBAR_LOG:
//
//   <calling module> <call>[ = 0x<failure result>]
//
// the call in the one text form of every layer (shell::CallText), as
// "Kelvira.dll SetProgressValue(TWizardForm, 40, 100)".
// The calling module is the one that holds the call's return address, so the host's own taskbar
// calls (Inno Setup drives the progress on its installing page itself) stay apart from the
// library's. Windows are written as their class name and icons as their size, and the system's
// shared icons also by name ("icon32x32:IDI_WARNING"), others by their main colour
// ("icon16x16#2a6fd6"), so records compare across runs.
//
// The answers come from one model of the taskbar's buttons for the whole process
// (tests/shell/ShellModel.h lists the shell's behaviour it encodes), shared by every object the
// class hands out: the host makes one of its own beside Kelvira's, and both drive the same
// buttons. The first creation starts the shell's side of the host's windows, as the shell
// watches every top-level window:
// - a visible window that qualifies for a button has one already ("- Button <class>"), its
//   message having come before anything loaded this module;
// - a hook on the creating thread, the host's main thread, sees each window shown (a button is
//   made for one that qualifies, "- Button <class>", and "TaskbarButtonCreated" posted to it),
//   hidden or destroyed (its button goes, "- Button gone <class>");
// - the message filter of an elevated process: every module that calls this object has its
//   lookups of ChangeWindowMessageFilterEx and ChangeWindowMessageFilter (kernel32's
//   GetProcAddress, or imports of user32's) redirected, so the model learns what it lets in.
//   A message the filter keeps out is recorded, not posted ("- Filter keeps <what> from
//   <class>").
//
// Environment, besides KELVIRA_TASKBAR_LOG:
//
// KELVIRA_TASKBAR_NOBUTTON=refuse|drop: a call for a window without a button answers E_NOTIMPL,
// or S_OK and is lost (the default); real systems have been seen doing both.
//
// KELVIRA_TASKBAR_ELEVATED=1: the process runs elevated, so the shell's messages reach a window
// only through its message filter.
//
// KELVIRA_TASKBAR_FAIL="<module>!<operation>" makes every such call fail with E_FAIL, and
// "<module>!<operation>#<n>" only the n-th one; such a call changes no button. The fatal report
// that follows a failure is a message box on the calling thread; it is recorded and closed, so
// that the process can go on to its end without anyone at the screen.
//
// KELVIRA_TASKBAR_RESTART="<module>!<operation>#<n>": Explorer restarts after the n-th such call.
// A one-shot thread timer started by the call does it through the host's message loop, as the
// shell's own restart comes from outside any call: "- Restart", what every button showed up to
// then ("- Shows" lines), every button made anew and empty, and the message posted to each window
// again.
//
// KELVIRA_TASKBAR_SLOW=1: the shell takes its time, as Explorer does on its own thread: a window
// shown (also one visible when this module first watches) gets its button only at the next of
// the shell's ticks, a thread timer served by the host's message loop every ButtonDelayMs, one
// button a tick; a restart removes every button, and they come back the same way.
//
// KELVIRA_TASKBAR_DISPLAY="<module>!<operation>#<n>": the display's scale changes after the n-th
// such call: "- Display changed", and "TaskbarCreated" posted to the host's top-level windows;
// every button stays as it was, and no "TaskbarButtonCreated" follows.
//
// KELVIRA_TASKBAR_BUSY="<module>!<operation>#<n>[:<calls>] ...": Explorer is busy from each such
// call on ("- Busy for <calls> calls"): that many calls of any module, one unless given, fail with
// HRESULT_FROM_WIN32(ERROR_TIMEOUT) and change nothing.
//
// KELVIRA_TASKBAR_GONE="<module>!<operation>#<n>": Explorer ends after the n-th such call
// ("- Explorer gone", what every button showed up to then): no button is left, and every call
// fails with HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE). KELVIRA_TASKBAR_BACK="<n>ms" brings
// it back that long after, "<n>" after the n-th call that found it gone: a restart, through the
// host's message loop, as KELVIRA_TASKBAR_RESTART's.
//
// KELVIRA_TASKBAR_PUMP="<module>!<operation>#<n>": from the n-th such call on, every call that
// reaches the buttons first runs the messages posted to the host's thread, as a call's modal loop
// does, and then takes effect ("- Message loop in <module> <operation>" when there were any); the
// calls their procedures make are answered, and recorded, before the call that ran them. When
// the host's own loop runs again, "- Back in the host's loop" and what every button shows.
//
// KELVIRA_TASKBAR_CLICKS="<id> <id> ..." plays the user: after each successful
// ThumbBarAddButtons it posts one click notification per id to the toolbar's window, as the shell
// does when a button is clicked, so they arrive through the host's message loop once the call has
// returned.
//
// What a button shows is recorded as "- Shows <class>: <shell::Describe>", icons named as in the
// call lines: every button when an object is destroyed ("- Destroyed"), and at a restart; a
// window's button before it goes; and a window's new button once the window has taken the
// shell's message ("- Delivered TaskbarButtonCreated to <class>"), or the broadcast of a display
// change ("- Delivered TaskbarCreated to <class>"), with whatever the window put back on it. When
// an object is destroyed, the window procedure of the last window that got a toolbar through it is
// recorded by the module it lies in: a library must have put the window's own procedure back by
// then.
//
// From its load on, a crash of the process is recorded as "- Crash <code> at <module>" and ends it
// at once with the exception code as its exit code, as Windows does (CrashRecord.h): also one
// that Wine's callback dispatcher would ignore, such as a window procedure of an unloaded DLL
// reached through SendMessage.
#include "CrashRecord.h"

#include "ShellModel.h"
#include "TaskbarCall.h"
#include "Win32Shell.h"

#include <windows.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using shell::TaskbarMethod;

LONG LiveObjects = 0;
// How the shell answers every call while Explorer is not running (ShellModel.h).
constexpr HRESULT ExplorerNotRunning = static_cast<HRESULT>(0x80070578L);
// The window that got the toolbar, whichever object of the process added it.
HWND ToolbarWindow = nullptr;

// Live objects per module that holds them: a module may make its object anew (Kelvira does after
// a restart), and only when its last one goes must the toolbar's window have its own procedure.
// The module whose object added the toolbar.
std::string& HolderAddedToolbar() {
    static auto* const holder = new std::string;
    return *holder;
}

std::map<std::string, int>& ObjectsOf() {
    static auto* const objects = new std::map<std::string, int>;
    return *objects;
}
LONG ServerLocks = 0;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    if (length == 0 || length >= 1024) {
        return {};
    }
    return value;
}

std::string Utf8(const wchar_t* text, int units = -1) {
    if (units == 0) {
        return {};
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return "?";
    }
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, units, out.data(), bytes, nullptr, nullptr);
    if (units < 0) {
        out.pop_back(); // the terminator
    }
    return out;
}

// Opened and closed for every line: the process may end at any moment, ExitProcess included.
void Record(const std::string& line) {
    const std::wstring path = Environment(L"KELVIRA_TASKBAR_LOG");
    if (path.empty()) {
        return;
    }
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ModuleOf(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
        return "?";
    }
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return "?";
    }
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != 0; ++p) {
        if (*p == L'\\' || *p == L'/') {
            name = p + 1;
        }
    }
    return Utf8(name);
}

std::string Window(HWND window) {
    if (window == nullptr) {
        return "0";
    }
    wchar_t className[256];
    if (!IsWindow(window) || GetClassNameW(window, className, 256) == 0) {
        return "invalid-window";
    }
    return Utf8(className);
}

std::string Quoted(const wchar_t* text) {
    if (text == nullptr) {
        return "null";
    }
    return "\"" + Utf8(text) + "\"";
}

// The handles that LoadIcon(0, ...) gives are shared for the process, so they are recognised.
std::string SystemIconName(HICON icon) {
    static const struct {
        WORD id;
        const char* name;
    } names[] = {{32516, "IDI_INFORMATION"}, {32515, "IDI_WARNING"},     {32513, "IDI_ERROR"},
                 {32514, "IDI_QUESTION"},    {32512, "IDI_APPLICATION"}, {32518, "IDI_SHIELD"}};
    for (const auto& entry : names) {
        if (LoadIconW(nullptr, MAKEINTRESOURCEW(entry.id)) == icon) {
            return std::string(":") + entry.name;
        }
    }
    return {};
}

// Any other icon, as a script loads one from a file, by the colour that most of its opaque pixels
// have ("#e0a010"), which tells a sample's icons apart; nothing for an icon without alpha.
std::string ColourName(HBITMAP colour, LONG width, LONG height) {
    if (colour == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, colour, 0, static_cast<UINT>(height), pixels.data(), &format,
                               DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::map<DWORD, int> counts;
    if (rows == height) {
        for (const DWORD pixel : pixels) {
            if ((pixel >> 24) != 0) {
                ++counts[pixel & 0xFFFFFF];
            }
        }
    }
    if (counts.empty()) {
        return {};
    }
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    char name[16];
    std::snprintf(name, sizeof name, "#%06lx", static_cast<unsigned long>(most->first));
    return name;
}

// The name each icon had when a call last handed it over: the taskbar makes its own copy of an
// icon, so a button shows it on after the caller destroyed it, as scripts do when Setup ends.
std::map<HICON, std::string>& IconNames() {
    static auto* const names = new std::map<HICON, std::string>;
    return *names;
}

std::string IconName(HICON icon) {
    if (icon == nullptr) {
        return "0";
    }
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) {
        return "invalid-icon";
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    std::string name = SystemIconName(icon);
    if (name.empty()) {
        name = ColourName(info.hbmColor, bitmap.bmWidth, bitmap.bmHeight);
    }
    if (info.hbmColor != nullptr) {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask != nullptr) {
        DeleteObject(info.hbmMask);
    }
    char size[32];
    std::snprintf(size, sizeof size, "icon%ldx%ld", bitmap.bmWidth, bitmap.bmHeight);
    return size + name;
}

// An icon of a call.
std::string Icon(HICON icon) {
    return IconNames()[icon] = IconName(icon);
}

// An icon that a button shows.
std::string ShownIcon(HICON icon) {
    const auto known = IconNames().find(icon);
    return known != IconNames().end() ? known->second : IconName(icon);
}

std::string Number(unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu", value);
    return text;
}

// The module whose code a report's closing "at XXXXXXXX" points into, as " in <module>".
std::string LocationModule(const wchar_t* text) {
    const size_t length = std::wcslen(text);
    if (length < 8) {
        return {};
    }
    wchar_t* end = nullptr;
    const unsigned long address = std::wcstoul(text + length - 8, &end, 16);
    if (end != text + length || address == 0) {
        return {};
    }
    return " in " + ModuleOf(reinterpret_cast<const void*>(static_cast<UINT_PTR>(address)));
}

// Reads and closes the fatal report's message box once it has its text.
HHOOK MessageBoxHook = nullptr;

LRESULT CALLBACK CloseMessageBox(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG) {
        wchar_t className[16];
        GetClassNameW(message->hwnd, className, 16);
        if (std::wcscmp(className, L"#32770") == 0) {
            wchar_t caption[256];
            wchar_t text[1024];
            GetWindowTextW(message->hwnd, caption, 256);
            // The message box's text control.
            GetDlgItemTextW(message->hwnd, 0xFFFF, text, 1024);
            Record("MessageBox " + Quoted(caption) + " " + Quoted(text) + LocationModule(text));
            // Ended before it is ever shown: the box has its text, and nobody is to read it.
            EndDialog(message->hwnd, IDOK);
        }
    }
    return CallNextHookEx(MessageBoxHook, code, wParam, lParam);
}

// A hook on the calling thread rather than a watcher thread: a failure during the library's load
// shows its box under the loader lock, where no new thread could start.
void ExpectMessageBox() {
    if (MessageBoxHook == nullptr) {
        MessageBoxHook =
            SetWindowsHookExW(WH_CALLWNDPROCRET, CloseMessageBox, nullptr, GetCurrentThreadId());
    }
}

// "<module>!<operation>#<n>", as an environment variable gives it: the n-th call of that operation
// from that module, every one when no n is given.
class CallChoice {
  public:
    CallChoice(std::string text, unsigned long fallback) : call_(std::move(text)), nth_(fallback) {
        const size_t hash = call_.find('#');
        if (hash != std::string::npos) {
            nth_ = std::strtoul(call_.c_str() + hash + 1, nullptr, 10);
            call_.resize(hash);
        }
    }
    CallChoice(const wchar_t* variable, unsigned long fallback)
        : CallChoice(Utf8(Environment(variable).c_str()), fallback) {}

    // Whether this call is a chosen one; counts the calls it names.
    bool Matches(const std::string& call) {
        if (call_.empty() || _stricmp(call_.c_str(), call.c_str()) != 0) {
            return false;
        }
        return nth_ == 0 || ++matches_ == nth_;
    }

  private:
    std::string call_;
    unsigned long nth_ = 0;
    unsigned long matches_ = 0;
};

bool Failing(const std::string& call) {
    static CallChoice failing(L"KELVIRA_TASKBAR_FAIL", 0);
    return failing.Matches(call);
}

// ---- The shell's side of the host's windows

// Never destroyed: a library still loaded at the process's end releases its object from its own
// unload notification, which may come after this module's.
shell::Model& Shell() {
    static shell::Model* const model = new shell::Model;
    return *model;
}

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

void RecordButtons() {
    for (const HWND window : ButtonWindows()) {
        RecordButton(window);
    }
}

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

void RestartAfter(const std::string& call) {
    static CallChoice restart(L"KELVIRA_TASKBAR_RESTART", 1);
    if (restart.Matches(call)) {
        SetTimer(nullptr, 0, USER_TIMER_MINIMUM, RestartShell);
    }
}

// The display's scale changes after the call KELVIRA_TASKBAR_DISPLAY chooses: the shell broadcasts
// "TaskbarCreated" and every button stays as it was, toolbar and all (ShellModel.h: TranslucentTB
// issue 417, lxn/walk PR 749). Posted at once, as from the shell's process; the host's queue hands
// it over.
void ChangeDisplayAfter(const std::string& call) {
    static CallChoice display(L"KELVIRA_TASKBAR_DISPLAY", 1);
    if (display.Matches(call)) {
        Record("- Display changed");
        EnumWindows(PostTaskbarCreated, 1);
    }
}

// KELVIRA_TASKBAR_BUSY="<module>!<operation>#<n>[:<calls>] ...": Explorer stops answering at each
// chosen call, for that many calls (one unless given), the chosen one first. A busy Explorer
// fails a call with ERROR_TIMEOUT and takes nothing of it (ShellModel.h: WPF's
// HandleTaskbarListError); every module's calls count, as they all wait on the same Explorer.
struct BusyStreak {
    CallChoice from;
    int calls;
};

std::vector<BusyStreak>& BusyStreaks() {
    static auto* const streaks = [] {
        auto* list = new std::vector<BusyStreak>;
        const std::string text = Utf8(Environment(L"KELVIRA_TASKBAR_BUSY").c_str());
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            end = end == std::string::npos ? text.size() : end;
            std::string entry = text.substr(start, end - start);
            start = end + 1;
            if (entry.empty()) {
                continue;
            }
            int calls = 1;
            const size_t colon = entry.find(':');
            if (colon != std::string::npos) {
                calls = std::atoi(entry.c_str() + colon + 1);
                entry.resize(colon);
            }
            list->push_back({CallChoice(entry, 1), calls});
        }
        return list;
    }();
    return *streaks;
}

// Before the shell answers the call.
void BusyFrom(const std::string& call) {
    for (BusyStreak& streak : BusyStreaks()) {
        if (streak.from.Matches(call)) {
            Record("- Busy for " + Number(static_cast<unsigned>(streak.calls)) +
                   (streak.calls == 1 ? " call" : " calls"));
            Shell().busyCalls = streak.calls;
        }
    }
}

// Calls still to find Explorer gone before it runs again (KELVIRA_TASKBAR_BACK=<n>); none counted
// when 0.
int CallsUntilBack = 0;

// Explorer ends right after the call KELVIRA_TASKBAR_GONE chooses: every button goes, and every
// call fails with ERROR_INVALID_WINDOW_HANDLE (ShellModel.h: WPF's "Explorer's not running")
// until it runs again, which is a restart (RestartShell). KELVIRA_TASKBAR_BACK says when: "<n>ms"
// that long after it went, "<n>" after the n-th call that found it gone, through the host's
// message loop either way; never without it.
void EndExplorerAfter(const std::string& call) {
    static CallChoice gone(L"KELVIRA_TASKBAR_GONE", 1);
    if (!gone.Matches(call)) {
        return;
    }
    Record("- Explorer gone");
    // What the buttons showed up to then.
    RecordButtons();
    Shell().ExplorerGone();
    const std::string back = Utf8(Environment(L"KELVIRA_TASKBAR_BACK").c_str());
    char* unit = nullptr;
    const unsigned long amount = std::strtoul(back.c_str(), &unit, 10);
    if (unit != back.c_str() && std::strcmp(unit, "ms") == 0) {
        SetTimer(nullptr, 0, std::max<UINT>(static_cast<UINT>(amount), USER_TIMER_MINIMUM),
                 RestartShell);
    } else if (unit != back.c_str() && *unit == 0) {
        CallsUntilBack = static_cast<int>(amount);
    } else if (!back.empty()) {
        Record("- Unknown KELVIRA_TASKBAR_BACK=" + back + ", Explorer stays gone");
    }
}

void CountCallWhileGone() {
    if (CallsUntilBack > 0 && --CallsUntilBack == 0) {
        SetTimer(nullptr, 0, USER_TIMER_MINIMUM, RestartShell);
    }
}

// "<module> <operation>" of the call the shell answers now, for the record of the messages it runs.
std::string& CallAnswered() {
    static auto* const call = new std::string;
    return *call;
}

// A call's modal loop (ShellModel.h: Chromium's "runs a nested run loop"): the messages posted to
// the host's thread, in the order they came, each dispatched to its window, before the call takes
// effect. A timer's tick comes after every posted message, and is left for its time, as is a
// WM_QUIT for the host's own loop. The recorder's markers go back to the end of the queue: the
// window is still taking what came before them, and they are recorded once the host's own loop
// gets to them.
void RunPostedMessages() {
    constexpr UINT SystemTimer = 0x0118; // WM_SYSTIMER
    ++LoopsInCalls;
    std::vector<MSG> markers;
    bool recorded = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_POSTMESSAGE) != FALSE &&
           message.message != WM_TIMER && message.message != SystemTimer &&
           message.message != WM_QUIT) {
        PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE);
        if (IsMarker(message.message)) {
            markers.push_back(message);
            continue;
        }
        if (!recorded) {
            Record("- Message loop in " + CallAnswered());
            recorded = true;
        }
        DispatchMessageW(&message);
    }
    for (const MSG& marker : markers) {
        PostMessageW(marker.hwnd, marker.message, 0, 0);
    }
    if (recorded && !LoopOverPosted) {
        LoopOverPosted = PostThreadMessageW(GetCurrentThreadId(), LoopOverMessage(), 0, 0) != FALSE;
    }
    --LoopsInCalls;
}

// From the call KELVIRA_TASKBAR_PUMP chooses on, every call that reaches the buttons runs the
// host thread's posted messages before it answers, the chosen one first.
void PumpFrom(const std::string& call) {
    static CallChoice pumping(L"KELVIRA_TASKBAR_PUMP", 1);
    // Set once: a later call may be answered while the pump runs.
    if (!Shell().pump && pumping.Matches(call)) {
        Shell().pump = RunPostedMessages;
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

// ---- The message filters, as the calling modules set them

HMODULE ModuleHandleOf(const void* address) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(address), &module);
    return module;
}

// Kelvira.dll looks the filter functions up when it needs them, which is after its first call of
// this object (HrInit at its load), so watching from a module's first call on sees them all.
void WatchMessageFilters(const void* caller) {
    static auto* const watched = new std::vector<HMODULE>;
    const HMODULE module = ModuleHandleOf(caller);
    if (module == nullptr || module == ModuleHandleOf(reinterpret_cast<const void*>(&Shell)) ||
        std::find(watched->begin(), watched->end(), module) != watched->end()) {
        return;
    }
    watched->push_back(module);
    shell::WatchMessageFilters(module, Shell());
}

// ---- The calls

// The handles of a call line: windows by class, icons by size and look.
const shell::HandleNames LineNames = {Window, Icon};

shell::TaskbarCall Received(TaskbarMethod method, HWND window, uint64_t first = 0,
                            uint64_t second = 0) {
    shell::TaskbarCall call;
    call.method = method;
    call.window = window;
    call.values = {first, second};
    return call;
}

shell::TaskbarCall Received(TaskbarMethod method, HWND window, uint64_t first,
                            const wchar_t* text) {
    shell::TaskbarCall call = Received(method, window, first);
    if (text != nullptr) {
        call.text = text;
    }
    return call;
}

shell::TaskbarCall Received(TaskbarMethod method, HWND window, UINT count,
                            const THUMBBUTTON* buttons) {
    shell::TaskbarCall call = Received(method, window, count);
    if (buttons != nullptr) {
        call.buttons.assign(buttons, buttons + count);
    }
    return call;
}

uint64_t HandleValue(const void* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

// Records the call and answers it: E_FAIL when KELVIRA_TASKBAR_FAIL names it, without asking the
// shell, else what `shell` answers.
template <typename ShellAnswer>
HRESULT Answer(const void* caller, const shell::TaskbarCall& received, ShellAnswer shell) {
    WatchMessageFilters(caller);
    const std::string module = ModuleOf(caller);
    const char* operation = shell::MethodName(received.method);
    const std::string call = module + "!" + operation;
    BusyFrom(call);
    PumpFrom(call);
    CallAnswered() = module + " " + operation;
    const HRESULT result = Failing(call) ? E_FAIL : shell();
    std::string line = module + " " + shell::CallText(received, LineNames);
    if (FAILED(result)) {
        char code[24];
        std::snprintf(code, sizeof code, " = 0x%08lX", static_cast<unsigned long>(result));
        line += code;
        // Kelvira reports any failure; the host ignores its own, and then no box comes.
        ExpectMessageBox();
    }
    Record(line);
    RestartAfter(call);
    ChangeDisplayAfter(call);
    EndExplorerAfter(call);
    if (result == ExplorerNotRunning) {
        CountCallWhileGone();
    }
    return result;
}

// The operations the model leaves alone are taken as the shell takes them when nothing fails.
HRESULT Answer(const void* caller, const shell::TaskbarCall& received) {
    return Answer(caller, received, [] { return S_OK; });
}

// Posted, not sent: the shell's clicks reach the window through its queue, never inside the
// call that made the toolbar. An elevated process's filter may keep them out.
void PostClicks(HWND window) {
    const std::string clicks = Utf8(Environment(L"KELVIRA_TASKBAR_CLICKS").c_str());
    const char* next = clicks.c_str();
    for (;;) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(next, &end, 10);
        if (end == next) {
            break;
        }
        next = end;
        if (!Shell().Reaches(window, WM_COMMAND)) {
            Record("- Filter keeps click " + Number(id) + " from " + Window(window));
            continue;
        }
        const BOOL posted =
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), THBN_CLICKED), 0);
        Record("- Posted click " + Number(id) + " to " + Window(window) +
               (posted ? "" : " failed"));
    }
}

#define CALLER __builtin_return_address(0)

class Recorder final : public ITaskbarList4 {
  public:
    Recorder() { InterlockedIncrement(&LiveObjects); }
    ~Recorder() {
        Record("- Destroyed");
        RecordButtons();
        const bool lastOfItsModule = !holder_.empty() && --ObjectsOf()[holder_] == 0;
        if (lastOfItsModule && holdsToolbar_ && ToolbarWindow != nullptr) {
            const auto procedure =
                reinterpret_cast<const void*>(GetWindowLongPtrW(ToolbarWindow, GWLP_WNDPROC));
            const std::string module = procedure != nullptr ? ModuleOf(procedure) : "?";
            // The host's own procedures may be stubs in memory of their own, as VCL's are.
            Record("- Window procedure of " + Window(ToolbarWindow) + " " +
                   (module == "?" ? "outside every module" : "in " + module));
        }
        InterlockedDecrement(&LiveObjects);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ITaskbarList) ||
            iid == __uuidof(ITaskbarList2) || iid == __uuidof(ITaskbarList3) ||
            iid == __uuidof(ITaskbarList4)) {
            *object = static_cast<ITaskbarList4*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are written so that a test can see every reference handed back.
    ULONG STDMETHODCALLTYPE AddRef() override {
        const ULONG count = static_cast<ULONG>(InterlockedIncrement(&references_));
        const std::string caller = ModuleOf(CALLER);
        Record(caller + " AddRef " + Number(count));
        // The first module besides this one to take a reference holds the object.
        if (holder_.empty() && caller != ModuleOf(reinterpret_cast<const void*>(&LiveObjects))) {
            holder_ = caller;
            ++ObjectsOf()[holder_];
            holdsToolbar_ = ToolbarWindow != nullptr && HolderAddedToolbar() == holder_;
        }
        return count;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG count = static_cast<ULONG>(InterlockedDecrement(&references_));
        Record(ModuleOf(CALLER) + " Release " + Number(count));
        if (count == 0) {
            delete this;
        }
        return count;
    }

    HRESULT STDMETHODCALLTYPE HrInit() override {
        return Answer(CALLER, Received(TaskbarMethod::HrInit, nullptr));
    }
    HRESULT STDMETHODCALLTYPE AddTab(HWND window) override {
        return Answer(CALLER, Received(TaskbarMethod::AddTab, window));
    }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND window) override {
        return Answer(CALLER, Received(TaskbarMethod::DeleteTab, window));
    }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND window) override {
        return Answer(CALLER, Received(TaskbarMethod::ActivateTab, window));
    }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND window) override {
        return Answer(CALLER, Received(TaskbarMethod::SetActiveAlt, window));
    }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND window, BOOL fullscreen) override {
        return Answer(CALLER,
                      Received(TaskbarMethod::MarkFullscreenWindow, window, fullscreen != 0));
    }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG completed,
                                               ULONGLONG total) override {
        return Answer(CALLER, Received(TaskbarMethod::SetProgressValue, window, completed, total),
                      [&] { return Shell().SetProgressValue(window, completed, total); });
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG state) override {
        return Answer(
            CALLER, Received(TaskbarMethod::SetProgressState, window, static_cast<unsigned>(state)),
            [&] { return Shell().SetProgressState(window, state); });
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND tab, HWND mdi) override {
        return Answer(CALLER, Received(TaskbarMethod::RegisterTab, tab, HandleValue(mdi)));
    }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND tab) override {
        return Answer(CALLER, Received(TaskbarMethod::UnregisterTab, tab));
    }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND tab, HWND before) override {
        return Answer(CALLER, Received(TaskbarMethod::SetTabOrder, tab, HandleValue(before)));
    }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND tab, HWND mdi, DWORD) override {
        return Answer(CALLER, Received(TaskbarMethod::SetTabActive, tab, HandleValue(mdi)));
    }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND window, UINT count,
                                                 LPTHUMBBUTTON buttons) override {
        const HRESULT result =
            Answer(CALLER, Received(TaskbarMethod::ThumbBarAddButtons, window, count, buttons),
                   [&] { return Shell().ThumbBarAddButtons(window, count, buttons); });
        if (SUCCEEDED(result)) {
            ToolbarWindow = window;
            HolderAddedToolbar() = holder_;
            holdsToolbar_ = true;
            PostClicks(window);
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND window, UINT count,
                                                    LPTHUMBBUTTON buttons) override {
        return Answer(CALLER,
                      Received(TaskbarMethod::ThumbBarUpdateButtons, window, count, buttons),
                      [&] { return Shell().ThumbBarUpdateButtons(window, count, buttons); });
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND window, HIMAGELIST) override {
        return Answer(CALLER, Received(TaskbarMethod::ThumbBarSetImageList, window));
    }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND window, HICON icon,
                                             LPCWSTR description) override {
        return Answer(
            CALLER, Received(TaskbarMethod::SetOverlayIcon, window, HandleValue(icon), description),
            [&] { return Shell().SetOverlayIcon(window, icon, description); });
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND window, LPCWSTR tip) override {
        return Answer(CALLER, Received(TaskbarMethod::SetThumbnailTooltip, window, 0, tip),
                      [&] { return Shell().SetThumbnailTooltip(window, tip); });
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND window, RECT* clip) override {
        shell::TaskbarCall call = Received(TaskbarMethod::SetThumbnailClip, window);
        if (clip != nullptr) {
            call.clip = *clip;
        }
        return Answer(CALLER, call);
    }
    HRESULT STDMETHODCALLTYPE SetTabProperties(HWND tab, STPFLAG flags) override {
        return Answer(CALLER,
                      Received(TaskbarMethod::SetTabProperties, tab, static_cast<unsigned>(flags)));
    }

  private:
    LONG references_ = 0;
    std::string holder_;
    bool holdsToolbar_ = false;
};

class Factory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory for the life of the module.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        auto* recorder = new Recorder;
        Record("- Created");
        StartShell();
        recorder->AddRef();
        const HRESULT result = recorder->QueryInterface(iid, object);
        recorder->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            InterlockedIncrement(&ServerLocks);
        } else {
            InterlockedDecrement(&ServerLocks);
        }
        return S_OK;
    }
};

Factory TheFactory;

// {56FDF344-FD6D-11D0-958A-006097C9A090}
constexpr CLSID TaskbarListClass = {
    0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (classId != TaskbarListClass) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return TheFactory.QueryInterface(iid, object);
}

// DllMain pins the module, so COM never unloads it; this is only the answer COM asks for.
extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    return LiveObjects == 0 && ServerLocks == 0 ? S_OK : S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        RecordCrashes();
    }
    return TRUE;
}
