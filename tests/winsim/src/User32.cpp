// The message-filter functions, found by name in "User32.dll".
#include "Internal.h"

// The filters decide what the shell's posts reach in an elevated process (winsim::Shell()).
BOOL WINAPI ChangeWindowMessageFilter(UINT message, DWORD flag) {
    winsim::Log("ChangeWindowMessageFilter", winsim::Hex(message), flag);
    if (flag == MSGFLT_ADD) {
        winsim::Shell().AllowForProcess(message);
    }
    return TRUE;
}

BOOL WINAPI ChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action,
                                        PCHANGEFILTERSTRUCT status) {
    winsim::Log("ChangeWindowMessageFilterEx", window, winsim::Hex(message), action, status);
    if (winsim::FindWindow(window) == nullptr) {
        return FALSE;
    }
    if (action == MSGFLT_ALLOW) {
        winsim::Shell().AllowForWindow(window, message);
    }
    return TRUE;
}

namespace winsim {

void RegisterUser32() {
    AddModule(u"User32.dll",
              {{"ChangeWindowMessageFilter", AsFarProc(&ChangeWindowMessageFilter)},
               {"ChangeWindowMessageFilterEx", AsFarProc(&ChangeWindowMessageFilterEx)}});
}

} // namespace winsim
