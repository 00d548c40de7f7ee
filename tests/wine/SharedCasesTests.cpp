// The shared behaviour cases against the real DLL, with real windows and messages.
// The recording taskbar list answers them; the same rows run against winsim in the unit tests.
#include "ChildProcess.h"
#include "Harness.h"
#include "FatalReport.h"

#include "../cases/Runner.h"

#include <functional>
#include <map>
#include <memory>

namespace {

using cases::Icon;
using cases::Wnd;

// The window's extended style for a shape of the case's Setup.
DWORD ExStyleOf(const cases::Shape& shape) {
    return (shape.toolWindow ? WS_EX_TOOLWINDOW : 0) | (shape.appWindow ? WS_EX_APPWINDOW : 0);
}

// Windows of each role in the shapes the case's Setup gives, with the role's own procedure in
// place, the system's icons, and the recorder's shell set up as the case asks. Made before the
// DLL is loaded, and watched by a ShellWatch of the caller's.
class WineWorld : public cases::World {
  public:
    WineWorld(const cases::Setup& setup, shell::NoButton mode, bool slow)
        : host_(L"TApplication", ExStyleOf(setup.host)),
          wizard_(L"TWizardForm", ExStyleOf(setup.wizard), OwnerFor(setup.wizard)),
          other_(L"KelviraOtherWindow", ExStyleOf(setup.other), OwnerFor(setup.other)) {
        Recorder().Shell().noButton = mode;
        Recorder().Shell().slow = slow;
        Recorder().Shell().elevated = setup.elevated;
        windows_[static_cast<int>(Wnd::Host)] = host_.Handle();
        windows_[static_cast<int>(Wnd::Wizard)] = wizard_.Handle();
        windows_[static_cast<int>(Wnd::Other)] = other_.Handle();
        {
            // A handle that named a window once and names none now.
            TopLevelWindow gone(L"KelviraGoneWindow");
            windows_[static_cast<int>(Wnd::Gone)] = gone.Handle();
        }
        const std::pair<Wnd, cases::Shape> shapes[] = {
            {Wnd::Host, setup.host}, {Wnd::Wizard, setup.wizard}, {Wnd::Other, setup.other}};
        for (const auto& [wnd, shape] : shapes) {
            SetWindowLongPtrW(Window(wnd), GWLP_WNDPROC,
                              reinterpret_cast<LONG_PTR>(cases::OwnProcedure(wnd)));
            if (shape.visible && !shape.messageWaiting) {
                Show(wnd);
            }
        }
        // The messages of those shows came long before a real host loaded the library.
        Pump();
        // Shown anew, as the host does with its application window at start: the button is
        // made again and its message waits.
        for (const auto& [wnd, shape] : shapes) {
            if (shape.visible && shape.messageWaiting) {
                Hide(wnd);
                Show(wnd);
            }
        }
        icons_[static_cast<int>(Icon::First)] = LoadIconA(nullptr, IDI_APPLICATION);
        icons_[static_cast<int>(Icon::Second)] = LoadIconA(nullptr, IDI_WARNING);
        icons_[static_cast<int>(Icon::Third)] = LoadIconA(nullptr, IDI_INFORMATION);
    }

    bool Made() const {
        return host_.Handle() != nullptr && wizard_.Handle() != nullptr &&
               other_.Handle() != nullptr;
    }

    HWND Window(Wnd wnd) const override { return windows_[static_cast<int>(wnd)]; }
    HICON IconHandle(Icon icon) const override { return icons_[static_cast<int>(icon)]; }

    std::vector<std::string> TaskbarCalls() const override {
        std::vector<std::string> seen;
        for (const TaskbarCall& call : Recorder().Calls()) {
            seen.push_back(Describe(call));
        }
        return seen;
    }

    void Pump() override { DeliverPosted(); }
    void Show(Wnd wnd) override { ShowWindow(Window(wnd), SW_SHOWNA); }
    void Hide(Wnd wnd) override { ShowWindow(Window(wnd), SW_HIDE); }
    void Restart() override { RestartShell(); }
    void Reload() override { reload(); }
    void ShellClick(Wnd wnd, int32_t id) override {
        ClickToolbarButton(Window(wnd), static_cast<UINT>(id));
    }
    void ChangeDisplay() override { ::ChangeDisplay(); }
    void Busy(int calls) override { Recorder().Shell().busyCalls = calls; }
    void EndExplorer() override { Recorder().Shell().ExplorerGone(); }
    void Pumping(bool on) override {
        Recorder().Shell().pump = on ? std::function<void()>(DeliverQueue) : nullptr;
    }
    void Wait(int milliseconds) override { RunMessageLoopFor(static_cast<DWORD>(milliseconds)); }
    std::string Shows(Wnd wnd) const override {
        const shell::Button* button = Recorder().Shell().ButtonOf(Window(wnd));
        if (button == nullptr) {
            return "no button";
        }
        return shell::Describe(*button, [this](HICON icon) { return NameOf(icon); });
    }

    // Every export, or a fatal failure naming the one missing.
    void Bind(const KelviraLibrary& library) {
        exports.Bind([&](const char* name) {
            const FARPROC address = library.Address(name);
            EXPECT_NE(address, nullptr) << "export " << name;
            return address;
        });
    }

    // The fixture's, which owns the library.
    std::function<void()> reload;

  private:
    HWND OwnerFor(const cases::Shape& shape) const {
        return shape.ownedByHost ? host_.Handle() : nullptr;
    }

    TopLevelWindow host_;
    TopLevelWindow wizard_;
    TopLevelWindow other_;
    HWND windows_[static_cast<int>(Wnd::Count)] = {};
    HICON icons_[static_cast<int>(Icon::Count)] = {};
};

// The world is made from the row's Setup before the DLL is loaded, so each test starts it.
class WineSharedCase : public WineTest {
  protected:
    WineSharedCase() {
        loadInSetUp_ = false;
        createHostWindow_ = false;
        createOtherWindow_ = false;
        // The world delivers what its windows' shows posted, but for a message left waiting.
        deliverBeforeLoad_ = false;
    }

    void Start(const cases::Setup& setup, shell::NoButton mode, bool slow = false) {
        world_ = std::make_unique<WineWorld>(setup, mode, slow);
        ASSERT_TRUE(world_->Made()) << "CreateWindowExW failed";
        ASSERT_NO_FATAL_FAILURE(Load());
        world_->Bind(Library());
        world_->reload = [this] {
            ASSERT_NO_FATAL_FAILURE(Reload());
            world_->Bind(Library());
        };
    }

    // The row again, against a shell that makes its buttons some time after the show and after a
    // restart's gap, as Explorer does: every button must end up showing what it showed against
    // the prompt shell. `script` scripts the recorder's answers, as for the first run.
    void AgainInTheSlowShell(
        const cases::Case& row, shell::NoButton mode, const std::function<void()>& script = [] {}) {
        const std::vector<std::string> prompt = cases::ShownButtons(*world_);
        world_.reset();
        Unload();
        DeliverPosted();
        Recorder().Reset();
        ASSERT_NO_FATAL_FAILURE(Start(row.setup, mode, true));
        script();
        cases::RunSteps(*world_, row.steps);
        EXPECT_TRUE(cases::SameLines(prompt, cases::ShownButtons(*world_)))
            << "what the buttons show in the slow shell";
    }

    void TearDown() override {
        // The windows go before the DLL: one may still hold a procedure of the DLL's.
        world_.reset();
        WineTest::TearDown();
        // The object renewed after a restart is the recorder again: its references too.
        EXPECT_EQ(Recorder().References(), 0) << "references left after the unload";
    }

    std::unique_ptr<WineWorld> world_;
};

class StatusCase
    : public WineSharedCase,
      public testing::WithParamInterface<std::tuple<cases::Case, HRESULT, shell::NoButton>> {};
class ToolbarCase : public WineSharedCase,
                    public testing::WithParamInterface<std::tuple<cases::Case, shell::NoButton>> {};
class ButtonLifeCase
    : public WineSharedCase,
      public testing::WithParamInterface<std::tuple<cases::Case, shell::NoButton>> {};
class ShellAnswerCase
    : public WineSharedCase,
      public testing::WithParamInterface<std::tuple<cases::Case, shell::NoButton>> {};

TEST_P(StatusCase, Runs) {
    const auto& [row, result, mode] = GetParam();
    const auto script = [result = result] {
        for (const TaskbarMethod method :
             {TaskbarMethod::SetProgressValue, TaskbarMethod::SetProgressState,
              TaskbarMethod::SetThumbnailTooltip, TaskbarMethod::SetOverlayIcon}) {
            Recorder().SetResult(method, result);
        }
    };
    ASSERT_NO_FATAL_FAILURE(Start(row.setup, mode));
    script();
    cases::RunCase(*world_, row, true);
    AgainInTheSlowShell(row, mode, script);
}

TEST_P(ToolbarCase, Runs) {
    const auto& [row, mode] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(row.setup, mode));
    cases::RunCase(*world_, row, true);
    AgainInTheSlowShell(row, mode);
}

TEST_P(ButtonLifeCase, Runs) {
    const auto& [row, mode] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(row.setup, mode));
    cases::RunCase(*world_, row, true);
    AgainInTheSlowShell(row, mode);
}

TEST_P(ShellAnswerCase, Runs) {
    const auto& [row, mode] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(row.setup, mode));
    cases::RunCase(*world_, row, true);
    AgainInTheSlowShell(row, mode);
}

INSTANTIATE_TEST_SUITE_P(Shared, StatusCase, cases::StatusRowsAndResults(),
                         cases::RowAndShellName());
INSTANTIATE_TEST_SUITE_P(Shared, ToolbarCase, cases::RowsInBothShells(cases::ToolbarCases()),
                         cases::RowAndShellName());
INSTANTIATE_TEST_SUITE_P(Shared, ButtonLifeCase, cases::RowsInBothShells(cases::ButtonLifeCases()),
                         cases::RowAndShellName());
INSTANTIATE_TEST_SUITE_P(Shared, ShellAnswerCase,
                         cases::RowsInBothShells(cases::ShellAnswerCases()),
                         cases::RowAndShellName());

// ---- The fatal rows, each in a child process of its own

const cases::FatalCase* FatalRow(const std::string& name) {
    for (const cases::FatalCase& row : cases::FatalCases()) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

TaskbarMethod MethodNamed(const char* name) {
    for (int method = 0; method < static_cast<int>(TaskbarMethod::Count); ++method) {
        if (std::string(MethodName(static_cast<TaskbarMethod>(method))) == name) {
            return static_cast<TaskbarMethod>(method);
        }
    }
    return TaskbarMethod::Count;
}

// Child: runs the row with its operation failing. Returns only when no report ended the process.
int RunFatalRow(const std::string& name) {
    const cases::FatalCase* row = FatalRow(name);
    if (row == nullptr) {
        return 1;
    }
    RecorderRegistration registration;
    const ShellWatch watch;
    // Every window with its button, so that each call the row makes reaches the shell.
    WineWorld world(cases::AllShown(), shell::NoButton::Refuse, false);
    KelviraLibrary library;
    if (FAILED(registration.Result()) || !watch.Installed() || !world.Made() || !library.Load()) {
        return 1;
    }
    world.Bind(library);
    Recorder().FailOn(MethodNamed(row->fails), row->occurrence);
    cases::RunSteps(world, row->steps);
    return 2;
}
const ChildScenario FatalRowScenario("fatal-row", RunFatalRow);

TEST(SharedFatalCase, ShowsTheReportThenEndsTheProcessWith229) {
    // The children run side by side: under Xvfb without a window manager Wine spends 2 s on
    // withdrawing each closed box.
    const auto rows = cases::FatalCases();
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const cases::FatalCase& row : rows) {
        children.push_back(std::make_unique<ChildProcess>(std::string("fatal-row:") + row.name));
        ASSERT_TRUE(children.back()->Started())
            << "CreateProcessW failed, error " << GetLastError();
    }
    // The same operation failing where the same call is made is reported at one place; another
    // operation at another place.
    std::map<std::pair<std::string, cases::Site>, std::string> placeOf;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(rows[i]));
        const std::string place = ExpectFatalReport(*children[i]);
        if (place.empty()) {
            continue;
        }
        const auto [known, added] = placeOf.emplace(std::pair(rows[i].fails, rows[i].site), place);
        EXPECT_EQ(known->second, place) << "another place for " << rows[i].fails;
        for (const auto& [call, other] : placeOf) {
            EXPECT_TRUE(call.first == rows[i].fails || other != place)
                << rows[i].fails << " fails at the place of " << call.first;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(children[i]->WaitForExit(ChildTimeoutMs), 229u);
    }
}

} // namespace
