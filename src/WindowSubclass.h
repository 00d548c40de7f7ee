// comctl32's window subclassing, for every procedure the library puts into a host window.
//
// Each subclass is a link of its own in the window's chain: taking it out removes that link
// only, whatever another module put in after it, and no procedure of the library's stays behind.
#pragma once

#include "Tools.h"

#include <commctrl.h>

// Puts `procedure` into `window` as the link `id`, handed `data` with every message; loads
// comctl32 on the first one. False when it cannot go in (another thread's window, comctl32 not
// to be had).
bool Subclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);
void Unsubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id);
// The message goes on down the window's chain.
LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Gives back comctl32, held from the first subclass on, at TaskBarDestroy. Not while a subclass
// procedure of the library's runs (a click procedure or a log procedure that tears down): that
// one still passes its message on through comctl32, whose own code called it, so the reference
// goes at the next TaskBarDestroy made outside them, as the include file's is.
void ReleaseSubclassing(Teardown teardown);

// Every subclass procedure of the library's runs inside one.
class SubclassProcedureRuns {
  public:
    SubclassProcedureRuns();
    ~SubclassProcedureRuns();
    SubclassProcedureRuns(const SubclassProcedureRuns&) = delete;
    SubclassProcedureRuns& operator=(const SubclassProcedureRuns&) = delete;
};
