// What the library tells a script's log procedure of each call: what it did with the call, and,
// outside the calls, a button made late and what never reached one.
#include "Library.h"

#include <functional>

namespace {

// The log procedure is a plain function with no context argument, so what it hears collects in
// this global. The fixture clears it after the set-up, and tests clear it again before the part
// they compare.
std::vector<std::string> Reports;

// Writes a report as four decimal numbers with spaces between: outcome 3 for window 0x10 with
// value 50 and extra 0 becomes "3 16 50 0". Heard must build the same text, since the tests
// compare strings.
void WINAPI Listen(LONG outcome, HWND window, LONG value, LONG extra) {
    Reports.push_back(std::to_string(outcome) + " " +
                      std::to_string(reinterpret_cast<uintptr_t>(window)) + " " +
                      std::to_string(value) + " " + std::to_string(extra));
}

// Outcome numbers, as the include file reads them.
enum : LONG {
    Sent = 0,
    Kept = 1,
    Lost = 2,
    Held = 3,
    Gated = 4,
    NotAState = 5,
    OutsideTable = 6,
    TableFull = 7,
    NotAdded = 8,
    NoToolbar = 9,
    Added = 10,
    Busy = 11,
    NoShell = 12,
    ShownAgain = 20,
    NeverShown = 21,
    IconShown = 23,
    RoutesNoClick = 24,
    Failed = 26,
};

// The last number is fixed at 0, so a report that carries an extra value matches nothing built
// here.
std::string Heard(LONG outcome, HWND window = nullptr, LONG value = 0) {
    return std::to_string(outcome) + " " + std::to_string(reinterpret_cast<uintptr_t>(window)) +
           " " + std::to_string(value) + " 0";
}

class CallLogTest : public WinsimTest {
  protected:
    // The host is shown and so has a button, while the wizard stays hidden, which is what makes
    // calls for it Kept. The log goes in after the load, and the clearing drops whatever was said
    // up to then.
    void SetUp() override {
        WinsimTest::SetUp();
        host = Shown(winsim::AddWindow({u"TApplication"}));
        wizard = winsim::AddWindow({u"TWizardForm"});
        LoadLibrary();
        exports = library.Exports();
        exports.TaskBarSetLog(reinterpret_cast<void*>(Listen));
        Reports.clear();
    }

    HWND host = nullptr;
    HWND wizard = nullptr;
    KelviraExports exports;
};

TEST_F(CallLogTest, EachCallSaysWhatCameOfIt) {
    const HWND gone = FakeHandle(0x7FF0);
    const struct {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> heard;
    } cases[] = {
        {"a value on a button",
         [&] { exports.SetTaskBarProgressValue(host, 40); },
         {Heard(Sent, host)}},
        {"window 0", [&] { exports.SetTaskBarToolTipW(nullptr, u"tip"); }, {Heard(Sent, host)}},
        {"a hidden window",
         [&] { exports.SetTaskBarToolTip(wizard, "tip"); },
         {Heard(Kept, wizard)}},
        {"no window", [&] { exports.SetTaskBarOverlayIcon(gone, nullptr); }, {Heard(Lost, gone)}},
        {"held while no bar shows",
         [&] {
             exports.SetTaskBarProgressState(host, 0);
             exports.SetTaskBarProgressValue(host, 50);
         },
         {Heard(Sent, host), Heard(Held, host, 50)}},
        {"no state",
         [&] { exports.SetTaskBarProgressState(host, 99); },
         {Heard(NotAState, host, 99)}},
        {"a change before the toolbar",
         [&] {
             exports.TaskBarAddButton(nullptr, "a", nullptr, 1);
             exports.TaskBarButtonEnabled(1, 0);
         },
         {Heard(Added, nullptr, 1), Heard(NoToolbar)}},
        {"the toolbar on a hidden window",
         [&] { exports.TaskBarUpdateButtons(wizard); },
         {Heard(Kept, wizard)}},
        {"a slot not added yet",
         [&] { exports.TaskBarButtonIcon(3, nullptr); },
         {Heard(NotAdded, nullptr, 3)}},
        {"outside the table",
         [&] { exports.TaskBarButtonToolTipW(8, u"x"); },
         {Heard(OutsideTable, nullptr, 8)}},
        {"a busy shell",
         [&] {
             winsim::Shell().busyCalls = 1;
             exports.SetTaskBarProgressValue(host, 5);
         },
         {Heard(Busy, host)}},
        {"no Explorer",
         [&] {
             winsim::EndExplorer();
             exports.SetTaskBarProgressValue(host, 6);
             exports.SetTaskBarProgressValue(host, 7);
             winsim::RestartShell();
             winsim::DispatchPosted();
         },
         {Heard(NoShell, host), Heard(NoShell, host), Heard(ShownAgain, host)}},
        {"an icon freed while shown",
         [&] {
             exports.SetTaskBarOverlayIcon(host, reinterpret_cast<HICON>(0x40));
             exports.TaskBarUpdateButtons(wizard);
             exports.TaskBarButtonIcon(1, reinterpret_cast<HICON>(0x40));
             exports.TaskBarForgetIcon(reinterpret_cast<HICON>(0x40));
         },
         {Heard(Sent, host), Heard(Kept, wizard), Heard(Kept, wizard), Heard(IconShown, host, 0)}},
        {"a toolbar button's icon freed while shown",
         [&] {
             ShowWindow(wizard, SW_SHOWNA);
             winsim::DispatchPosted();
             exports.TaskBarButtonIcon(1, reinterpret_cast<HICON>(0x50));
             exports.TaskBarForgetIcon(reinterpret_cast<HICON>(0x50));
         },
         {Heard(ShownAgain, wizard), Heard(Sent, wizard), Heard(IconShown, wizard, 1)}},
        {"a full table",
         [&] {
             for (int i = 0; i < 7; ++i) {
                 exports.TaskBarAddButtonW(nullptr, u"b", nullptr, 1);
             }
         },
         {Heard(Added, nullptr, 2), Heard(Added, nullptr, 3), Heard(Added, nullptr, 4),
          Heard(Added, nullptr, 5), Heard(Added, nullptr, 6), Heard(Added, nullptr, 7),
          Heard(TableFull)}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Reports.clear();
        row.call();
        EXPECT_EQ(Reports, row.heard);
    }
}

// A gated call reports window 0 and value 0 even where it was given a window, since the gate comes
// before the arguments count.
TEST_F(CallLogTest, TheVersionGateSaysSo) {
    winsim::SetVersion(6, 0);
    exports.SetTaskBarProgressValue(host, 40);
    exports.TaskBarAddButton(nullptr, "a", nullptr, 1);
    exports.TaskBarV11(host);
    winsim::SetVersion(5, 1);
    exports.TaskBarV12(host, host, 0);
    EXPECT_EQ(Reports, (std::vector<std::string>{Heard(Gated), Heard(Gated), Heard(Gated)}));
}

// The button made late takes what was kept, and says so; at the teardown, what was kept for a
// window that never had its button is named.
TEST_F(CallLogTest, ALateButtonAndOneThatNeverCame) {
    const HWND never = winsim::AddWindow({u"TForm"});
    exports.SetTaskBarProgressValue(wizard, 40);
    exports.SetTaskBarToolTip(never, "waiting");
    // Drops the two Kept reports, leaving what the showing and the teardown say.
    Reports.clear();
    Shown(wizard);
    exports.TaskBarDestroy();
    EXPECT_EQ(Reports,
              (std::vector<std::string>{Heard(ShownAgain, wizard), Heard(NeverShown, never)}));
}

// A call the shell's object fails is told, with its answer, before the fatal report ends the
// process: in a call, and outside the calls, where a button made anew takes what was kept.
void WINAPI ListenAloud(LONG outcome, HWND window, LONG value, LONG extra) {
    std::fprintf(stderr, "heard %ld %lu %ld %ld\n", static_cast<long>(outcome),
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)),
                 static_cast<long>(value), static_cast<long>(extra));
}

TEST_F(CallLogTest, AFailedCallIsToldBeforeTheReport) {
    const std::string heard = "heard " + std::to_string(Failed) + " 0 " +
                              std::to_string(static_cast<LONG>(E_FAIL)) + " 0\n(.|\n)*MessageBoxA";
    winsim::Taskbar().FailOn("SetProgressValue", 1);
    EXPECT_EXIT(
        {
            exports.TaskBarSetLog(reinterpret_cast<void*>(ListenAloud));
            exports.SetTaskBarProgressValue(host, 40);
        },
        testing::ExitedWithCode(229), testing::ContainsRegex(heard));
    exports.SetTaskBarToolTipW(wizard, u"kept");
    winsim::Taskbar().FailOn("SetThumbnailTooltip", 1);
    EXPECT_EXIT(
        {
            exports.TaskBarSetLog(reinterpret_cast<void*>(ListenAloud));
            Shown(wizard);
        },
        testing::ExitedWithCode(229), testing::ContainsRegex(heard));
}

// Nothing is told once the script takes its procedure back.
TEST_F(CallLogTest, NoProcedureNoReports) {
    exports.TaskBarSetLog(nullptr);
    exports.SetTaskBarProgressValue(host, 40);
    // Slot 9 lies past the table's seven, so this covers a refused call beside the one that
    // reaches a button.
    exports.TaskBarButtonEnabled(9, 0);
    EXPECT_TRUE(Reports.empty());
}

} // namespace
