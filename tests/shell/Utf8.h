// UTF-16 to UTF-8, the one encoder of every test layer's texts.
// A surrogate pair becomes one character; a surrogate without its partner is written as it
// stands, so no unit of what a library sent is lost from a record.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace shell {

std::string Utf8(std::u16string_view text);
// Windows' 16-bit units: WCHAR is wchar_t there and char16_t in winsim.
std::string Utf8(const WCHAR* units, size_t count);

} // namespace shell
