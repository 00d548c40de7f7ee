// winsim's controls for tests: reset the machine, script its answers, read what was called.
// Every platform function that the library calls appends one line to the call log, in the form
// Call() builds, so tests compare call sequences as tables of text.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include "ShellModel.h"
#include "TaskbarCall.h"
#include "Utf8.h"

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace winsim {

constexpr DWORD CurrentProcessId = 0x1A0;
constexpr DWORD OtherProcessId = 0x2B0;
constexpr DWORD MainThreadId = 0x1A4;

// A fresh machine: Windows 6.1, ANSI code page 1252, no windows, the system modules loadable,
// a taskbar-list object that accepts every call, an empty call log.
void Reset();

// ---- Call log

std::string Quoted(const char* text);
std::string Quoted(const WCHAR* text);
using shell::Hex;
std::string GuidText(const GUID& guid);

template <typename T> std::string Text(const T& value) {
    using Decayed = std::decay_t<T>;
    if constexpr (std::is_same_v<Decayed, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<Decayed, const char*> || std::is_same_v<Decayed, char*>) {
        return Quoted(static_cast<const char*>(value));
    } else if constexpr (std::is_same_v<Decayed, const WCHAR*> || std::is_same_v<Decayed, WCHAR*>) {
        return Quoted(static_cast<const WCHAR*>(value));
    } else if constexpr (std::is_pointer_v<Decayed> &&
                         std::is_function_v<std::remove_pointer_t<Decayed>>) {
        return "<proc>";
    } else if constexpr (std::is_pointer_v<Decayed>) {
        return Hex(reinterpret_cast<uintptr_t>(value));
    } else if constexpr (std::is_null_pointer_v<Decayed>) {
        return "0";
    } else if constexpr (std::is_same_v<Decayed, GUID>) {
        return GuidText(value);
    } else if constexpr (std::is_enum_v<Decayed>) {
        return std::to_string(static_cast<std::underlying_type_t<Decayed>>(value));
    } else {
        return std::to_string(value);
    }
}

// Records as "{a, b, c, d}", members in declaration order.
std::string Text(const RECT& rect);
std::string Text(const MARGINS& margins);

// "Name(arg, arg, ...)", the form of every call in the log, taskbar calls included
// (shell::CallText): handles and pointers in hex (null as 0), texts quoted in UTF-8, procedure
// addresses as <proc>.
template <typename... Args> std::string Call(std::string_view name, const Args&... args) {
    return shell::CallText(name, {Text(args)...});
}

void Record(std::string call);
// From now until the next Reset, the log keeps the whole text of the calls of these names alone,
// and of every other call its name (every text, as after Reset, when the list is empty): a long
// run that reads few calls' texts need not make the others'. A taskbar-list method's name is
// "ITaskbarList3::" and the method's.
void KeepCallTexts(std::vector<std::string> names);
const std::vector<std::string>& Calls();
std::vector<std::string> CallsStartingWith(std::string_view prefix);
void ClearCalls();

// ---- System

void SetVersion(DWORD major, DWORD minor);
void SetAnsiCodePage(UINT codePage);
// HeapAlloc calls since the last Reset, and blocks not yet freed.
int HeapAllocations();
int LiveHeapBlocks();

// From now on until the next Reset, every call of the platform function of that name fails, with
// the answer the platform gives on failure (each says which where it is defined): "SetTimer",
// "GetWindowRect", "SetWindowLongPtrW", "SetWindowLongW", "GetDC", "GetWindowDC", "SetWindowRgn",
// "SetWindowSubclass", "CreateRectRgn", "CreateSolidBrush".
void FailCalls(std::string_view function);
// ExitProcess calls `handler` before it ends the process: a handler that leaves by throwing lets
// the caller of the library carry on as if the process had ended. Kept through Reset.
void OnExitProcess(void (*handler)(UINT exitCode));

// ---- Windows

struct NewWindow {
    std::u16string className;
    DWORD processId = CurrentProcessId;
    LONG style = 0;
    LONG exStyle = 0;
    WNDPROC proc = nullptr;
    HWND owner = nullptr;
    // The handle of a window destroyed before, which the system may give a new window, as
    // Windows reuses handles; otherwise a handle never given before.
    HWND reuse = nullptr;
};

struct Window {
    HWND handle;
    std::u16string className;
    DWORD processId;
    LONG style;
    LONG exStyle;
    WNDPROC proc;
    HWND owner;
};

// Windows are enumerated in the order they were added.
HWND AddWindow(const NewWindow& window);
// Null for a handle that names no window.
Window* FindWindow(HWND handle);
// As DestroyWindow: the window gets WM_NCDESTROY last, then its handle names no window, and what
// the system kept for it goes: its timers, its region, its button, its posted messages.
void DestroyTestWindow(HWND handle);
// Every procedure that a message for the window reaching `procedure` goes on to through what
// winsim keeps: `procedure` itself, and where that is the common controls' subclassing, each
// subclass procedure of the window and the procedure it put itself in front of.
std::vector<void*> ProceduresFrom(HWND window, void* procedure);

// ---- The shell, and the thread's message queue (see ShellModel.h for what the shell does)

// The taskbar buttons. Shown and hidden windows reach it through ShowWindow and SetWindowPos.
shell::Model& Shell();
// An Explorer restart: "TaskbarCreated" posted to every top-level window, every button made
// anew, and "TaskbarButtonCreated" posted to each window that its filter lets it reach: at once,
// or in the slow shell (Shell().slow) once the message loop has run. After EndExplorer, every
// window that had its button then or was shown since gets one.
void RestartShell();
// The display's scale or resolution changed: "TaskbarCreated" posted to every top-level window,
// and every button stays as it was.
void ChangeDisplay();
// Explorer ends: no buttons, and every taskbar call fails with ERROR_INVALID_WINDOW_HANDLE until
// RestartShell.
void EndExplorer();
// The shell's click on toolbar button `id` of the window, posted if the window's filter lets it in.
void ShellClick(HWND window, UINT id);
// Delivers every posted message to its window's procedure in the order posted, as a message loop
// would, also those posted meanwhile; then, in the slow shell, each promised button.
void DispatchPosted();
// The posted messages alone, as a taskbar call's modal loop delivers them (Shell().pump).
void DispatchQueue();
int PostedMessages();
// The first posted message, taken off the queue, for a caller that delivers it itself; false
// when none is left.
struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
bool TakePosted(PostedMessage& taken);
// The slow shell's next promised button, made now, its message posted; false when none is
// promised. DispatchPosted calls it once the queue is empty; a caller that delivers the queue
// itself does the same.
bool MakePromisedButton();

// The thread's WH_CALLWNDPROCRET hooks in place.
int ReturnHooks();

// ---- Window placement and pixels

// A window's place and looks, beside its entry in the window list.
struct Placement {
    RECT rect = {};  // the outer rectangle, in screen coordinates
    RECT frame = {}; // the widths of the non-client frame on each side; the caption is in top
    bool visible = false;
    HRGN region = nullptr; // the window region; the system owns it
};

// Null for a handle that names no window.
Placement* PlacementOf(HWND window);
void SetScreenSize(int width, int height);

// Every window has a surface of pixels over its outer rectangle, in window coordinates; what
// nothing painted reads as Unpainted. A change of size starts the surface afresh.
constexpr COLORREF Unpainted = 0xFF000000;
void Paint(HWND window, const RECT& area, COLORREF colour);
COLORREF PixelAt(HWND window, LONG x, LONG y);

// The contexts that GetDC and GetWindowDC hand out for a window.
HDC ClientDC(HWND window);
HDC WholeWindowDC(HWND window);
// Contexts taken and not yet given back.
int LiveDeviceContexts();

// Regions and brushes get the handles FirstGdiObject, FirstGdiObject + 1, ... in the order they
// are made. Null for a handle that names no region.
constexpr uintptr_t FirstGdiObject = 0x6D000001;
const RECT* RegionRect(HRGN region);
// Regions and brushes made and not deleted, those the system owns included.
int LiveGdiObjects();
// Of those, the regions that windows own.
int WindowRegions();

// ---- Timers, on a virtual clock that only tests move

struct Timer {
    HWND window; // 0 for a timer of the thread
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    DWORD due;
};

// Identifiers that the window manager chooses for thread timers count down from here.
constexpr UINT_PTR FirstThreadTimerId = 0x7FFF;

DWORD Now();
std::vector<Timer> Timers();
// Moves the clock on, running every timer procedure that falls due on the way, in the order
// they fall due, with the clock at that time. A procedure may set and kill timers.
void AdvanceClock(DWORD milliseconds);

// ---- The shell's taskbar-list object

// What the object received, in the one record every stand-in keeps.
using shell::TaskbarCall;
using shell::TaskbarMethod;

class TaskbarListFake : public ITaskbarList3 {
  public:
    virtual ~TaskbarListFake() = default;
    // Result of each operation by name ("HrInit", "SetProgressValue", ...); S_OK when absent.
    std::map<std::string, HRESULT> results;
    // The `occurrence`-th call of `operation` from now on answers E_FAIL.
    void FailOn(std::string operation, int occurrence);
    // Every operation after IUnknown's since the last ClearCalls.
    std::vector<TaskbarCall> received;
    ULONG references = 0;
    int addRefs = 0;
    int releases = 0;
    // The records of the latest ThumbBarAddButtons or ThumbBarUpdateButtons call.
    std::vector<THUMBBUTTON> buttons;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE HrInit() override;
    HRESULT STDMETHODCALLTYPE AddTab(HWND window) override;
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND window) override;
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND window) override;
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND window) override;
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND window, BOOL fullscreen) override;
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG completed,
                                               ULONGLONG total) override;
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG state) override;
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND tab, HWND mdi) override;
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND tab) override;
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND tab, HWND insertBefore) override;
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND tab, HWND mdi, DWORD reserved) override;
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND window, UINT count,
                                                 LPTHUMBBUTTON buttons) override;
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND window, UINT count,
                                                    LPTHUMBBUTTON buttons) override;
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND window, HIMAGELIST images) override;
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND window, HICON icon, LPCWSTR description) override;
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND window, LPCWSTR tip) override;
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND window, RECT* clip) override;

  private:
    // Records the operation with its arguments and returns its scripted result.
    template <typename... Args> HRESULT Answer(const char* operation, const Args&... args);
    // Records the operation, with the text that `text` makes where the log keeps it, and returns
    // its scripted result.
    template <typename Text> HRESULT Recorded(const char* operation, Text text);
    // Records the call in the one text form of a taskbar call, and answers it.
    template <typename Shown> HRESULT Received(TaskbarCall call, Shown shown);

    std::string failing_;
    int failIn_ = 0;
};

TaskbarListFake& Taskbar();
// CoCreateInstance of the taskbar list fails with this result and hands out nothing.
void FailTaskbarCreation(HRESULT result);

// ---- Modules loadable by LoadLibraryW

HMODULE AddModule(std::u16string name, std::map<std::string, FARPROC> functions);
// A function as GetProcAddress hands it out.
template <typename Function> FARPROC AsFarProc(Function* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}
void RemoveModule(std::u16string_view name);
// Null for a module that LoadLibraryW cannot find.
HMODULE ModuleHandle(std::u16string_view name);
// References taken by LoadLibraryW and not yet given back; -1 for an unknown module.
int ModuleReferences(std::u16string_view name);
// FreeLibrary calls that found no reference left to give back.
int ModuleOverReleases();

// "dwmapi.dll", in the module list from every Reset: the three composition functions record
// their calls, succeed, and hand out thumbnail handles FirstThumbnail, FirstThumbnail + 1, ...
constexpr uintptr_t FirstThumbnail = 0x7B000001;

} // namespace winsim
