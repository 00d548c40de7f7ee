// The crash watch of the runs with Wine's own taskbar list.
//
// Registered in the plain prefix as the in-process server of the shell's taskbar-list class, in
// place of Wine's explorerframe.dll, to whose DllGetClassObject it hands every request: the
// objects, and all they answer, are Wine's own. Being loaded with the first such object (Kelvira
// makes one at its load) it puts the crash record of CrashRecord.h into the process, so these
// runs, too, see the crashes that Wine's callback dispatcher ignores; the record that
// KELVIRA_TASKBAR_LOG names gets nothing but "- Crash" lines.
#include "CrashRecord.h"

#include <windows.h>

namespace {

using GetClassObjectFunction = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT(WINAPI*)();

// Loaded once and kept: this module is pinned, and the objects live in Wine's.
HMODULE WineTaskbarList() {
    static const HMODULE module = LoadLibraryW(L"explorerframe.dll");
    return module;
}

template <typename Function> Function WineFunction(const char* name) {
    const HMODULE module = WineTaskbarList();
    return module == nullptr ? nullptr
                             : reinterpret_cast<Function>(
                                   reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
    const auto wine = WineFunction<GetClassObjectFunction>("DllGetClassObject");
    if (wine == nullptr) {
        if (object != nullptr) {
            *object = nullptr;
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return wine(classId, iid, object);
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    const auto wine = WineFunction<CanUnloadNowFunction>("DllCanUnloadNow");
    return wine != nullptr ? wine() : S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        RecordCrashes();
    }
    return TRUE;
}
