// The library's exports in one table, typed as the host calls them, for every layer to bind.
// The unit tests, the shared cases, the fuzzer, the Wine tests and the benchmark fill it through
// their own loaders; a layer that runs without an export says so in its `find`.
#pragma once

#include <windows.h>
#include <dwmapi.h> // MARGINS, on both platforms

#include <type_traits>

struct KelviraExports {
    void(WINAPI* TaskBarDestroy)() = nullptr;
    void(WINAPI* SetTaskBarProgressValue)(HWND, LONG) = nullptr;
    void(WINAPI* SetTaskBarProgressState)(HWND, LONG) = nullptr;
    void(WINAPI* SetTaskBarToolTip)(HWND, const char*) = nullptr;
    void(WINAPI* SetTaskBarToolTipW)(HWND, const WCHAR*) = nullptr;
    void(WINAPI* SetTaskBarOverlayIcon)(HWND, HICON) = nullptr;
    void(WINAPI* SetTaskBarOverlayIconW)(HWND, HICON, const WCHAR*) = nullptr;
    LONG(WINAPI* TaskBarAddButton)(HICON, const char*, void*, DWORD) = nullptr;
    LONG(WINAPI* TaskBarAddButtonW)(HICON, const WCHAR*, void*, DWORD) = nullptr;
    void(WINAPI* TaskBarButtonEnabled)(LONG, DWORD) = nullptr;
    void(WINAPI* TaskBarButtonToolTip)(LONG, const char*) = nullptr;
    void(WINAPI* TaskBarButtonToolTipW)(LONG, const WCHAR*) = nullptr;
    void(WINAPI* TaskBarButtonIcon)(LONG, HICON) = nullptr;
    void(WINAPI* TaskBarUpdateButtons)(HWND) = nullptr;
    void(WINAPI* TaskBarV10)(HWND, HWND, DWORD, DWORD, LONG, LONG, const MARGINS*) = nullptr;
    void(WINAPI* TaskBarV11)(HWND) = nullptr;
    void(WINAPI* TaskBarV12)(HWND, HWND, DWORD) = nullptr;
    void(WINAPI* TaskBarSetLog)(void*) = nullptr;
    void(WINAPI* TaskBarForgetIcon)(HICON) = nullptr;
    void(WINAPI* TaskBarButtonIconAndTip)(LONG, HICON, const char*) = nullptr;
    void(WINAPI* TaskBarButtonIconAndTipW)(LONG, HICON, const WCHAR*) = nullptr;

    // Fills every pointer through `find`, which gives the address of an export by its name, or
    // null; asked in this order. True when every export was found.
    template <typename Find> bool Bind(Find find) {
        bool all = true;
        const auto fill = [&](auto& to, const char* name) {
            to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(
                reinterpret_cast<void (*)()>(find(name)));
            all = all && to != nullptr;
        };
        fill(TaskBarDestroy, "TaskBarDestroy");
        fill(SetTaskBarProgressValue, "SetTaskBarProgressValue");
        fill(SetTaskBarProgressState, "SetTaskBarProgressState");
        fill(SetTaskBarToolTip, "SetTaskBarToolTip");
        fill(SetTaskBarToolTipW, "SetTaskBarToolTipW");
        fill(SetTaskBarOverlayIcon, "SetTaskBarOverlayIcon");
        fill(SetTaskBarOverlayIconW, "SetTaskBarOverlayIconW");
        fill(TaskBarAddButton, "TaskBarAddButton");
        fill(TaskBarAddButtonW, "TaskBarAddButtonW");
        fill(TaskBarButtonEnabled, "TaskBarButtonEnabled");
        fill(TaskBarButtonToolTip, "TaskBarButtonToolTip");
        fill(TaskBarButtonToolTipW, "TaskBarButtonToolTipW");
        fill(TaskBarButtonIcon, "TaskBarButtonIcon");
        fill(TaskBarUpdateButtons, "TaskBarUpdateButtons");
        fill(TaskBarV10, "TaskBarV10");
        fill(TaskBarV11, "TaskBarV11");
        fill(TaskBarV12, "TaskBarV12");
        fill(TaskBarSetLog, "TaskBarSetLog");
        fill(TaskBarForgetIcon, "TaskBarForgetIcon");
        fill(TaskBarButtonIconAndTip, "TaskBarButtonIconAndTip");
        fill(TaskBarButtonIconAndTipW, "TaskBarButtonIconAndTipW");
        return all;
    }
};
