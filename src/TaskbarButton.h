// The taskbar buttons of the windows Kelvira drives: whether the shell has made each one, and what
// the script last asked it to show, so that it is shown again whenever the shell makes the button
// anew: late (a window shown after the script set it up), after a hide and show, after an
// Explorer restart.
#pragma once

#include "Tools.h"

constexpr size_t KeptTipUnits = 260;

// What one window's button shows, or would show once the shell has made it.
struct DrivenWindow {
    HWND window;
    bool watched;      // the watcher is in the window
    bool hasButton;    // the shell has made the window's button
    bool toolbarShown; // the toolbar was added to the button the window has now
    bool valueSet;
    ULONGLONG completed;
    bool stateSet;
    DWORD state;
    bool tipSet;
    WCHAR tip[KeptTipUnits]; // kept cut after 259 units, as button tips are
    bool overlaySet;
    HICON overlay;
    bool described; // the overlay has a description for screen readers
    WCHAR description[KeptTipUnits];
};

// The window's record, with its watcher in place. Window 0 and a handle that names no window get
// a record without a button, since they can have none: what is asked of them reaches nobody.
// Null for a window that cannot be watched (another thread's) and beyond MaxDrivenWindows
// windows: calls for those go to the shell at once. After the teardown no watcher goes in, and
// the record says whether the window has its button now.
DrivenWindow* Drive(HWND window);
// Teardown step: every watcher taken out of its window, and comctl32 given back unless `modules`
// says to keep it. The records stay for a later call.
void StopWatching(Teardown teardown);
