// The script's log procedure.
#include "CallLog.h"

LogProcedure LogListener = nullptr;

KELVIRA_EXPORT void WINAPI TaskBarSetLog(void* Procedure) {
    LogListener = reinterpret_cast<LogProcedure>(Procedure);
}
