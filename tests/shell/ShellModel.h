// The shell's taskbar buttons as the real shell keeps them, for every taskbar-list stand-in.
// Those are winsim's, the Wine harness's recorder and the end-to-end recorder. Each layer tells the
// model what its windows do and asks it how to answer each call; the model keeps what every
// button shows, so tests assert what the user sees.
//
// The facts it encodes, from the ITaskbarList3 documentation and from what application developers
// reported (ThumbBarAddButtons answered E_NOTIMPL before the button exists, toolbars lost on hide
// and on an Explorer restart):
// - A top-level window has a taskbar button while it is shown, unless it is a tool window or is
//   owned without WS_EX_APPWINDOW. The shell makes the button after the window is shown and then
//   posts the registered message "TaskbarButtonCreated" to it; the documentation says a program
//   must have received that message before it calls any ITaskbarList3 method for the window.
// - A call for a window without a button is refused (E_NOTIMPL has been seen) or answered S_OK
//   and dropped; both happen on real systems, so the layer chooses per test.
// - Hiding the window removes its button, thumbnail toolbar included; showing it again makes a
//   new, empty button, and the message comes again.
// - ThumbBarAddButtons is taken once per button; a second call answers E_INVALIDARG. Of each
//   record it takes the fields its mask names, the id always (THUMBBUTTON: "other members are
//   ignored, with this exception: iId is always required").
//   ThumbBarUpdateButtons on a button without a toolbar answers S_OK and shows nothing; it
//   changes the fields its mask names of the toolbar's buttons with the same ids.
// - SetProgressValue shows the bar in the normal state unless the state is error or paused
//   ("a call to SetProgressValue assumes the TBPF_NORMAL state even if it is not explicitly set").
// - An Explorer restart makes every button anew, empty, and posts the message to each window.
//   The new taskbar first broadcasts the registered message "TaskbarCreated" to the top-level
//   windows; the layer posts it.
// - Explorer makes buttons on its own thread, some time after the window shows: calls made right
//   after a window appears find no button (SDL's taskbar progress, libsdl-org/SDL PR 12629,
//   reports "Missing taskbar button"), and a restart leaves a gap in which no window has one,
//   then makes the buttons one by one. The slow model does so: a button shown is only promised,
//   and made when the layer lets time pass (MakeNextButton, after its message loop ran).
// - In an elevated process the message, like the toolbar's click notifications, reaches a window
//   only if its message filter lets it through (ChangeWindowMessageFilterEx for the window, or
//   ChangeWindowMessageFilter for the process).
// - "TaskbarCreated" is not only a restart: the shell broadcasts it when the display's scale or
//   resolution changes too, and every button stays as it was, its toolbar with it; no
//   "TaskbarButtonCreated" follows (TranslucentTB/TranslucentTB issue 417: "When DPI changed, the
//   WM_TASKBARCREATED message is also being broadcasted ... the icon is still there"; lxn/walk
//   PR 749, after the taskbar documentation: the taskbar is recreated "even if the DPI changes").
// - A busy Explorer fails calls with HRESULT_FROM_WIN32(ERROR_TIMEOUT) and does nothing with them
//   (dotnet/wpf, Window.HandleTaskbarListError: "Explorer appears to be busy"; "they aren't all
//   implemented with SendMessageTimeout").
// - While Explorer is not running there are no buttons, and every call fails with
//   HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE) (the same WPF function: "We'll get this when
//   Explorer's not running"); when it runs again it is a restart: "TaskbarCreated", then every
//   window that qualifies gets a new button.
// - A call may run the thread's message loop before it answers: SetOverlayIcon "runs a nested run
//   loop" (Chromium's taskbar code), and an outgoing call's modal loop dispatches the thread's
//   messages. With `pump` set, every call first delivers what was posted to the thread, then
//   takes effect: a call made meanwhile, from a procedure that the loop ran, takes effect first.
//   The records a toolbar call is given are read when it is made.
// - The toolbar's buttons that are hidden (THBF_HIDDEN) show nothing, and their place is kept: a
//   later ThumbBarUpdateButtons can show them (Electron, Qt, WPF and Firefox register all seven
//   buttons at once, so that a button can appear later).
// Assumed where nothing is documented: a ThumbBarAddButtons of no buttons makes an empty toolbar.
#pragma once

#include "Utf8.h"

#include <windows.h>
#include <shobjidl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

// How calls for a window that has no button are answered.
enum class NoButton { Refuse, Drop };

// What the shell reads of a window when it decides on a button.
struct WindowFacts {
    bool shown = false;
    bool child = false;      // WS_CHILD, or a parent other than the desktop
    bool toolWindow = false; // WS_EX_TOOLWINDOW
    bool owned = false;
    bool appWindow = false; // WS_EX_APPWINDOW
};

// The taskbar's rule ("Managing Taskbar Buttons"): a shown top-level window has a button unless
// it is a tool window, or is owned and lacks WS_EX_APPWINDOW.
bool QualifiesForButton(const WindowFacts& window);

struct ToolbarButton {
    UINT id;
    HICON icon;
    std::u16string tip;
    DWORD flags;
};

// What one taskbar button shows.
struct Button {
    HWND window = nullptr;
    DWORD state = TBPF_NOPROGRESS;
    ULONGLONG completed = 0;
    ULONGLONG total = 0;
    bool hasTip = false;
    std::u16string tip;
    HICON overlay = nullptr;
    bool hasDescription = false;
    std::u16string description;
    bool hasToolbar = false;
    std::vector<ToolbarButton> toolbar;
};

class Model {
  public:
    NoButton noButton = NoButton::Drop;
    bool elevated = false;
    // Buttons made some time after the show, and after a restart's gap, as Explorer makes them;
    // otherwise at once.
    bool slow = false;
    // Explorer is busy for this many calls more: each fails with ERROR_TIMEOUT and takes nothing.
    int busyCalls = 0;
    // Runs the thread's posted messages, as a call's modal loop would, before each call answers;
    // none when empty.
    std::function<void()> pump;

    // ---- What the windows do, as the layer sees it

    // The window was shown; `qualifies` tells whether it has a button now (QualifiesForButton).
    // True when the shell made a button and posts "TaskbarButtonCreated" to the window now, if
    // its filter lets it through (Reaches).
    bool Shown(HWND window, bool qualifies);
    void Hidden(HWND window);
    void Destroyed(HWND window);
    // An Explorer restart: every button made anew and empty. The windows it posts
    // "TaskbarButtonCreated" to now: every window with a button, or in the slow model none, their
    // buttons gone until MakeNextButton. After ExplorerGone, the windows that had their buttons
    // then and those shown since.
    std::vector<HWND> Restart();
    // The slow model's next promised button, made now if its window still `qualifies` (a
    // predicate over the window): the window to post "TaskbarButtonCreated" to, or null when no
    // button is promised.
    template <typename Qualifies> HWND MakeNextButton(Qualifies qualifies);
    // A window that has its button already when the layer starts to watch it: its message came
    // before anything the test runs.
    void Existing(HWND window);
    // Explorer ends: no button is left, and every call fails until the next Restart, which makes
    // a button for each window that had one or was shown meanwhile.
    void ExplorerGone();
    bool ExplorerRunning() const { return running_; }

    // The message filter: Kelvira's calls of ChangeWindowMessageFilterEx and
    // ChangeWindowMessageFilter, as the layer sees them.
    void AllowForWindow(HWND window, UINT message);
    void AllowForProcess(UINT message);
    // Whether a message that the shell posts (TaskbarButtonCreated, a click) reaches the window.
    bool Reaches(HWND window, UINT message) const;

    // ---- The calls, answered as the shell would

    HRESULT SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total);
    HRESULT SetProgressState(HWND window, DWORD state);
    HRESULT ThumbBarAddButtons(HWND window, UINT count, const THUMBBUTTON* buttons);
    HRESULT ThumbBarUpdateButtons(HWND window, UINT count, const THUMBBUTTON* buttons);
    HRESULT SetOverlayIcon(HWND window, HICON icon, const WCHAR* description);
    HRESULT SetThumbnailTooltip(HWND window, const WCHAR* tip);

    // The window's button, or null when it has none.
    const Button* ButtonOf(HWND window) const;
    // Posts of TaskbarButtonCreated that the filter kept from their window.
    int BlockedPosts() const { return blockedPosts_; }
    void CountBlockedPost() { ++blockedPosts_; }

  private:
    Button* Find(HWND window);
    HRESULT Missing() const;
    // Runs the call's modal loop, then answers as Explorer does now: `apply` on the window's
    // button, if Explorer runs, is not busy and the window has one.
    template <typename Apply> HRESULT Answer(HWND window, Apply apply);

    std::vector<Button> buttons_;
    std::vector<HWND> promised_;
    bool running_ = true;
    // While Explorer is gone: the windows that get a button when it runs again.
    std::vector<HWND> awaiting_;
    std::vector<std::pair<HWND, UINT>> windowFilter_;
    std::vector<UINT> processFilter_;
    int blockedPosts_ = 0;
};

// What a button shows, in one line: "button, progress normal 40/100, tip "...", overlay <icon>,
// toolbar [{id icon "tip" flags} ...]"; what is still as the shell made it, and hidden toolbar
// buttons, are left out.
// `name` names icons.
template <typename IconName> std::string Describe(const Button& button, IconName name);

template <typename IconName> std::string Describe(const Button& button, IconName name) {
    std::string out = "button";
    switch (button.state) {
    case TBPF_NOPROGRESS:
        break;
    case TBPF_INDETERMINATE:
        out += ", progress indeterminate";
        break;
    default: {
        const char* state = button.state == TBPF_NORMAL   ? "normal"
                            : button.state == TBPF_ERROR  ? "error"
                            : button.state == TBPF_PAUSED ? "paused"
                                                          : nullptr;
        out += ", progress ";
        out += state != nullptr ? state : "state " + std::to_string(button.state);
        out += " " + std::to_string(button.completed) + "/" + std::to_string(button.total);
    }
    }
    if (button.hasTip) {
        out += ", tip \"" + Utf8(button.tip) + "\"";
    }
    if (button.overlay != nullptr || button.hasDescription) {
        out += ", overlay " + name(button.overlay);
        if (button.hasDescription) {
            out += " \"" + Utf8(button.description) + "\"";
        }
    }
    if (button.hasToolbar) {
        out += ", toolbar [";
        const char* separator = "{";
        for (const ToolbarButton& item : button.toolbar) {
            // Nothing of a hidden button shows, not even its place.
            if ((item.flags & THBF_HIDDEN) == 0) {
                out += separator + std::to_string(item.id) + " " + name(item.icon) + " \"" +
                       Utf8(item.tip) + "\" " + std::to_string(item.flags) + "}";
                separator = " {";
            }
        }
        out += "]";
    }
    return out;
}

template <typename Qualifies> HWND Model::MakeNextButton(Qualifies qualifies) {
    while (!promised_.empty()) {
        const HWND window = promised_.front();
        promised_.erase(promised_.begin());
        if (qualifies(window) && Find(window) == nullptr) {
            Button button;
            button.window = window;
            buttons_.push_back(button);
            return window;
        }
    }
    return nullptr;
}

} // namespace shell
