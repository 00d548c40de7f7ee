// The soak: many cycles of what an installer does with the real DLL, each leaving nothing.
// Each cycle is load → every export with real windows (the toolbar and its clicks, each preview
// mode, calls repeated, the button made late, hidden and shown, an Explorer restart) →
// TaskBarDestroy → FreeLibrary, checking after each that nothing the library made is left and
// nothing of it runs.
//
// Wine's GetGuiResources answers 0 whatever the process holds, so the objects are counted where
// the library asks for them: its import address table is patched with counting wrappers of the
// functions that make and free them, and its GetProcAddress hands out counting wrappers of
// comctl32's subclassing.
//
// KELVIRA_SOAK_CYCLES sets how many cycles (the test command runs a few; docs/reliability.md has
// the full run).
#include "Harness.h"
#include "ImportPatch.h"
#include "PreviewWindows.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int BoundedCycles = 10;

// What the library holds now, as its calls through the patched imports show it.
struct Held {
    std::set<HGDIOBJ> objects; // regions and brushes made, neither deleted nor a window's
    int regionsGiven = 0;      // to windows, which own them from then on
    int regionsMade = 0;
    int brushesMade = 0;
    int contexts = 0; // taken and not given back
    int contextsTaken = 0;
    std::set<std::pair<HWND, UINT_PTR>> timers;
    std::map<HMODULE, int> modules; // references taken and not given back
    std::set<std::pair<HWND, UINT_PTR>> subclasses;
    int deletedWindowRegions = 0; // a region deleted after a window took it
};

Held Now;
std::set<HRGN> GivenRegions;

// The functions the wrappers pass on to: what the library's slots held before.
struct Real {
    decltype(&CreateRectRgn) createRectRgn;
    decltype(&CreateSolidBrush) createSolidBrush;
    decltype(&DeleteObject) deleteObject;
    decltype(&SetWindowRgn) setWindowRgn;
    decltype(&GetDC) getDC;
    decltype(&GetWindowDC) getWindowDC;
    decltype(&ReleaseDC) releaseDC;
    decltype(&SetTimer) setTimer;
    decltype(&KillTimer) killTimer;
    decltype(&LoadLibraryW) loadLibrary;
    decltype(&FreeLibrary) freeLibrary;
    decltype(&GetProcAddress) getProcAddress;
    decltype(&SetWindowSubclass) setSubclass;
    decltype(&RemoveWindowSubclass) removeSubclass;
};
Real Pass = {};

template <typename Handle> Handle Made(Handle object, int& made) {
    if (object != nullptr) {
        Now.objects.insert(object);
        ++made;
    }
    return object;
}
HRGN WINAPI CountedCreateRectRgn(int left, int top, int right, int bottom) {
    return Made(Pass.createRectRgn(left, top, right, bottom), Now.regionsMade);
}
HBRUSH WINAPI CountedCreateSolidBrush(COLORREF colour) {
    return Made(Pass.createSolidBrush(colour), Now.brushesMade);
}

BOOL WINAPI CountedDeleteObject(HGDIOBJ object) {
    const BOOL deleted = Pass.deleteObject(object);
    if (deleted) {
        Now.objects.erase(object);
        Now.deletedWindowRegions += GivenRegions.count(static_cast<HRGN>(object)) != 0 ? 1 : 0;
    }
    return deleted;
}

// A region the window took is the system's from then on (SetWindowRgn's documentation).
int WINAPI CountedSetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    const int set = Pass.setWindowRgn(window, region, redraw);
    if (set != 0 && region != nullptr) {
        Now.objects.erase(region);
        GivenRegions.insert(region);
        ++Now.regionsGiven;
    }
    return set;
}

HDC Taken(HDC dc) {
    if (dc != nullptr) {
        ++Now.contexts;
        ++Now.contextsTaken;
    }
    return dc;
}
HDC WINAPI CountedGetDC(HWND window) {
    return Taken(Pass.getDC(window));
}
HDC WINAPI CountedGetWindowDC(HWND window) {
    return Taken(Pass.getWindowDC(window));
}
int WINAPI CountedReleaseDC(HWND window, HDC dc) {
    const int released = Pass.releaseDC(window, dc);
    Now.contexts -= released == 1 ? 1 : 0;
    return released;
}

// A window's timer is named by its window and identifier; a thread timer by the identifier
// SetTimer returned.
UINT_PTR WINAPI CountedSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC proc) {
    const UINT_PTR set = Pass.setTimer(window, id, period, proc);
    if (set != 0) {
        Now.timers.insert({window, window != nullptr ? id : set});
    }
    return set;
}
BOOL WINAPI CountedKillTimer(HWND window, UINT_PTR id) {
    const BOOL killed = Pass.killTimer(window, id);
    if (killed) {
        Now.timers.erase({window, id});
    }
    return killed;
}

HMODULE WINAPI CountedLoadLibraryW(LPCWSTR name) {
    const HMODULE module = Pass.loadLibrary(name);
    if (module != nullptr) {
        ++Now.modules[module];
    }
    return module;
}
BOOL WINAPI CountedFreeLibrary(HMODULE module) {
    const BOOL freed = Pass.freeLibrary(module);
    if (freed && --Now.modules[module] == 0) {
        Now.modules.erase(module);
    }
    return freed;
}

BOOL WINAPI CountedSetSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
    const BOOL set = Pass.setSubclass(window, proc, id, data);
    if (set) {
        Now.subclasses.insert({window, id});
    }
    return set;
}
BOOL WINAPI CountedRemoveSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
    const BOOL removed = Pass.removeSubclass(window, proc, id);
    if (removed) {
        Now.subclasses.erase({window, id});
    }
    return removed;
}

template <typename To, typename From> To FunctionCast(From from) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(from));
}

// comctl32's subclassing, which the library finds by ordinal: 410 and 412.
FARPROC WINAPI CountedGetProcAddress(HMODULE module, LPCSTR name) {
    const FARPROC found = Pass.getProcAddress(module, name);
    if (found == nullptr || !IS_INTRESOURCE(name)) {
        return found;
    }
    switch (reinterpret_cast<UINT_PTR>(name)) {
    case 410:
        Pass.setSubclass = FunctionCast<decltype(Pass.setSubclass)>(found);
        return FunctionCast<FARPROC>(&CountedSetSubclass);
    case 412:
        Pass.removeSubclass = FunctionCast<decltype(Pass.removeSubclass)>(found);
        return FunctionCast<FARPROC>(&CountedRemoveSubclass);
    default:
        return found;
    }
}

// Puts a wrapper in the library's slot of `function`; false when it imports no such function.
template <typename Function>
bool Count(HMODULE library, const char* from, const char* function, Function& pass,
           Function wrapper) {
    void* previous = PatchImport(library, from, function, reinterpret_cast<void*>(wrapper));
    pass = reinterpret_cast<Function>(previous);
    return previous != nullptr;
}

bool CountObjects(HMODULE library) {
    // 32-bit code calls SetWindowLongW for SetWindowLongPtrW; the procedures are read back from
    // the windows themselves.
    return Count(library, "gdi32.dll", "CreateRectRgn", Pass.createRectRgn,
                 &CountedCreateRectRgn) &&
           Count(library, "gdi32.dll", "CreateSolidBrush", Pass.createSolidBrush,
                 &CountedCreateSolidBrush) &&
           Count(library, "gdi32.dll", "DeleteObject", Pass.deleteObject, &CountedDeleteObject) &&
           Count(library, "user32.dll", "SetWindowRgn", Pass.setWindowRgn, &CountedSetWindowRgn) &&
           Count(library, "user32.dll", "GetDC", Pass.getDC, &CountedGetDC) &&
           Count(library, "user32.dll", "GetWindowDC", Pass.getWindowDC, &CountedGetWindowDC) &&
           Count(library, "user32.dll", "ReleaseDC", Pass.releaseDC, &CountedReleaseDC) &&
           Count(library, "user32.dll", "SetTimer", Pass.setTimer, &CountedSetTimer) &&
           Count(library, "user32.dll", "KillTimer", Pass.killTimer, &CountedKillTimer) &&
           Count(library, "kernel32.dll", "LoadLibraryW", Pass.loadLibrary, &CountedLoadLibraryW) &&
           Count(library, "kernel32.dll", "FreeLibrary", Pass.freeLibrary, &CountedFreeLibrary) &&
           Count(library, "kernel32.dll", "GetProcAddress", Pass.getProcAddress,
                 &CountedGetProcAddress);
}

int ProcessModules() {
    HMODULE modules[512];
    DWORD bytes = 0;
    EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytes);
    return static_cast<int>(bytes / sizeof(HMODULE));
}

std::string Made(const Held& held) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "made %d regions (%d given to windows) and %d brushes, took %d device contexts",
                  held.regionsMade, held.regionsGiven, held.brushesMade, held.contextsTaken);
    return text;
}

std::string Left(const Held& held) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "left %zu objects, %d contexts, %zu timers, %zu subclasses, %zu modules",
                  held.objects.size(), held.contexts, held.timers.size(), held.subclasses.size(),
                  held.modules.size());
    return text;
}

int Clicks = 0;
decltype(KelviraExports::TaskBarButtonEnabled) Enable = nullptr;
void WINAPI CountClick(LONG) {
    ++Clicks;
}
void WINAPI DisablingClick(LONG index) {
    ++Clicks;
    Enable(index, FALSE);
}

class Soak : public WineTest {
  protected:
    Soak() {
        loadInSetUp_ = false;
        createHostWindow_ = false;
        createOtherWindow_ = false;
    }

    // One installer's run: every export with real windows, then the teardown and the unload.
    // The windows are pop-ups without WS_EX_APPWINDOW, which Wine leaves to no window manager:
    // under Xvfb, where none runs, Wine waits two seconds for one each time a managed window is
    // hidden or destroyed. The preview windows serve every cycle: Wine waits as long to destroy
    // a window moved off the screen.
    void Cycle(int cycle, const FramedWindow& source, const FramedWindow& copyPreview,
               const FramedWindow& thumbPreview) {
        const HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
        // The host of Inno Setup up to 6.3, whose application window owns the button; hidden
        // while the script sets things up.
        TopLevelWindow host(L"TApplication");
        TopLevelWindow wizard(L"TWizardForm", 0, host.Handle());
        TopLevelWindow gone(L"KelviraGoneWindow");
        const HWND goneHandle = gone.Handle();
        DestroyWindow(goneHandle);
        const HWND hostWnd = host.Handle();
        const std::pair<HWND, LONG_PTR> procedures[] = {
            {hostWnd, GetWindowLongPtrW(hostWnd, GWLP_WNDPROC)},
            {wizard.Handle(), GetWindowLongPtrW(wizard.Handle(), GWLP_WNDPROC)},
            {source.Handle(), GetWindowLongPtrW(source.Handle(), GWLP_WNDPROC)}};
        DeliverPosted();

        KelviraLibrary library;
        ASSERT_TRUE(library.Load()) << "LoadLibraryW failed, error " << GetLastError();
        ASSERT_TRUE(library.FiltersWatched());
        Now = {};
        GivenRegions.clear();
        ASSERT_TRUE(CountObjects(library.Module()));
        const KelviraExports dll = library.Exports();
        const auto value = dll.SetTaskBarProgressValue;
        const auto state = dll.SetTaskBarProgressState;
        const auto tooltip = dll.SetTaskBarToolTip;
        const auto tooltipW = dll.SetTaskBarToolTipW;
        const auto overlay = dll.SetTaskBarOverlayIcon;
        const auto overlayW = dll.SetTaskBarOverlayIconW;
        const auto add = dll.TaskBarAddButton;
        const auto addW = dll.TaskBarAddButtonW;
        const auto tip = dll.TaskBarButtonToolTip;
        const auto buttonIcon = dll.TaskBarButtonIcon;
        const auto update = dll.TaskBarUpdateButtons;
        const auto copy = dll.TaskBarV10;
        const auto ownButton = dll.TaskBarV11;
        const auto thumb = dll.TaskBarV12;
        const auto destroy = dll.TaskBarDestroy;
        Enable = dll.TaskBarButtonEnabled;
        Clicks = 0;

        // Everything set up for window 0 before it has its button, then the button's life.
        for (const LONG step : {0, 25, 50, 75, 100}) {
            value(nullptr, step);
        }
        for (const LONG progress : {2, 8, 4, 1, 0, 2}) {
            state(nullptr, progress);
        }
        tooltip(nullptr, "Installing \xE9l\xE9ments");
        tooltipW(nullptr, L"Installing \u00E9l\u00E9ments \u4E2D");
        overlay(nullptr, icon);
        overlayW(nullptr, icon, L"busy");
        add(icon, "Pause", reinterpret_cast<void*>(CountClick), TRUE);
        addW(icon, L"\u4E2D", reinterpret_cast<void*>(DisablingClick), FALSE);
        add(icon, "none", nullptr, TRUE);
        update(nullptr);
        ShowWindow(hostWnd, SW_SHOWNA);
        DeliverPosted();
        tip(1, std::string(300, 'x').c_str());
        buttonIcon(3, LoadIconA(nullptr, IDI_WARNING));
        for (UINT id = 0; id < 4; ++id) {
            ClickToolbarButton(hostWnd, id);
        }
        DeliverPosted();
        ShowWindow(hostWnd, SW_HIDE);
        ShowWindow(hostWnd, SW_SHOWNA);
        RestartShell();
        DeliverPosted();
        ClickToolbarButton(hostWnd, 0);
        DeliverPosted();
        value(nullptr, 30);

        // Each preview mode, the copy three ways, one of them with a preview that names no
        // window; the timers get to tick.
        const MARGINS margins = {1, 2, 3, 4};
        copy(copyPreview.Handle(), source.Handle(), TRUE, TRUE, 31, 16, &margins);
        PumpMessages(25);
        copy(goneHandle, source.Handle(), TRUE, FALSE, 0, 0, &margins);
        copy(copyPreview.Handle(), source.Handle(), FALSE, TRUE, 0, 0, &margins);
        thumb(thumbPreview.Handle(), source.Handle(), TRUE);
        PumpMessages(40);
        thumb(thumbPreview.Handle(), source.Handle(), TRUE);
        ownButton(wizard.Handle());
        PumpMessages(15);

        destroy();
        EXPECT_EQ(Clicks, 3) << "cycle " << cycle;
        for (const auto& [window, procedure] : procedures) {
            EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), procedure)
                << "a procedure left in a window, cycle " << cycle;
        }
        ExpectNothingHeld(cycle);
        const Held held = Now;
        made_.regionsMade += held.regionsMade;
        made_.regionsGiven += held.regionsGiven;
        made_.brushesMade += held.brushesMade;
        made_.contextsTaken += held.contextsTaken;
        library.Unload();
        EXPECT_FALSE(KelviraLoaded());
        // Nothing of the library runs any more: no timer of its, no procedure in a window.
        EXPECT_EQ(PumpMessages(20, false), 0) << "cycle " << cycle;
        for (const auto& [window, procedure] : procedures) {
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(0, THBN_CLICKED), 0);
        }
        EXPECT_EQ(Recorder().References(), 0) << "cycle " << cycle;
        Recorder().ClearCalls();
        if (cycle == 1 || cycle == cycles_) {
            std::printf("soak cycle %d: %s; %s; %d modules in the process\n", cycle,
                        Made(held).c_str(), Left(held).c_str(), ProcessModules());
        }
    }

    void ExpectNothingHeld(int cycle) const {
        EXPECT_TRUE(Now.objects.empty()) << Left(Now) << ", cycle " << cycle;
        EXPECT_EQ(Now.contexts, 0) << "cycle " << cycle;
        EXPECT_TRUE(Now.timers.empty()) << Left(Now) << ", cycle " << cycle;
        EXPECT_TRUE(Now.subclasses.empty()) << Left(Now) << ", cycle " << cycle;
        EXPECT_TRUE(Now.modules.empty()) << Left(Now) << ", cycle " << cycle;
        EXPECT_EQ(Now.deletedWindowRegions, 0) << "a region deleted that a window owns";
    }

    int cycles_ = BoundedCycles;
    Held made_; // over all cycles
};

TEST_F(Soak, CyclesOfLoadEveryExportTeardownAndUnloadLeaveNothing) {
    if (const char* cycles = std::getenv("KELVIRA_SOAK_CYCLES")) {
        cycles_ = std::atoi(cycles);
    }
    const FramedWindow source(L"KelviraSource", SourceProc, {40, 40, 440, 340}, WS_POPUP);
    const FramedWindow copyPreview(L"KelviraPreview", PreviewProc, {500, 40, 700, 200}, WS_POPUP);
    const FramedWindow thumbPreview(L"KelviraPreview", PreviewProc, {500, 240, 700, 400}, WS_POPUP);
    int modulesAfterFirst = 0;
    for (int cycle = 1; cycle <= cycles_ && !HasFailure(); ++cycle) {
        ASSERT_NO_FATAL_FAILURE(Cycle(cycle, source, copyPreview, thumbPreview));
        // What the first cycle loaded for good (the system's own libraries) stays; nothing more.
        if (cycle == 1) {
            modulesAfterFirst = ProcessModules();
        }
        EXPECT_EQ(ProcessModules(), modulesAfterFirst) << "cycle " << cycle;
    }
    std::printf("soak: %d cycles, which %s\n", cycles_, Made(made_).c_str());
}

} // namespace
