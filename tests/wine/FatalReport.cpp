// The DLL's fatal report as a child process shows it.
#include "FatalReport.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <cstddef>
#include <regex>

// Checks are EXPECTs, so a wrong text or button still reaches CloseMessageBox and the child isn't
// left blocked on its box.
std::string ExpectFatalReport(ChildProcess& child) {
    const HWND box = child.WaitForMessageBox("Error", ChildTimeoutMs);
    if (box == nullptr) {
        // Preset so that a failed GetExitCodeProcess reads as still running.
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(child.Handle(), &code);
        ADD_FAILURE() << "no message box; "
                      << (code == STILL_ACTIVE ? std::string("the child is still running")
                                               : "the child ended with " + std::to_string(code));
        return {};
    }
    const MessageBoxView view = ReadMessageBox(box);
    // Holds iterators into view.text, so view must outlive it.
    std::smatch match;
    EXPECT_TRUE(
        std::regex_match(view.text, match,
                         std::regex(sizeof(void*) == 4 ? "Runtime error 229 at ([0-9A-F]{8})"
                                                       : "Runtime error 229 at ([0-9A-F]{16})")))
        << "text: " << view.text;
    EXPECT_EQ(view.buttons, 1) << "MB_OK: one button";
    EXPECT_TRUE(view.okButton);
    EXPECT_FALSE(view.icon) << "MB_OK: no icon";
    std::string location;
    // A full match gives two entries, the whole text and the digits; a failed one gives none, so
    // stoull below only sees hex digits.
    if (match.size() == 2) {
        // The DLL is mapped while the box is up.
        const RemoteModule dll(child.Handle(), L"Kelvira.dll");
        EXPECT_TRUE(dll.InCode(static_cast<UINT_PTR>(std::stoull(match[1].str(), nullptr, 16))))
            << "location " << match[1] << " is not in the DLL's code";
        location = match[1].str();
    }
    // Only after the location check: once the box goes, the child runs on and may unload the DLL.
    CloseMessageBox(box);
    return location;
}

// base_ stays 0 when the modules can't be listed or none has this name, compared without regard to
// case.
RemoteModule::RemoteModule(HANDLE process, const wchar_t* baseName) : process_(process) {
    HMODULE modules[256];
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &bytes)) {
        return;
    }
    for (DWORD i = 0; i < bytes / sizeof(HMODULE); ++i) {
        WCHAR name[MAX_PATH] = {};
        GetModuleBaseNameW(process, modules[i], name, MAX_PATH);
        if (_wcsicmp(name, baseName) == 0) {
            base_ = reinterpret_cast<UINT_PTR>(modules[i]);
        }
    }
}

// Walks the section table in the other process's memory; any failed read, as with base_ 0, answers
// false.
bool RemoteModule::InCode(UINT_PTR address) const {
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS nt; // the headers of the test's own width, as the child's
    if (!Read(base_, &dos, sizeof dos) || !Read(base_ + dos.e_lfanew, &nt, sizeof nt)) {
        return false;
    }
    // The section table follows the optional header, whose size the file header gives.
    const UINT_PTR sections = base_ + dos.e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
                              nt.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        if (!Read(sections + i * sizeof section, &section, sizeof section)) {
            return false;
        }
        // The end is exclusive: base 0x10000000, section at 0x1000, size 0x2000 covers 0x10001000
        // to 0x10002FFF.
        const UINT_PTR start = base_ + section.VirtualAddress;
        if ((section.Characteristics & IMAGE_SCN_MEM_EXECUTE) && address >= start &&
            address < start + section.Misc.VirtualSize) {
            return true;
        }
    }
    return false;
}

// A partial read counts as a failure, so callers never use a half-filled header.
bool RemoteModule::Read(UINT_PTR address, void* buffer, size_t size) const {
    SIZE_T read = 0;
    return ReadProcessMemory(process_, reinterpret_cast<const void*>(address), buffer, size,
                             &read) &&
           read == size;
}
