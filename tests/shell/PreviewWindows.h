// Real windows for the preview modes, shared by the Wine tests and the benchmark: a source that
// paints a fixed picture, a preview that paints nothing, and the message loop that serves their
// timers.
#pragma once

#include <windows.h>

constexpr COLORREF SourceCorner = RGB(0, 200, 0); // the client area's top-left 10 by 10 pixels
constexpr COLORREF SourceRest = RGB(0, 0, 200);   // the rest of it

LRESULT CALLBACK SourceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Neither erases nor paints, so what the library copies into it stays.
LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A top-level window of its own class, shown and painted, until the end of the scope; framed
// unless `style` says otherwise.
class FramedWindow {
  public:
    FramedWindow(const wchar_t* className, WNDPROC proc, const RECT& rect,
                 DWORD style = WS_OVERLAPPEDWINDOW);
    ~FramedWindow() { DestroyWindow(window_); }
    FramedWindow(const FramedWindow&) = delete;
    FramedWindow& operator=(const FramedWindow&) = delete;

    HWND Handle() const { return window_; }

  private:
    HWND window_ = nullptr;
};

// Runs the thread's message loop for `milliseconds` and returns how many WM_TIMER messages of
// the library's timers came. Neither the tests nor the benchmark set a timer with a procedure of
// their own, so those are the messages that carry one (Wine hands it on as a handle of its own,
// not as the address). They are dispatched only while `dispatchLibrary`: after the unload
// nothing is there. When `first` is given, the loop ends at the first such message, which is
// stored there and not dispatched.
int PumpMessages(DWORD milliseconds, bool dispatchLibrary = true, MSG* first = nullptr);
