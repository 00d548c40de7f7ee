// Kelvira.dll's export directory as the loader sees it, its imports and its calling convention.
// The DLLs it imports from, and what every export takes off the stack.
#include "Harness.h"
#include "StdcallThunk.h"

#include <uxtheme.h>

#include <algorithm>
#include <cstring>

namespace {

struct ExportRow {
    WORD ordinal;
    const char* name;
    DWORD argumentBytes; // what the callee takes off the stack
};

// Every entry of the directory, by ordinal. Hosts bind some exports by ordinal, so ordinals are
// as fixed as names.
const ExportRow Exports[] = {
    {1, "TaskBarDestroy", 0},           // no arguments
    {2, "TaskBarV11", 4},               // OwnButtonWnd
    {3, "TaskBarV12", 12},              // PreviewWnd, SourceWnd, Glass
    {4, "TaskBarV10", 28},              // PreviewWnd, SourceWnd, UseWindowDC, Glass,
                                        // HeightReduction, WidthReduction, Margins
    {5, "TaskBarButtonIcon", 8},        // Index, Icon
    {6, "TaskBarButtonToolTip", 8},     // Index, Tip
    {7, "TaskBarDestroy", 0},           // the same function as ordinal 1
    {8, "TaskBarButtonEnabled", 8},     // Index, Enabled
    {9, "TaskBarUpdateButtons", 4},     // Wnd
    {10, "TaskBarAddButton", 16},       // Icon, Tip, ClickProc, Background
    {11, "SetTaskBarOverlayIcon", 8},   // Wnd, Icon
    {12, "SetTaskBarToolTip", 8},       // Wnd, Text
    {13, "SetTaskBarProgressState", 8}, // Wnd, State
    {14, "SetTaskBarProgressValue", 8}, // Wnd, Value
    // The Unicode forms, after the 8-bit ones.
    {15, "SetTaskBarToolTipW", 8},        // Wnd, Text
    {16, "TaskBarAddButtonW", 16},        // Icon, Tip, ClickProc, Background
    {17, "TaskBarButtonToolTipW", 8},     // Index, Tip
    {18, "SetTaskBarOverlayIconW", 12},   // Wnd, Icon, Description
    {19, "TaskBarSetLog", 4},             // Procedure
    {20, "TaskBarForgetIcon", 4},         // Icon
    {21, "TaskBarButtonIconAndTip", 12},  // Index, Icon, Tip
    {22, "TaskBarButtonIconAndTipW", 12}, // Index, Icon, Tip
};

// Ordinals 1 to 22 belong to the library; a slot without a row above must stay empty.
constexpr DWORD OrdinalCount = 22;

// The export directory of a loaded module.
class ExportDirectory {
  public:
    explicit ExportDirectory(HMODULE module) : base_(reinterpret_cast<const BYTE*>(module)) {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base_);
        // The headers of the DLL's own width, PE32 or PE32+.
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base_ + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& entry =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        directory_ = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base_ + entry.VirtualAddress);
    }

    const IMAGE_EXPORT_DIRECTORY& Header() const { return *directory_; }
    const char* LibraryName() const { return At<char>(directory_->Name); }
    // The RVA in the slot of `ordinal`, 0 for an empty slot.
    DWORD FunctionRva(DWORD ordinal) const {
        return At<DWORD>(directory_->AddressOfFunctions)[ordinal - directory_->Base];
    }
    const char* Name(DWORD index) const {
        return At<char>(At<DWORD>(directory_->AddressOfNames)[index]);
    }
    DWORD NameOrdinal(DWORD index) const {
        return At<WORD>(directory_->AddressOfNameOrdinals)[index] + directory_->Base;
    }
    const void* Address(DWORD rva) const { return base_ + rva; }

  private:
    template <typename T> const T* At(DWORD rva) const {
        return reinterpret_cast<const T*>(base_ + rva);
    }

    const BYTE* base_;
    const IMAGE_EXPORT_DIRECTORY* directory_ = nullptr;
};

std::string Entry(DWORD ordinal, const char* name) {
    return std::to_string(ordinal) + " " + name;
}

using ExportTableTest = WineTest;

TEST_F(ExportTableTest, DirectoryNamesTheLibraryAndNumbersFromOne) {
    const ExportDirectory exports(Library().Module());
    EXPECT_STREQ(exports.LibraryName(), "Kelvira.dll");
    EXPECT_EQ(exports.Header().Base, 1u);
    EXPECT_EQ(exports.Header().NumberOfFunctions, OrdinalCount);
}

TEST_F(ExportTableTest, EveryEntryHasItsNameAndOrdinal) {
    const ExportDirectory exports(Library().Module());
    std::vector<std::string> expected;
    for (const ExportRow& row : Exports) {
        expected.push_back(Entry(row.ordinal, row.name));
    }
    std::vector<std::string> actual;
    std::vector<std::string> names;
    for (DWORD i = 0; i < exports.Header().NumberOfNames; ++i) {
        actual.push_back(Entry(exports.NameOrdinal(i), exports.Name(i)));
        names.push_back(exports.Name(i));
    }
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
    // The loader finds names by binary search.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    })) << testing::PrintToString(names);
}

TEST_F(ExportTableTest, OnlyListedOrdinalsHaveFunctions) {
    const ExportDirectory exports(Library().Module());
    for (DWORD ordinal = 1; ordinal <= OrdinalCount; ++ordinal) {
        SCOPED_TRACE("ordinal " + std::to_string(ordinal));
        const bool listed =
            std::any_of(std::begin(Exports), std::end(Exports),
                        [&](const ExportRow& row) { return row.ordinal == ordinal; });
        if (listed) {
            EXPECT_NE(exports.FunctionRva(ordinal), 0u);
        } else {
            EXPECT_EQ(exports.FunctionRva(ordinal), 0u);
            EXPECT_EQ(Library().Address(static_cast<WORD>(ordinal)), nullptr);
        }
    }
}

TEST_F(ExportTableTest, NameAndOrdinalLeadToTheSameFunction) {
    const ExportDirectory exports(Library().Module());
    for (const ExportRow& row : Exports) {
        SCOPED_TRACE(Entry(row.ordinal, row.name));
        const auto* byName = reinterpret_cast<const void*>(Library().Address(row.name));
        const auto* byOrdinal = reinterpret_cast<const void*>(Library().Address(row.ordinal));
        EXPECT_NE(byName, nullptr);
        EXPECT_EQ(byOrdinal, byName);
        EXPECT_EQ(exports.Address(exports.FunctionRva(row.ordinal)), byOrdinal);
    }
    // A name listed twice is one function under both ordinals.
    for (const ExportRow& a : Exports) {
        for (const ExportRow& b : Exports) {
            if (std::strcmp(a.name, b.name) == 0) {
                EXPECT_EQ(exports.FunctionRva(a.ordinal), exports.FunctionRva(b.ordinal))
                    << a.name << " under ordinals " << a.ordinal << " and " << b.ordinal;
            }
        }
    }
}

// The DLL is loaded from the installer's temporary folder on every system from Windows XP on:
// it imports only from DLLs that all of them have. A runtime linked as a DLL, or dwmapi.dll,
// which Vista brought and the preview modes load when asked, would fail the load elsewhere.
TEST_F(ExportTableTest, ImportsOnlyFromDllsEverySystemHas) {
    const char* const allowed[] = {"kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll",
                                   "msvcrt.dll"};
    const auto* base = reinterpret_cast<const BYTE*>(Library().Module());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(imports.VirtualAddress, 0u);
    for (const auto* descriptor =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        const char* name = reinterpret_cast<const char*>(base + descriptor->Name);
        EXPECT_TRUE(std::any_of(std::begin(allowed), std::end(allowed), [&](const char* dll) {
            return _stricmp(dll, name) == 0;
        })) << name;
    }
}

// 64-bit code has one calling convention, in which the caller cleans up.
#ifndef _WIN64
int __stdcall StdcallDifference(int a, int b) {
    return a - b;
}
int __cdecl CdeclDifference(int a, int b) {
    return a - b;
}

// The thunk must be able to tell the two conventions apart, or the next test proves nothing.
TEST(StdcallThunk, MeasuresWhatTheCalleeRemoves) {
    const DWORD arguments[] = {10, 3};
    DWORD result = 0;
    EXPECT_EQ(CallStdcall(reinterpret_cast<const void*>(&StdcallDifference), arguments, 2, &result),
              8);
    EXPECT_EQ(result, 7u) << "arguments are pushed last to first";
    EXPECT_EQ(CallStdcall(reinterpret_cast<const void*>(&CdeclDifference), arguments, 2, &result),
              0);
    EXPECT_EQ(result, 7u);
}

// Zero arguments are harmless for every export: window 0, value 0, index 0, null text, no icon,
// no click procedure. TaskBarV10 alone reads a record through its last argument, and for window
// 0 as its source it would start a thread timer that no teardown names, so it gets a record and
// a window of ours.
TEST_F(ExportTableTest, EveryExportRemovesItsArgumentsFromTheStack) {
    const DWORD zeros[8] = {};
    const MARGINS margins = {};
    DWORD copyArguments[8] = {};
    copyArguments[1] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(Window(cases::Wnd::Other)));
    copyArguments[6] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(&margins));
    for (const ExportRow& row : Exports) {
        SCOPED_TRACE(Entry(row.ordinal, row.name));
        const auto* function = reinterpret_cast<const void*>(Library().Address(row.ordinal));
        ASSERT_NE(function, nullptr);
        ASSERT_LE(row.argumentBytes, sizeof zeros);
        const DWORD* arguments = std::strcmp(row.name, "TaskBarV10") == 0 ? copyArguments : zeros;
        DWORD result = 0;
        EXPECT_EQ(CallStdcall(function, arguments, row.argumentBytes / 4, &result),
                  static_cast<int>(row.argumentBytes));
    }
    // TaskBarUpdateButtons put the toolbar's procedure on the host window, and the preview modes
    // started timers; they must go before the DLL does.
    Dll().TaskBarDestroy();
}
#endif

} // namespace
