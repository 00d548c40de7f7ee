#include "Kelvira.h"

#include "CopyPreview.h"
#include "OwnButton.h"
#include "Progress.h"
#include "TaskbarButton.h"
#include "ThumbPreview.h"

HWND HiddenAppWnd = nullptr;

static BOOL CALLBACK FindHiddenAppWindow(HWND window, LPARAM) {
    if (IsHostApplicationWindow(window)) {
        HiddenAppWnd = window;
    }
    return TRUE;
}

void LookupHiddenAppWnd() {
    if (!IsVistaOrLater()) {
        return;
    }
    EnumWindows(FindHiddenAppWindow, 0);
}

// Undoes, in this order, everything of the library that a window or timer of the host could
// still call into; the host unloads the library next. The button watchers go last: a toolbar's
// window procedure was put in place over its watcher, and must be taken out first.
KELVIRA_EXPORT void WINAPI TaskBarDestroy() {
    ReleaseToolbar();
    StopCopyPreview();
    StopThumbPreview();
    StopHideTimer();
    StopWatching();
}

KELVIRA_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        ReadAnsiCodePage();
        if (!InitTaskbar()) {
            // HrInit failed: give the object back now, so the detach that follows the failed
            // load has nothing left to release.
            ReleaseTaskbar();
            return FALSE;
        }
        LookupHiddenAppWnd();
        return TRUE;
    case DLL_PROCESS_DETACH:
        ReleaseTaskbar();
        return TRUE;
    default:
        return TRUE;
    }
}
