// Window and thread timers, run by a virtual clock with the window manager's rules.
#include "Internal.h"

#include <algorithm>

using namespace winsim;

namespace {

struct LiveTimer {
    Timer timer;
    // Orders timers that fall due together, and tells a restarted timer from the one it replaced.
    unsigned long long serial;
};

std::vector<LiveTimer> TimerList;
DWORD Clock = 0;
UINT_PTR NextThreadTimerId = FirstThreadTimerId;
unsigned long long NextSerial = 0;

LiveTimer* Find(HWND window, UINT_PTR id) {
    for (LiveTimer& live : TimerList) {
        if (live.timer.window == window && live.timer.id == id) {
            return &live;
        }
    }
    return nullptr;
}

} // namespace

namespace winsim {

void ResetTimers() {
    TimerList.clear();
    Clock = 0;
    NextThreadTimerId = FirstThreadTimerId;
    NextSerial = 0;
}

DWORD Now() {
    return Clock;
}

std::vector<Timer> Timers() {
    std::vector<Timer> timers;
    for (const LiveTimer& live : TimerList) {
        timers.push_back(live.timer);
    }
    return timers;
}

void AdvanceClock(DWORD milliseconds) {
    const DWORD end = Clock + milliseconds;
    for (;;) {
        const auto next = std::min_element(
            TimerList.begin(), TimerList.end(), [](const LiveTimer& a, const LiveTimer& b) {
                return a.timer.due != b.timer.due ? a.timer.due < b.timer.due : a.serial < b.serial;
            });
        if (next == TimerList.end() || next->timer.due > end) {
            break;
        }
        Clock = next->timer.due;
        next->timer.due += next->timer.period;
        // A copy: the procedure may kill or replace its own timer.
        const Timer due = next->timer;
        due.proc(due.window, WM_TIMER, due.id, Clock);
    }
    Clock = end;
}

void ForgetTimers(HWND window) {
    std::erase_if(TimerList, [&](const LiveTimer& live) { return live.timer.window == window; });
}

} // namespace winsim

// A window timer needs a window of the calling thread ("This window must be owned by the calling
// thread", SetTimer's documentation); the answer to a failure is 0.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC proc) {
    Log("SetTimer", window, id, period, proc);
    if (Failing("SetTimer") ||
        (window != nullptr &&
         (FindWindow(window) == nullptr || FindWindow(window)->processId != CurrentProcessId))) {
        return 0;
    }
    period = std::max<UINT>(period, USER_TIMER_MINIMUM);
    // The same window and identifier name the same timer, which starts over. Without a window,
    // an identifier that names no timer of the thread is ignored and a new one chosen.
    LiveTimer* live = Find(window, id);
    if (live == nullptr) {
        if (window == nullptr) {
            id = NextThreadTimerId--;
        }
        TimerList.push_back({{window, id, 0, nullptr, 0}, 0});
        live = &TimerList.back();
    }
    live->timer.period = period;
    live->timer.proc = proc;
    live->timer.due = Clock + period;
    live->serial = NextSerial++;
    // Nonzero on success; a thread timer's identifier is its only name.
    return std::max<UINT_PTR>(id, 1);
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    Log("KillTimer", window, id);
    return std::erase_if(TimerList, [&](const LiveTimer& live) {
               return live.timer.window == window && live.timer.id == id;
           }) != 0;
}
