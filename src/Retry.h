// The one-shot timer that sends again what a busy shell did not take.
//
// Explorer that does not answer fails a call with HRESULT_FROM_WIN32(ERROR_TIMEOUT), and takes
// it later, or never: what was asked is sent again about a second later, then after two, four,
// up to sixteen seconds while the shell stays busy.
#pragma once

#include "Tools.h"

// `again` runs once, from the thread's message loop, after the delay the busy streak has come to.
// A retry already set stays as it is.
void RetrySoon(void (*again)());
// No retry any more: at the teardown and the unload.
void StopRetrying();
