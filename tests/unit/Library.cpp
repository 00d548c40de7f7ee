#include "Library.h"

#include <dlfcn.h>

#include "../cases/Runner.h"

namespace {

using EntryPoint = BOOL (*)(HINSTANCE, DWORD, LPVOID);

} // namespace

BOOL Library::Load() {
    Unload();
    handle_ = dlopen(KELVIRA_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        ADD_FAILURE() << "dlopen: " << dlerror();
        return FALSE;
    }
    const auto entry = Export<BOOL(HINSTANCE, DWORD, LPVOID)>("DllMain");
    const auto instance = static_cast<HINSTANCE>(handle_);
    if (entry(instance, DLL_PROCESS_ATTACH, nullptr)) {
        return TRUE;
    }
    Unload();
    return FALSE;
}

void Library::Unload() {
    if (handle_ == nullptr) {
        return;
    }
    Export<BOOL(HINSTANCE, DWORD, LPVOID)>("DllMain")(static_cast<HINSTANCE>(handle_),
                                                      DLL_PROCESS_DETACH, nullptr);
    dlclose(handle_);
    handle_ = nullptr;
}

void* Library::Symbol(const char* name) {
    void* symbol = handle_ == nullptr ? nullptr : dlsym(handle_, name);
    if (symbol == nullptr) {
        ADD_FAILURE() << "no export " << name;
    }
    return symbol;
}

testing::AssertionResult SameCalls(const std::vector<std::string>& expected,
                                   const std::vector<std::string>& actual) {
    return cases::SameLines(expected, actual);
}

Exports::Exports(Library& library)
    : TaskBarDestroy(library.Export<void()>("TaskBarDestroy")),
      SetTaskBarProgressValue(library.Export<void(HWND, LONG)>("SetTaskBarProgressValue")),
      SetTaskBarProgressState(library.Export<void(HWND, LONG)>("SetTaskBarProgressState")),
      SetTaskBarToolTip(library.Export<void(HWND, const char*)>("SetTaskBarToolTip")),
      SetTaskBarOverlayIcon(library.Export<void(HWND, HICON)>("SetTaskBarOverlayIcon")),
      TaskBarAddButton(library.Export<LONG(HICON, const char*, void*, DWORD)>("TaskBarAddButton")),
      TaskBarButtonEnabled(library.Export<void(LONG, DWORD)>("TaskBarButtonEnabled")),
      TaskBarButtonToolTip(library.Export<void(LONG, const char*)>("TaskBarButtonToolTip")),
      TaskBarButtonIcon(library.Export<void(LONG, HICON)>("TaskBarButtonIcon")),
      TaskBarUpdateButtons(library.Export<void(HWND)>("TaskBarUpdateButtons")),
      TaskBarV10(
          library.Export<void(HWND, HWND, DWORD, DWORD, LONG, LONG, const MARGINS*)>("TaskBarV10")),
      TaskBarV11(library.Export<void(HWND)>("TaskBarV11")),
      TaskBarV12(library.Export<void(HWND, HWND, DWORD)>("TaskBarV12")),
      SetTaskBarToolTipW(library.Export<void(HWND, const WCHAR*)>("SetTaskBarToolTipW")),
      SetTaskBarOverlayIconW(
          library.Export<void(HWND, HICON, const WCHAR*)>("SetTaskBarOverlayIconW")),
      TaskBarButtonToolTipW(library.Export<void(LONG, const WCHAR*)>("TaskBarButtonToolTipW")) {}
