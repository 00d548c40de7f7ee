// UTF-16 to UTF-8 for every test layer's records.
#include "Utf8.h"

#include <cstdint>

namespace shell {

// Walks the UTF-16 units, joins each surrogate pair into one code point and writes one to four
// bytes by its size. A lone surrogate falls into the three-byte branch, and the WCHAR overload
// copies its units and comes here.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // The increment steps over the low half, so the loop does not write it again. D83D
            // DE00 gives 10000 + F400 + 200 = 1F600 in hex.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// The count sets the length, so null units inside the text are kept.
std::string Utf8(const WCHAR* units, size_t count) {
    return Utf8(std::u16string(units, units + count));
}

} // namespace shell
