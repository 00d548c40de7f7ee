// KelviraBench.exe: every row of the benchmark table, measured in this one run. Not a test.
// Usage: KelviraBench.exe <Kelvira.dll> <Baseline.dll> <Empty.dll>
//        [<label> <DLL whose size is listed>]...
#include "Bench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Sets up the windows, the code page and the taskbar-list object that the rows share, runs the
// rows in a fixed order and ends with the table of file sizes. LoadRow and AddButtonRows load and
// free Kelvira.dll themselves, so they come before main's own lasting load; with that reference
// held, LoadLibraryW would only count up and no fresh image would be mapped. The later rows share
// that one load and the toolbars that ToolbarRows leaves installed.
std::wstring KelviraPath;
HWND AppWnd = nullptr;
HWND OtherWnd = nullptr;
ITaskbarList3* Shell = nullptr;
UINT CodePage = 0;

namespace {

constexpr LONGLONG SizeLimit = 12 * 1024;

std::wstring Wide(const char* text) {
    // The count includes the terminator: "abc" gives 4 units, and the resize below drops the last
    // so that the string's length is 3.
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
    wide.resize(static_cast<size_t>(units - 1));
    return wide;
}

// Empties the queue and returns without waiting for more.
void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LONGLONG FileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    // The high half is widened before the shift, which would otherwise push it out of its 32 bits.
    // A failed lookup gives -1, which no real size can be.
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace

// A second window of a class registers nothing new.
HWND ShownWindow(const wchar_t* className, int left) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, className, L"Kelvira bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, left,
                           0, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The pointers hold only while the library stays loaded, so AddButtonRows binds anew for every
// load.
KelviraExports ExportsOf(HMODULE library) {
    KelviraExports exports;
    exports.Bind([library](const char* name) { return GetProcAddress(library, name); });
    return exports;
}

void FaultIn(HMODULE module) {
    // A module handle is the address its image is mapped at, so the headers and the section table
    // can be read straight from it.
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    volatile BYTE sink = 0;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        // Volatile keeps the compiler from dropping reads whose values go unused.
        volatile BYTE* start = base + section->VirtualAddress;
        const bool writable = (section->Characteristics & IMAGE_SCN_MEM_WRITE) != 0;
        // One byte per 4 KB page is enough: a section of 5000 bytes is touched at offsets 0 and
        // 4096.
        for (DWORD offset = 0; offset < section->Misc.VirtualSize; offset += 4096) {
            sink = start[offset];
            if (writable) {
                // Writing back the same byte leaves the contents as they were but makes the
                // process's private copy of the page now. On a read-only section the write would
                // fault.
                start[offset] = sink;
            }
        }
    }
}

FreshPages::FreshPages(size_t bytes)
    : memory_(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    // VirtualAlloc's pages get their memory at the first touch, which these writes bring forward.
    // The seven records AddButtonRows asks for fit in one page.
    auto* page = static_cast<volatile BYTE*>(memory_);
    for (size_t offset = 0; offset < bytes; offset += 4096) {
        page[offset] = 0;
    }
}

// The spacing is in bytes for both buffers. A length of 30 needs 128 and keeps the minimum of 520;
// 259 rounds 260 units up to 320, so 640 bytes. As each place is longer than its text, the zero
// fill left after the text terminates it.
Texts::Texts(size_t length)
    : spacing_(std::max(Spacing, (length + 1 + 63) / 64 * 64 * sizeof(WCHAR))),
      narrow_(Places * spacing_ + length + 1, '\0'),
      wide_(Places * spacing_ / sizeof(WCHAR) + length + 1, L'\0') {
    // The byte E9 lies outside ASCII, so the conversion is not a mere widening. The space after it
    // also ends the hex escape.
    static const char pattern[] = "Installing Kelvira: caf\xE9 files ";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += pattern[i % (sizeof pattern - 1)];
    }
    const std::wstring wide = Wide(text.c_str());
    for (size_t place = 0; place < Places; ++place) {
        // Copies no terminator; the zeros already there serve.
        text.copy(&narrow_[place * spacing_], length);
        wide.copy(&wide_[place * spacing_ / sizeof(WCHAR)], length);
    }
}

// Both DLLs find AppWnd and create the taskbar list: the floor is the same work without the C
// runtime's start-up.
void LoadRow(const wchar_t* baselinePath) {
    PrintHeading("load and unload");
    PrintRow("LoadLibraryW and FreeLibrary",
             Compare(
                 2, [] { FreeLibrary(LoadLibraryW(KelviraPath.c_str())); },
                 [&] { FreeLibrary(LoadLibraryW(baselinePath)); }, 10));
}

// What two calls the library must make cost: the version, asked on every call, against the
// cheapest export's floor (TaskBarButtonIcon's: the version and one update of the toolbar), and
// the load's lookups and creation, against a load and unload without them.
void MandatedRows(const KelviraExports& floor, const wchar_t* baselinePath,
                  const wchar_t* emptyPath) {
    PrintHeading("what the mandated calls cost", "this us", "against us");
    // The floor's call reaches the taskbar list only if button 3 exists and a window is set, as
    // ToolbarRows leaves it. After a ResetFloor it would stop at the slot check.
    PrintRow("GetVersionExW, of TaskBarButtonIcon's floor",
             Compare(
                 200,
                 [] {
                     OSVERSIONINFOW info;
                     info.dwOSVersionInfoSize = sizeof info;
                     GetVersionExW(&info);
                 },
                 [&] { floor.TaskBarButtonIcon(3, nullptr); }));
    // Main holds neither of these two DLLs, so each call here is a real load even while
    // Kelvira.dll stays loaded.
    PrintRow("load without its calls, of one with them",
             Compare(
                 2, [&] { FreeLibrary(LoadLibraryW(emptyPath)); },
                 [&] { FreeLibrary(LoadLibraryW(baselinePath)); }, 10));
}

int main(int argc, char** argv) {
    // The program's name and three DLLs make 4, and each label with its DLL adds 2, so an odd
    // count means half a pair.
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: KelviraBench.exe <Kelvira.dll> <Baseline.dll> <Empty.dll> "
                             "[<label> <DLL>]...\n");
        return 2;
    }
    KelviraPath = Wide(argv[1]);
    const std::wstring baselinePath = Wide(argv[2]);
    const std::wstring emptyPath = Wide(argv[3]);
    // As in the host: COM initialised on the thread that loads the DLL, the application window
    // there before the load.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The first window is 300 wide from 0, so the second, at 320, does not cover it.
    AppWnd = ShownWindow(L"TApplication", 0);
    OtherWnd = ShownWindow(L"BenchOther", 320);
    // Handles what creating the windows queued before anything is timed.
    Pump();
    // The floor's 8-bit tips are converted with this, so it must be set before the first row.
    CodePage = GetACP();
    CLSID classId;
    CLSIDFromString(L"{56FDF344-FD6D-11D0-958A-006097C9A090}", &classId);
    if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&Shell))) ||
        FAILED(Shell->HrInit())) {
        std::fprintf(stderr, "no taskbar-list object\n");
        return 1;
    }

    std::printf("Kelvira's time per call against its floor, the same platform calls made directly;"
                "\nratio: the median of %d rounds, spread: their middle half.\n",
                Rounds);
    const KelviraExports floor = FloorExports();
    LoadRow(baselinePath.c_str());
    AddButtonRows(floor);
    // Held to the end: ClickRow sends its messages through the window procedure that this load put
    // on AppWnd.
    const HMODULE library = LoadLibraryW(KelviraPath.c_str());
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    const KelviraExports kelvira = ExportsOf(library);
    StatusRows(kelvira, floor);
    ToolbarRows(kelvira, floor);
    MandatedRows(floor, baselinePath.c_str(), emptyPath.c_str());
    ClickRow(kelvira);
    RestartRows(kelvira);
    CopyRows(library);
    // Must come before FreeLibrary, while the export's code is still mapped.
    kelvira.TaskBarDestroy();
    FreeLibrary(library);

    std::printf("\n%-44s %10s %10s %7s\n", "size", "bytes", "limit", "ratio");
    // Label and path lie side by side: with one pair, argv[4] is the label and argv[5] the file.
    for (int i = 4; i + 1 < argc; i += 2) {
        PrintSize(argv[i], FileSize(argv[i + 1]), SizeLimit);
    }
    Shell->Release();
    DestroyWindow(OtherWnd);
    DestroyWindow(AppWnd);
    return 0;
}
