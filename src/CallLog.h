// What Kelvira did with each call, told to a script that asked to hear it: the include file's
// KelviraLog registers a procedure with TaskBarSetLog and writes every report to the setup log.
// While none is registered a report is one test of a pointer. A call that reports nothing did
// what it does (a preview mode set up, the teardown).
#pragma once

#include "Taskbar.h"

// The include file gives the same numbers their texts.
enum class Outcome : LONG {
    Sent = 0,         // the call reached the shell
    Kept = 1,         // kept until the window has its button, and shown on it then
    Lost = 2,         // for a window without a button that Kelvira cannot follow: reached nobody
    Held = 3,         // a progress value held while the state shows no bar
    Gated = 4,        // nothing: a system before Windows 7 (the preview modes: before Vista), or
                      // no taskbar object
    NotAState = 5,    // nothing: no progress state the shell knows
    OutsideTable = 6, // nothing: a button index outside 1 to 7
    TableFull = 7,    // nothing: seven buttons are added already
    NotAdded = 8,     // kept in the table for a button not added yet
    NoToolbar = 9,    // kept in the table: no toolbar installed yet
    Added = 10,       // a button added to the table; value: its index
    Busy = 11,        // kept: Explorer is busy, and it goes again shortly
    NoShell = 12,     // kept until Explorer runs again
    // Outside the script's calls:
    ShownAgain = 20,     // the shell made the window's button, and what was kept went on it
    NeverShown = 21,     // at the teardown: kept for a window that never had its button
    ClickSignature = 22, // a click procedure took other than one argument; value: the button's
                         // index; extra: the bytes it took off the stack
    IconShown = 23,      // an icon forgotten while a button shows it; value: 0 for the overlay,
                         // or the toolbar button's index
    RoutesNoClick = 24,  // the toolbar installed after TaskBarDestroy: its clicks reach no
                         // procedure of the script's
    ClickResult = 25,    // a click procedure is a function whose result came by reference;
                         // value: the button's index
    // In a call or outside the calls, just before the fatal report: the shell's object failed a
    // call, and the process ends. Value: the failure's HRESULT.
    Failed = 26,
};

using LogProcedure = void(WINAPI*)(LONG outcome, HWND window, LONG value, LONG extra);
extern LogProcedure LogListener;

inline bool Listening() {
    return LogListener != nullptr;
}

// Out of line and cold: the paths that report are laid out away from those that do not.
__attribute__((cold)) void Report(Outcome outcome, HWND window = nullptr, LONG value = 0,
                                  LONG extra = 0);

// The status and toolbar exports' gate, which reports a call it stops.
__attribute__((always_inline)) inline bool CallReachesTaskbar() {
    if (TaskbarUsable()) {
        return true;
    }
    Report(Outcome::Gated);
    return false;
}

// The preview modes' gate.
__attribute__((always_inline)) inline bool PreviewCallGoesOn() {
    if (IsVistaOrLater()) {
        return true;
    }
    Report(Outcome::Gated);
    return false;
}

// A procedure of the script's, called with four 32-bit arguments in the standard calling
// convention, or null to stop the reports.
KELVIRA_EXPORT void WINAPI TaskBarSetLog(void* Procedure);
