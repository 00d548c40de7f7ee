// A hook on the thread that hears each of its top-level windows shown.
//
// Window 0 names the window that owns the installer's button, and on Inno Setup 6.4 that window
// is made and shown after the script's first calls: the hook tells when to look again.
#pragma once

#include "Tools.h"

using ShowListener = void (*)(HWND window);

// Puts the hook in, if it is not in already: from then on `listener` hears every top-level window
// of the thread that is shown, after its procedure took the news.
void WatchWindowsShown(ShowListener listener);
// Takes it out; also from inside the listener.
void StopWatchingWindowsShown();
