// Copies of the test exe run as child processes, for paths that end the process.
#include "ChildProcess.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The buffer is zeroed first, so a window that has gone gives an empty name; names longer than 63
// characters are cut.
std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Carries the search terms into the EnumWindows callback through its LPARAM and brings the result
// back in `found`.
struct WindowSearch {
    DWORD processId;
    const char* className;
    const char* caption; // null: any, shown or hidden
    HWND found;
};

// Returning TRUE moves on to the next window and FALSE ends the enumeration, so the first match
// wins. The class name is compared with its case.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId || ClassName(window) != search->className) {
        return TRUE;
    }
    // A dialog is shown only after WM_INITDIALOG has filled in its text.
    if (search->caption != nullptr &&
        (!IsWindowVisible(window) || WindowText(window) != search->caption)) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

// Looks at top-level windows only and returns null if none fits. EnumWindows also returns FALSE
// when the callback stops it, so its result says nothing about success and `found` is used
// instead.
HWND FindWindowOf(DWORD processId, const char* className, const char* caption) {
    WindowSearch search = {processId, className, caption, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Called for each child of the box and always returns TRUE, so that the buttons, the icon and the
// text are all gathered in one pass. The first static control with a text supplies the message.
BOOL CALLBACK ReadControl(HWND control, LPARAM param) {
    auto* view = reinterpret_cast<MessageBoxView*>(param);
    if (!IsWindowVisible(control)) {
        return TRUE;
    }
    const std::string className = ClassName(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    if (_stricmp(className.c_str(), "Button") == 0) {
        // The button type is a number in the low bits and not a set of flags, and BS_PUSHBUTTON is
        // 0, so the bits are masked out and compared as a whole.
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            ++view->buttons;
            view->okButton = view->okButton || GetDlgCtrlID(control) == IDOK;
        }
    } else if (_stricmp(className.c_str(), "Static") == 0) {
        if ((style & SS_TYPEMASK) == SS_ICON) {
            DWORD_PTR icon = 0;
            // The box may belong to a child process that hangs; the time limit of one second keeps
            // the caller from waiting for it forever.
            SendMessageTimeoutW(control, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 1000, &icon);
            view->icon = view->icon || icon != 0;
        } else if (view->text.empty()) {
            view->text = WindowText(control);
        }
    }
    return TRUE;
}

using Scenario = int (*)(const std::string& argument);

// The list is created on first use, because ChildScenario objects with static storage may register
// before other statics are initialised.
std::vector<std::pair<std::string, Scenario>>& Scenarios() {
    static std::vector<std::pair<std::string, Scenario>> scenarios;
    return scenarios;
}

// Polls every 100 ms for as long as the process lives. A message box blocks the thread that raised
// it, so an unexpected one would stall the test run; its text is printed and the box closed
// instead.
DWORD WINAPI WatchForFatalReports(LPVOID) {
    for (;;) {
        Sleep(100);
        if (HWND box = FindMessageBox(GetCurrentProcessId(), "Error")) {
            std::fprintf(stderr, "unexpected fatal report in the test process: \"%s\"\n",
                         ReadMessageBox(box).text.c_str());
            // The report is flushed before the box is closed, because the process may end as soon
            // as the box is gone.
            std::fflush(stderr);
            CloseMessageBox(box);
            // The pause gives the box time to disappear, so that the next round does not report it
            // again.
            Sleep(1000);
        }
    }
}

} // namespace

// "#32770" is the window class of system dialogs, message boxes among them, so the caption is what
// tells one box from another.
HWND FindMessageBox(DWORD processId, const char* caption) {
    return FindWindowOf(processId, "#32770", caption);
}

HWND FindProcessWindow(DWORD processId, const char* className) {
    return FindWindowOf(processId, className, nullptr);
}

MessageBoxView ReadMessageBox(HWND box) {
    MessageBoxView view;
    view.box = box;
    view.caption = WindowText(box);
    EnumChildWindows(box, ReadControl, reinterpret_cast<LPARAM>(&view));
    return view;
}

// Sends what a click on OK would send. The message is posted, so this returns without waiting for
// the box to close.
void CloseMessageBox(HWND box) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

ChildProcess::ChildProcess(const std::string& nameAndArgument) {
    WCHAR exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(exe) + L"\" --child=";
    // The characters are widened one by one, so the name and argument must be plain ASCII. Unlike
    // the path, they are not quoted.
    commandLine.append(nameAndArgument.begin(), nameAndArgument.end());

    // The child writes its diagnostics into our output.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info = {};
    // The standard handles reach the child only because handle inheritance is TRUE here. The
    // command line is passed from a writable buffer, as CreateProcessW may modify it.
    if (CreateProcessW(exe, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &info)) {
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        processId_ = info.dwProcessId;
    }
}

ChildProcess::~ChildProcess() {
    if (process_ != nullptr) {
        // A wait of 0 just asks whether the child is still running. TerminateProcess returns
        // before the process is gone, hence the second, bounded wait.
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
}

// The search runs once before any waiting, so even a timeout of 0 finds a window that is already
// there.
template <typename Find> HWND ChildProcess::WaitFor(Find find, DWORD timeoutMs) const {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = find()) {
            return window;
        }
        // The wait on the process doubles as the pause of up to 50 ms between searches and ends
        // early when the child exits, since no window can appear after that.
        const bool ended = WaitForSingleObject(process_, 50) == WAIT_OBJECT_0;
        // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 0x20, 32 ms.
        if (ended || GetTickCount() - start > timeoutMs) {
            return nullptr;
        }
    }
}

HWND ChildProcess::WaitForMessageBox(const char* caption, DWORD timeoutMs) const {
    return WaitFor([&] { return FindMessageBox(processId_, caption); }, timeoutMs);
}

HWND ChildProcess::WaitForWindow(const char* className, DWORD timeoutMs) const {
    return WaitFor([&] { return FindProcessWindow(processId_, className); }, timeoutMs);
}

// Gives the exit code, or nothing if the child did not end in time, in which case it is killed.
// The handle stays open for the destructor to close.
std::optional<DWORD> ChildProcess::WaitForExit(DWORD timeoutMs) {
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

ChildScenario::ChildScenario(const char* name, Scenario run) {
    Scenarios().emplace_back(name, run);
}

// Splits at the first colon, so "name:a:b" runs "name" with "a:b"; without a colon the argument is
// empty. If a name was registered twice, the first entry runs.
int RunChildScenario(const std::string& nameAndArgument) {
    const size_t colon = nameAndArgument.find(':');
    const std::string name = nameAndArgument.substr(0, colon);
    const std::string argument =
        colon == std::string::npos ? "" : nameAndArgument.substr(colon + 1);
    for (const auto& [scenarioName, run] : Scenarios()) {
        if (scenarioName == name) {
            return run(argument);
        }
    }
    std::fprintf(stderr, "no child scenario named \"%s\"\n", name.c_str());
    return 2;
}

// Closing the handle does not end the thread; it runs on until the process exits, and there is no
// call to stop it.
void StartFatalReportWatchdog() {
    if (HANDLE thread = CreateThread(nullptr, 0, WatchForFatalReports, nullptr, 0, nullptr)) {
        CloseHandle(thread);
    }
}
