// Version, code page, process, heap, message box and process exit.
#include "Internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace winsim;

namespace {

DWORD MajorVersion = 6;
DWORD MinorVersion = 1;
UINT AnsiCodePageNow = 1252;
int Allocations = 0;
int LiveBlocks = 0;
int ProcessHeapToken = 0;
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
    LiveBlocks = 0;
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
    return LiveBlocks;
}

} // namespace winsim

BOOL WINAPI GetVersionExW(OSVERSIONINFOW* info) {
    Record(Call("GetVersionExW", info->dwOSVersionInfoSize));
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
    Record(Call("GetCurrentProcessId"));
    return CurrentProcessId;
}

namespace winsim {
void FailWith(DWORD error) {
    LastError = error;
}
} // namespace winsim

void WINAPI SetLastError(DWORD error) {
    Record(Call("SetLastError", error));
    LastError = error;
}

DWORD WINAPI GetLastError() {
    Record(Call("GetLastError"));
    return LastError;
}

UINT WINAPI GetACP() {
    Record(Call("GetACP"));
    return AnsiCodePageNow;
}

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR out,
                               int units) {
    Record(Call("MultiByteToWideChar", codePage, flags, text, bytes, units));
    if (codePage == 0) {
        codePage = AnsiCodePageNow;
    }
    if (codePage != 1252 || text == nullptr) {
        LastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    const size_t length = bytes < 0 ? std::strlen(text) + 1 : static_cast<size_t>(bytes);
    if (units == 0) {
        return static_cast<int>(length);
    }
    // As the system does, a buffer too short is filled as far as it goes, without a terminator,
    // and then the call fails.
    const size_t written = std::min(length, static_cast<size_t>(units));
    for (size_t i = 0; i < written; ++i) {
        out[i] = FromCp1252(static_cast<unsigned char>(text[i]));
    }
    if (written < length) {
        LastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    return static_cast<int>(length);
}

HANDLE WINAPI GetProcessHeap() {
    Record(Call("GetProcessHeap"));
    return &ProcessHeapToken;
}

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, size_t bytes) {
    Record(Call("HeapAlloc", heap, flags, bytes));
    ++Allocations;
    ++LiveBlocks;
    return std::malloc(bytes);
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID memory) {
    Record(Call("HeapFree", heap, flags, memory));
    --LiveBlocks;
    std::free(memory);
    return TRUE;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    Record(Call("MessageBoxA", owner, text, caption, type));
    std::fprintf(stderr, "MessageBoxA [%s] %s\n", caption, text);
    return 1;
}

void WINAPI ExitProcess(UINT exitCode) {
    Record(Call("ExitProcess", exitCode));
    // Death tests cannot read the child's call log; the last taskbar call tells them which one
    // ended the process.
    const std::vector<std::string>& calls = Calls();
    const auto last = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& call) {
        return call.starts_with("ITaskbarList3::");
    });
    std::fprintf(stderr, "winsim: ExitProcess(%u); last taskbar call: %s\n", exitCode,
                 last == calls.rend() ? "none" : last->c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(static_cast<int>(exitCode));
}
