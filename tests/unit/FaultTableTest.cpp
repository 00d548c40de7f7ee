// The fault table: one row per platform operation whose failure the library must answer.
// Each row has a consequence the library decides, with the calls it makes about it and where it
// ends. After every row the teardown must leave nothing of the library behind, whatever failed.
//
// A failed taskbar-list operation ends the process with the fatal report: those rows are the
// shared fatal cases (tests/cases/FatalCases.cpp), which the unit layer checks for the report's
// place too (SharedCasesTest.cpp).
#include "Library.h"

#include <dlfcn.h>

#include <regex>
#include <set>

using winsim::Call;

namespace {

const MARGINS Glass = {1, 2, 3, 4};
// The sizes in the rows derive from this window of 500 by 380: a glass copy makes the preview 510
// by 390, a thumbnail is drawn in 495 by 375, and an exact copy called with 31 and 16 asks for 484
// by 349.
constexpr RECT WizardRect = {100, 50, 600, 430};
// Taken off the window's size this leaves a client area of 500 - 8 - 8 = 484 by 380 - 31 - 8 =
// 341, the extent seen in the BitBlt calls of the wizard's copies.
constexpr RECT WizardFrame = {8, 31, 8, 8};

int Clicks = 0;
void WINAPI CountClick(LONG) {
    ++Clicks;
}

// The procedure the windows of the scene start with. Its address is what matters: the teardown
// check compares it with the procedure of each window still there, so one left routed to the
// library shows up.
LRESULT CALLBACK OwnProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// What the step functions act on. The host stays null on a machine without one, and the exports
// are bound only after a load that succeeded, which is also the only case in which steps run.
struct Scene {
    KelviraExports dll;
    LONG (*TaskBarAddButtonW)(HICON, const WCHAR*, void*, DWORD) = nullptr;
    HWND host = nullptr;
    HWND wizard = nullptr;
    HWND other = nullptr;
    HWND preview = nullptr;
};

// What is wrong with the machine before the load; what fails from the first step on.
struct Machine {
    DWORD major = 6;
    DWORD minor = 1;
    bool noHost = false;
    // Both results are in force before the load, and a failure in either makes the test keep the
    // load's own calls for comparison.
    HRESULT creation = S_OK;
    // Lifted again right after the load, so a failure here concerns only the taskbar list made
    // during it.
    HRESULT hrInit = S_OK;
    bool noComctl32 = false;
    // "dwmapi.dll": all three functions, none of them (a null list) or those listed.
    bool dwmapiMissing = false;
    std::vector<std::string> dwmapiFunctions = {
        "DwmExtendFrameIntoClientArea", "DwmRegisterThumbnail", "DwmUpdateThumbnailProperties"};
    // Applied after the load, which therefore runs with these functions working. Nothing lifts the
    // failure afterwards, so the teardown has to cope with it too.
    std::vector<std::string> failing = {};
    bool renewalFails = false; // the taskbar list made anew after a restart fails its HrInit
};

// Where the row ends, before the teardown.
struct End {
    // When false, no steps and no teardown run, because Load has already detached and unmapped the
    // module.
    bool loaded = true;
    // A row without a taskbar list, or whose load failed, sets this to 0. Once the library is
    // unloaded the count must be 0 in every row.
    unsigned references = 2; // the taskbar list's
    size_t timers = 0;
    // Regions that a window took over. The test also demands that this equals the number of live
    // GDI objects, so a region or brush that no window owns fails the row.
    int windowRegions = 0;
    int clicks = 0;
};

// Rows are filled by position, so the order of these fields matters. Steps are plain function
// pointers: a lambda in a row must not capture anything and gets its windows from the scene.
struct FaultRow {
    const char* name;
    Machine machine;
    void (*steps)(const Scene&);
    // The calls compared: those starting with one of these.
    std::vector<std::string> watched;
    std::vector<std::string> calls;
    End end;
};

// Found by GoogleTest through argument lookup when it prints the parameter; without it a failing
// row would be shown as raw bytes.
void PrintTo(const FaultRow& row, std::ostream* out) {
    *out << row.name;
}

// Named the row's way: the windows by role, their device contexts, GDI objects by the order
// made, the library's procedures as <code>, the fatal report's place as <place>.
class Names {
  public:
    explicit Names(const Scene& scene) {
        const std::pair<const char*, HWND> roles[] = {{"Host", scene.host},
                                                      {"Wizard", scene.wizard},
                                                      {"Other", scene.other},
                                                      {"Preview", scene.preview},
                                                      {"Gone", FakeHandle(0x9990)}};
        for (const auto& [role, window] : roles) {
            // A missing window stays unnamed, so calls made on it keep the plain 0 that the rows
            // expect, as in SetTimer(0, 100500, 0, <proc>).
            if (window != nullptr) {
                Add(reinterpret_cast<uintptr_t>(window), role);
                Add(reinterpret_cast<uintptr_t>(winsim::ClientDC(window)),
                    std::string("DC(") + role + ")");
                Add(reinterpret_cast<uintptr_t>(winsim::WholeWindowDC(window)),
                    std::string("WindowDC(") + role + ")");
            }
        }
        // Object1 is the first handle winsim gives out. A seventeenth object would get no name and
        // appear as its raw number.
        for (int object = 0; object < 16; ++object) {
            Add(winsim::FirstGdiObject + object, "Object" + std::to_string(object + 1));
        }
    }

    // Rewrites a recorded call so that it can be compared with text. The report's place goes
    // first, since it varies with where the module is mapped; then every 0x token is looked up,
    // while decimal numbers are left alone.
    std::string Of(const std::string& call) const {
        static const std::regex place("Runtime error 229 at [0-9A-F]{8}");
        static const std::regex hex("0x[0-9a-f]+");
        // Kept in a local that outlives the loop, because the regex iterator holds iterators into
        // this string.
        std::string out = std::regex_replace(call, place, "Runtime error 229 at <place>");
        std::string named;
        std::sregex_iterator at(out.begin(), out.end(), hex);
        // Index just past the last token handled. Each round appends the text between two tokens
        // unchanged, then the token's name; the rest after the last token is added on return.
        size_t copied = 0;
        for (; at != std::sregex_iterator(); ++at) {
            named += out.substr(copied, at->position() - copied) + Name(at->str());
            copied = at->position() + at->length();
        }
        return named + out.substr(copied);
    }

  private:
    void Add(uintptr_t value, std::string name) { names_[winsim::Hex(value)] = std::move(name); }

    // Known handles come first, then addresses inside the library. Anything else is a plain number
    // and is returned as it was, such as the 0xcc0020 at the end of a BitBlt.
    std::string Name(const std::string& token) const {
        const auto known = names_.find(token);
        if (known != names_.end()) {
            return known->second;
        }
        Dl_info info;
        const auto address = reinterpret_cast<void*>(std::stoull(token, nullptr, 16));
        // Compares with the same path that Library::Load hands to dlopen. The lookup works only
        // while the module is mapped, so the calls must be named before the unload.
        if (dladdr(address, &info) != 0 && std::string(info.dli_fname) == KELVIRA_MODULE) {
            return "<code>";
        }
        return token;
    }

    std::map<std::string, std::string> names_;
};

// Runs one row: SetUp builds the broken machine, places the windows, loads the library and then
// switches on the later failures; the test runs the steps, compares calls and end state, and tears
// down.
class FaultTable : public WinsimTest, public testing::WithParamInterface<FaultRow> {
  protected:
    void SetUp() override {
        WinsimTest::SetUp();
        Clicks = 0;
        const Machine& machine = GetParam().machine;
        // Everything up to the load describes the machine the library finds when it starts; a
        // failure set here can be met by DllMain itself.
        winsim::SetVersion(machine.major, machine.minor);
        winsim::FailTaskbarCreation(machine.creation);
        if (FAILED(machine.hrInit)) {
            winsim::Taskbar().results["HrInit"] = machine.hrInit;
        }
        if (machine.noComctl32) {
            winsim::RemoveModule(u"comctl32.dll");
        }
        if (machine.dwmapiMissing) {
            winsim::RemoveModule(u"dwmapi.dll");
        } else {
            // The real entries are collected before the module is registered again with just the
            // row's functions, so a function left out is one that GetProcAddress cannot find.
            std::map<std::string, FARPROC> functions;
            const HMODULE dwmapi = winsim::ModuleHandle(u"dwmapi.dll");
            for (const std::string& function : machine.dwmapiFunctions) {
                functions[function] = GetProcAddress(dwmapi, function.c_str());
            }
            winsim::AddModule(u"dwmapi.dll", functions);
        }
        // The host is placed first and the others follow, so that a machine without it still has
        // the same remaining scene.
        if (!machine.noHost) {
            scene_.host = Placed(u"TApplication", {0, 0, 200, 100}, {});
        }
        scene_.wizard = Placed(u"TWizardForm", WizardRect, WizardFrame);
        scene_.other = Placed(u"TMainForm", {0, 0, 300, 200}, {});
        scene_.preview = Placed(u"TForm", {}, {4, 20, 4, 4});
        // Delivers what showing the windows posted before the library is there, so it starts, as
        // in a running host, with windows whose taskbar buttons already exist.
        winsim::DispatchPosted();
        // Load is called directly and not through LoadLibrary, which would assert success and
        // clear the calls that the rows about the load compare.
        loaded_ = library.Load() == TRUE;
        // Looking up an export with no module mapped counts as a test failure, which would spoil a
        // row whose load is expected to fail.
        if (loaded_) {
            scene_.dll = library.Exports();
            scene_.TaskBarAddButtonW =
                library.Export<LONG(HICON, const WCHAR*, void*, DWORD)>("TaskBarAddButtonW");
        }
        // Must come before the renewal's failure is set, as both use the same HrInit entry and
        // erasing later would remove it.
        if (FAILED(machine.hrInit)) {
            winsim::Taskbar().results.erase("HrInit");
        }
        if (machine.renewalFails) {
            winsim::Taskbar().results["HrInit"] = E_FAIL;
        }
        for (const std::string& function : machine.failing) {
            winsim::FailCalls(function);
        }
    }

    // Rectangle and frame are set before the window is shown. The preview gets an empty rectangle,
    // since the library sizes it through SetWindowPos.
    static HWND Placed(std::u16string className, RECT rect, RECT frame) {
        const HWND window =
            winsim::AddWindow({std::move(className), winsim::CurrentProcessId, 0, 0, OwnProc});
        winsim::PlacementOf(window)->rect = rect;
        winsim::PlacementOf(window)->frame = frame;
        ShowWindow(window, SW_SHOWNA);
        return window;
    }

    // Keeps the recorded order. Prefixes are matched against the raw call, before naming, so they
    // can hold a function's name but not a window's role; SetWindowLong matches both
    // SetWindowLongW and SetWindowLongPtrW.
    std::vector<std::string> Watched(const std::vector<std::string>& calls) const {
        const Names names(scene_);
        std::vector<std::string> watched;
        for (const std::string& call : calls) {
            for (const std::string& prefix : GetParam().watched) {
                if (call.starts_with(prefix)) {
                    watched.push_back(names.Of(call));
                    // A call that fits two prefixes is still listed once.
                    break;
                }
            }
        }
        return watched;
    }

    // Nothing of the library in any window or timer, nothing held, nothing left over.
    void ExpectNothingOfTheLibrary() const {
        for (const HWND window : {scene_.host, scene_.wizard, scene_.other, scene_.preview}) {
            // Windows that a row destroyed are gone from winsim and have no procedure left to
            // check.
            if (winsim::FindWindow(window) != nullptr) {
                EXPECT_EQ(winsim::FindWindow(window)->proc, OwnProc) << Names(scene_).Of(
                    "proc of " + winsim::Hex(reinterpret_cast<uintptr_t>(window)));
            }
        }
        // Checked after TaskBarDestroy but while the module is still mapped: the library must have
        // let go by itself, not because it was unloaded.
        EXPECT_TRUE(winsim::Timers().empty());
        EXPECT_LE(winsim::ModuleReferences(u"comctl32.dll"), 0);
        EXPECT_LE(winsim::ModuleReferences(u"dwmapi.dll"), 0);
        // Fails when a module was released more often than it was loaded, which the upper bounds
        // above would let through.
        EXPECT_EQ(winsim::ModuleOverReleases(), 0);
    }

    Scene scene_;
    bool loaded_ = false;
};

// Compares calls first, then the end state, and only then tears down, so the teardown's own calls
// never enter the comparison.
TEST_P(FaultTable, EndsAsTheRowSays) {
    const FaultRow& row = GetParam();
    // A fault of the load is seen from the load on; the others from the first step.
    const bool atLoad = FAILED(row.machine.creation) || FAILED(row.machine.hrInit);
    // Copied before the log is cleared, so the load's calls stand ahead of those made by the
    // steps.
    std::vector<std::string> calls = atLoad ? winsim::Calls() : std::vector<std::string>();
    winsim::ClearCalls();
    if (loaded_) {
        row.steps(scene_);
        calls.insert(calls.end(), winsim::Calls().begin(), winsim::Calls().end());
    }
    EXPECT_TRUE(SameCalls(row.calls, Watched(calls)));

    EXPECT_EQ(loaded_, row.end.loaded);
    EXPECT_EQ(winsim::Taskbar().references, row.end.references);
    EXPECT_EQ(winsim::Timers().size(), row.end.timers);
    EXPECT_EQ(winsim::WindowRegions(), row.end.windowRegions);
    EXPECT_EQ(Clicks, row.end.clicks);
    // Brushes must be deleted by now, and a region may survive only in the hands of a window.
    EXPECT_EQ(winsim::LiveGdiObjects(), winsim::WindowRegions()) << "GDI objects of nobody's";
    EXPECT_EQ(winsim::LiveDeviceContexts(), 0);
    EXPECT_EQ(winsim::LiveHeapBlocks(), 0);

    if (loaded_) {
        scene_.dll.TaskBarDestroy();
        ExpectNothingOfTheLibrary();
        // Done here and not left to the destructor, because the checks below need the library
        // already gone.
        library.Unload();
    }
    EXPECT_EQ(winsim::Taskbar().references, 0u);
    winsim::ClearCalls();
    // A timer that survived would fire within this second and leave a call in the log. The
    // message's front() is evaluated only on failure, when the log is not empty.
    winsim::AdvanceClock(1000);
    EXPECT_TRUE(winsim::Calls().empty()) << "ran after the unload: " << winsim::Calls().front();
}

void StatusAndToolbar(const Scene& s) {
    s.dll.SetTaskBarProgressValue(nullptr, 40);
    s.dll.SetTaskBarToolTip(nullptr, "tip");
    s.dll.TaskBarAddButton(nullptr, "tip", reinterpret_cast<void*>(CountClick), 1);
    s.dll.TaskBarUpdateButtons(nullptr);
    SendMessageW(s.host, WM_COMMAND, THBN_CLICKED << 16, 0);
}

// The 40 ms outlast the 30 ms of the glass timer as well as the copy's period, so a timer set by
// mistake would also have ticked.
void EveryPreviewMode(const Scene& s) {
    s.dll.TaskBarV10(s.preview, s.wizard, 1, 1, 0, 0, &Glass);
    s.dll.TaskBarV11(s.wizard);
    s.dll.TaskBarV12(s.preview, s.other, 1);
    winsim::AdvanceClock(40);
}

// The copy asks for a 1 ms timer, which the system raises to its minimum of 10 ms, so this advance
// gives exactly one tick when the timer exists.
void CopyWithGlass(const Scene& s) {
    s.dll.TaskBarV10(s.preview, s.wizard, 0, 1, 0, 0, &Glass);
    winsim::AdvanceClock(10);
}

// The two timers share the id 100500 but belong to different windows, so neither replaces the
// other. In 30 ms the copy ticks three times, hence three BitBlt calls without dwmapi, and the
// glass timer once; after that only the copy's timer remains.
void GlassCopyAndThumbnail(const Scene& s) {
    s.dll.TaskBarV10(s.preview, s.wizard, 0, 1, 0, 0, &Glass);
    s.dll.TaskBarV12(s.preview, s.other, 1);
    winsim::AdvanceClock(30);
}

// The 31 is taken off the height and the 16 off the width. With the source's rectangle unknown
// both start from 0, which gives -16 by -31 for the preview and its region.
void ExactCopy(const Scene& s) {
    s.dll.TaskBarV10(s.preview, s.wizard, 1, 0, 31, 16, &Glass);
    winsim::AdvanceClock(10);
}

// Here 31 and 16 have no effect and no region is made: an unknown source gives 0 + 10 by 0 + 10,
// the 10 by 10 in the row.
void ClientCopy(const Scene& s) {
    s.dll.TaskBarV10(s.preview, s.wizard, 0, 0, 31, 16, &Glass);
    winsim::AdvanceClock(10);
}

// The glass timer runs once, since its tick ends with KillTimer. An unknown source makes the drawn
// rectangle 0 - 5 by 0 - 5, so the fill gets {0, 0, -5, -5}.
void GlassThumbnail(const Scene& s) {
    s.dll.TaskBarV12(s.preview, s.wizard, 1);
    winsim::AdvanceClock(30);
}

// The style is set by the call itself and the host is hidden by the tick, so a failed timer loses
// only the hiding. The timer is still running after its tick and is left for the teardown.
void OwnButton(const Scene& s) {
    s.dll.TaskBarV11(s.wizard);
    winsim::AdvanceClock(10);
}

// The toolbar installed twice, a click between and after.
void Toolbar(const Scene& s) {
    s.dll.TaskBarAddButton(nullptr, "tip", reinterpret_cast<void*>(CountClick), 1);
    s.dll.TaskBarUpdateButtons(s.wizard);
    SendMessageW(s.wizard, WM_COMMAND, THBN_CLICKED << 16, 0);
    s.dll.TaskBarUpdateButtons(s.wizard);
    SendMessageW(s.wizard, WM_COMMAND, THBN_CLICKED << 16, 0);
}

// The restart posts its message, so it must be dispatched before anything can react. A library
// that is watching then sends the value of 40 again; one without a watcher makes no further call.
void ProgressThenRestart(const Scene& s) {
    s.dll.SetTaskBarProgressValue(s.wizard, 40);
    winsim::RestartShell();
    winsim::DispatchPosted();
}

// The copy's timer belongs to the source and the region to the preview. Destroying the source
// stops the ticks and leaves the region; destroying the preview frees the region while the second
// tick still runs, with 0 as its target context.
void DestroyWhileCopying(const Scene& s, HWND destroyed) {
    s.dll.TaskBarV10(s.preview, s.other, 1, 0, 0, 0, &Glass);
    winsim::AdvanceClock(10);
    winsim::DestroyTestWindow(destroyed);
    winsim::AdvanceClock(10);
}

// Destroying the source takes the timer with it, so no tick comes. Destroying the preview does
// not: the tick fills context 0, gives it back and kills its timer as usual.
void DestroyBeforeTheGlassTick(const Scene& s, HWND destroyed) {
    s.dll.TaskBarV12(s.preview, s.other, 1);
    winsim::DestroyTestWindow(destroyed);
    winsim::AdvanceClock(30);
}

// This list and the next must stay above Rows: all three are initialized in order of definition,
// and Rows copies from them.
const std::vector<std::string> Copies = {"SetWindowPos", "CreateRectRgn", "SetWindowRgn",
                                         "DeleteObject", "SetTimer",      "KillTimer"};
// GetWindowDC needs its own entry, as the prefix GetDC does not match it. Watching takes and
// releases together shows whether they pair up, even for a context of 0.
const std::vector<std::string> Contexts = {"GetDC",    "GetWindowDC",      "ReleaseDC",   "BitBlt",
                                           "FillRect", "CreateSolidBrush", "DeleteObject"};

// For rows in which the library loads and keeps its two references; only the counts that vary are
// passed.
End Ended(size_t timers, int windowRegions, int clicks = 0) {
    End end;
    end.timers = timers;
    end.windowRegions = windowRegions;
    end.clicks = clicks;
    return end;
}

const FaultRow Rows[] = {
    // ---- At the load
    {"HrInitFailsAtTheLoad",
     Machine{.hrInit = E_FAIL},
     [](const Scene&) {},
     {"MessageBoxA", "ITaskbarList3::"},
     {"ITaskbarList3::AddRef()", "ITaskbarList3::AddRef()", "ITaskbarList3::HrInit()",
      R"(MessageBoxA(0, "Runtime error 229 at <place>", "Error", 0))", "ITaskbarList3::Release()",
      "ITaskbarList3::Release()", "ITaskbarList3::Release()"},
     {false, 0}},
    // The library loads and the taskbar's exports do nothing.
    {"TaskbarListCreationFails",
     Machine{.creation = REGDB_E_CLASSNOTREG},
     StatusAndToolbar,
     {"CoCreateInstance", "ITaskbarList3::", "SetWindowLongPtrW"},
     {Call("CoCreateInstance", std::string("{56FDF344-FD6D-11D0-958A-006097C9A090}"), 0, 5,
           std::string("{00000000-0000-0000-C000-000000000046}"))},
     {true, 0}},
    // Read as Windows 0.0: before Vista, so nothing but the composition library's load.
    {"VersionQueryFails",
     Machine{.major = 0, .minor = 0},
     [](const Scene& s) {
         // The toolbar comes first, so a procedure or subclass-free change to the host would show
         // beside the preview's calls. The exact list with one LoadLibraryW means the later
         // preview calls do not load it again.
         StatusAndToolbar(s);
         EveryPreviewMode(s);
     },
     {"ITaskbarList3::", "SetTimer", "SetWindowPos", "SetWindowLong", "LoadLibraryW", "Dwm"},
     {Call("LoadLibraryW", "dwmapi.dll")},
     {true, 0}},
    // Window 0 names no window: what is asked of it reaches nobody; the own button's style and
    // the toolbar's procedure find no window to go to.
    {"NoHostWindow",
     Machine{.noHost = true},
     [](const Scene& s) {
         // The host is null in this scene, so the click is sent to window 0 and must not be
         // counted.
         StatusAndToolbar(s);
         // The timer starts even though the style call goes to window 0; it is the one timer the
         // row ends with.
         s.dll.TaskBarV11(nullptr);
     },
     {"ITaskbarList3::Set", "ITaskbarList3::Thumb", "SetWindowLong", "SetTimer"},
     {"SetTimer(0, 100500, 0, <proc>)", "SetWindowLongW(0, -20, 0x40000)"},
     Ended(1, 0)},

    // ---- The composition library
    {"DwmapiMissing",
     Machine{.dwmapiMissing = true},
     GlassCopyAndThumbnail,
     {"LoadLibraryW(\"dwmapi", "Dwm", "SetWindowPos", "SetTimer", "BitBlt"},
     {Call("LoadLibraryW", "dwmapi.dll"), "SetWindowPos(Preview, 0, -1000, 0, 510, 390, 0x10)",
      "SetTimer(Wizard, 100500, 1, <proc>)", Call("LoadLibraryW", "dwmapi.dll"),
      "BitBlt(DC(Preview), 0, 0, 484, 341, DC(Wizard), 0, 0, 0xcc0020)",
      "BitBlt(DC(Preview), 0, 0, 484, 341, DC(Wizard), 0, 0, 0xcc0020)",
      "BitBlt(DC(Preview), 0, 0, 484, 341, DC(Wizard), 0, 0, 0xcc0020)"},
     Ended(1, 0)},
    {"DwmapiLacksExtendFrame",
     Machine{.dwmapiFunctions = {"DwmRegisterThumbnail", "DwmUpdateThumbnailProperties"}},
     GlassCopyAndThumbnail,
     {"Dwm", "FillRect", "KillTimer"},
     {"DwmRegisterThumbnail(Preview, Other)",
      "DwmUpdateThumbnailProperties(0x7b000001, 0x19, {0, 0, 295, 195}, {0, 0, 0, 0}, 255, -1, -1)",
      "FillRect(DC(Preview), {0, 0, 295, 195}, Object1)", "KillTimer(Other, 100500)"},
     Ended(1, 0)},
    {"DwmapiLacksRegisterThumbnail",
     Machine{.dwmapiFunctions = {"DwmExtendFrameIntoClientArea", "DwmUpdateThumbnailProperties"}},
     GlassThumbnail,
     {"Dwm", "KillTimer"},
     {"DwmUpdateThumbnailProperties(0, 0x19, {0, 0, 495, 375}, {0, 0, 0, 0}, 255, -1, -1)",
      "DwmExtendFrameIntoClientArea(Preview, {0, 0, 0, -1})", "KillTimer(Wizard, 100500)"},
     Ended(0, 0)},
    {"DwmapiLacksUpdateThumbnailProperties",
     Machine{.dwmapiFunctions = {"DwmExtendFrameIntoClientArea", "DwmRegisterThumbnail"}},
     GlassThumbnail,
     {"Dwm", "KillTimer"},
     {"DwmRegisterThumbnail(Preview, Wizard)",
      "DwmExtendFrameIntoClientArea(Preview, {0, 0, 0, -1})", "KillTimer(Wizard, 100500)"},
     Ended(0, 0)},

    // ---- Timers: no tick, and the teardown's KillTimer finds nothing
    {"SetTimerFailsForTheCopy",
     Machine{.failing = {"SetTimer"}},
     CopyWithGlass,
     {"SetTimer", "KillTimer", "GetClientRect", "Dwm"},
     {"SetTimer(Wizard, 100500, 1, <proc>)"},
     Ended(0, 0)},
    {"SetTimerFailsForTheGlassTick",
     Machine{.failing = {"SetTimer"}},
     GlassThumbnail,
     {"SetTimer", "KillTimer", "FillRect", "DwmExtend"},
     {"SetTimer(Wizard, 100500, 30, <proc>)"},
     Ended(0, 0)},
    {"SetTimerFailsForTheHiding",
     Machine{.failing = {"SetTimer"}},
     OwnButton,
     {"SetTimer", "KillTimer", "ShowWindow", "SetWindowLongW"},
     {"SetTimer(0, 100500, 0, <proc>)", "SetWindowLongW(Wizard, -20, 0x40000)"},
     Ended(0, 0)},

    // ---- The source's size unknown: sized as from an empty rectangle
    {"GetWindowRectFailsForTheExactCopy",
     Machine{.failing = {"GetWindowRect"}},
     ExactCopy,
     Copies,
     {"SetWindowPos(Preview, 0, -1000, 0, -16, -31, 0x10)", "CreateRectRgn(0, 0, -16, -31)",
      "SetWindowRgn(Preview, Object1, 1)", "SetTimer(Wizard, 100500, 1, <proc>)"},
     Ended(1, 1)},
    {"GetWindowRectFailsForTheClientCopy",
     Machine{.failing = {"GetWindowRect"}},
     ClientCopy,
     Copies,
     {"SetWindowPos(Preview, 0, -1000, 0, 10, 10, 0x10)", "SetTimer(Wizard, 100500, 1, <proc>)"},
     Ended(1, 0)},
    {"GetWindowRectFailsForTheThumbnail",
     Machine{.failing = {"GetWindowRect"}},
     GlassThumbnail,
     {"SetWindowPos", "DwmUpdate", "FillRect"},
     {"SetWindowPos(Preview, 0, -4, 1021, 10, 10, 0)",
      "DwmUpdateThumbnailProperties(0x7b000001, 0x19, {0, 0, -5, -5}, {0, 0, 0, 0}, 255, -1, -1)",
      "FillRect(DC(Preview), {0, 0, -5, -5}, Object1)"},
     Ended(0, 0)},

    // ---- Window procedure and style: no routing, tried again at the next installation
    // Neither the watcher nor the routing goes in: the buttons go to the shell at once, the
    // second time as an update, and no click is routed.
    {"SetWindowSubclassFailsForTheToolbar",
     Machine{.failing = {"SetWindowSubclass"}},
     Toolbar,
     {"ITaskbarList3::Thumb", "SetWindowSubclass"},
     {"SetWindowSubclass(Wizard, <proc>, 19276, 0)",
      ToolbarCall("ThumbBarAddButtons", "Wizard", {R"({0 0 "tip" 0})"}),
      "SetWindowSubclass(Wizard, <proc>, 19284, 0)", "SetWindowSubclass(Wizard, <proc>, 19276, 0)",
      ToolbarCall("ThumbBarUpdateButtons", "Wizard", {R"({0 0 "tip" 0})"}),
      "SetWindowSubclass(Wizard, <proc>, 19284, 0)"},
     Ended(0, 0)},
    // The hiding goes on without the style.
    {"SetWindowLongWFailsForTheOwnButton",
     Machine{.failing = {"SetWindowLongW"}},
     OwnButton,
     {"SetWindowLongW", "ShowWindow"},
     {"SetWindowLongW(Wizard, -20, 0x40000)", "ShowWindow(Host, 0)"},
     Ended(1, 0)},

    // ---- Device contexts: the copy or fill fails, every context taken is given back
    {"GetDCFailsInTheCopyTick",
     Machine{.failing = {"GetDC"}},
     ClientCopy,
     Contexts,
     {"GetDC(Preview)", "GetDC(Wizard)", "BitBlt(0, 0, 0, 484, 341, 0, 0, 0, 0xcc0020)",
      "ReleaseDC(Wizard, 0)", "ReleaseDC(Preview, 0)"},
     Ended(1, 0)},
    {"GetWindowDCFailsInTheCopyTick",
     Machine{.failing = {"GetWindowDC"}},
     ExactCopy,
     Contexts,
     {"GetWindowDC(Preview)", "GetDC(Wizard)",
      "BitBlt(0, 0, 0, 484, 341, DC(Wizard), 0, 0, 0xcc0020)", "ReleaseDC(Wizard, DC(Wizard))",
      "ReleaseDC(Preview, 0)"},
     Ended(1, 1)},
    {"GetDCFailsInTheGlassTick",
     Machine{.failing = {"GetDC"}},
     GlassThumbnail,
     Contexts,
     {"GetDC(Preview)", "CreateSolidBrush(0x1)", "FillRect(0, {0, 0, 495, 375}, Object1)",
      "DeleteObject(Object1)", "ReleaseDC(Preview, 0)"},
     Ended(0, 0)},

    // ---- The preview's region: the window's once it took it, else the library's to delete
    {"SetWindowRgnFails",
     Machine{.failing = {"SetWindowRgn"}},
     ExactCopy,
     Copies,
     {"SetWindowPos(Preview, 0, -1000, 0, 484, 349, 0x10)", "CreateRectRgn(0, 0, 484, 349)",
      "SetWindowRgn(Preview, Object1, 1)", "DeleteObject(Object1)",
      "SetTimer(Wizard, 100500, 1, <proc>)"},
     Ended(1, 0)},
    // The fuzzer's reproducer: one region left behind by every such call.
    {"PreviewThatNamesNoWindow",
     {},
     [](const Scene& s) { s.dll.TaskBarV10(nullptr, s.wizard, 1, 0, 31, 16, &Glass); },
     Copies,
     {"SetWindowPos(0, 0, -1000, 0, 484, 349, 0x10)", "CreateRectRgn(0, 0, 484, 349)",
      "SetWindowRgn(0, Object1, 1)", "DeleteObject(Object1)",
      "SetTimer(Wizard, 100500, 1, <proc>)"},
     Ended(1, 0)},

    // ---- Windows destroyed while their timers run: the system takes the timers and the region
    {"SourceDestroyedWhileTheCopyRuns",
     {},
     [](const Scene& s) { DestroyWhileCopying(s, s.other); },
     {"GetClientRect", "KillTimer"},
     {"GetClientRect(Other)"},
     Ended(0, 1)},
    {"PreviewDestroyedWhileTheCopyRuns",
     {},
     [](const Scene& s) { DestroyWhileCopying(s, s.preview); },
     Contexts,
     {"GetWindowDC(Preview)", "GetDC(Other)",
      "BitBlt(WindowDC(Preview), 0, 0, 300, 200, DC(Other), 0, 0, 0xcc0020)",
      "ReleaseDC(Other, DC(Other))", "ReleaseDC(Preview, WindowDC(Preview))",
      "GetWindowDC(Preview)", "GetDC(Other)",
      "BitBlt(0, 0, 0, 300, 200, DC(Other), 0, 0, 0xcc0020)", "ReleaseDC(Other, DC(Other))",
      "ReleaseDC(Preview, 0)"},
     Ended(1, 0)},
    {"SourceDestroyedBeforeTheGlassTick",
     {},
     [](const Scene& s) { DestroyBeforeTheGlassTick(s, s.other); },
     {"FillRect", "KillTimer"},
     {},
     Ended(0, 0)},
    {"PreviewDestroyedBeforeTheGlassTick",
     {},
     [](const Scene& s) { DestroyBeforeTheGlassTick(s, s.preview); },
     {"GetDC", "FillRect", "ReleaseDC", "DwmExtend", "KillTimer"},
     {"GetDC(Preview)", "FillRect(0, {0, 0, 295, 195}, Object1)", "ReleaseDC(Preview, 0)",
      "DwmExtendFrameIntoClientArea(Preview, {0, 0, 0, -1})", "KillTimer(Other, 100500)"},
     Ended(0, 0)},

    // ---- The button's life without a watcher: calls go to the shell at once, and nothing is
    // put back after a restart
    {"SetWindowSubclassFails",
     Machine{.failing = {"SetWindowSubclass"}},
     ProgressThenRestart,
     {"ITaskbarList3::SetProgress", "ITaskbarList3::HrInit", "SetWindowSubclass"},
     {"SetWindowSubclass(Wizard, <proc>, 19276, 0)",
      "ITaskbarList3::SetProgressValue(Wizard, 40, 100)"},
     Ended(0, 0)},
    {"Comctl32Missing",
     Machine{.noComctl32 = true},
     ProgressThenRestart,
     {"ITaskbarList3::SetProgress", "ITaskbarList3::HrInit", "LoadLibraryW(\"comctl32"},
     {Call("LoadLibraryW", "comctl32.dll"), "ITaskbarList3::SetProgressValue(Wizard, 40, 100)"},
     Ended(0, 0)},
    // After a restart the object made anew fails its HrInit: the one held serves on, at the new
    // taskbar's "TaskbarCreated" and at the new button's message.
    {"RenewedTaskbarListFailsItsHrInit",
     Machine{.renewalFails = true},
     ProgressThenRestart,
     {"ITaskbarList3::"},
     {"ITaskbarList3::SetProgressValue(Wizard, 40, 100)", "ITaskbarList3::HrInit()",
      "ITaskbarList3::Release()", "ITaskbarList3::SetProgressValue(Wizard, 40, 100)",
      "ITaskbarList3::SetProgressValue(Wizard, 40, 100)"},
     Ended(0, 0)},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
