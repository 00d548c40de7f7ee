// The sequence fuzzer: machines and sequences of steps for the library under winsim, checked.
// Each input is a machine (the Windows version, "dwmapi.dll", the taskbar list's creation, the
// code page, the shell, the windows there are before the load) and a sequence of what a host, a
// script and the shell do with the loaded library. After every step it checks what must always
// hold; a step that breaks it aborts with the steps so far.
//
// The input's layout, a byte at a time unless said otherwise (Input.h; tests/fuzz/make-seeds
// writes inputs of it):
//   version  5.1, 6.0, 6.1, 6.2, 6.3, 10.0 or a failing query, by the byte modulo 7
//   flags    1 code page 65001; 2 no "dwmapi.dll"; 4 one with some functions (a byte of which
//            follows); 8 the creation, 16 the HrInit of the taskbar list fails at the first load;
//            32 the shell refuses calls for a window without a button; 64 elevated; 128 some
//            platform functions fail (a 16-bit mask of FailingFunctions follows)
//   later    1 the creation, 2 the HrInit of the object made anew after a restart fails; 4 an
//            operation of the taskbar list fails once (its index and occurrence follow)
//   windows  the host's application window, a count, the other windows (MakeWindow)
//   steps    a step's byte (StepKinds, the shared cases' kinds of step), then its arguments
//            (RunStep), until the input ends
// Every value is taken modulo what it chooses from, so any input is a valid one.
#include "Input.h"
#include "LibraryImage.h"

#include "../KelviraExports.h"
#include "../cases/Cases.h"

#include <winsim/winsim.h>

#include <commctrl.h>
#include <dwmapi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

using cases::Click;
using cases::Do;
using fuzz::Input;

namespace {

constexpr int MaxWindows = 10;
constexpr int MaxSlots = 7;
constexpr int MaxSteps = 80;
constexpr int MaxNesting = 3;
const HWND Gone = reinterpret_cast<HWND>(0x9990);
constexpr UINT TestMessage = WM_APP + 7;

// ---- The library's entry point and exports

fuzz::LibraryImage Image;
BOOL (*EntryPoint)(HINSTANCE, DWORD, LPVOID) = nullptr;
KelviraExports Dll;

bool BindExports() {
    EntryPoint = reinterpret_cast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(Image.Symbol("DllMain"));
    if (EntryPoint == nullptr) {
        std::fprintf(stderr, "fuzz: no export DllMain\n");
        return false;
    }
    return Dll.Bind([](const char* name) {
        void* symbol = Image.Symbol(name);
        if (symbol == nullptr) {
            std::fprintf(stderr, "fuzz: no export %s\n", name);
        }
        return symbol;
    });
}

// ---- The run's state

struct TestWindow {
    HWND handle = nullptr;
    bool alive = false;
    bool ownProcedure = true;     // made with a procedure of its own, which counts what it gets
    bool hostSubclassed = false;  // the host put its later procedure in front, which it does once
    WNDPROC beforeHost = nullptr; // what the host's later procedure passes messages on to
    // Its extended style changed while it was shown: whether it has a button then is the shell's
    // decision at the show, which nothing tells the library.
    bool restyledWhileShown = false;
};

// A message the fuzzer sends or delivers, and what reached whom while it was under way.
struct Delivery {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int reached; // calls of the window's own procedure with this very message
    int clicks;  // calls of click procedures
};

// A button's click procedure, and the argument of those that pick a window.
struct Slot {
    Click click = Click::None;
    uint8_t argument = 0;
};

// What the fuzzer knows the library must do, whatever its code.
struct LibraryModel {
    bool loaded = false;
    bool usable = false; // Windows 7 or later, the taskbar list made and initialised
    LONG nextSlot = 1;
    ULONG references = 0;  // the taskbar list's, as after the load
    bool tornDown = false; // TaskBarDestroy was called since the load
};

struct Machine {
    bool win7 = true;
    bool creationFails = false; // at the first load
    bool hrInitFails = false;   // at the first load
    bool renewalCreationFails = false;
    bool renewalHrInitFails = false;
    bool taskbarFails = false; // an operation of the taskbar list fails once, on purpose
    int loads = 0;
    // The references to comctl32 and dwmapi that earlier loads left with the process: an unload
    // without TaskBarDestroy frees no library in its detach.
    int keptComctl32 = 0;
    int keptDwmapi = 0;
};

std::vector<TestWindow> Windows;
std::vector<Delivery> Deliveries;
Slot Slots[MaxSlots + 1];
LibraryModel Model;
Machine Setup;
// The shell of this run makes its buttons late; what the buttons showed at its end.
bool SlowShell = false;
std::map<HWND, std::string> ButtonsShown;
// What makes a run's end depend on when the shell made its buttons, by design: the click
// procedures run (a button the shell has not made yet cannot be clicked); an export called after
// TaskBarDestroy, when the library no longer follows any button; an unload, which takes along
// what was kept for a button still to come; a system where no watcher can go in.
std::vector<int> ClicksRun;
bool UnfollowedCalls = false;
// The shell was busy at some call: its retries come with the clock.
bool ShellWasBusy = false;
// SetTimer fails: no retry comes, and what a busy shell did not take waits for the window's next
// call.
bool NoTimers = false;
// The log procedure tears down when told that the shell made a button late.
bool LogTearsDown = false;
// The log procedure heard of a failed call, before any fatal report.
bool FailureHeard = false;
std::vector<std::string> Trace;
// KELVIRA_FUZZ_TRACE in the environment: each step is shown as it is about to run, so that what a
// sanitizer reports comes after the steps that led there.
bool Tracing = false;
int Depth = 0;
std::string Text8;
std::u16string Text16;
MARGINS Margins = {};

// ExitProcess of the simulated process: the run of this input is over.
struct ProcessEnded {
    UINT exitCode;
};

[[noreturn]] void EndProcess(UINT exitCode) {
    throw ProcessEnded{exitCode};
}

void PrintSteps() {
    std::fprintf(stderr, "fuzz: the steps so far:\n");
    for (size_t i = 0; i < Trace.size(); ++i) {
        std::fprintf(stderr, "  %zu %s\n", i, Trace[i].c_str());
    }
    std::fflush(stderr);
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    PrintSteps();
    std::abort();
}

std::string Hex(uintptr_t value) {
    return winsim::Hex(value);
}

int IndexOf(HWND window);

std::string Named(HWND window) {
    if (const int i = IndexOf(window); i >= 0) {
        return "window#" + std::to_string(i) + (Windows[i].alive ? "" : "(destroyed)");
    }
    return window == nullptr ? "0"
           : window == Gone  ? "gone"
                             : Hex(reinterpret_cast<uintptr_t>(window));
}

// The window that has the handle now; for a handle no window has, the last that had it.
int IndexOf(HWND window) {
    int found = -1;
    for (size_t i = 0; i < Windows.size(); ++i) {
        if (window != nullptr && Windows[i].handle == window && (found < 0 || Windows[i].alive)) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

// The steps' record, for the report of a failure: each step with its arguments as decoded.
std::string Shown(HWND window) {
    return Named(window);
}
std::string Shown(LONG number) {
    return std::to_string(number);
}
std::string Shown(DWORD number) {
    return Hex(number);
}
std::string Shown(HICON icon) {
    return "icon " + Hex(reinterpret_cast<uintptr_t>(icon));
}
std::string Shown(const char* text) {
    return text == nullptr ? "null"
                           : "\"" + std::string(text).substr(0, 16) + "\"(" +
                                 std::to_string(std::strlen(text)) + ")";
}
std::string Shown(const WCHAR* text) {
    return text == nullptr ? "null"
                           : "L(" + std::to_string(std::char_traits<char16_t>::length(text)) + ")";
}
std::string Shown(const MARGINS* margins) {
    return "margins " + winsim::Text(*margins);
}
std::string Shown(const std::string& text) {
    return text;
}
void Traced(std::string line) {
    Trace.push_back(std::move(line));
    if (Tracing) {
        std::fprintf(stderr, "fuzz: %zu %s\n", Trace.size() - 1, Trace.back().c_str());
    }
}

// Where the input's bytes of the steps so far end, when tracing: two decodings of an input that
// show the same steps and the same places took the same bytes for each.
void TraceRead(const Input& in) {
    if (Tracing) {
        std::fprintf(stderr, "fuzz: %zu read to byte %zu\n", Trace.size() - 1, in.Position());
    }
}

template <typename... Args> void Note(const Args&... args) {
    ((Trace.back() += ' ' + Shown(args)), ...);
    if (Tracing) {
        std::fprintf(stderr, "fuzz: %zu %s\n", Trace.size() - 1, Trace.back().c_str());
    }
}

// ---- The windows' procedures, one of each kind per window, each knowing its window

void Received(int n, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != Windows[n].handle) {
        Fail("the procedure of " + Named(Windows[n].handle) + " got a message for " +
             Named(window));
    }
    if (!Deliveries.empty()) {
        Delivery& delivery = Deliveries.back();
        if (delivery.window == window && delivery.message == message && delivery.wParam == wParam &&
            delivery.lParam == lParam) {
            ++delivery.reached;
        }
    }
}

template <int N> LRESULT CALLBACK OwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Received(N, window, message, wParam, lParam);
    return 0x5000 + N;
}

// The host's own subclass, in front of whatever the window had; it passes everything on.
template <int N>
LRESULT CALLBACK LaterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != Windows[N].handle) {
        Fail("the host's procedure of " + Named(Windows[N].handle) + " got a message for " +
             Named(window));
    }
    return CallWindowProcW(Windows[N].beforeHost, window, message, wParam, lParam);
}

template <int... N> constexpr auto OwnProcs(std::integer_sequence<int, N...>) {
    return std::array<WNDPROC, sizeof...(N)>{OwnProc<N>...};
}
template <int... N> constexpr auto LaterProcs(std::integer_sequence<int, N...>) {
    return std::array<WNDPROC, sizeof...(N)>{LaterProc<N>...};
}
constexpr auto Own = OwnProcs(std::make_integer_sequence<int, MaxWindows>());
constexpr auto Later = LaterProcs(std::make_integer_sequence<int, MaxWindows>());

HWND WindowAt(uint8_t pick) {
    const size_t choice = pick % (Windows.size() + 2);
    return choice == 0 ? nullptr : choice == 1 ? Gone : Windows[choice - 2].handle;
}

// Sends the message as another window or the message loop would, and checks that the window's
// own procedure got it exactly once: every procedure in front of it passes it on. A window gone
// meanwhile may have had it once or not at all.
void Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int n = IndexOf(window);
    const bool aliveBefore = n >= 0 && Windows[n].alive;
    Deliveries.push_back({window, message, wParam, lParam, 0, 0});
    ++Depth;
    SendMessageW(window, message, wParam, lParam);
    --Depth;
    const Delivery delivery = Deliveries.back();
    Deliveries.pop_back();
    const int expected = aliveBefore && Windows[n].ownProcedure ? 1 : 0;
    const bool goneMeanwhile = aliveBefore && !Windows[n].alive;
    if (goneMeanwhile ? delivery.reached > expected : delivery.reached != expected) {
        Fail("message " + Hex(message) + " " + Hex(wParam) + " reached the procedure of " +
             Named(window) + " " + std::to_string(delivery.reached) + " times");
    }
}

// What was posted, as a taskbar call's modal loop delivers it: the promised buttons wait.
void DeliverQueue() {
    if (Depth >= MaxNesting) {
        return;
    }
    winsim::PostedMessage posted;
    while (winsim::TakePosted(posted)) {
        Deliver(posted.window, posted.message, posted.wParam, posted.lParam);
    }
}

// The slow shell makes the buttons it promised once the queue is empty, one at a time.
void DeliverPosted() {
    winsim::PostedMessage posted;
    do {
        while (winsim::TakePosted(posted)) {
            Deliver(posted.window, posted.message, posted.wParam, posted.lParam);
        }
    } while (winsim::MakePromisedButton());
}

// As DestroyWindow: its WM_NCDESTROY reaches the window's own procedure exactly once.
void DestroyWindowOf(HWND window) {
    const int n = IndexOf(window);
    if (n < 0 || !Windows[n].alive) {
        return;
    }
    Deliveries.push_back({window, WM_NCDESTROY, 0, 0, 0, 0});
    winsim::DestroyTestWindow(window);
    const Delivery delivery = Deliveries.back();
    Deliveries.pop_back();
    Windows[n].alive = false;
    if (delivery.reached != (Windows[n].ownProcedure ? 1 : 0)) {
        Fail("WM_NCDESTROY reached the procedure of " + Named(window) + " " +
             std::to_string(delivery.reached) + " times");
    }
}

// ---- Click procedures, one per slot, each knowing its slot

void AddButton(bool wide, HICON icon, const char* tip8, const WCHAR* tip16, Slot slot,
               DWORD background);

void Clicked(int slot, LONG index) {
    if (slot == 0 || index != slot) {
        Fail("the click procedure of slot " + std::to_string(slot) + " was called for slot " +
             std::to_string(index));
    }
    if (Deliveries.empty()) {
        Fail("the click procedure of slot " + std::to_string(slot) +
             " was called outside a message");
    }
    Delivery& delivery = Deliveries.back();
    const auto command = static_cast<DWORD>(delivery.wParam);
    if (delivery.message != WM_COMMAND || (command >> 16) != THBN_CLICKED ||
        (command & 0xFFFF) != static_cast<DWORD>(slot - 1)) {
        Fail("the click procedure of slot " + std::to_string(slot) + " was called for message " +
             Hex(delivery.message) + " " + Hex(delivery.wParam));
    }
    if (++delivery.clicks > 1) {
        Fail("the click procedure of slot " + std::to_string(slot) + " was called twice");
    }
    const HWND clicked = delivery.window;
    const Slot what = Slots[slot];
    ClicksRun.push_back(slot);
    switch (what.click) {
    case Click::None:
    case Click::Record:
        break;
    // The cases', on windows of roles the fuzzer has not: none of its inputs gives them.
    case Click::InstallOnOther:
    case Click::InstallOnGone:
    case Click::Progress:
    case Click::Count:
        break;
    case Click::Disable:
        Dll.TaskBarButtonEnabled(index, FALSE);
        break;
    case Click::Destroy:
        Dll.TaskBarDestroy();
        Model.tornDown = true;
        break;
    case Click::InstallElsewhere:
        Dll.TaskBarUpdateButtons(WindowAt(what.argument));
        break;
    case Click::Retip:
        Dll.TaskBarButtonToolTip(index, "clicked");
        break;
    case Click::AddAnother:
        AddButton(false, nullptr, "more", nullptr, {Click::Record, 0}, 1);
        break;
    case Click::HideWindow:
        ShowWindow(clicked, SW_HIDE);
        break;
    case Click::DestroyWindow:
        DestroyWindowOf(clicked);
        break;
    case Click::RestartShell:
        winsim::RestartShell();
        DeliverPosted();
        break;
    case Click::ClickAnother:
        if (Depth < MaxNesting) {
            Deliver(clicked, WM_COMMAND, (THBN_CLICKED << 16) | (slot % 8), 0);
        }
        break;
    case Click::StartCopy:
        Dll.TaskBarV10(WindowAt(what.argument), clicked, what.argument & 1, 1, 0, 0, &Margins);
        break;
    }
}

template <int Slot> void WINAPI ClickProc(LONG index) {
    Clicked(Slot, index);
}
template <int... N> constexpr auto ClickProcs(std::integer_sequence<int, N...>) {
    return std::array<void (*)(LONG), sizeof...(N)>{ClickProc<N>...};
}
// Slot 0 is none: its procedure is given where no button may be added, and must never run.
constexpr auto ClickFor = ClickProcs(std::make_integer_sequence<int, MaxSlots + 1>());

// The slot the library must fill is known: the next one while the toolbar is usable and has
// room, none otherwise.
void AddButton(bool wide, HICON icon, const char* tip8, const WCHAR* tip16, Slot slot,
               DWORD background) {
    const LONG expected = Model.usable && Model.nextSlot <= MaxSlots ? Model.nextSlot : 0;
    void* proc = slot.click == Click::None ? nullptr : reinterpret_cast<void*>(ClickFor[expected]);
    if (expected != 0) {
        Slots[expected] = slot;
        ++Model.nextSlot;
    }
    const LONG got = wide ? Dll.TaskBarAddButtonW(icon, tip16, proc, background)
                          : Dll.TaskBarAddButton(icon, tip8, proc, background);
    if (got != expected) {
        Fail("TaskBarAddButton returned " + std::to_string(got) + " for slot " +
             std::to_string(expected));
    }
}

// ---- What must always hold

// Everything a message for the window can reach: its procedure, what comctl32's subclassing
// and the host's procedure pass messages on to.
std::vector<void*> Reachable(int n) {
    std::vector<void*> seen;
    std::vector<void*> pending = {
        reinterpret_cast<void*>(winsim::FindWindow(Windows[n].handle)->proc)};
    while (!pending.empty()) {
        void* procedure = pending.back();
        pending.pop_back();
        if (procedure == nullptr || std::find(seen.begin(), seen.end(), procedure) != seen.end()) {
            continue;
        }
        seen.push_back(procedure);
        for (void* next : winsim::ProceduresFrom(Windows[n].handle, procedure)) {
            pending.push_back(next);
        }
        if (procedure == reinterpret_cast<void*>(Later[n])) {
            pending.push_back(reinterpret_cast<void*>(Windows[n].beforeHost));
        }
    }
    return seen;
}

void CheckMachine(const std::string& when) {
    if (winsim::LiveHeapBlocks() != 0) {
        Fail(when + ": " + std::to_string(winsim::LiveHeapBlocks()) + " heap blocks left");
    }
    if (winsim::LiveDeviceContexts() != 0) {
        Fail(when + ": " + std::to_string(winsim::LiveDeviceContexts()) +
             " device contexts not given back");
    }
    if (winsim::LiveGdiObjects() != winsim::WindowRegions()) {
        Fail(when + ": " + std::to_string(winsim::LiveGdiObjects()) + " GDI objects, of which " +
             std::to_string(winsim::WindowRegions()) + " are windows' regions");
    }
    if (winsim::ModuleOverReleases() != 0) {
        Fail(when + ": a module given back more often than taken");
    }
    if (winsim::ModuleReferences(u"User32.dll") > 0 ||
        winsim::ModuleReferences(u"comctl32.dll") > 1 + Setup.keptComctl32 ||
        winsim::ModuleReferences(u"dwmapi.dll") > 2 + Setup.keptDwmapi) {
        Fail(when + ": module references held: User32 " +
             std::to_string(winsim::ModuleReferences(u"User32.dll")) + ", comctl32 " +
             std::to_string(winsim::ModuleReferences(u"comctl32.dll")) + ", dwmapi " +
             std::to_string(winsim::ModuleReferences(u"dwmapi.dll")));
    }
    if (Model.loaded && winsim::Taskbar().references != Model.references) {
        Fail(when + ": the taskbar list holds " + std::to_string(winsim::Taskbar().references) +
             " references, not " + std::to_string(Model.references));
    }
}

// After TaskBarDestroy or the unload: nothing of the library in any window or timer, and after
// TaskBarDestroy no module held.
void CheckNothingOfTheLibrary(const std::string& when) {
    for (size_t n = 0; n < Windows.size(); ++n) {
        if (!Windows[n].alive) {
            continue;
        }
        for (void* procedure : Reachable(static_cast<int>(n))) {
            if (Image.InCode(procedure)) {
                Fail(when + ": " + Named(Windows[n].handle) +
                     " still reaches a procedure of the library");
            }
        }
    }
    for (const winsim::Timer& timer : winsim::Timers()) {
        if (Image.InCode(reinterpret_cast<void*>(timer.proc))) {
            Fail(when + ": a timer of the library is left on " + Named(timer.window));
        }
    }
    if (winsim::ModuleReferences(u"comctl32.dll") > Setup.keptComctl32 ||
        winsim::ModuleReferences(u"dwmapi.dll") > Setup.keptDwmapi) {
        Fail(when + ": comctl32 or dwmapi still held");
    }
}

// A fatal report comes before the end of the process, and the end is the report's.
void CheckProcessEnd(const ProcessEnded& end) {
    const std::vector<std::string> report =
        winsim::CallsStartingWith("MessageBoxA(0, \"Runtime error 229 at ");
    if (end.exitCode != 229 || report.empty()) {
        Fail("the process ended with " + std::to_string(end.exitCode) + " after " +
             std::to_string(report.size()) + " fatal reports");
    }
    // The log procedure, there on every load, was told first: a script's log names the call.
    if (!FailureHeard) {
        Fail("the process ended after a fatal report that the log procedure was not told of");
    }
    // A shell answers a call for a window without a button, refusing or dropping it, and never
    // ends the installer with that: only a failure scripted on purpose may.
    if (!Setup.taskbarFails) {
        Fail("the process ended after a call the shell refused: " +
             winsim::CallsStartingWith("ITaskbarList3::").back());
    }
}

// ---- Load and unload

// The library's reports go to a log procedure on every load, so that each one runs under the
// sanitizers too; each must be one of the outcomes the include file knows.
void WINAPI HearReport(LONG outcome, HWND, LONG value, LONG) {
    constexpr LONG Failed = 26;
    if (!(outcome >= 0 && outcome <= 12) && !(outcome >= 20 && outcome <= 26)) {
        Fail("a report of outcome " + std::to_string(outcome));
    }
    if (outcome == Failed) {
        if (SUCCEEDED(value) ||
            !winsim::CallsStartingWith("MessageBoxA(0, \"Runtime error 229 at ").empty()) {
            Fail("a failure told with " + Hex(static_cast<ULONG>(value)) + " or after the report");
        }
        FailureHeard = true;
    }
    constexpr LONG ShownAgain = 20;
    if (outcome == ShownAgain && LogTearsDown) {
        // When the report comes depends on when the shell made the button: the two shells'
        // runs are not compared.
        LogTearsDown = false;
        UnfollowedCalls = true;
        Dll.TaskBarDestroy();
        Model.tornDown = true;
    }
}

void Load() {
    Image.Restore();
    Model = {};
    for (Slot& slot : Slots) {
        slot = {};
    }
    const bool first = Setup.loads++ == 0;
    winsim::FailTaskbarCreation(first && Setup.creationFails ? E_FAIL : S_OK);
    winsim::Taskbar().results.erase("HrInit");
    if (first && Setup.hrInitFails) {
        winsim::Taskbar().results["HrInit"] = E_FAIL;
    }
    if (!EntryPoint(nullptr, DLL_PROCESS_ATTACH, nullptr)) {
        // The loader's detach after a failed attach.
        EntryPoint(nullptr, DLL_PROCESS_DETACH, nullptr);
        if (winsim::Taskbar().references != 0) {
            Fail("a failed load left references to the taskbar list");
        }
        return;
    }
    Model.loaded = true;
    Model.tornDown = false;
    Dll.TaskBarSetLog(reinterpret_cast<void*>(HearReport));
    Model.usable = Setup.win7 && !(first && (Setup.creationFails || Setup.hrInitFails));
    Model.references = winsim::Taskbar().references;
    if (Model.references != (Model.usable ? 2u : 0u)) {
        Fail("the load holds " + std::to_string(Model.references) + " references");
    }
    // Whatever comes to fail later, after the load.
    winsim::FailTaskbarCreation(Setup.renewalCreationFails ? E_FAIL : S_OK);
    if (Setup.renewalHrInitFails) {
        winsim::Taskbar().results["HrInit"] = E_FAIL;
    }
}

// The host's end: TaskBarDestroy in DeinitializeSetup, then the unload; or the unload alone, as
// when a script declares the exports itself. Nothing of the library may run after it, however
// long the clock goes on.
void Unload(bool teardown) {
    if (teardown) {
        Dll.TaskBarDestroy();
        CheckNothingOfTheLibrary("after the last TaskBarDestroy");
    }
    EntryPoint(nullptr, DLL_PROCESS_DETACH, nullptr);
    Model.loaded = false;
    if (!teardown) {
        Setup.keptComctl32 = winsim::ModuleReferences(u"comctl32.dll");
        Setup.keptDwmapi = winsim::ModuleReferences(u"dwmapi.dll");
        CheckNothingOfTheLibrary("after an unload without TaskBarDestroy");
    }
    if (winsim::Taskbar().references != 0) {
        Fail("the unload left " + std::to_string(winsim::Taskbar().references) + " references");
    }
    winsim::ClearCalls();
    winsim::AdvanceClock(1000);
    if (!winsim::Calls().empty()) {
        Fail("after the unload something ran: " + winsim::Calls().front());
    }
}

// ---- The machine and its windows

const LONG Sizes[] = {0, 1, 300, 500, 0x7FFFFFF0, 0x7FFFFFFF, -1, INT32_MIN, INT32_MIN + 505};
const LONG Places[] = {0, 100, -1000, 0x7FFFFF00, INT32_MIN, -32000};
// Reductions that make a preview of nearly 2^31 pixels from a source of 500 or 300.
const LONG Reductions[] = {
    0, 16, 31, -20, 600, INT32_MIN, INT32_MIN + 505, INT32_MIN + 305, INT32_MIN + 600};
const LONG States[] = {0, 1, 2, 4, 8, 3, 15, 16, -1};
const RECT Rects[] = {{100, 50, 600, 430},
                      {0, 0, 300, 200},
                      {200, 200, 200, 200},
                      {-1000, 0, 0x7FFFFFFF - 1000, 0x7FFFFFF0},
                      {0x7FFFFF00, 0x7FFFFF00, 0x7FFFFFFF, 0x7FFFFFFF},
                      {INT32_MIN, INT32_MIN, 0x7FFFFFFF, 0x7FFFFFFF},
                      {10, 10, 5, 5},
                      {0, 1000, 1280, 1024}};
const char16_t* const Classes[] = {u"TForm", u"TMainForm", u"TWizardForm", u"TApplication"};
const char* const FailingFunctions[] = {
    "SetTimer",    "GetWindowRect", "SetWindowLongPtrW", "SetWindowLongW", "GetDC",
    "GetWindowDC", "SetWindowRgn",  "SetWindowSubclass", "CreateRectRgn",  "CreateSolidBrush"};
const char* const TaskbarOperations[] = {"SetProgressValue",    "SetProgressState",
                                         "SetThumbnailTooltip", "SetOverlayIcon",
                                         "ThumbBarAddButtons",  "ThumbBarUpdateButtons"};

void MakeWindow(Input& in, const char16_t* className, HWND reuse = nullptr) {
    if (Windows.size() >= MaxWindows) {
        return;
    }
    const uint8_t shape = in.Byte();
    const uint8_t more = in.Byte();
    const int n = static_cast<int>(Windows.size());
    winsim::NewWindow made;
    made.className = className != nullptr ? className : Classes[shape & 3];
    made.processId = (shape >> 2 & 7) == 7 ? winsim::OtherProcessId : winsim::CurrentProcessId;
    made.style = (shape & 0x20) != 0 && className == nullptr ? WS_CHILD : 0;
    made.exStyle =
        ((shape & 0x40) != 0 ? WS_EX_TOOLWINDOW : 0) | ((shape & 0x80) != 0 ? WS_EX_APPWINDOW : 0);
    made.owner = (more & 1) != 0 && !Windows.empty() ? Windows[0].handle : nullptr;
    const bool ownProcedure = (more & 0x06) != 0;
    made.proc = ownProcedure ? Own[n] : nullptr;
    made.reuse = reuse;
    TestWindow window;
    window.handle = winsim::AddWindow(made);
    window.alive = true;
    window.ownProcedure = ownProcedure;
    Windows.push_back(window);
    winsim::Placement& placement = *winsim::PlacementOf(window.handle);
    placement.rect = Rects[(more >> 5) % std::size(Rects)];
    placement.frame = (more & 0x10) != 0 ? RECT{8, 31, 8, 8} : RECT{};
    if ((more & 0x08) != 0) {
        ShowWindow(window.handle, SW_SHOWNA);
    }
    Traced(Named(window.handle) + " " + shell::Utf8(made.className.c_str()) +
           (made.processId != winsim::CurrentProcessId ? " of another process" : "") + " style " +
           Hex(static_cast<ULONG>(made.style)) + " exstyle " +
           Hex(static_cast<ULONG>(made.exStyle)) + (made.owner ? " owned" : "") +
           (ownProcedure ? "" : " without a procedure") + " at " + winsim::Text(placement.rect) +
           ((more & 0x10) != 0 ? " framed" : "") + ((more & 0x08) != 0 ? " shown" : ""));
}

void MakeMachine(Input& in) {
    const uint8_t version = in.Byte() % 7;
    const DWORD versions[][2] = {{5, 1}, {6, 0}, {6, 1}, {6, 2}, {6, 3}, {10, 0}, {0, 0}};
    winsim::SetVersion(versions[version][0], versions[version][1]);
    Setup.win7 = version >= 2 && version <= 5;
    Traced("Windows " + std::to_string(versions[version][0]) + "." +
           std::to_string(versions[version][1]));

    const uint8_t flags = in.Byte();
    Note(std::string("flags ") + Hex(flags));
    winsim::SetAnsiCodePage((flags & 1) != 0 ? 65001 : 1252);
    switch (flags >> 1 & 3) {
    case 1:
        winsim::RemoveModule(u"dwmapi.dll");
        break;
    case 2: {
        // Some of its functions only.
        const uint8_t present = in.Byte();
        std::map<std::string, FARPROC> functions;
        const std::pair<const char*, FARPROC> all[] = {
            {"DwmExtendFrameIntoClientArea", winsim::AsFarProc(&DwmExtendFrameIntoClientArea)},
            {"DwmRegisterThumbnail", winsim::AsFarProc(&DwmRegisterThumbnail)},
            {"DwmUpdateThumbnailProperties", winsim::AsFarProc(&DwmUpdateThumbnailProperties)}};
        for (size_t i = 0; i < std::size(all); ++i) {
            if ((present >> i & 1) != 0) {
                functions.insert(all[i]);
            }
        }
        winsim::AddModule(u"dwmapi.dll", functions);
        Note(std::string("dwmapi of ") + Hex(present));
        break;
    }
    default:
        break;
    }
    Setup.creationFails = (flags & 0x08) != 0;
    Setup.hrInitFails = (flags & 0x10) != 0;
    winsim::Shell().noButton =
        (flags & 0x20) != 0 ? shell::NoButton::Refuse : shell::NoButton::Drop;
    winsim::Shell().elevated = (flags & 0x40) != 0;
    winsim::Shell().slow = SlowShell;
    if ((flags & 0x80) != 0) {
        const uint16_t failing = in.Half();
        for (size_t i = 0; i < std::size(FailingFunctions); ++i) {
            if ((failing >> i & 1) != 0) {
                winsim::FailCalls(FailingFunctions[i]);
                Note(std::string("failing ") + FailingFunctions[i]);
                // No watcher goes in: every call goes to the shell at once.
                UnfollowedCalls =
                    UnfollowedCalls || std::string_view(FailingFunctions[i]) == "SetWindowSubclass";
                NoTimers = NoTimers || std::string_view(FailingFunctions[i]) == "SetTimer";
            }
        }
    }
    const uint8_t later = in.Byte();
    Setup.renewalCreationFails = (later & 1) != 0;
    Setup.renewalHrInitFails = (later & 2) != 0;
    Note(std::string("later ") + Hex(later));
    if ((later & 4) != 0) {
        const char* operation = TaskbarOperations[in.Byte() % std::size(TaskbarOperations)];
        const int occurrence = 1 + in.Byte() % 4;
        winsim::Taskbar().FailOn(operation, occurrence);
        Setup.taskbarFails = true;
        Note(std::string("failing ") + operation + " #" + std::to_string(occurrence));
    }

    // The host's application window first, found at the load; then the others.
    MakeWindow(in, u"TApplication");
    const int others = in.Byte() % 4;
    for (int i = 0; i < others; ++i) {
        MakeWindow(in, nullptr);
    }
    DeliverPosted();
}

// ---- Arguments

const char* TextArgument(Input& in) {
    switch (in.Byte() % 6) {
    case 0:
        return nullptr;
    case 1:
        return "";
    case 2: {
        Text8.clear();
        for (int length = in.Byte() % 24; length > 0; --length) {
            const char byte = static_cast<char>(in.Byte());
            Text8 += byte != 0 ? byte : 'x';
        }
        return Text8.c_str();
    }
    case 3:
        Text8.assign(259 + in.Byte() % 3, 'a');
        return Text8.c_str();
    case 4:
        Text8.assign(260 + in.Byte() * 16, 'b');
        return Text8.c_str();
    default:
        return "Zur\xFC"
               "ck \x80 \xE4\xB8\xAD \xF0\x9F\x98\x80";
    }
}

const WCHAR* WideArgument(Input& in) {
    switch (in.Byte() % 5) {
    case 0:
        return nullptr;
    case 1:
        return u"";
    case 2:
        Text16.clear();
        for (int length = in.Byte() % 16; length > 0; --length) {
            const char16_t unit = in.Half();
            Text16 += unit != 0 ? unit : u'x';
        }
        return Text16.c_str();
    case 3:
        Text16.assign(258 + in.Byte() % 4, u'\u4E2D');
        return Text16.c_str();
    default:
        Text16.assign(300 + in.Byte() * 8, u'y');
        return Text16.c_str();
    }
}

HICON IconArgument(Input& in) {
    const uint8_t pick = in.Byte() % 4;
    const uintptr_t icons[] = {0, 0x4010, 0x4020};
    return reinterpret_cast<HICON>(pick < 3 ? icons[pick] : in.Word());
}

const LONG Indexes[] = {0, 1, 2, 3, 7, 8, -1};

const MARGINS* MarginsArgument(Input& in) {
    Margins = {in.Byte() - 1, in.Byte(), in.Byte(), in.Byte()};
    return &Margins;
}

// Reads the export's arguments, one reader each, in the order of its parameters; records them
// among the steps, and calls it.
template <typename Result, typename... Parameters, typename... Readers>
Result Run(Result (*function)(Parameters...), Readers... read) {
    const std::tuple<Parameters...> arguments{read()...};
    std::apply([](const auto&... argument) { Note(argument...); }, arguments);
    return std::apply(function, arguments);
}

// Which click procedure an input's byte picks, by its value modulo the table's size. The order is
// the inputs': the corpus, the reproducers and tests/fuzz/make-seeds mean it so.
constexpr Click ClickKinds[] = {Click::None,         Click::Record,           Click::Disable,
                                Click::Destroy,      Click::InstallElsewhere, Click::Retip,
                                Click::AddAnother,   Click::HideWindow,       Click::DestroyWindow,
                                Click::RestartShell, Click::ClickAnother,     Click::StartCopy};
static_assert(std::size(ClickKinds) == 12);

Slot SlotArgument(Input& in) {
    const uint8_t click = in.Byte();
    return {ClickKinds[click % std::size(ClickKinds)], in.Byte()};
}

// A boolean argument: false, true, or 0x100, which is false (its low byte counts).
DWORD FlagArgument(Input& in) {
    const DWORD flags[] = {0, 1, 0x100, 0x101};
    return flags[in.Byte() % 4];
}

WPARAM CommandArgument(Input& in) {
    switch (in.Byte() % 4) {
    case 0:
        return (THBN_CLICKED << 16) | (in.Byte() % 9);
    case 1:
        return (THBN_CLICKED << 16) | in.Half();
    case 2:
        return in.Word();
    default:
        return static_cast<WPARAM>(in.Wide());
    }
}

// ---- The steps

// Which step an input's byte picks, by its value modulo the table's size. The order is the
// inputs': the corpus, the reproducers and tests/fuzz/make-seeds mean it so.
constexpr Do StepKinds[] = {
    // The exports
    Do::Value, Do::State, Do::Tooltip, Do::Overlay, Do::TooltipW, Do::OverlayW, Do::AddButton,
    Do::AddButtonW, Do::Enable, Do::ButtonTip, Do::ButtonTipW, Do::ButtonIcon, Do::Update,
    Do::CopyPreview, Do::OwnButton, Do::ThumbPreview, Do::Destroy,
    // The clock, the messages, the host and the shell
    Do::Clock, Do::Send, Do::ShellClick, Do::Pump, Do::NewWindow, Do::Move, Do::Show, Do::Hide,
    Do::DestroyWindow, Do::Restart, Do::Reload, Do::SubclassPassingOn, Do::ExStyle,
    Do::ChangeDisplay, Do::Busy, Do::EndExplorer, Do::Pumping, Do::ReuseHandle, Do::LogTearsDown};
// Its size is the modulus of every input's steps: a kind more changes what each input means.
static_assert(std::size(StepKinds) == 36);

// The steps that call an export.
constexpr Do Exports[] = {Do::Value,     Do::State,       Do::Tooltip,    Do::Overlay,
                          Do::TooltipW,  Do::OverlayW,    Do::AddButton,  Do::AddButtonW,
                          Do::Enable,    Do::ButtonTip,   Do::ButtonTipW, Do::ButtonIcon,
                          Do::Update,    Do::CopyPreview, Do::OwnButton,  Do::ThumbPreview,
                          Do::Destroy,   Do::Log,         Do::IconAndTip, Do::IconAndTipW,
                          Do::ForgetIcon};

bool IsExport(Do what) {
    return std::find(std::begin(Exports), std::end(Exports), what) != std::end(Exports);
}

// Calls of the exports are no steps while the library is not loaded (its load failed).
void RunStep(Do what, Input& in) {
    if (IsExport(what) && !Model.loaded) {
        return;
    }
    UnfollowedCalls = UnfollowedCalls || (IsExport(what) && Model.tornDown);
    const auto window = [&] { return WindowAt(in.Byte()); };
    const auto state = [&] { return in.Number(States); };
    const auto index = [&] { return in.Number(Indexes); };
    const auto reduction = [&] { return in.Number(Reductions); };
    const auto text = [&] { return TextArgument(in); };
    const auto wide = [&] { return WideArgument(in); };
    const auto icon = [&] { return IconArgument(in); };
    const auto flag = [&] { return FlagArgument(in); };
    const auto margins = [&] { return MarginsArgument(in); };
    switch (what) {
    case Do::Value:
        Run(Dll.SetTaskBarProgressValue, window, state);
        break;
    case Do::State:
        Run(Dll.SetTaskBarProgressState, window, state);
        break;
    case Do::Tooltip:
        Run(Dll.SetTaskBarToolTip, window, text);
        break;
    case Do::Overlay:
        Run(Dll.SetTaskBarOverlayIcon, window, icon);
        break;
    case Do::TooltipW:
        Run(Dll.SetTaskBarToolTipW, window, wide);
        break;
    case Do::OverlayW:
        Run(Dll.SetTaskBarOverlayIconW, window, icon, wide);
        break;
    case Do::AddButton:
    case Do::AddButtonW: {
        const HICON handle = icon();
        const bool unicode = what == Do::AddButtonW;
        const char* tip8 = unicode ? nullptr : text();
        const WCHAR* tip16 = unicode ? wide() : nullptr;
        const Slot slot = SlotArgument(in);
        const DWORD background = flag();
        Note(handle, unicode ? Shown(tip16) : Shown(tip8),
             std::string("click ") + cases::Name(slot.click) + "/" + std::to_string(slot.argument),
             background);
        AddButton(unicode, handle, tip8, tip16, slot, background);
        break;
    }
    case Do::Enable:
        Run(Dll.TaskBarButtonEnabled, index, flag);
        break;
    case Do::ButtonTip:
        Run(Dll.TaskBarButtonToolTip, index, text);
        break;
    case Do::ButtonTipW:
        Run(Dll.TaskBarButtonToolTipW, index, wide);
        break;
    case Do::ButtonIcon:
        Run(Dll.TaskBarButtonIcon, index, icon);
        break;
    case Do::Update:
        Run(Dll.TaskBarUpdateButtons, window);
        break;
    case Do::CopyPreview:
        Run(Dll.TaskBarV10, window, window, flag, flag, reduction, reduction, margins);
        break;
    case Do::OwnButton:
        Run(Dll.TaskBarV11, window);
        break;
    case Do::ThumbPreview:
        Run(Dll.TaskBarV12, window, window, flag);
        break;
    case Do::Destroy:
        Dll.TaskBarDestroy();
        Model.tornDown = true;
        CheckNothingOfTheLibrary("after TaskBarDestroy");
        break;
    case Do::Clock: {
        const DWORD milliseconds = in.Byte() * 2u;
        Note(std::to_string(milliseconds) + " ms");
        winsim::AdvanceClock(milliseconds);
        break;
    }
    case Do::Send: {
        const HWND target = window();
        const UINT messages[] = {WM_COMMAND, TestMessage,
                                 RegisterWindowMessageW(u"TaskbarButtonCreated"), 0};
        const UINT message = messages[in.Byte() % std::size(messages)];
        const WPARAM wParam = CommandArgument(in);
        const LPARAM lParam = in.Byte();
        Note(target, Hex(message), Hex(wParam), Hex(lParam));
        Deliver(target, message, wParam, lParam);
        break;
    }
    case Do::ShellClick: {
        const HWND target = window();
        const UINT id = in.Byte() % 9;
        Note(target, std::to_string(id));
        winsim::ShellClick(target, id);
        break;
    }
    case Do::Pump:
        DeliverPosted();
        break;
    case Do::NewWindow:
        MakeWindow(in, nullptr);
        break;
    case Do::Move: {
        const HWND target = window();
        const LONG x = in.Number(Places);
        const LONG y = in.Number(Places);
        const LONG width = in.Number(Sizes);
        const LONG height = in.Number(Sizes);
        const UINT flags = in.Byte() & (SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW | SWP_HIDEWINDOW);
        Note(target, x, y, width, height, Hex(flags));
        SetWindowPos(target, HWND_TOP, x, y, width, height, flags | SWP_NOACTIVATE);
        break;
    }
    case Do::Show:
    case Do::Hide: {
        const HWND target = window();
        Note(target);
        ShowWindow(target, what == Do::Show ? SW_SHOWNA : SW_HIDE);
        break;
    }
    case Do::DestroyWindow: {
        const HWND target = window();
        Note(target);
        DestroyWindowOf(target);
        break;
    }
    case Do::Restart:
        winsim::RestartShell();
        break;
    case Do::Reload: {
        const bool teardown = in.Chance(4);
        Note(std::string(teardown ? "after TaskBarDestroy" : "alone"));
        if (Model.loaded) {
            Unload(teardown);
            UnfollowedCalls = true;
        }
        Load();
        break;
    }
    case Do::SubclassPassingOn: {
        const HWND target = window();
        const int n = IndexOf(target);
        Note(target);
        if (n >= 0 && Windows[n].alive && !Windows[n].hostSubclassed &&
            winsim::FindWindow(target)->processId == winsim::CurrentProcessId) {
            Windows[n].hostSubclassed = true;
            Windows[n].beforeHost = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Later[n])));
        }
        break;
    }
    case Do::ExStyle: {
        const LONG styles[] = {0, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW,
                               WS_EX_TOOLWINDOW | WS_EX_APPWINDOW};
        const HWND target = window();
        const LONG style = styles[in.Byte() % 4];
        Note(target, Hex(style));
        if (const int n = IndexOf(target); n >= 0 && IsWindowVisible(target)) {
            Windows[n].restyledWhileShown = true;
        }
        SetWindowLongW(target, GWL_EXSTYLE, style);
        break;
    }
    case Do::ChangeDisplay:
        winsim::ChangeDisplay();
        break;
    case Do::Busy: {
        const int calls = 1 + in.Byte() % 3;
        Note(std::to_string(calls) + " calls");
        winsim::Shell().busyCalls = calls;
        ShellWasBusy = true;
        break;
    }
    case Do::EndExplorer:
        winsim::EndExplorer();
        break;
    case Do::Pumping:
        // On when it was off, off when it was on: the input gives no byte for it.
        winsim::Shell().pump = winsim::Shell().pump ? nullptr : std::function<void()>(DeliverQueue);
        Note(winsim::Shell().pump ? "on" : "off");
        break;
    case Do::ReuseHandle: {
        // Windows reuses window handles: nothing kept or saved for the one destroyed may reach
        // the window that gets its handle.
        const HWND target = window();
        const int n = IndexOf(target);
        Note(target);
        if (n >= 0 && Windows[n].alive && Windows.size() < MaxWindows) {
            DestroyWindowOf(target);
            MakeWindow(in, nullptr, target);
        }
        break;
    }
    case Do::LogTearsDown:
        LogTearsDown = true;
        break;
    // None of the inputs gives these: the cases' own, and no step at all.
    case Do::Subclass:
    case Do::CheckProc:
    case Do::Wait:
    case Do::Log:
    case Do::IconAndTip:
    case Do::IconAndTipW:
    case Do::ForgetIcon:
    case Do::Count:
        break;
    }
}

// What the buttons of the machine's windows show, for the windows that have one and that the
// library follows now, its watcher in place: a window it cannot follow (another process's, one
// it could not put its watcher in, any after an unload) gets its calls at once, and those that
// find no button yet are lost. A window restyled while shown is left out.
std::map<HWND, std::string> ShownButtons() {
    std::map<HWND, std::string> shown;
    for (size_t n = 0; n < Windows.size(); ++n) {
        const TestWindow& window = Windows[n];
        if (!window.alive || !Model.loaded || window.restyledWhileShown) {
            continue;
        }
        const std::vector<void*> reached = Reachable(static_cast<int>(n));
        if (std::none_of(reached.begin(), reached.end(),
                         [](void* procedure) { return Image.InCode(procedure); })) {
            continue;
        }
        if (const shell::Button* button = winsim::Shell().ButtonOf(window.handle)) {
            shown[window.handle] = shell::Describe(
                *button, [](HICON icon) { return Hex(reinterpret_cast<uintptr_t>(icon)); });
        }
    }
    return shown;
}

void RunInput(Input& in) {
    MakeMachine(in);
    TraceRead(in);
    Load();
    CheckMachine("after the load");
    for (int step = 0; step < MaxSteps && in.More(); ++step) {
        const Do what = StepKinds[in.Byte() % std::size(StepKinds)];
        Traced(cases::Name(what));
        winsim::ClearCalls();
        RunStep(what, in);
        TraceRead(in);
        CheckMachine(std::string("after step ") + std::to_string(step) + " (" + Trace.back() + ")");
    }
    // The shell answers again, and what it did not take comes back with the retries.
    winsim::Shell().pump = nullptr;
    winsim::Shell().busyCalls = 0;
    if (!winsim::Shell().ExplorerRunning()) {
        winsim::RestartShell();
    }
    DeliverPosted();
    if (ShellWasBusy) {
        // The retries come within half a minute; a preview's timer ticking meanwhile would take
        // the run far longer, and such a run is not compared.
        const std::vector<winsim::Timer> timers = winsim::Timers();
        if (NoTimers || std::any_of(timers.begin(), timers.end(), [](const winsim::Timer& timer) {
                return timer.period < 1000;
            })) {
            UnfollowedCalls = true;
        } else {
            winsim::AdvanceClock(32000);
            DeliverPosted();
        }
    }
    ButtonsShown = ShownButtons();
    // An input that has run out ends with the teardown.
    const bool teardown = in.Chance(4);
    Traced(std::string("the end ") + (teardown ? "after TaskBarDestroy" : "alone"));
    TraceRead(in);
    if (Model.loaded) {
        Unload(teardown);
        CheckMachine("after the unload");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!Image.Open(KELVIRA_MODULE) || !BindExports()) {
        std::abort();
    }
    winsim::OnExitProcess(EndProcess);
    Tracing = std::getenv("KELVIRA_FUZZ_TRACE") != nullptr;
    return 0;
}

namespace {

// What a run leaves: the machine, the windows and the records. libFuzzer runs an input again,
// and then scans the whole heap for leaks, whenever the input's run ends holding more allocations
// than it began with; a run that frees what it made is scanned only when something leaks.
void ForgetRun() {
    winsim::Reset();
    // The checks read the text of the fatal report alone, and of the other calls their names:
    // making every call's text took most of a run's time.
    winsim::KeepCallTexts({"MessageBoxA"});
    Windows.clear();
    Deliveries.clear();
    Trace.clear();
    Depth = 0;
    Setup = {};
    Model = {};
    ButtonsShown.clear();
    ClicksRun.clear();
    UnfollowedCalls = false;
    ShellWasBusy = false;
    NoTimers = false;
    LogTearsDown = false;
    FailureHeard = false;
}

// One run of the input against a shell that makes its buttons at once or, slow, as Explorer
// does, late; false when the process ended.
bool RunAgainst(const uint8_t* data, size_t size, bool slow) {
    ForgetRun();
    SlowShell = slow;
    Input in(data, size);
    try {
        RunInput(in);
    } catch (const ProcessEnded& end) {
        CheckProcessEnd(end);
        return false;
    }
    return true;
}

} // namespace

// Each input runs against the prompt shell and again against the slow one, refusing or dropping
// as the input says. Once the loop has run, every window that has its button in both must show
// the same on it: what a button shows may not depend on when the shell made it. Runs whose
// scripts did something else in the two (clicked other buttons) or whose calls the library could
// not follow to the end (after the teardown, before an unload, without a watcher) are not
// compared.
namespace {

void CompareShells(const uint8_t* data, size_t size) {
    if (!RunAgainst(data, size, false)) {
        return;
    }
    const std::map<HWND, std::string> prompt = ButtonsShown;
    const std::vector<int> promptClicks = ClicksRun;
    if (!RunAgainst(data, size, true) || ClicksRun != promptClicks || UnfollowedCalls) {
        return;
    }
    for (const auto& [window, shows] : prompt) {
        const auto slow = ButtonsShown.find(window);
        if (slow != ButtonsShown.end() && slow->second != shows) {
            Fail(Named(window) + " shows \"" + slow->second + "\" against the slow shell, \"" +
                 shows + "\" against the prompt one");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompareShells(data, size);
    ForgetRun();
    return 0;
}
