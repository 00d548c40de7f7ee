// Modules that LoadLibraryW can find, with their functions and reference counts.
#include "Internal.h"

using namespace winsim;

namespace {

// A table of named modules, each with its functions and a count of loads not yet given back.
// AddModule fills it, LoadLibraryW searches it by name and raises the count, and GetProcAddress
// and FreeLibrary search it by handle. A module whose count falls to zero stays listed until
// RemoveModule or ResetModules takes it out.
struct Module {
    std::u16string name;
    HMODULE handle;
    std::map<std::string, FARPROC> functions;
    int references;
};

std::vector<Module> ModuleList;
int OverReleases = 0;
int NextModule = 0;

bool SameName(std::u16string_view a, std::u16string_view b) {
    // Folds A to Z only, so "DWMAPI.DLL" matches "dwmapi.dll", while "dwmapi" without the
    // extension does not.
    auto lower = [](char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The pointer leads into ModuleList, so adding or removing a module may invalidate it.
Module* ByName(std::u16string_view name) {
    for (Module& module : ModuleList) {
        if (SameName(module.name, name)) {
            return &module;
        }
    }
    return nullptr;
}

Module* ByHandle(HMODULE handle) {
    for (Module& module : ModuleList) {
        if (handle != nullptr && module.handle == handle) {
            return &module;
        }
    }
    return nullptr;
}

} // namespace

namespace winsim {

void ResetModules() {
    ModuleList.clear();
    OverReleases = 0;
    NextModule = 0;
}

HMODULE AddModule(std::u16string name, std::map<std::string, FARPROC> functions) {
    // Keeps names unique: a module added again starts with no references, under a new handle.
    RemoveModule(name);
    // The first handle is 0x70010000, the next 0x70020000. Removal does not lower the counter, so
    // an old handle finds nothing.
    const auto handle = reinterpret_cast<HMODULE>(0x70000000 + 0x10000 * ++NextModule);
    ModuleList.push_back({std::move(name), handle, std::move(functions), 0});
    return handle;
}

void RemoveModule(std::u16string_view name) {
    std::erase_if(ModuleList, [&](const Module& module) { return SameName(module.name, name); });
}

HMODULE ModuleHandle(std::u16string_view name) {
    const Module* module = ByName(name);
    return module == nullptr ? nullptr : module->handle;
}

int ModuleReferences(std::u16string_view name) {
    const Module* module = ByName(name);
    // -1 means no such module, 0 one that is listed but not loaded.
    return module == nullptr ? -1 : module->references;
}

int ModuleOverReleases() {
    return OverReleases;
}

} // namespace winsim

HMODULE WINAPI LoadLibraryW(LPCWSTR name) {
    Log("LoadLibraryW", name);
    Module* module = ByName(name);
    if (module == nullptr) {
        return nullptr;
    }
    ++module->references;
    return module->handle;
}

// A function exported by ordinal only is listed under "#<ordinal>".
FARPROC WINAPI GetProcAddress(HMODULE handle, LPCSTR name) {
    const auto bits = reinterpret_cast<uintptr_t>(name);
    // The test comes first because an ordinal is no address to read a string from: 113 becomes
    // "#113".
    const std::string key = bits < 0x10000 ? "#" + std::to_string(bits) : std::string(name);
    Log("GetProcAddress", handle, bits < 0x10000 ? key : Quoted(name));
    const Module* module = ByHandle(handle);
    if (module == nullptr) {
        return nullptr;
    }
    const auto function = module->functions.find(key);
    return function == module->functions.end() ? nullptr : function->second;
}

BOOL WINAPI FreeLibrary(HMODULE handle) {
    Log("FreeLibrary", handle);
    Module* module = ByHandle(handle);
    if (module == nullptr) {
        return FALSE;
    }
    // The count never goes below zero; the surplus call is tallied for ModuleOverReleases instead.
    if (module->references == 0) {
        ++OverReleases;
        return FALSE;
    }
    --module->references;
    return TRUE;
}
