// Copies of the test exe run as child processes, for the paths that end in a message box or in
// the end of the process, and the message-box handling both sides need.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// How long a test waits for a child to show a window or to end.
constexpr DWORD ChildTimeoutMs = 30000;

// What a message box showed.
struct MessageBoxView {
    HWND box = nullptr;
    std::string caption;
    std::string text;
    int buttons = 0;       // visible push buttons
    bool okButton = false; // one of them is IDOK
    bool icon = false;     // a visible icon is shown
};

// The top-level dialog ("#32770") of process `processId` with caption `caption`, or null.
HWND FindMessageBox(DWORD processId, const char* caption);
MessageBoxView ReadMessageBox(HWND box);
// A top-level window of process `processId` whose class is `className`, shown or not, or null.
HWND FindProcessWindow(DWORD processId, const char* className);
// Answers the box as a click on OK would; does not wait for it to go.
void CloseMessageBox(HWND box);

// The test exe started again with "--child=NAME". The destructor kills a child still running.
class ChildProcess {
  public:
    explicit ChildProcess(const std::string& nameAndArgument);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD Id() const { return processId_; }
    HANDLE Handle() const { return process_; }

    // Waits up to `timeoutMs` for the child's message box with that caption. Null when the
    // child ended first or the time ran out.
    HWND WaitForMessageBox(const char* caption, DWORD timeoutMs) const;
    // Waits up to `timeoutMs` for a top-level window of the child with that class, shown or not.
    HWND WaitForWindow(const char* className, DWORD timeoutMs) const;
    // Waits up to `timeoutMs` for the child to end and returns its exit code; on timeout kills
    // it and returns nothing.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs);

  private:
    template <typename Find> HWND WaitFor(Find find, DWORD timeoutMs) const;

    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

// Child side. A scenario is defined next to the tests that start it, as a static
//     const ChildScenario scenario("name", function);
// The command line "--child=name" or "--child=name:argument" runs function(argument), and its
// result is the child's exit code.
class ChildScenario {
  public:
    ChildScenario(const char* name, int (*run)(const std::string& argument));
};
int RunChildScenario(const std::string& nameAndArgument);

// Closes, from a thread of its own, any "Error" box of this process: the DLL's fatal report
// would otherwise block an in-process test forever. The DLL then ends the process with 229,
// which fails the run.
void StartFatalReportWatchdog();
