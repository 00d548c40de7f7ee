// The watcher in a window that hears the shell make and take the window's taskbar button.
#pragma once

#include "Tools.h"

// What the watcher heard for its window.
enum class ButtonEvent {
    Created, // "TaskbarButtonCreated": the shell made the window's button
    // "TaskbarCreated": a new taskbar (Explorer restarted, or came back), or the display's scale
    // or resolution changed, which leaves every button as it was
    TaskbarCreated,
    Hidden,    // the window was hidden, which takes its button away
    Destroyed, // the window is going, and the watcher with it
};
// Called inside the window's procedure with the window and the number the watcher was put in
// with.
using ButtonListener = void (*)(HWND window, int slot, ButtonEvent event);

// Puts the watcher into `window`, on the window's own thread, and lets the shell's messages
// through the window's filter, as an elevated installer hears the shell only through it. False
// when it cannot be put in (another thread's window, comctl32 not to be had).
bool WatchButton(HWND window, int slot, ButtonListener listener);
// Takes the watcher out of `window`.
void StopWatchingButton(HWND window);

// The shell gives a top-level window a button while it is shown, unless it is a tool window or
// owned without WS_EX_APPWINDOW.
bool QualifiesForButton(HWND window);
