// The library under the fuzzer, loaded once for the whole run. libFuzzer follows the coverage
// counters that live in the library's image, so the image must stay mapped: a dlclose would
// leave it reading unmapped memory. A load afresh is made the loader's way instead: the writable
// data of the image is put back as it was when first mapped, before the entry point is called
// again.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzz {

class LibraryImage {
  public:
    // Maps the module and keeps its data as mapped. False, with a message, on any failure.
    bool Open(const char* path);
    // The library's data as when mapped: its variables, its function-local statics' guards.
    void Restore();
    void* Symbol(const char* name) const;
    // Whether `address` lies in the library's code, where its procedures are.
    bool InCode(const void* address) const;

  private:
    struct Data {
        uintptr_t start;
        std::vector<unsigned char> mapped;
    };
    struct Code {
        uintptr_t start;
        uintptr_t end;
    };

    void* handle_ = nullptr;
    std::vector<Data> data_;
    std::vector<Code> code_;
};

} // namespace fuzz
