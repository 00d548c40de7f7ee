// The library's entry point, its unload, and the teardown export.
#include "Kelvira.h"

#include "CopyPreview.h"
#include "HostWindows.h"
#include "OwnButton.h"
#include "Taskbar.h"
#include "TaskbarButton.h"
#include "ThumbPreview.h"
#include "Toolbar.h"
#include "WindowSubclass.h"

// Undoes everything of the library that a window, timer or hook of the host could still call
// into; comctl32, which the toolbar's routing and the button watchers are put in with, goes last.
static void TakeOutOfTheHost(Teardown teardown) {
    ReleaseToolbar();
    StopCopyPreview(teardown);
    StopThumbPreview(teardown);
    StopHideTimer(teardown);
    StopWatching(teardown);
    ReleaseSubclassing(teardown);
}

// The host unloads the library next.
KELVIRA_EXPORT void WINAPI TaskBarDestroy() {
    TornDown = true;
    TakeOutOfTheHost(Teardown::ByScript);
}

KELVIRA_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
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
        // The process is ending: its windows go with it, and the taskbar object's server may
        // have been detached before the library. Nothing is touched.
        if (reserved != nullptr) {
            return TRUE;
        }
        // FreeLibrary without TaskBarDestroy, as when a script declares the exports itself or an
        // uninstaller unloads the library: the next message or tick would call into unmapped
        // code. The unload runs on the thread that drove the windows and under the loader lock,
        // so only plain window-manager calls are made (no library loaded or freed, no message
        // sent); after a teardown there is nothing left to take out.
        if (!TornDown) {
            TakeOutOfTheHost(Teardown::AtUnload);
        }
        ReleaseTaskbar();
        return TRUE;
    default:
        return TRUE;
    }
}
