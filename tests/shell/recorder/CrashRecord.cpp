#include "CrashRecord.h"

#include "Win32Shell.h"

#include <cstdio>

namespace {

// Written without the heap: the faulting thread may be out of stack, or inside the heap.
void RecordCrash(DWORD code, const char* module) {
    wchar_t path[1024];
    const DWORD length = GetEnvironmentVariableW(L"KELVIRA_TASKBAR_LOG", path, 1024);
    if (length == 0 || length >= 1024) {
        return;
    }
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    char line[MAX_PATH + 40];
    const int size = std::snprintf(line, sizeof line, "- Crash 0x%08lX at %s\n",
                                   static_cast<unsigned long>(code), module);
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
}

} // namespace

void RecordCrashes() {
    HMODULE pinned = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&RecordCrash), &pinned);
    shell::EndProcessOnCrash(RecordCrash);
}
