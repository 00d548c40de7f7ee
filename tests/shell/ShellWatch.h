// The shell's side of the test's windows, told to the recorder's model of the taskbar's buttons:
// what the windows of this thread do (shown, hidden, destroyed), the TaskbarButtonCreated
// message the shell posts when it made a button, its restart and its clicks on a toolbar, and
// the message filters that Kelvira.dll sets up, as the model needs them for an elevated process.
#pragma once

#include <windows.h>

// Watches the windows of the calling thread for as long as it exists, as the shell watches every
// top-level window: a window shown gets a button if it qualifies for one, and the shell posts it
// "TaskbarButtonCreated"; a window hidden or destroyed loses its button.
class ShellWatch {
  public:
    ShellWatch();
    ~ShellWatch();
    ShellWatch(const ShellWatch&) = delete;
    ShellWatch& operator=(const ShellWatch&) = delete;

    bool Installed() const { return hook_ != nullptr; }

  private:
    HHOOK hook_ = nullptr;
};

// "TaskbarButtonCreated", as the shell registers it.
UINT TaskbarButtonCreatedMessage();

// An Explorer restart: "TaskbarCreated" posted to the thread's top-level windows, every button
// made anew, and "TaskbarButtonCreated" posted to each window again (in the slow shell once
// the loop has run).
void RestartShell();
// The display's scale or resolution changed: "TaskbarCreated" posted to the thread's top-level
// windows, and every button stays as it was.
void ChangeDisplay();
// A click on the toolbar button `id` of the window's taskbar button, posted as the shell posts
// it; nothing when the button shows no such toolbar button to click or the window's filter keeps
// the click out.
void ClickToolbarButton(HWND window, UINT id);
// Delivers what was posted to the thread's windows until nothing is left, as the host's message
// loop does. Timer ticks are left alone: when they come is the clock's business.
void DeliverPosted();
// The posted messages alone, as a taskbar call's modal loop delivers them (Model::pump).
void DeliverQueue();
// Runs the thread's message loop for `milliseconds`, timers and all.
void RunMessageLoopFor(DWORD milliseconds);

// Puts recording wrappers of ChangeWindowMessageFilterEx and ChangeWindowMessageFilter in the
// way of `module`, which looks them up with kernel32's GetProcAddress: its import of
// GetProcAddress is redirected to one that hands them out and passes every other name and every
// ordinal on. False when the module imports no GetProcAddress from kernel32.
bool WatchMessageFilters(HMODULE module);
