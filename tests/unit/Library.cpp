// Loads the library into winsim with dlopen, as the system's loader would, and binds its exports.
#include "Library.h"

#include <dlfcn.h>

#include "../cases/Runner.h"

namespace {

using EntryPoint = BOOL (*)(HINSTANCE, DWORD, LPVOID);

} // namespace

BOOL Library::Load() {
    // A module still loaded is detached first, so its handle is not lost.
    Unload();
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test.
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
    // The detach has to run before dlclose, while the module's code is still mapped.
    Export<BOOL(HINSTANCE, DWORD, LPVOID)>("DllMain")(static_cast<HINSTANCE>(handle_),
                                                      DLL_PROCESS_DETACH, nullptr);
    dlclose(handle_);
    handle_ = nullptr;
}

// A missing name is recorded as a non-fatal failure, so the search for further exports can go on;
// the caller then gets null.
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

// The bound pointers lead into the mapped module and must not be used after Unload.
KelviraExports Library::Exports() {
    KelviraExports exports;
    exports.Bind([this](const char* name) { return Symbol(name); });
    return exports;
}
