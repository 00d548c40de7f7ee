// "dwmapi.dll": the composition functions, recording and succeeding.
#include "Internal.h"

#include <dwmapi.h>

namespace {
// Each composition function here logs its arguments and answers S_OK; nothing is composed.
// RegisterDwmapi lists their addresses as a module, so a caller reaches them through LoadLibraryW
// and GetProcAddress. The one state kept is the next thumbnail handle.
uintptr_t NextThumbnail = winsim::FirstThumbnail;
}

HRESULT WINAPI DwmExtendFrameIntoClientArea(HWND window, const MARGINS* margins) {
    winsim::Log("DwmExtendFrameIntoClientArea", window, *margins);
    return S_OK;
}

HRESULT WINAPI DwmRegisterThumbnail(HWND destination, HWND source, PHTHUMBNAIL thumbnail) {
    winsim::Log("DwmRegisterThumbnail", destination, source);
    *thumbnail = reinterpret_cast<HTHUMBNAIL>(NextThumbnail++);
    return S_OK;
}

// Every member as the record holds it, the ones its flags leave out too.
HRESULT WINAPI DwmUpdateThumbnailProperties(HTHUMBNAIL thumbnail,
                                            const DWM_THUMBNAIL_PROPERTIES* properties) {
    const DWM_THUMBNAIL_PROPERTIES p = *properties;
    winsim::Log("DwmUpdateThumbnailProperties", thumbnail, winsim::Hex(p.dwFlags),
                RECT(p.rcDestination), RECT(p.rcSource), unsigned(p.opacity), BOOL(p.fVisible),
                BOOL(p.fSourceClientAreaOnly));
    return S_OK;
}

namespace winsim {

void RegisterDwmapi() {
    // Handles count up from FirstThumbnail again after each reset, so the same calls log the same
    // values. Reset() runs this after ResetModules, which would drop the module added here.
    NextThumbnail = FirstThumbnail;
    AddModule(u"dwmapi.dll",
              {{"DwmExtendFrameIntoClientArea", AsFarProc(&DwmExtendFrameIntoClientArea)},
               {"DwmRegisterThumbnail", AsFarProc(&DwmRegisterThumbnail)},
               {"DwmUpdateThumbnailProperties", AsFarProc(&DwmUpdateThumbnailProperties)}});
}

} // namespace winsim
