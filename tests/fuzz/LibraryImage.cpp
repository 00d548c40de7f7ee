// The library under the fuzzer, loaded once and put back to its mapped state at each load.
#include "LibraryImage.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace fuzz {

namespace {

// The sections that hold the library's own variables. The coverage counters (__sancov_cntrs),
// the relocated constants, the offset tables and the sanitizers' records lie in sections of
// their own, which stay as they are.
bool HoldsVariables(std::string_view name) {
    return name == ".data" || name == ".bss" || name == ".data.rel" ||
           name.starts_with(".data.rel.local");
}

// Without the address sanitizer's checks: the library's globals lie between poisoned red zones,
// which belong to the image all the same. Volatile, so that the loop does not become a memcpy
// call, which the sanitizer intercepts and checks; without the fuzzer's own instrumentation,
// which would make the copy most of what a run costs. Word by word where both sides allow it:
// the sections are some 60 KB, copied at every load.
__attribute__((no_sanitize("address", "coverage"))) void
CopyBytes(volatile unsigned char* to, const volatile unsigned char* from, size_t size) {
    size_t i = 0;
    if (reinterpret_cast<uintptr_t>(to) % sizeof(uint64_t) == 0 &&
        reinterpret_cast<uintptr_t>(from) % sizeof(uint64_t) == 0) {
        auto* toWords = reinterpret_cast<volatile uint64_t*>(to);
        const auto* fromWords = reinterpret_cast<const volatile uint64_t*>(from);
        for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
            toWords[i / sizeof(uint64_t)] = fromWords[i / sizeof(uint64_t)];
        }
    }
    for (; i < size; ++i) {
        to[i] = from[i];
    }
}

template <typename T> const T* At(const std::vector<char>& file, uint64_t offset) {
    return offset + sizeof(T) <= file.size() ? reinterpret_cast<const T*>(file.data() + offset)
                                             : nullptr;
}

} // namespace

bool LibraryImage::Open(const char* path) {
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    link_map* map = nullptr;
    if (handle_ == nullptr || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0) {
        std::fprintf(stderr, "fuzz: cannot load %s: %s\n", path, dlerror());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    const auto* header = At<Elf64_Ehdr>(file, 0);
    if (header == nullptr || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0) {
        std::fprintf(stderr, "fuzz: %s is no ELF file of 64-bit code\n", path);
        return false;
    }
    const uintptr_t base = map->l_addr;
    for (int i = 0; i < header->e_phnum; ++i) {
        const auto* segment = At<Elf64_Phdr>(file, header->e_phoff + i * header->e_phentsize);
        if (segment != nullptr && segment->p_type == PT_LOAD && (segment->p_flags & PF_X) != 0) {
            code_.push_back({base + segment->p_vaddr, base + segment->p_vaddr + segment->p_memsz});
        }
    }
    const auto* names =
        At<Elf64_Shdr>(file, header->e_shoff + header->e_shstrndx * header->e_shentsize);
    for (int i = 0; names != nullptr && i < header->e_shnum; ++i) {
        const auto* section = At<Elf64_Shdr>(file, header->e_shoff + i * header->e_shentsize);
        if (section == nullptr ||
            (section->sh_flags & (SHF_ALLOC | SHF_WRITE)) != (SHF_ALLOC | SHF_WRITE)) {
            continue;
        }
        const std::string_view name(file.data() + names->sh_offset + section->sh_name);
        if (HoldsVariables(name)) {
            Data data{base + section->sh_addr, std::vector<unsigned char>(section->sh_size)};
            CopyBytes(data.mapped.data(), reinterpret_cast<unsigned char*>(data.start),
                      data.mapped.size());
            data_.push_back(std::move(data));
        }
    }
    if (data_.empty() || code_.empty()) {
        std::fprintf(stderr, "fuzz: no data or no code found in %s\n", path);
        return false;
    }
    return true;
}

void LibraryImage::Restore() {
    for (const Data& data : data_) {
        CopyBytes(reinterpret_cast<unsigned char*>(data.start), data.mapped.data(),
                  data.mapped.size());
    }
}

void* LibraryImage::Symbol(const char* name) const {
    return dlsym(handle_, name);
}

bool LibraryImage::InCode(const void* address) const {
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (const Code& code : code_) {
        if (at >= code.start && at < code.end) {
            return true;
        }
    }
    return false;
}

} // namespace fuzz
