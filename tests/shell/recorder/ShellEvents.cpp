// The shell's answers and events that the environment chooses, each at the call it names.
#include "ShellEvents.h"

#include "HostWindows.h"
#include "RecordLines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace recorder {

bool Failing(const std::string& call) {
    static CallChoice failing(L"KELVIRA_TASKBAR_FAIL", 0);
    return failing.Matches(call);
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

namespace {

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

} // namespace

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

namespace {

// Calls still to find Explorer gone before it runs again (KELVIRA_TASKBAR_BACK=<n>); none counted
// when 0.
int CallsUntilBack = 0;

} // namespace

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

namespace {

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

} // namespace

// From the call KELVIRA_TASKBAR_PUMP chooses on, every call that reaches the buttons runs the
// host thread's posted messages before it answers, the chosen one first.
void PumpFrom(const std::string& call) {
    static CallChoice pumping(L"KELVIRA_TASKBAR_PUMP", 1);
    // Set once: a later call may be answered while the pump runs.
    if (!Shell().pump && pumping.Matches(call)) {
        Shell().pump = RunPostedMessages;
    }
}

} // namespace recorder
