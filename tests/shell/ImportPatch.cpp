// Redirects one function that a loaded module imports by name.
#include "ImportPatch.h"

#include <cstring>

namespace {

template <typename T> T* At(BYTE* base, ULONG_PTR rva) {
    return reinterpret_cast<T*>(base + rva);
}

// Whether slot `index` of the descriptor's address table imports `function`. The lookup table
// beside it keeps the names; a module linked without one is matched by the address the loader
// wrote, `resolved`.
bool SlotImports(BYTE* base, const IMAGE_IMPORT_DESCRIPTOR& descriptor, size_t index,
                 const char* function, ULONG_PTR resolved) {
    if (descriptor.OriginalFirstThunk == 0) {
        return resolved != 0 && At<ULONG_PTR>(base, descriptor.FirstThunk)[index] == resolved;
    }
    const ULONG_PTR lookup = At<ULONG_PTR>(base, descriptor.OriginalFirstThunk)[index];
    if (IMAGE_SNAP_BY_ORDINAL(lookup)) {
        return false;
    }
    const char* name = reinterpret_cast<const char*>(At<IMAGE_IMPORT_BY_NAME>(base, lookup)->Name);
    return std::strcmp(name, function) == 0;
}

void Write(ULONG_PTR* slot, void* replacement) {
    // The table may lie in a section that is read-only once the loader is done with it.
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = reinterpret_cast<ULONG_PTR>(replacement);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

} // namespace

void* PatchImport(HMODULE module, const char* library, const char* function, void* replacement) {
    if (module == nullptr) {
        return nullptr;
    }
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = At<IMAGE_DOS_HEADER>(base, 0);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) {
        return nullptr;
    }
    const auto* nt = At<IMAGE_NT_HEADERS>(base, static_cast<ULONG_PTR>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return nullptr;
    }
    const HMODULE exporter = GetModuleHandleA(library);
    const FARPROC found = exporter != nullptr ? GetProcAddress(exporter, function) : nullptr;
    const auto resolved = reinterpret_cast<ULONG_PTR>(found);
    void* previous = nullptr;
    for (auto* descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(base, directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        if (_stricmp(At<char>(base, descriptor->Name), library) != 0) {
            continue;
        }
        auto* slots = At<ULONG_PTR>(base, descriptor->FirstThunk);
        for (size_t i = 0; slots[i] != 0; ++i) {
            if (!SlotImports(base, *descriptor, i, function, resolved)) {
                continue;
            }
            if (previous == nullptr) {
                previous = reinterpret_cast<void*>(slots[i]);
            }
            Write(&slots[i], replacement);
        }
    }
    return previous;
}
