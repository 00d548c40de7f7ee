// The shell's side of the host's windows: which have buttons and what they show, the hooks that
// follow them, and the messages the shell posts them.
#pragma once

#include "ShellModel.h"

#include <windows.h>

namespace recorder {

// The model of the process's buttons, shared by every object the class hands out.
shell::Model& Shell();
// What every window that has had a button shows ("- Shows" lines).
void RecordButtons();
// The new taskbar's broadcast to a window of the host's (an EnumWindows procedure).
BOOL CALLBACK PostTaskbarCreated(HWND window, LPARAM marked);
// An Explorer restart, as a thread timer's procedure.
void CALLBACK RestartShell(HWND, UINT, UINT_PTR timer, DWORD);
// Starts following the host's windows, once, on the creating thread.
void StartShell();

// The recorder's own messages in the host's queue, and the loops that run it inside calls.
bool IsMarker(UINT message);
UINT LoopOverMessage();
extern bool LoopOverPosted;
extern int LoopsInCalls;

} // namespace recorder
