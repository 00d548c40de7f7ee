// winsim: the desktop composition functions that Kelvira finds by name in "dwmapi.dll".
#pragma once

#include <windows.h>

typedef HANDLE HTHUMBNAIL;
typedef HTHUMBNAIL* PHTHUMBNAIL;

#define DWM_TNP_RECTDESTINATION 0x00000001
#define DWM_TNP_RECTSOURCE 0x00000002
#define DWM_TNP_OPACITY 0x00000004
#define DWM_TNP_VISIBLE 0x00000008
#define DWM_TNP_SOURCECLIENTAREAONLY 0x00000010

// Packed to single bytes, as the platform declares it: opacity is one byte between two BOOLs.
#pragma pack(push, 1)
struct DWM_THUMBNAIL_PROPERTIES {
    DWORD dwFlags;
    RECT rcDestination;
    RECT rcSource;
    BYTE opacity;
    BOOL fVisible;
    BOOL fSourceClientAreaOnly;
};
#pragma pack(pop)

HRESULT WINAPI DwmExtendFrameIntoClientArea(HWND window, const MARGINS* margins);
HRESULT WINAPI DwmRegisterThumbnail(HWND destination, HWND source, PHTHUMBNAIL thumbnail);
HRESULT WINAPI DwmUpdateThumbnailProperties(HTHUMBNAIL thumbnail,
                                            const DWM_THUMBNAIL_PROPERTIES* properties);
