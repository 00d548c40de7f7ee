// The fatal report of a failed taskbar-list call, in child processes: the message box it shows,
// what it names, and how the process or the load ends after it.
#include "ChildProcess.h"
#include "Harness.h"

#include <psapi.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <vector>

namespace {

constexpr DWORD ChildTimeoutMs = 30000;
constexpr DWORD RuntimeErrorExitCode = 229;

struct FatalCase {
    const char* name;
    TaskbarMethod fails;
    // What the child calls once loaded; null when the failure happens in the load itself.
    void (*call)(const KelviraLibrary& library);
    DWORD exitCode;
    // Whether the report must name a place of its own, apart from the other rows.
    bool ownLocation;
};

const FatalCase FatalCases[] = {
    {"value", TaskbarMethod::SetProgressValue,
     [](const KelviraLibrary& library) {
         library.Export<WindowValueExport>("SetTaskBarProgressValue")(nullptr, 50);
     },
     RuntimeErrorExitCode, true},
    {"state", TaskbarMethod::SetProgressState,
     [](const KelviraLibrary& library) {
         library.Export<WindowValueExport>("SetTaskBarProgressState")(nullptr, 0);
     },
     RuntimeErrorExitCode, true},
    // The value sent again ahead of a state fails before the state is sent.
    {"resent-value", TaskbarMethod::SetProgressValue,
     [](const KelviraLibrary& library) {
         library.Export<WindowValueExport>("SetTaskBarProgressState")(nullptr, 2);
     },
     RuntimeErrorExitCode, false},
    {"tooltip", TaskbarMethod::SetThumbnailTooltip,
     [](const KelviraLibrary& library) {
         library.Export<WindowTextExport>("SetTaskBarToolTip")(nullptr, "x");
     },
     RuntimeErrorExitCode, true},
    {"overlay", TaskbarMethod::SetOverlayIcon,
     [](const KelviraLibrary& library) {
         library.Export<WindowIconExport>("SetTaskBarOverlayIcon")(nullptr, nullptr);
     },
     RuntimeErrorExitCode, true},
    // The load fails and the process goes on; the child checks what the DLL gave back.
    {"hrinit", TaskbarMethod::HrInit, nullptr, 0, true},
};

int Fail(const char* what) {
    std::fprintf(stderr, "child: %s\n", what);
    return 1;
}

int LoadFailure() {
    KelviraLibrary library;
    if (library.Load()) {
        return Fail("LoadLibraryW succeeded although HrInit failed");
    }
    int result = 0;
    if (KelviraLoaded()) {
        result = Fail("Kelvira.dll stayed mapped after its load failed");
    }
    if (Recorder().Creations() != 1) {
        result = Fail("the object was not made exactly once");
    }
    if (Recorder().References() != 0) {
        std::fprintf(stderr, "child: %ld references still held (%ld AddRef, %ld Release)\n",
                     Recorder().References(), Recorder().AddRefs(), Recorder().Releases());
        result = 1;
    }
    const auto& calls = Recorder().Calls();
    if (calls.size() != 1 || calls[0].method != TaskbarMethod::HrInit) {
        result = Fail("the load made taskbar-list calls other than the one HrInit");
    }
    return result;
}

// Child: makes the taskbar-list operation of the named row fail and provokes it. Returns only
// when no report ended the process, or after a failed load.
int ProvokeFailure(const std::string& name) {
    const auto row = std::find_if(std::begin(FatalCases), std::end(FatalCases),
                                  [&](const FatalCase& c) { return name == c.name; });
    if (row == std::end(FatalCases)) {
        return Fail("no such row");
    }
    RecorderRegistration registration;
    if (FAILED(registration.Result())) {
        return Fail("CoRegisterClassObject failed");
    }
    TopLevelWindow host(L"TApplication");
    if (row->call == nullptr) {
        Recorder().SetResult(row->fails, E_FAIL);
        return LoadFailure();
    }
    KelviraLibrary library;
    if (!library.Load()) {
        return Fail("LoadLibraryW failed");
    }
    Recorder().SetResult(row->fails, E_FAIL);
    row->call(library);
    return Fail("the export returned after its taskbar-list call failed");
}
const ChildScenario FatalScenario("fatal", ProvokeFailure);

// Where Kelvira.dll lies in another process, and whether an address is in its code.
class RemoteModule {
  public:
    RemoteModule(HANDLE process, const wchar_t* baseName) : process_(process) {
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

    bool Found() const { return base_ != 0; }

    bool InCode(UINT_PTR address) const {
        IMAGE_DOS_HEADER dos;
        IMAGE_NT_HEADERS32 nt;
        if (!Read(base_, &dos, sizeof dos) || !Read(base_ + dos.e_lfanew, &nt, sizeof nt)) {
            return false;
        }
        const UINT_PTR sections = base_ + dos.e_lfanew +
                                  offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                  nt.FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER section;
            if (!Read(sections + i * sizeof section, &section, sizeof section)) {
                return false;
            }
            const UINT_PTR start = base_ + section.VirtualAddress;
            if ((section.Characteristics & IMAGE_SCN_MEM_EXECUTE) && address >= start &&
                address < start + section.Misc.VirtualSize) {
                return true;
            }
        }
        return false;
    }

  private:
    bool Read(UINT_PTR address, void* buffer, size_t size) const {
        SIZE_T read = 0;
        return ReadProcessMemory(process_, reinterpret_cast<const void*>(address), buffer, size,
                                 &read) &&
               read == size;
    }

    HANDLE process_;
    UINT_PTR base_ = 0;
};

TEST(FatalReport, ShowsTheBoxThenEndsTheProcessOrTheLoad) {
    // The children run side by side: under Xvfb without a window manager Wine spends 2 s on
    // withdrawing each closed box.
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const FatalCase& row : FatalCases) {
        children.push_back(std::make_unique<ChildProcess>(std::string("fatal:") + row.name));
        ASSERT_TRUE(children.back()->Started())
            << "CreateProcessW failed, error " << GetLastError();
    }

    const std::regex reportText("Runtime error 229 at ([0-9A-F]{8})");
    std::map<std::string, std::string> locations; // location -> row
    for (size_t i = 0; i < children.size(); ++i) {
        const FatalCase& row = FatalCases[i];
        ChildProcess& child = *children[i];
        SCOPED_TRACE(std::string("child fatal:") + row.name);
        const HWND box = child.WaitForMessageBox("Error", ChildTimeoutMs);
        if (box == nullptr) {
            DWORD code = STILL_ACTIVE;
            GetExitCodeProcess(child.Handle(), &code);
            ADD_FAILURE() << "no message box; "
                          << (code == STILL_ACTIVE
                                  ? std::string("the child is still running")
                                  : "the child ended with " + std::to_string(code));
            continue;
        }
        const MessageBoxView view = ReadMessageBox(box);
        std::smatch match;
        EXPECT_TRUE(std::regex_match(view.text, match, reportText)) << "text: " << view.text;
        EXPECT_EQ(view.buttons, 1) << "MB_OK: one button";
        EXPECT_TRUE(view.okButton);
        EXPECT_FALSE(view.icon) << "MB_OK: no icon";
        if (match.size() == 2) {
            // The location must be in the DLL's code; the DLL is mapped while the box is up.
            const RemoteModule dll(child.Handle(), L"Kelvira.dll");
            EXPECT_TRUE(dll.Found());
            EXPECT_TRUE(dll.InCode(std::stoul(match[1].str(), nullptr, 16)))
                << "location " << match[1];
            if (row.ownLocation) {
                const auto [other, added] = locations.emplace(match[1].str(), row.name);
                EXPECT_TRUE(added) << "same location as row " << other->second;
            }
        }
        CloseMessageBox(box);
    }

    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(std::string("child fatal:") + FatalCases[i].name);
        const std::optional<DWORD> code = children[i]->WaitForExit(ChildTimeoutMs);
        ASSERT_TRUE(code) << "the child did not end, and was killed";
        EXPECT_EQ(*code, FatalCases[i].exitCode);
    }
}

} // namespace
