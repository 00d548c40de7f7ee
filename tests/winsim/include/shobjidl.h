// winsim: the shell's taskbar-list interface as Kelvira uses it.
#pragma once

#include <windows.h>

// No fixed underlying type, as the platform declares it: the enumeration holds 0 to 15 only, and
// UBSan sees a number beyond that as the real build's compiler would.
enum TBPFLAG {
    // Zero is the absence of a state, so it has to be compared for equality; a bit test against it
    // is true for no value.
    TBPF_NOPROGRESS = 0,
    TBPF_INDETERMINATE = 0x1,
    TBPF_NORMAL = 0x2,
    TBPF_ERROR = 0x4,
    TBPF_PAUSED = 0x8,
};

// The fixed underlying type lets this hold any int, unlike TBPFLAG. Combining members yields an
// int that must be cast back: THB_ICON | THB_TOOLTIP | THB_FLAGS is 0xE.
enum THUMBBUTTONMASK : int {
    THB_BITMAP = 0x1,
    THB_ICON = 0x2,
    THB_TOOLTIP = 0x4,
    THB_FLAGS = 0x8,
};

enum THUMBBUTTONFLAGS : int {
    THBF_ENABLED = 0,
    THBF_DISABLED = 0x1,
    THBF_DISMISSONCLICK = 0x2,
    THBF_NOBACKGROUND = 0x4,
    THBF_HIDDEN = 0x8,
    THBF_NONINTERACTIVE = 0x10,
};

// Arrives in the high word of WM_COMMAND's wParam, with the button's iId in the low word: a click
// on button 1 is 0x18000001.
#define THBN_CLICKED 0x1800

// dwMask says which of the other fields count; a field whose bit is not set there is ignored.
struct THUMBBUTTON {
    THUMBBUTTONMASK dwMask;
    UINT iId;
    UINT iBitmap;
    HICON hIcon;
    // The text lives inside the structure, terminator included, so at most 259 units of a tip fit
    // and longer text must be cut before it is stored.
    WCHAR szTip[260];
    THUMBBUTTONFLAGS dwFlags;
};
typedef THUMBBUTTON* LPTHUMBBUTTON;

typedef void* HIMAGELIST;

// Methods in the interfaces' own order: ITaskbarList, ITaskbarList2, ITaskbarList3.
struct ITaskbarList : IUnknown {
    // Must succeed before the other methods of the object are used.
    virtual HRESULT STDMETHODCALLTYPE HrInit() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddTab(HWND window) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteTab(HWND window) = 0;
    virtual HRESULT STDMETHODCALLTYPE ActivateTab(HWND window) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND window) = 0;
};

struct ITaskbarList2 : ITaskbarList {
    virtual HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND window, BOOL fullscreen) = 0;
};

// Each interface adds its methods after those it inherits, so order fixes the slots: IUnknown has
// 0 to 2, ITaskbarList 3 to 7, ITaskbarList2 slot 8, and SetProgressValue comes at 9. Inserting or
// moving a method shifts all that follow.
struct ITaskbarList3 : ITaskbarList2 {
    virtual HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG completed,
                                                       ULONGLONG total) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG state) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterTab(HWND tab, HWND mdi) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnregisterTab(HWND tab) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTabOrder(HWND tab, HWND insertBefore) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTabActive(HWND tab, HWND mdi, DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND window, UINT count,
                                                         LPTHUMBBUTTON buttons) = 0;
    virtual HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND window, UINT count,
                                                            LPTHUMBBUTTON buttons) = 0;
    virtual HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND window, HIMAGELIST images) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND window, HICON icon,
                                                     LPCWSTR description) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND window, LPCWSTR tip) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND window, RECT* clip) = 0;
};
