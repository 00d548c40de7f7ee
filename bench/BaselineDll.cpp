// The benchmark's floor for a load and an unload of Kelvira.dll: a DLL without any C runtime
// whose entry point makes the platform calls that Kelvira.dll's makes, in the same order: the
// code page, the version, the application window looked up, the taskbar list created and
// initialised, the version and the lookup again; at the unload both references given back.
// Built as Empty.dll (BASELINE_WITHOUT_CALLS) it makes none of them.
#include <windows.h>

#define TaskbarList TaskbarListCoclass
#include <shobjidl.h>
#undef TaskbarList

namespace {

// The identifiers by value: no library of them is linked.
constexpr IID UnknownId = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

UINT CodePage = 0;
HWND Application = nullptr;
IUnknown* Unknown = nullptr;
ITaskbarList3* Taskbar = nullptr;

bool Win7() {
    OSVERSIONINFOW info;
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) &&
           (info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion >= 1));
}

BOOL CALLBACK FindApplication(HWND window, LPARAM) {
    const DWORD current = GetCurrentProcessId();
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    WCHAR name[32];
    if (GetClassNameW(window, name, 31) == 0 || process != current) {
        return TRUE;
    }
    const WCHAR wanted[] = L"TApplication";
    for (int i = 0; name[i] == wanted[i]; ++i) {
        if (name[i] == 0) {
            Application = window;
            break;
        }
    }
    return TRUE;
}

[[maybe_unused]] bool Attach() {
    CodePage = GetACP();
    if (!Win7()) {
        return true;
    }
    EnumWindows(FindApplication, 0);
    CLSID classId;
    CLSIDFromString(L"{56FDF344-FD6D-11D0-958A-006097C9A090}", &classId);
    CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, UnknownId,
                     reinterpret_cast<void**>(&Unknown));
    if (Unknown == nullptr) {
        return true;
    }
    Unknown->AddRef();
    Taskbar = reinterpret_cast<ITaskbarList3*>(Unknown);
    if (FAILED(Taskbar->HrInit())) {
        return false;
    }
    if (Win7()) {
        EnumWindows(FindApplication, 0);
    }
    return true;
}

[[maybe_unused]] void Detach() {
    if (Unknown != nullptr) {
        Unknown->Release();
        Taskbar->Release();
    }
    Unknown = nullptr;
    Taskbar = nullptr;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, [[maybe_unused]] DWORD reason, LPVOID) {
#ifndef BASELINE_WITHOUT_CALLS
    if (reason == DLL_PROCESS_ATTACH) {
        return Attach();
    }
    if (reason == DLL_PROCESS_DETACH) {
        Detach();
    }
#endif
    return TRUE;
}
