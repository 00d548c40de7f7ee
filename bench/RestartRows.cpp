// An Explorer restart: "TaskbarCreated" to every driven window, then each window's
// "TaskbarButtonCreated", as the new taskbar sends them. The floor gets the same messages on
// windows of its own, through a subclass of the same kind as the library's watcher, and does the
// least any library must do then: one new taskbar-list object for the new taskbar, and each
// window's value sent again.
#include "Bench.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

constexpr int Batch = 10;
constexpr size_t WindowCounts[] = {1, 4, 8};

UINT TaskbarCreated = 0;
UINT ButtonCreated = 0;
// The floor's object for the new taskbar, in place of the one before, and whether the restart
// under way has made it already.
ITaskbarList3* FloorObject = nullptr;
bool FloorRenewed = false;

void RenewFloorObject() {
    CLSID classId;
    CLSIDFromString(L"{56FDF344-FD6D-11D0-958A-006097C9A090}", &classId);
    ITaskbarList3* renewed = nullptr;
    if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&renewed)))) {
        return;
    }
    renewed->HrInit();
    if (FloorObject != nullptr) {
        FloorObject->Release();
    }
    FloorObject = renewed;
}

LRESULT CALLBACK FloorWatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
    if (message == TaskbarCreated && !FloorRenewed) {
        RenewFloorObject();
        FloorRenewed = true;
    } else if (message == ButtonCreated && FloorObject != nullptr) {
        FloorRenewed = false;
        FloorObject->SetProgressValue(window, 40, 100);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void Restart(const std::vector<HWND>& windows) {
    for (const HWND window : windows) {
        SendMessageW(window, TaskbarCreated, 0, 0);
    }
    for (const HWND window : windows) {
        SendMessageW(window, ButtonCreated, 0, 0);
    }
}

} // namespace

void RestartRows(const KelviraExports& kelvira) {
    TaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    ButtonCreated = RegisterWindowMessageW(L"TaskbarButtonCreated");
    RenewFloorObject();
    std::vector<HWND> driven;
    std::vector<HWND> floors;
    PrintHeading("Explorer restart, one value shown again");
    for (const size_t count : WindowCounts) {
        while (driven.size() < count) {
            const int left = 40 * static_cast<int>(driven.size());
            const HWND window = ShownWindow(L"BenchRestart", left);
            kelvira.SetTaskBarProgressValue(window, 40);
            driven.push_back(window);
            const HWND floor = ShownWindow(L"BenchRestartFloor", left);
            SetWindowSubclass(floor, FloorWatcher, 1, 0);
            floors.push_back(floor);
        }
        const std::string name = std::to_string(count) + (count == 1 ? " window" : " windows");
        PrintRow(name.c_str(), Compare(
                                   Batch, [&] { Restart(driven); }, [&] { Restart(floors); }));
    }
    for (const HWND window : floors) {
        RemoveWindowSubclass(window, FloorWatcher, 1);
        DestroyWindow(window);
    }
    for (const HWND window : driven) {
        DestroyWindow(window);
    }
    FloorObject->Release();
    FloorObject = nullptr;
}
