// The script's log procedure.
#include "CallLog.h"

LogProcedure LogListener = nullptr;

void Report(Outcome outcome, HWND window, LONG value, LONG extra) {
    // Tested here as well, because the gates in the header call Report without asking Listening
    // first.
    if (Listening()) {
        LogListener(static_cast<LONG>(outcome), window, value, extra);
    }
}

KELVIRA_EXPORT void WINAPI TaskBarSetLog(void* Procedure) {
    LogListener = reinterpret_cast<LogProcedure>(Procedure);
}
