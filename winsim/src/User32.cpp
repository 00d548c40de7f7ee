// The message-filter functions, found by name in "User32.dll".
#include "Internal.h"

// Both filter functions log their call and keep no filter state. RegisterUser32 hands them to
// AddModule under their exported names.
BOOL WINAPI ChangeWindowMessageFilter(UINT message, DWORD flag) {
    winsim::Record(winsim::Call("ChangeWindowMessageFilter", winsim::Hex(message), flag));
    return TRUE;
}

BOOL WINAPI ChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action,
                                        PCHANGEFILTERSTRUCT status) {
    winsim::Record(
        winsim::Call("ChangeWindowMessageFilterEx", window, winsim::Hex(message), action, status));
    // Any non-null handle succeeds, without a check that the window exists; status is logged but
    // not filled in.
    return window != nullptr;
}

namespace winsim {

void RegisterUser32() {
    AddModule(u"User32.dll",
              {{"ChangeWindowMessageFilter", AsFarProc(&ChangeWindowMessageFilter)},
               {"ChangeWindowMessageFilterEx", AsFarProc(&ChangeWindowMessageFilterEx)}});
}

} // namespace winsim
