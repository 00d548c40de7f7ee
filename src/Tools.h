// Version gates, object creation, text conversion and the pieces the preview modes share.
#pragma once

#include <windows.h>

#include <initializer_list>

// UTF-16 literals: wchar_t is UTF-16 on Windows; under winsim WCHAR is char16_t. A prefix is
// pasted to a literal, which only a macro can do.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#ifdef _WIN32
#define WIDE(text) L##text
#else
#define WIDE(text) u##text
#endif
// NOLINTEND(cppcoreguidelines-macro-usage)

// The real DLL names its exports in its own export directory; the Linux build marks them visible.
#ifdef _WIN32
#define KELVIRA_EXPORT extern "C"
#else
#define KELVIRA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// TaskBarDestroy has run. From then on nothing of the library goes into a window or timer of the
// host: the host may unload the library at any moment, and a script's own DeinitializeSetup
// still calls in after the include file's teardown.
extern bool TornDown;

// Who takes the library out of the host. TaskBarDestroy runs its steps as they always run, and
// gives back the references to "comctl32.dll" and "dwmapi.dll". An unload without it takes out
// only what is in place, asks no version and keeps the references: FreeLibrary is not safe
// while the loader runs the library's detach.
enum class Teardown { ByScript, AtUnload };

// Keeps the ANSI code page as GetACP reports it now, at load, for every later conversion.
void ReadAnsiCodePage();
extern UINT AnsiCodePage;

// The version gates, the version asked afresh on every call; a failed GetVersionExW stands for
// version 0.0. Inline, as the Windows 7 gate is on every status and toolbar export's path.
inline bool AskVersion(OSVERSIONINFOW& info) {
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) != FALSE;
}
inline bool IsWin7OrLater() {
    // As in IsVistaOrLater: filled by GetVersionExW, read only when it succeeded.
    OSVERSIONINFOW info; // NOLINT(cppcoreguidelines-pro-type-member-init)
    return AskVersion(info) &&
           ((info.dwMajorVersion == 6 && info.dwMinorVersion > 0) || info.dwMajorVersion > 6);
}
bool IsVistaOrLater();

CLSID ClassIdFromText(const WCHAR* text);
HRESULT CreateByClassId(const CLSID& classId, IUnknown** object);

// The room for a tip, 259 UTF-16 units and the terminator, as a toolbar button's record holds it;
// the thumbnail's tooltip and the overlay's description are kept and cut the same way.
constexpr size_t TipUnits = 260;

// Copies a zero-terminated UTF-16 text, terminator included, into a destination of `capacity`
// units; a longer text keeps its first capacity - 1 units, or one fewer where the last would be
// half of a surrogate pair.
WCHAR* CopyWideText(WCHAR* destination, size_t capacity, const WCHAR* source);

// A null address is empty text.
inline const WCHAR* TextOrEmpty(const WCHAR* text) {
    return text != nullptr ? text : WIDE("");
}

// A boolean argument is one byte in a 32-bit slot: only the low byte counts.
inline bool LowByteSet(DWORD value) {
    return (value & 0xFF) != 0;
}

// A function of a module loaded at run time, typed as the caller declares it.
template <typename Function> Function FindFunction(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Lets `message` reach `window` from processes of a lower integrity level, as the shell's is when
// the installer runs elevated: that window's filter only, not the whole process's. Found by name,
// as systems before Windows 7 lack it.
void AllowMessages(HWND window, std::initializer_list<UINT> messages);

// The identifier that all three preview modes give their timers. On one window the later
// SetTimer replaces the earlier timer, whichever mode set it.
constexpr UINT_PTR PreviewTimerId = 100500;

// The identifier that stops a preview timer set on `window`: PreviewTimerId on a window. Without
// one (a window argument of 0) SetTimer makes a thread timer under an identifier of the window
// manager's choosing, and the one it returned is that timer's only name.
inline UINT_PTR PreviewTimerName(HWND window, UINT_PTR setTimerResult) {
    return window == nullptr && setTimerResult != 0 ? setTimerResult : PreviewTimerId;
}

// Sums and differences of places and sizes in the 32-bit arithmetic that wraps, as the window
// manager's own does: a pop-up window is not held to the screen's size, so one may be near 2^31
// pixels wide (the reductions of TaskBarV10 can make one), where a signed overflow in C++ would
// be undefined. Where the result fits, it is the plain sum or difference.
inline LONG Sum32(LONG a, LONG b) {
    return static_cast<LONG>(static_cast<ULONG>(a) + static_cast<ULONG>(b));
}
inline LONG Difference32(LONG a, LONG b) {
    return static_cast<LONG>(static_cast<ULONG>(a) - static_cast<ULONG>(b));
}

inline LONG Width(const RECT& rect) {
    return Difference32(rect.right, rect.left);
}
inline LONG Height(const RECT& rect) {
    return Difference32(rect.bottom, rect.top);
}

// A device context of a window, given back when it goes out of scope.
class WindowContext {
  public:
    enum Area { ClientArea, WholeWindow };

    WindowContext(HWND window, Area area)
        : window_(window), dc_(area == WholeWindow ? GetWindowDC(window) : GetDC(window)) {}
    ~WindowContext() { ReleaseDC(window_, dc_); }
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

    HDC Get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};

// Each preview mode holds at most one reference to "dwmapi.dll": a set-up takes a fresh one in
// place of the one held, and the teardown gives it back, so repeated set-ups leak none and a
// second teardown frees nothing. `held` is 0 when no reference is held.
void HoldDwmapi(HMODULE& held);
void ReleaseDwmapi(HMODULE& held);

// An 8-bit text converted into a field of `units` units, cut as CopyWideText cuts, without the
// heap: a longer text keeps the whole characters that fit. A null address is empty text.
void ConvertKept(const char* text, WCHAR* field, int units);
