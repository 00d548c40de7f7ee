// winsim: the part of the Windows API that Kelvira calls, declared for Linux builds. Types keep
// their Windows names and meaning; sizes follow the Linux target (handles are pointers, WCHAR is
// a 16-bit char16_t).
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define STDMETHODCALLTYPE

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
// Fixed-width on purpose: unsigned long has 64 bits on 64-bit Linux, which would change structure
// layouts and wrap-around.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef intptr_t INT_PTR;
// Wide enough for a pointer, where LONG keeps 32 bits even on a 64-bit target. Procedures and
// other addresses must travel in the _PTR types.
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef LONG HRESULT;
typedef DWORD COLORREF;
// A distinct type from wchar_t, which has 32 bits on Linux, so L"..." literals do not convert to
// LPCWSTR here; u"..." literals do.
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef void* HANDLE;

// Gives each handle kind its own structure, HWND__ for HWND, so that passing an HDC where an HWND
// is expected fails to compile. The structure is only a tag for the pointer type.
#define WINSIM_HANDLE(name)                                                                        \
    struct name##__ {                                                                              \
        int unused;                                                                                \
    };                                                                                             \
    typedef struct name##__* name
WINSIM_HANDLE(HWND);
WINSIM_HANDLE(HINSTANCE);
WINSIM_HANDLE(HICON);
WINSIM_HANDLE(HDC);
WINSIM_HANDLE(HRGN);
WINSIM_HANDLE(HBRUSH);
WINSIM_HANDLE(HHOOK);
#undef WINSIM_HANDLE
typedef HINSTANCE HMODULE;
// Untyped, so an HRGN or HBRUSH converts to it without a cast, as DeleteObject needs; the way back
// needs a cast.
typedef void* HGDIOBJ;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// Carries no parameter list: a pointer from GetProcAddress must be cast to the function's real
// signature before the call.
typedef INT_PTR(WINAPI* FARPROC)();
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

#define TRUE 1
#define FALSE 0

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define S_OK ((HRESULT)0)
// Counts as success, since SUCCEEDED tests only the sign; code that needs to tell it from S_OK
// must compare the value.
#define S_FALSE ((HRESULT)1)
// The cast to 32 bits makes the failure codes negative. Where long has 64 bits, 0x80004005L by
// itself is positive 2147500037, and FAILED would be false for it.
#define E_FAIL ((HRESULT)0x80004005L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_LOCAL_SERVER 0x4

#define MB_OK 0x0

#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCDESTROY 0x0082
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_APP 0x8000

// An ordinal in place of a function's name.
#define MAKEINTRESOURCEA(ordinal) ((LPCSTR)(ULONG_PTR)(WORD)(ordinal))

// Both names are the same index. Only the LongPtr functions carry a whole 64-bit procedure
// address; the Long ones deal in 32 bits.
#define GWL_WNDPROC (-4)
#define GWLP_WNDPROC (-4)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_CHILD 0x40000000L
#define GW_OWNER 4

// Two vocabularies for the same numbers: ADD and REMOVE go with ChangeWindowMessageFilter, ALLOW,
// DISALLOW and RESET with ChangeWindowMessageFilterEx.
#define MSGFLT_ADD 1
#define MSGFLT_REMOVE 2
#define MSGFLT_ALLOW 1
#define MSGFLT_DISALLOW 2
#define MSGFLT_RESET 0

// A null handle, so a null insertAfter asks SetWindowPos for the top of the Z order unless
// SWP_NOZORDER is given.
#define HWND_TOP ((HWND)0)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define WH_CALLWNDPROCRET 12
#define HC_ACTION 0
#define SW_HIDE 0
#define SW_SHOW 5
#define SW_SHOWNA 8
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define USER_TIMER_MINIMUM 0x0000000A
#define SRCCOPY 0x00CC0020

// The right and bottom edges are exclusive: {40, 40, 440, 340} is 400 wide and 300 high.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// The platform declares it in uxtheme.h; winsim keeps it here.
struct MARGINS {
    // Both horizontal margins come first, unlike RECT's order: {1, 2, 3, 4} means left 1, right 2,
    // top 3, bottom 4.
    int cxLeftWidth;
    int cxRightWidth;
    int cyTopHeight;
    int cyBottomHeight;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// What a WH_CALLWNDPROCRET hook's lParam points to. The message's parameters stand in the reverse
// of a window procedure's order, so initialise by name.
struct CWPRETSTRUCT {
    LRESULT lResult;
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};
struct OSVERSIONINFOW {
    // The caller sets this to the structure's size before GetVersionExW.
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID CLSID;
typedef GUID IID;
typedef const GUID& REFCLSID;
typedef const GUID& REFIID;

// Has no virtual destructor: an object's life is governed by AddRef and Release, never by delete
// through an interface pointer.
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
extern const IID IID_IUnknown;

// kernel32
BOOL WINAPI GetVersionExW(OSVERSIONINFOW* info);
DWORD WINAPI GetCurrentProcessId();
void WINAPI SetLastError(DWORD error);
DWORD WINAPI GetLastError();
// HRESULT_FROM_WIN32 puts these in the low word under 0x8007: ERROR_INVALID_PARAMETER, 0x57,
// becomes 0x80070057, which is E_INVALIDARG, and ERROR_ACCESS_DENIED becomes 0x80070005.
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_TIMEOUT 1460L
#define CP_UTF8 65001
// A Win32 error code as an HRESULT of the FACILITY_WIN32 kind.
#define HRESULT_FROM_WIN32(error)                                                                  \
    ((HRESULT)(error) <= 0 ? (HRESULT)(error)                                                      \
                           : (HRESULT)(((error)&0x0000FFFF) | (7 << 16) | 0x80000000))
UINT WINAPI GetACP();
// The input is measured in bytes and the output in WCHAR units. A result of 0 is failure; passing
// 0 units asks for the size needed.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR out,
                               int units);
#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2
struct CPINFO {
    UINT MaxCharSize;
    BYTE DefaultChar[MAX_DEFAULTCHAR];
    // Pairs of first and last lead byte, ended by a pair of zeros.
    BYTE LeadByte[MAX_LEADBYTES];
};
BOOL WINAPI GetCPInfo(UINT codePage, CPINFO* info);
DWORD WINAPI GetCurrentThreadId();
HMODULE WINAPI LoadLibraryW(LPCWSTR name);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);
[[noreturn]] void WINAPI ExitProcess(UINT exitCode);
HANDLE WINAPI GetProcessHeap();
LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, size_t bytes);
BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID memory);

// user32
BOOL WINAPI EnumWindows(WNDENUMPROC callback, LPARAM param);
// Two answers: the thread's identifier is returned, the process's is written through the pointer.
DWORD WINAPI GetWindowThreadProcessId(HWND window, DWORD* processId);
int WINAPI GetClassNameW(HWND window, LPWSTR name, int units);
LONG WINAPI GetWindowLongW(HWND window, int index);
LONG WINAPI SetWindowLongW(HWND window, int index, LONG value);
LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index);
// Returns the previous value, so 0 may be a failure or a previous 0; clearing the last error
// beforehand tells them apart.
LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam);
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UINT WINAPI RegisterWindowMessageW(LPCWSTR name);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsWindow(HWND window);
HWND WINAPI GetWindow(HWND window, UINT relation);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HHOOK WINAPI SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
struct CHANGEFILTERSTRUCT {
    DWORD cbSize;
    DWORD ExtStatus;
};
typedef CHANGEFILTERSTRUCT* PCHANGEFILTERSTRUCT;
// Exported by "User32.dll" in winsim's module list, for lookup by name.
BOOL WINAPI ChangeWindowMessageFilter(UINT message, DWORD flag);
BOOL WINAPI ChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action,
                                        PCHANGEFILTERSTRUCT status);

// user32: placement, visibility, timers and device contexts
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags);
BOOL WINAPI GetWindowRect(HWND window, RECT* rect);
BOOL WINAPI GetClientRect(HWND window, RECT* rect);
BOOL WINAPI ShowWindow(HWND window, int command);
// On success the window owns the region, and the caller must no longer delete it; on failure it is
// still the caller's.
int WINAPI SetWindowRgn(HWND window, HRGN region, BOOL redraw);
int WINAPI GetSystemMetrics(int index);
// With a null window the id passed is not the timer's name: KillTimer then needs the returned
// identifier.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);
HDC WINAPI GetDC(HWND window);
HDC WINAPI GetWindowDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// gdi32
BOOL WINAPI BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop);
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
BOOL WINAPI DeleteObject(HGDIOBJ object);

// ole32
HRESULT WINAPI CLSIDFromString(LPCOLESTR text, CLSID* classId);
// The object is written untyped, so the pointer passed must be of the interface that iid names.
HRESULT WINAPI CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid,
                                void** object);
