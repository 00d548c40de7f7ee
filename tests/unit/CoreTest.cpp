// Load, unload, the version gates, the host-window lookup and the fatal report.
#include "Library.h"

using winsim::Call;

namespace {

const char* const TaskbarClassText = "{56FDF344-FD6D-11D0-958A-006097C9A090}";
const std::string IUnknownText = "{00000000-0000-0000-C000-000000000046}";
// Stands in the expected text for the callback's address, which the test cannot name.
const std::string Proc = "<proc>";
// A string built once and used wherever the version is asked. These globals are initialised in the
// order they are written, so one that uses another must stand below it, as Creation does with
// IUnknownText.
const std::string Version = Call("GetVersionExW", 276);

void Append(std::vector<std::string>& calls, const std::vector<std::string>& more) {
    calls.insert(calls.end(), more.begin(), more.end());
}

// The calls of one search for the host window: the enumeration, then three for each window passed.
// One window gives four calls, two give seven. The list must be in the order of enumeration.
std::vector<std::string> Lookup(const std::vector<HWND>& windows) {
    std::vector<std::string> calls = {Call("EnumWindows", Proc, 0)};
    for (HWND window : windows) {
        Append(calls, {Call("GetCurrentProcessId"), Call("GetWindowThreadProcessId", window),
                       Call("GetClassNameW", window, 31)});
    }
    return calls;
}

// The class id is parsed from its text first, and the object is then asked for as IUnknown.
const std::vector<std::string> Creation = {
    Call("CLSIDFromString", TaskbarClassText),
    Call("CoCreateInstance", std::string(TaskbarClassText), 0, 5, IUnknownText)};

// Unlike other fixtures this one does not load the library in a SetUp, because the load itself
// looks for windows and asks the version. A test adds its windows and sets the version first, then
// loads.
class CoreTest : public WinsimTest {
  protected:
    // The window that the status exports address for Wnd 0, seen through a value call.
    std::vector<std::string> WindowAddressedForZero() {
        // Clears the log first, so that what comes back belongs to this one call. The handle is
        // the first argument in the text; an empty list means that nothing was sent.
        winsim::ClearCalls();
        library.Exports().SetTaskBarProgressValue(nullptr, 1);
        return TaskbarCalls();
    }
};

TEST_F(CoreTest, LoadOnWindows7FindsTheHostWindowAndHoldsTheObjectTwice) {
    const HWND host = winsim::AddWindow({u"TApplication"});
    ASSERT_TRUE(library.Load());

    std::vector<std::string> expected = {Call("GetACP"), Call("GetCPInfo", 1252), Version};
    Append(expected, Lookup({host}));
    Append(expected, Creation);
    Append(expected, {"ITaskbarList3::AddRef()", "ITaskbarList3::AddRef()",
                      "ITaskbarList3::HrInit()", "ITaskbarList3::Release()", Version});
    Append(expected, Lookup({host}));
    EXPECT_TRUE(SameCalls(expected, winsim::Calls()));
    EXPECT_EQ(winsim::Taskbar().references, 2u);
}

TEST_F(CoreTest, UnloadGivesBackBothReferencesOnce) {
    LoadLibrary();
    library.Unload();
    EXPECT_TRUE(
        SameCalls({"ITaskbarList3::Release()", "ITaskbarList3::Release()"}, winsim::Calls()));
    EXPECT_EQ(winsim::Taskbar().references, 0u);
}

// A version and what it must open. Windows 7 implies Vista, so no row has win7 without vista.
struct GateCase {
    DWORD major;
    DWORD minor;
    bool win7;
    bool vista;
};

// gtest names a failing case by what this prints.
void PrintTo(const GateCase& c, std::ostream* out) {
    *out << "Windows " << c.major << "." << c.minor;
}

class GateTest : public CoreTest, public testing::WithParamInterface<GateCase> {};

// Windows 7 or later brings the object and both lookups; Vista only the second lookup.
TEST_P(GateTest, DecidesWhatTheLoadDoes) {
    const GateCase& gate = GetParam();
    winsim::SetVersion(gate.major, gate.minor);
    const HWND host = winsim::AddWindow({u"TApplication"});
    ASSERT_TRUE(library.Load());

    std::vector<std::string> expected = {Call("GetACP"), Call("GetCPInfo", 1252), Version};
    if (gate.win7) {
        Append(expected, Lookup({host}));
        Append(expected, Creation);
        Append(expected, {"ITaskbarList3::AddRef()", "ITaskbarList3::AddRef()",
                          "ITaskbarList3::HrInit()", "ITaskbarList3::Release()"});
    }
    expected.push_back(Version);
    if (gate.vista) {
        Append(expected, Lookup({host}));
    }
    EXPECT_TRUE(SameCalls(expected, winsim::Calls()));
}

// The status exports ask the version on every call: no call reaches the object on a system that
// no longer reads as Windows 7.
TEST_P(GateTest, IsAskedAgainOnEveryExportCall) {
    const GateCase& gate = GetParam();
    Shown(winsim::AddWindow({u"TApplication"}));
    LoadLibrary();
    // Lowered or raised only after the load, so the object is already held and the gate at the
    // call is the one thing that can stop it.
    winsim::SetVersion(gate.major, gate.minor);
    library.Exports().SetTaskBarOverlayIcon(nullptr, nullptr);
    EXPECT_EQ(TaskbarCalls().size(), gate.win7 ? 1u : 0u);
}

// 10.0 has a smaller minor number than 6.1 and must still pass, which a check of the two numbers
// apart from each other would get wrong.
INSTANTIATE_TEST_SUITE_P(Versions, GateTest,
                         testing::Values(GateCase{0, 0, false, false}, GateCase{5, 1, false, false},
                                         GateCase{6, 0, false, true}, GateCase{6, 1, true, true},
                                         GateCase{6, 2, true, true}, GateCase{10, 0, true, true}),
                         [](const auto& info) {
                             return "Windows" + std::to_string(info.param.major) + "_" +
                                    std::to_string(info.param.minor);
                         });

struct LookupCase {
    const char* name;
    std::vector<winsim::NewWindow> windows;
    int expected; // index into windows, or -1 for none
};

// gtest names a failing case by what this prints.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class HostLookupTest : public CoreTest, public testing::WithParamInterface<LookupCase> {};

// The search goes on after a match, so of two matching windows the second, index 1, is taken. A
// window of another process after a match does not replace it, which leaves index 0.
TEST_P(HostLookupTest, TakesTheLastExactMatchOfThisProcess) {
    std::vector<HWND> handles;
    for (const winsim::NewWindow& window : GetParam().windows) {
        // Shown, so that the window has a button and the value is sent at once; for a hidden one
        // it would be kept, and the test would see no call.
        handles.push_back(Shown(winsim::AddWindow(window)));
    }
    LoadLibrary();
    // Without a host window, window 0 names none, which can have no button: nothing is sent.
    std::vector<std::string> expected;
    if (GetParam().expected >= 0) {
        expected.push_back(
            Call("ITaskbarList3::SetProgressValue", handles[GetParam().expected], 1, 100));
    }
    EXPECT_TRUE(SameCalls(expected, WindowAddressedForZero()));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HostLookupTest,
    testing::Values(LookupCase{"NoWindow", {}, -1},
                    LookupCase{
                        "OneMatch", {{u"TWizardForm"}, {u"TApplication"}, {u"Shell_TrayWnd"}}, 1},
                    LookupCase{"OtherProcess", {{u"TApplication", winsim::OtherProcessId}}, -1},
                    LookupCase{"LetterCase", {{u"tapplication"}, {u"TAPPLICATION"}}, -1},
                    LookupCase{"LongerName", {{u"TApplicationX"}, {u"TApplication2"}}, -1},
                    LookupCase{"ShorterName", {{u"TApplicatio"}}, -1},
                    LookupCase{"TwoMatchesLastWins", {{u"TApplication"}, {u"TApplication"}}, 1},
                    LookupCase{"OtherProcessAfterMatch",
                               {{u"TApplication"}, {u"TApplication", winsim::OtherProcessId}},
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed creation is not fatal: both lookups still run and the load succeeds. The status exports
// then have no object to call and send nothing.
TEST_F(CoreTest, FailedCreationLeavesTheLibraryLoadedButNotReady) {
    winsim::AddWindow({u"TApplication"});
    winsim::FailTaskbarCreation(CO_E_NOTINITIALIZED);
    ASSERT_TRUE(library.Load());
    EXPECT_EQ(winsim::CallsStartingWith("EnumWindows").size(), 2u);

    const KelviraExports exports = library.Exports();
    exports.SetTaskBarProgressValue(nullptr, 40);
    exports.SetTaskBarProgressState(nullptr, 2);
    exports.SetTaskBarToolTip(nullptr, "tip");
    exports.SetTaskBarOverlayIcon(nullptr, nullptr);
    EXPECT_TRUE(TaskbarCalls().empty());
}

TEST_F(CoreTest, FailedHrInitReportsAndFailsTheLoadAfterGivingEveryReferenceBack) {
    winsim::AddWindow({u"TApplication"});
    // The creation succeeds and only the initialising fails, so by then three references are held:
    // the creation's own and the two added.
    winsim::Taskbar().results["HrInit"] = E_FAIL;
    EXPECT_FALSE(library.Load());

    const std::vector<std::string>& calls = winsim::Calls();
    // Finds the report so that what follows it can be compared exactly; the calls before it are
    // left out here.
    const auto box = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.starts_with("MessageBoxA(");
    });
    ASSERT_NE(box, calls.end());
    // The address in the message changes with where the library is loaded, so eight hexadecimal
    // digits are matched instead of a fixed text.
    EXPECT_THAT(*box, testing::MatchesRegex(
                          R"(MessageBoxA\(0, "Runtime error 229 at [0-9A-F]{8}", "Error", 0\))"));
    // No lookup of the hidden application window after the failure, and the detach that the
    // loader sends after the failed attach releases nothing more.
    const std::vector<std::string> after(box + 1, calls.end());
    EXPECT_TRUE(SameCalls(
        {"ITaskbarList3::Release()", "ITaskbarList3::Release()", "ITaskbarList3::Release()"},
        after));
    EXPECT_EQ(winsim::Taskbar().references, 0u);
    // The failure ends the load and not the process.
    EXPECT_EQ(winsim::CallsStartingWith("ExitProcess").size(), 0u);
}

TEST_F(CoreTest, EveryLoadStartsFromTheLoadTimeState) {
    Shown(winsim::AddWindow({u"TApplication"}));
    LoadLibrary();
    // With this state set, later values are held back and not sent, so it would show if it
    // outlived the unload.
    library.Exports().SetTaskBarProgressState(nullptr, TBPF_NOPROGRESS);
    library.Unload();

    LoadLibrary();
    library.Exports().SetTaskBarProgressValue(nullptr, 10);
    EXPECT_EQ(TaskbarCalls().size(), 1u) << "value held back by the previous load's state";
}

// The teardown ends the previews and the buttons' records, not the taskbar object or the window
// found for window 0. It runs twice, so a release made on each call would show in the count.
TEST_F(CoreTest, TaskBarDestroyChangesNoStateOfTheCore) {
    const HWND host = Shown(winsim::AddWindow({u"TApplication"}));
    LoadLibrary();
    const KelviraExports exports = library.Exports();
    exports.TaskBarDestroy();
    exports.TaskBarDestroy();
    EXPECT_EQ(winsim::Taskbar().references, 2u);
    EXPECT_TRUE(SameCalls({Call("ITaskbarList3::SetProgressValue", host, 1, 100)},
                          WindowAddressedForZero()));
}

} // namespace
