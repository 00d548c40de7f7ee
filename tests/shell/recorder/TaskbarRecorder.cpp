// A taskbar-list object that answers as the shell does and records what it is asked, for the
// end-to-end tests.
//
// Registered in a test's own Wine prefix as the in-process server of the shell's taskbar-list
// class, so that a real installer's Kelvira.dll creates this object instead of Wine's, which does
// nothing visible. Each call is appended as one UTF-8 line to the file named by
// KELVIRA_TASKBAR_LOG:
//
//   <calling module> <call>[ = 0x<failure result>]
//
// the call in the one text form of every layer (shell::CallText), as
// "Kelvira.dll SetProgressValue(TWizardForm, 40, 100)".
// The calling module is the one that holds the call's return address, so the host's own taskbar
// calls (Inno Setup drives the progress on its installing page itself) stay apart from the
// library's. Windows are written as their class name and icons as their size, and the system's
// shared icons also by name ("icon32x32:IDI_WARNING"), others by their main colour
// ("icon16x16#2a6fd6"), so records compare across runs.
//
// The answers come from one model of the taskbar's buttons for the whole process
// (tests/shell/ShellModel.h lists the shell's behaviour it encodes), shared by every object the
// class hands out: the host makes one of its own beside Kelvira's, and both drive the same
// buttons. The first creation starts the shell's side of the host's windows, as the shell
// watches every top-level window:
// - a visible window that qualifies for a button has one already ("- Button <class>"), its
//   message having come before anything loaded this module;
// - a hook on the creating thread, the host's main thread, sees each window shown (a button is
//   made for one that qualifies, "- Button <class>", and "TaskbarButtonCreated" posted to it),
//   hidden or destroyed (its button goes, "- Button gone <class>");
// - the message filter of an elevated process: every module that calls this object has its
//   lookups of ChangeWindowMessageFilterEx and ChangeWindowMessageFilter (kernel32's
//   GetProcAddress, or imports of user32's) redirected, so the model learns what it lets in.
//   A message the filter keeps out is recorded, not posted ("- Filter keeps <what> from
//   <class>").
//
// Environment, besides KELVIRA_TASKBAR_LOG:
//
// KELVIRA_TASKBAR_NOBUTTON=refuse|drop: a call for a window without a button answers E_NOTIMPL,
// or S_OK and is lost (the default); real systems have been seen doing both.
//
// KELVIRA_TASKBAR_ELEVATED=1: the process runs elevated, so the shell's messages reach a window
// only through its message filter.
//
// KELVIRA_TASKBAR_FAIL="<module>!<operation>" makes every such call fail with E_FAIL, and
// "<module>!<operation>#<n>" only the n-th one; such a call changes no button. The fatal report
// that follows a failure is a message box on the calling thread; it is recorded and closed, so
// that the process can go on to its end without anyone at the screen.
//
// KELVIRA_TASKBAR_RESTART="<module>!<operation>#<n>": Explorer restarts after the n-th such call.
// A one-shot thread timer started by the call does it through the host's message loop, as the
// shell's own restart comes from outside any call: "- Restart", what every button showed up to
// then ("- Shows" lines), every button made anew and empty, and the message posted to each window
// again.
//
// KELVIRA_TASKBAR_SLOW=1: the shell takes its time, as Explorer does on its own thread: a window
// shown (also one visible when this module first watches) gets its button only at the next of
// the shell's ticks, a thread timer served by the host's message loop every ButtonDelayMs, one
// button a tick; a restart removes every button, and they come back the same way.
//
// KELVIRA_TASKBAR_DISPLAY="<module>!<operation>#<n>": the display's scale changes after the n-th
// such call: "- Display changed", and "TaskbarCreated" posted to the host's top-level windows;
// every button stays as it was, and no "TaskbarButtonCreated" follows.
//
// KELVIRA_TASKBAR_BUSY="<module>!<operation>#<n>[:<calls>] ...": Explorer is busy from each such
// call on ("- Busy for <calls> calls"): that many calls of any module, one unless given, fail with
// HRESULT_FROM_WIN32(ERROR_TIMEOUT) and change nothing.
//
// KELVIRA_TASKBAR_GONE="<module>!<operation>#<n>": Explorer ends after the n-th such call
// ("- Explorer gone", what every button showed up to then): no button is left, and every call
// fails with HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE). KELVIRA_TASKBAR_BACK="<n>ms" brings
// it back that long after, "<n>" after the n-th call that found it gone: a restart, through the
// host's message loop, as KELVIRA_TASKBAR_RESTART's.
//
// KELVIRA_TASKBAR_PUMP="<module>!<operation>#<n>": from the n-th such call on, every call that
// reaches the buttons first runs the messages posted to the host's thread, as a call's modal loop
// does, and then takes effect ("- Message loop in <module> <operation>" when there were any); the
// calls their procedures make are answered, and recorded, before the call that ran them. When
// the host's own loop runs again, "- Back in the host's loop" and what every button shows.
//
// KELVIRA_TASKBAR_CLICKS="<id> <id> ..." plays the user: after each successful
// ThumbBarAddButtons it posts one click notification per id to the toolbar's window, as the shell
// does when a button is clicked, so they arrive through the host's message loop once the call has
// returned.
//
// What a button shows is recorded as "- Shows <class>: <shell::Describe>", icons named as in the
// call lines: every button when an object is destroyed ("- Destroyed"), and at a restart; a
// window's button before it goes; and a window's new button once the window has taken the
// shell's message ("- Delivered TaskbarButtonCreated to <class>"), or the broadcast of a display
// change ("- Delivered TaskbarCreated to <class>"), with whatever the window put back on it. When
// an object is destroyed, the window procedure of the last window that got a toolbar through it is
// recorded by the module it lies in: a library must have put the window's own procedure back by
// then.
//
// From its load on, a crash of the process is recorded as "- Crash <code> at <module>" and ends it
// at once with the exception code as its exit code, as Windows does (CrashRecord.h): also one
// that Wine's callback dispatcher would ignore, such as a window procedure of an unloaded DLL
// reached through SendMessage.
#include "CrashRecord.h"
#include "HostWindows.h"
#include "RecordLines.h"
#include "ShellEvents.h"

#include "ShellModel.h"
#include "TaskbarCall.h"
#include "Win32Shell.h"

#include <windows.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace recorder;

namespace {

using shell::TaskbarMethod;

LONG LiveObjects = 0;
// How the shell answers every call while Explorer is not running (ShellModel.h).
constexpr HRESULT ExplorerNotRunning = static_cast<HRESULT>(0x80070578L);
// The window that got the toolbar, whichever object of the process added it.
HWND ToolbarWindow = nullptr;

// Live objects per module that holds them: a module may make its object anew (Kelvira does after
// a restart), and only when its last one goes must the toolbar's window have its own procedure.
// The module whose object added the toolbar.
std::string& HolderAddedToolbar() {
    static auto* const holder = new std::string;
    return *holder;
}

std::map<std::string, int>& ObjectsOf() {
    static auto* const objects = new std::map<std::string, int>;
    return *objects;
}
LONG ServerLocks = 0;

// ---- The message filters, as the calling modules set them

HMODULE ModuleHandleOf(const void* address) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(address), &module);
    return module;
}

// Kelvira.dll looks the filter functions up when it needs them, which is after its first call of
// this object (HrInit at its load), so watching from a module's first call on sees them all.
void WatchMessageFilters(const void* caller) {
    static auto* const watched = new std::vector<HMODULE>;
    const HMODULE module = ModuleHandleOf(caller);
    if (module == nullptr || module == ModuleHandleOf(reinterpret_cast<const void*>(&Shell)) ||
        std::find(watched->begin(), watched->end(), module) != watched->end()) {
        return;
    }
    watched->push_back(module);
    shell::WatchMessageFilters(module, Shell());
}

// ---- The calls

// The handles of a call line: windows by class, icons by size and look.
const shell::HandleNames LineNames = {Window, Icon};

using shell::HandleValue;
using shell::Received;

// Records the call and answers it: E_FAIL when KELVIRA_TASKBAR_FAIL names it, without asking the
// shell, else what `shell` answers.
template <typename ShellAnswer>
HRESULT Answer(const void* caller, const shell::TaskbarCall& received, ShellAnswer shell) {
    WatchMessageFilters(caller);
    const std::string module = ModuleOf(caller);
    const char* operation = shell::MethodName(received.method);
    const std::string call = module + "!" + operation;
    BusyFrom(call);
    PumpFrom(call);
    CallAnswered() = module + " " + operation;
    const HRESULT result = Failing(call) ? E_FAIL : shell();
    std::string line = module + " " + shell::CallText(received, LineNames);
    if (FAILED(result)) {
        char code[24];
        std::snprintf(code, sizeof code, " = 0x%08lX", static_cast<unsigned long>(result));
        line += code;
        // Kelvira reports any failure; the host ignores its own, and then no box comes.
        ExpectMessageBox();
    }
    Record(line);
    RestartAfter(call);
    ChangeDisplayAfter(call);
    EndExplorerAfter(call);
    if (result == ExplorerNotRunning) {
        CountCallWhileGone();
    }
    return result;
}

// The operations the model leaves alone are taken as the shell takes them when nothing fails.
HRESULT Answer(const void* caller, const shell::TaskbarCall& received) {
    return Answer(caller, received, [] { return S_OK; });
}

// Posted, not sent: the shell's clicks reach the window through its queue, never inside the
// call that made the toolbar. An elevated process's filter may keep them out.
void PostClicks(HWND window) {
    const std::string clicks = Utf8(Environment(L"KELVIRA_TASKBAR_CLICKS").c_str());
    const char* next = clicks.c_str();
    for (;;) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(next, &end, 10);
        if (end == next) {
            break;
        }
        next = end;
        if (!Shell().Reaches(window, WM_COMMAND)) {
            Record("- Filter keeps click " + Number(id) + " from " + Window(window));
            continue;
        }
        const BOOL posted =
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), THBN_CLICKED), 0);
        Record("- Posted click " + Number(id) + " to " + Window(window) +
               (posted ? "" : " failed"));
    }
}

#define CALLER __builtin_return_address(0)

class Recorder final : public ITaskbarList4 {
  public:
    Recorder() { InterlockedIncrement(&LiveObjects); }
    ~Recorder() {
        Record("- Destroyed");
        RecordButtons();
        const bool lastOfItsModule = !holder_.empty() && --ObjectsOf()[holder_] == 0;
        if (lastOfItsModule && holdsToolbar_ && ToolbarWindow != nullptr) {
            const auto procedure =
                reinterpret_cast<const void*>(GetWindowLongPtrW(ToolbarWindow, GWLP_WNDPROC));
            const std::string module = procedure != nullptr ? ModuleOf(procedure) : "?";
            // The host's own procedures may be stubs in memory of their own, as VCL's are.
            Record("- Window procedure of " + Window(ToolbarWindow) + " " +
                   (module == "?" ? "outside every module" : "in " + module));
        }
        InterlockedDecrement(&LiveObjects);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ITaskbarList) ||
            iid == __uuidof(ITaskbarList2) || iid == __uuidof(ITaskbarList3) ||
            iid == __uuidof(ITaskbarList4)) {
            *object = static_cast<ITaskbarList4*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are written so that a test can see every reference handed back.
    ULONG STDMETHODCALLTYPE AddRef() override {
        const ULONG count = static_cast<ULONG>(InterlockedIncrement(&references_));
        const std::string caller = ModuleOf(CALLER);
        Record(caller + " AddRef " + Number(count));
        // The first module besides this one to take a reference holds the object.
        if (holder_.empty() && caller != ModuleOf(reinterpret_cast<const void*>(&LiveObjects))) {
            holder_ = caller;
            ++ObjectsOf()[holder_];
            holdsToolbar_ = ToolbarWindow != nullptr && HolderAddedToolbar() == holder_;
        }
        return count;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG count = static_cast<ULONG>(InterlockedDecrement(&references_));
        Record(ModuleOf(CALLER) + " Release " + Number(count));
        if (count == 0) {
            delete this;
        }
        return count;
    }

    HRESULT STDMETHODCALLTYPE HrInit() override {
        return Answer(CALLER, Received(TaskbarMethod::HrInit, nullptr));
    }
    HRESULT STDMETHODCALLTYPE AddTab(HWND window) override {
        return Answer(CALLER, Received(TaskbarMethod::AddTab, window));
    }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND window) override {
        return Answer(CALLER, Received(TaskbarMethod::DeleteTab, window));
    }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND window) override {
        return Answer(CALLER, Received(TaskbarMethod::ActivateTab, window));
    }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND window) override {
        return Answer(CALLER, Received(TaskbarMethod::SetActiveAlt, window));
    }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND window, BOOL fullscreen) override {
        return Answer(CALLER,
                      Received(TaskbarMethod::MarkFullscreenWindow, window, fullscreen != 0));
    }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG completed,
                                               ULONGLONG total) override {
        return Answer(CALLER, Received(TaskbarMethod::SetProgressValue, window, completed, total),
                      [&] { return Shell().SetProgressValue(window, completed, total); });
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG state) override {
        return Answer(
            CALLER, Received(TaskbarMethod::SetProgressState, window, static_cast<unsigned>(state)),
            [&] { return Shell().SetProgressState(window, state); });
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND tab, HWND mdi) override {
        return Answer(CALLER, Received(TaskbarMethod::RegisterTab, tab, HandleValue(mdi)));
    }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND tab) override {
        return Answer(CALLER, Received(TaskbarMethod::UnregisterTab, tab));
    }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND tab, HWND before) override {
        return Answer(CALLER, Received(TaskbarMethod::SetTabOrder, tab, HandleValue(before)));
    }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND tab, HWND mdi, DWORD) override {
        return Answer(CALLER, Received(TaskbarMethod::SetTabActive, tab, HandleValue(mdi)));
    }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND window, UINT count,
                                                 LPTHUMBBUTTON buttons) override {
        const HRESULT result =
            Answer(CALLER, Received(TaskbarMethod::ThumbBarAddButtons, window, count, buttons),
                   [&] { return Shell().ThumbBarAddButtons(window, count, buttons); });
        if (SUCCEEDED(result)) {
            ToolbarWindow = window;
            HolderAddedToolbar() = holder_;
            holdsToolbar_ = true;
            PostClicks(window);
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND window, UINT count,
                                                    LPTHUMBBUTTON buttons) override {
        return Answer(CALLER,
                      Received(TaskbarMethod::ThumbBarUpdateButtons, window, count, buttons),
                      [&] { return Shell().ThumbBarUpdateButtons(window, count, buttons); });
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND window, HIMAGELIST) override {
        return Answer(CALLER, Received(TaskbarMethod::ThumbBarSetImageList, window));
    }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND window, HICON icon,
                                             LPCWSTR description) override {
        return Answer(
            CALLER, Received(TaskbarMethod::SetOverlayIcon, window, HandleValue(icon), description),
            [&] { return Shell().SetOverlayIcon(window, icon, description); });
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND window, LPCWSTR tip) override {
        return Answer(CALLER, Received(TaskbarMethod::SetThumbnailTooltip, window, 0, tip),
                      [&] { return Shell().SetThumbnailTooltip(window, tip); });
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND window, RECT* clip) override {
        return Answer(CALLER, Received(TaskbarMethod::SetThumbnailClip, window, clip));
    }
    HRESULT STDMETHODCALLTYPE SetTabProperties(HWND tab, STPFLAG flags) override {
        return Answer(CALLER,
                      Received(TaskbarMethod::SetTabProperties, tab, static_cast<unsigned>(flags)));
    }

  private:
    LONG references_ = 0;
    std::string holder_;
    bool holdsToolbar_ = false;
};

class Factory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory for the life of the module.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        auto* recorder = new Recorder;
        Record("- Created");
        StartShell();
        recorder->AddRef();
        const HRESULT result = recorder->QueryInterface(iid, object);
        recorder->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            InterlockedIncrement(&ServerLocks);
        } else {
            InterlockedDecrement(&ServerLocks);
        }
        return S_OK;
    }
};

Factory TheFactory;

// {56FDF344-FD6D-11D0-958A-006097C9A090}
constexpr CLSID TaskbarListClass = {
    0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (classId != TaskbarListClass) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return TheFactory.QueryInterface(iid, object);
}

// DllMain pins the module, so COM never unloads it; this is only the answer COM asks for.
extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    return LiveObjects == 0 && ServerLocks == 0 ? S_OK : S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        RecordCrashes();
    }
    return TRUE;
}
