// The fuzzer's input, read from the front: a byte, a 16-bit or a 32-bit number at a time, little
// endian. Past the end every read gives 0, so a short input is a short run, never a failure.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz {

class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool More() const { return at_ < size_; }
    // How many bytes were read, for a trace of which bytes each step took.
    size_t Position() const { return at_; }

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Half() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    uint32_t Word() { return Half() | static_cast<uint32_t>(Half()) << 16; }
    uint64_t Wide() { return Word() | static_cast<uint64_t>(Word()) << 32; }
    bool Chance(int inEight) { return (Byte() & 7) < inEight; }

    // One of the values, by the next byte; the last one stands for "any 32-bit number", read
    // from the input.
    LONG Number(std::span<const LONG> interesting) {
        const size_t pick = Byte() % (interesting.size() + 1);
        return pick < interesting.size() ? interesting[pick] : static_cast<LONG>(Word());
    }

    template <typename T> const T& Pick(std::span<const T> values) {
        return values[Byte() % values.size()];
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace fuzz
