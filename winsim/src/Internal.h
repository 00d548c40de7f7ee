// winsim's parts, each with the reset that Reset() runs.
#pragma once

#include <winsim/winsim.h>

namespace winsim {

void ResetSystem();
void ResetWindows();
void ResetTaskbar();
void ResetModules();
void RegisterUser32();
void ResetPlacement();
void ResetGdi();
void ResetTimers();
void RegisterDwmapi();
// The system deletes a window's earlier region when it is given another.
void DeleteSystemObject(HGDIOBJ object);

} // namespace winsim
