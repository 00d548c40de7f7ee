// The one-shot timer that sends again what a busy shell did not take.
#include "Retry.h"

namespace {

constexpr UINT FirstDelay = 1000;
constexpr int LongestDoubling = 4;

// The thread timer's identifier, the window manager's choice: its only name.
UINT_PTR RetryTimer = 0;
void (*Again)() = nullptr;
// Retries in a row that found the shell still busy.
int Streak = 0;

void CALLBACK RetryTick(HWND, UINT, UINT_PTR, DWORD) {
    StopRetrying();
    Again();
    // Nothing failed with a timeout again: the shell answers.
    if (RetryTimer == 0) {
        Streak = 0;
    }
}

} // namespace

void RetrySoon(void (*again)()) {
    Again = again;
    if (RetryTimer != 0) {
        return;
    }
    const UINT delay = FirstDelay << (Streak < LongestDoubling ? Streak : LongestDoubling);
    ++Streak;
    RetryTimer = SetTimer(nullptr, 0, delay, RetryTick);
}

void StopRetrying() {
    if (RetryTimer != 0) {
        KillTimer(nullptr, RetryTimer);
        RetryTimer = 0;
    }
}
