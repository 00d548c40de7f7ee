// Version, code page, process, heap, message box and process exit.
#include "Internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

using namespace winsim;

namespace {

DWORD MajorVersion = 6;
DWORD MinorVersion = 1;
UINT AnsiCodePageNow = 1252;
int Allocations = 0;
// The blocks not freed yet: the end of the process, which Reset stands for, frees them.
std::set<void*> LiveBlocks;
int ProcessHeapToken = 0;
std::set<std::string, std::less<>> FailingFunctions;
void (*ExitHandler)(UINT) = nullptr;
// The thread's last error. Calls that succeed leave it as it was, as on Windows.
DWORD LastError = 0;

// The code points of bytes 0x80 to 0x9F in code page 1252; the rest is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromCp1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : byte;
}

} // namespace

namespace winsim {

void ResetSystem() {
    LastError = 0;
    MajorVersion = 6;
    MinorVersion = 1;
    AnsiCodePageNow = 1252;
    Allocations = 0;
    for (void* block : LiveBlocks) {
        std::free(block);
    }
    LiveBlocks.clear();
    FailingFunctions.clear();
}

void FailCalls(std::string_view function) {
    FailingFunctions.emplace(function);
}

bool Failing(std::string_view function) {
    return FailingFunctions.find(function) != FailingFunctions.end();
}

void OnExitProcess(void (*handler)(UINT exitCode)) {
    ExitHandler = handler;
}

void SetVersion(DWORD major, DWORD minor) {
    MajorVersion = major;
    MinorVersion = minor;
}

void SetAnsiCodePage(UINT codePage) {
    AnsiCodePageNow = codePage;
}

int HeapAllocations() {
    return Allocations;
}
int LiveHeapBlocks() {
    return static_cast<int>(LiveBlocks.size());
}

} // namespace winsim

BOOL WINAPI GetVersionExW(OSVERSIONINFOW* info) {
    Log("GetVersionExW", info->dwOSVersionInfoSize);
    // Version 0.0 stands for a failing call, which leaves the record as it was.
    if (MajorVersion == 0 && MinorVersion == 0) {
        return FALSE;
    }
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        return FALSE;
    }
    info->dwMajorVersion = MajorVersion;
    info->dwMinorVersion = MinorVersion;
    info->dwPlatformId = 2;
    return TRUE;
}

DWORD WINAPI GetCurrentProcessId() {
    Log("GetCurrentProcessId");
    return CurrentProcessId;
}

DWORD WINAPI GetCurrentThreadId() {
    Log("GetCurrentThreadId");
    return MainThreadId;
}

namespace winsim {
void FailWith(DWORD error) {
    LastError = error;
}
} // namespace winsim

void WINAPI SetLastError(DWORD error) {
    Log("SetLastError", error);
    LastError = error;
}

DWORD WINAPI GetLastError() {
    Log("GetLastError");
    return LastError;
}

UINT WINAPI GetACP() {
    Log("GetACP");
    return AnsiCodePageNow;
}

namespace {

// One code point of UTF-8 at `text`, advancing it. Ill-formed input (a stray or missing
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF) is U+FFFD, one for
// each maximal bad part: MultiByteToWideChar without MB_ERR_INVALID_CHARS replaces it so since
// Windows Vista (its documentation; the substitution is Unicode's recommended practice).
uint32_t NextFromUtf8(const unsigned char*& text, const unsigned char* end) {
    const unsigned char lead = *text++;
    if (lead < 0x80) {
        return lead;
    }
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
    if (extra == 0 || lead > 0xF4) {
        return 0xFFFD;
    }
    uint32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The second byte's range also rules out overlong forms, surrogates and values past
        // U+10FFFF.
        const unsigned char low = i > 0 ? 0x80 : lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = i > 0 ? 0xBF : lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (text == end || *text < low || *text > high) {
            return 0xFFFD;
        }
        code = code << 6 | (*text++ & 0x3F);
    }
    return code;
}

// Enough of code page 932 to count what a text makes: ASCII, the half-width katakana of single
// bytes, and a character for each lead byte with its trail byte (which character is not the
// point here); a lead byte without a trail byte is the page's default character.
std::u16string DecodeCp932(const unsigned char* bytes, size_t length) {
    std::u16string out;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = bytes[i];
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        if (!lead) {
            out += byte < 0x80                    ? static_cast<char16_t>(byte)
                   : byte >= 0xA1 && byte <= 0xDF ? static_cast<char16_t>(0xFF61 + byte - 0xA1)
                                                  : u'\x30FB';
            continue;
        }
        const unsigned char trail = i + 1 < length ? bytes[i + 1] : 0;
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC) {
            out += u'\x30FB';
            continue;
        }
        out += static_cast<char16_t>(0x4E00 + ((byte << 8 | trail) % 0x5000));
        ++i;
    }
    return out;
}

std::u16string Decode(UINT codePage, const char* text, size_t length) {
    std::u16string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (codePage == 932) {
        return DecodeCp932(bytes, length);
    }
    if (codePage == 1252) {
        for (size_t i = 0; i < length; ++i) {
            out += FromCp1252(bytes[i]);
        }
        return out;
    }
    for (const unsigned char* p = bytes; p != bytes + length;) {
        const uint32_t code = NextFromUtf8(p, bytes + length);
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

} // namespace

// Code pages 1252, 932 and 65001 (UTF-8); any other fails, as for a code page the system lacks.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR out,
                               int units) {
    Log("MultiByteToWideChar", codePage, flags, text, bytes, units);
    if (codePage == 0) {
        codePage = AnsiCodePageNow;
    }
    if ((codePage != 1252 && codePage != 932 && codePage != 65001) || text == nullptr) {
        FailWith(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t length = bytes < 0 ? std::strlen(text) + 1 : static_cast<size_t>(bytes);
    const std::u16string converted = Decode(codePage, text, length);
    if (units == 0) {
        return static_cast<int>(converted.size());
    }
    // What a buffer too short holds after the failure is not documented (Wine fills it as far
    // as it goes; nothing says Windows does, for UTF-8 and double-byte code pages least of all):
    // here it holds nothing of the text.
    if (converted.size() > static_cast<size_t>(units)) {
        std::fill(out, out + units, u'\xFFFF');
        FailWith(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    converted.copy(out, converted.size());
    return static_cast<int>(converted.size());
}

// What the library reads of a code page: its lead bytes, those of code page 932 as Windows gives
// them. A code page winsim cannot convert from is not known.
BOOL WINAPI GetCPInfo(UINT codePage, CPINFO* info) {
    Log("GetCPInfo", codePage);
    *info = {};
    switch (codePage) {
    case 1252:
        info->MaxCharSize = 1;
        return TRUE;
    case 932:
        info->MaxCharSize = 2;
        info->LeadByte[0] = 0x81;
        info->LeadByte[1] = 0x9F;
        info->LeadByte[2] = 0xE0;
        info->LeadByte[3] = 0xFC;
        return TRUE;
    case 65001:
        info->MaxCharSize = 4;
        return TRUE;
    default:
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

HANDLE WINAPI GetProcessHeap() {
    Log("GetProcessHeap");
    return &ProcessHeapToken;
}

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, size_t bytes) {
    Log("HeapAlloc", heap, flags, bytes);
    ++Allocations;
    void* block = std::malloc(bytes);
    LiveBlocks.insert(block);
    return block;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID memory) {
    Log("HeapFree", heap, flags, memory);
    if (LiveBlocks.erase(memory) == 0) {
        return FALSE;
    }
    std::free(memory);
    return TRUE;
}

// Shown on the error output for death tests, which cannot read the child's call log; a caller
// that carries on after ExitProcess reads the log.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    Log("MessageBoxA", owner, text, caption, type);
    if (ExitHandler == nullptr) {
        std::fprintf(stderr, "MessageBoxA [%s] %s\n", caption, text);
    }
    return 1;
}

void WINAPI ExitProcess(UINT exitCode) {
    Log("ExitProcess", exitCode);
    if (ExitHandler != nullptr) {
        ExitHandler(exitCode);
    }
    // Death tests cannot read the child's call log; the last taskbar call tells them which one
    // ended the process.
    const std::vector<std::string>& calls = Calls();
    const auto last = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& call) {
        return call.starts_with("ITaskbarList3::");
    });
    const std::vector<TaskbarCall>& received = Taskbar().received;
    std::fprintf(stderr, "winsim: ExitProcess(%u); last taskbar call: %s, returning to %s\n",
                 exitCode, last == calls.rend() ? "none" : last->c_str(),
                 received.empty() ? "none" : Hex(received.back().returnsTo).c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(static_cast<int>(exitCode));
}
