// winsim's parts, each with the reset that Reset() runs.
#pragma once

#include <winsim/winsim.h>

namespace winsim {

void ResetSystem();
void ResetWindows();
void ResetTaskbar();
void ResetModules();
void RegisterUser32();

} // namespace winsim
