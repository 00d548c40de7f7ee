// Benchmark, not a test: the platform calls and heap blocks of one copy-preview tick, in winsim.
// The source is 800 by 600.
//
// The library's own heap use is the tick's process-wide allocations (counted through the
// sanitizer's allocation hooks) less those of the same platform calls made here directly:
// winsim's call log and pixel work allocate, and they are the same on both sides.
#include "BareCopy.h"

#include "../tests/KelviraExports.h"

#include <winsim/winsim.h>

#include <dwmapi.h>
#include <dlfcn.h>

#include <cstdio>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace {

int Allocations = 0;

void CountAllocation(const volatile void*, size_t) {
    ++Allocations;
}
void IgnoreFree(const volatile void*) {}

int AllocationsOf(void (*action)()) {
    const int before = Allocations;
    action();
    return Allocations - before;
}

HWND Source = nullptr;
HWND Preview = nullptr;
TIMERPROC Tick = nullptr;
const MARGINS Margins = {1, 2, 3, 4};

void RunTick() {
    Tick(Source, WM_TIMER, 100500, winsim::Now());
}

// The calls that the tick is to make, made here.
void RunSameCalls() {
    BareCopy(Source, Preview);
    DwmExtendFrameIntoClientArea(Preview, &Margins);
}

HWND AddWindow(const char16_t* className, RECT rect, RECT frame) {
    const HWND window = winsim::AddWindow({className});
    *winsim::PlacementOf(window) = {rect, frame, true, nullptr};
    return window;
}

} // namespace

int main() {
    winsim::Reset();
    winsim::AddWindow({u"TApplication"});
    Source = AddWindow(u"TWizardForm", {0, 0, 816, 639}, {8, 31, 8, 8});
    Preview = AddWindow(u"TForm", {}, {8, 31, 8, 8});

    void* library = dlopen(KELVIRA_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    using EntryPoint = BOOL (*)(HINSTANCE, DWORD, LPVOID);
    const auto entry = reinterpret_cast<EntryPoint>(dlsym(library, "DllMain"));
    entry(static_cast<HINSTANCE>(library), DLL_PROCESS_ATTACH, nullptr);
    KelviraExports dll;
    dll.Bind([library](const char* name) { return dlsym(library, name); });
    dll.TaskBarV10(Preview, Source, 0, 1, 0, 0, &Margins);
    Tick = winsim::Timers().at(0).proc;

    __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree);
    RunTick(); // the first tick makes the preview's surface
    winsim::ClearCalls();
    const int heapBefore = winsim::HeapAllocations();
    const int tickAllocations = AllocationsOf(RunTick);
    const std::vector<std::string> calls = winsim::Calls();
    const int heapBlocks = winsim::HeapAllocations() - heapBefore;
    const int sameCallAllocations = AllocationsOf(RunSameCalls);

    std::printf("One copy tick, 800 x 600 client area, glass on: %zu platform calls\n",
                calls.size());
    for (const std::string& call : calls) {
        std::printf("  %s\n", call.c_str());
    }
    std::printf("HeapAlloc calls: %d\n", heapBlocks);
    std::printf("process-wide allocations: %d in the tick, %d in the same calls made directly; "
                "the library's own: %d\n",
                tickAllocations, sameCallAllocations, tickAllocations - sameCallAllocations);
    std::printf("device contexts still taken: %d\n", winsim::LiveDeviceContexts());

    dll.TaskBarDestroy();
    entry(static_cast<HINSTANCE>(library), DLL_PROCESS_DETACH, nullptr);
    dlclose(library);
    return 0;
}
