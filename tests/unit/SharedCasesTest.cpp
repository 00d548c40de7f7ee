// The shared behaviour cases against winsim.
// The same rows run against the real DLL under Wine; a row that passes here and fails there is a
// report against winsim.
#include "Library.h"

#include "../cases/Runner.h"

#include <functional>
#include <regex>

namespace {

using cases::Icon;
using cases::Wnd;

// Wnd::Gone has no shape of its own and would fall through to the other window's, so callers pass
// only Host, Wizard or Other.
const cases::Shape& ShapeOf(const cases::Setup& setup, Wnd wnd) {
    return wnd == Wnd::Host ? setup.host : wnd == Wnd::Wizard ? setup.wizard : setup.other;
}

class WinsimWorld : public cases::World {
  public:
    // The shell's mode is set before any window is shown, since showing is what the shell reacts
    // to. The host is added first because a window owned by it reads the host's handle while it is
    // being added.
    WinsimWorld(const cases::Setup& setup, shell::NoButton mode, bool slow) {
        winsim::Shell().noButton = mode;
        winsim::Shell().slow = slow;
        winsim::Shell().elevated = setup.elevated;
        Add(Wnd::Host, u"TApplication", setup.host);
        Add(Wnd::Wizard, u"TWizardForm", setup.wizard);
        Add(Wnd::Other, u"TMainForm", setup.other);
        // This handle never goes through AddWindow, so steps can name a window that does not
        // exist.
        windows_[static_cast<int>(Wnd::Gone)] = FakeHandle(0x9990);
        for (const Wnd wnd : {Wnd::Host, Wnd::Wizard, Wnd::Other}) {
            const cases::Shape& shape = ShapeOf(setup, wnd);
            if (shape.visible && !shape.messageWaiting) {
                ShowWindow(Window(wnd), SW_SHOWNA);
            }
        }
        // The windows' own messages came long before the library.
        Pump();
        // Shown after the pump, these windows still have their posted messages queued when the
        // library loads; the first step that pumps delivers them.
        for (const Wnd wnd : {Wnd::Host, Wnd::Wizard, Wnd::Other}) {
            const cases::Shape& shape = ShapeOf(setup, wnd);
            if (shape.visible && shape.messageWaiting) {
                ShowWindow(Window(wnd), SW_SHOWNA);
            }
        }
    }

    HWND Window(Wnd wnd) const override { return windows_[static_cast<int>(wnd)]; }

    // Each icon gets its own handle value, 0x10 apart: enumerator value 2 gives 0x4020. The
    // handles only identify icons and are not real ones.
    HICON IconHandle(Icon icon) const override {
        return icon == Icon::None ? nullptr
                                  : reinterpret_cast<HICON>(0x4000 + 0x10 * static_cast<int>(icon));
    }

    std::vector<std::string> TaskbarCalls() const override {
        std::vector<std::string> seen;
        for (const shell::TaskbarCall& call : winsim::Taskbar().received) {
            seen.push_back(Describe(call));
        }
        return seen;
    }

    void Pump() override { winsim::DispatchPosted(); }
    void Show(Wnd wnd) override { ShowWindow(Window(wnd), SW_SHOWNA); }
    void Hide(Wnd wnd) override { ShowWindow(Window(wnd), SW_HIDE); }
    void Restart() override { winsim::RestartShell(); }
    // Start must have set the function first: calling an empty std::function throws.
    void Reload() override { reload(); }
    // The fixture's, which owns the library.
    std::function<void()> reload;
    void ShellClick(Wnd wnd, int32_t id) override {
        winsim::ShellClick(Window(wnd), static_cast<UINT>(id));
    }

    void ChangeDisplay() override { winsim::ChangeDisplay(); }
    void Busy(int calls) override { winsim::Shell().busyCalls = calls; }
    void EndExplorer() override { winsim::EndExplorer(); }
    void Pumping(bool on) override {
        winsim::Shell().pump = on ? std::function<void()>(winsim::DispatchQueue) : nullptr;
    }
    void Wait(int milliseconds) override {
        winsim::AdvanceClock(static_cast<DWORD>(milliseconds));
        Pump();
    }

    std::string Shows(Wnd wnd) const override {
        const shell::Button* button = winsim::Shell().ButtonOf(Window(wnd));
        if (button == nullptr) {
            return "no button";
        }
        return shell::Describe(*button, [this](HICON icon) { return NameOf(icon); });
    }

  private:
    void Add(Wnd wnd, const char16_t* className, const cases::Shape& shape) {
        winsim::NewWindow window{className, winsim::CurrentProcessId, 0, 0,
                                 cases::OwnProcedure(wnd)};
        window.exStyle =
            (shape.toolWindow ? WS_EX_TOOLWINDOW : 0) | (shape.appWindow ? WS_EX_APPWINDOW : 0);
        // Window(Wnd::Host) is still null while the host itself is being added.
        window.owner = shape.ownedByHost ? Window(Wnd::Host) : nullptr;
        windows_[static_cast<int>(wnd)] = winsim::AddWindow(window);
    }

    HWND windows_[static_cast<int>(Wnd::Count)] = {};
};

// Param is the tuple or row that a suite runs on. Each test calls Start itself, because the world
// depends on the parameter.
template <typename Param>
class WinsimSharedCase : public WinsimTest, public testing::WithParamInterface<Param> {
  protected:
    // The world comes before the library, so the library loads among windows that already exist. A
    // new world starts with neither exports nor a reload function, so both are set here every
    // time.
    void Start(const cases::Setup& setup, shell::NoButton mode, bool slow = false) {
        world_.emplace(setup, mode, slow);
        LoadLibrary();
        Bind();
        world_->reload = [this] {
            library.Unload();
            ASSERT_TRUE(library.Load());
            Bind();
        };
    }

    // The export addresses belong to one load of the library, so this must follow every load, or
    // the steps would call into the unloaded copy.
    void Bind() { world_->exports = library.Exports(); }

    // The row again, against a shell that makes its buttons some time after the show and after a
    // restart's gap, as Explorer does: every button must end up showing what it showed against
    // the prompt shell. `script` scripts the platform's answers, as for the first run.
    void AgainInTheSlowShell(
        const cases::Case& row, shell::NoButton mode, const std::function<void()>& script = [] {}) {
        // Read before the teardown below, which discards the shell state that this describes.
        const std::vector<std::string> prompt = cases::ShownButtons(*world_);
        world_.reset();
        library.Unload();
        winsim::Reset();
        // The last argument makes this shell the slow one; setup and mode stay those of the first
        // run.
        Start(row.setup, mode, true);
        script();
        cases::RunSteps(*world_, row.steps);
        EXPECT_TRUE(cases::SameLines(prompt, cases::ShownButtons(*world_)))
            << "what the buttons show in the slow shell";
    }

    // Optional because it is built only once the parameter is read, and built a second time for
    // the slow shell.
    std::optional<WinsimWorld> world_;
};

using StatusCase = WinsimSharedCase<std::tuple<cases::Case, HRESULT, shell::NoButton>>;
using ToolbarCase = WinsimSharedCase<std::tuple<cases::Case, shell::NoButton>>;
using ButtonLifeCase = WinsimSharedCase<std::tuple<cases::Case, shell::NoButton>>;
using ShellAnswerCase = WinsimSharedCase<std::tuple<cases::Case, shell::NoButton>>;
using FatalCase = WinsimSharedCase<cases::FatalCase>;

TEST_P(StatusCase, Runs) {
    const auto& [row, result, mode] = GetParam();
    // The init capture copies the result: a structured binding cannot be captured by plain name in
    // C++17. One result goes to all four operations.
    const auto script = [result = result] {
        for (const char* operation :
             {"SetProgressValue", "SetProgressState", "SetThumbnailTooltip", "SetOverlayIcon"}) {
            winsim::Taskbar().results[operation] = result;
        }
    };
    Start(row.setup, mode);
    script();
    cases::RunCase(*world_, row);
    AgainInTheSlowShell(row, mode, script);
}

TEST_P(ToolbarCase, Runs) {
    const auto& [row, mode] = GetParam();
    Start(row.setup, mode);
    cases::RunCase(*world_, row);
    AgainInTheSlowShell(row, mode);
}

TEST_P(ButtonLifeCase, Runs) {
    const auto& [row, mode] = GetParam();
    Start(row.setup, mode);
    cases::RunCase(*world_, row);
    AgainInTheSlowShell(row, mode);
}

TEST_P(ShellAnswerCase, Runs) {
    const auto& [row, mode] = GetParam();
    Start(row.setup, mode);
    cases::RunCase(*world_, row);
    AgainInTheSlowShell(row, mode);
}

// The report names the place of the failed call: the return address of the check that follows
// it, a few instructions after the call itself returns (its answer may be looked at first), and
// before any other call.
constexpr uint32_t NearestPlace = 64;

// Takes the difference modulo 2^32, so the high half of a 64-bit address drops out: a return to
// 0x140001010 and a report of 40001018 give 8, which passes. A place 4 bytes before the return
// wraps to 0xFFFFFFFC and fails, so only places at or after it match. Text lacking either address
// fails as well.
MATCHER(NamesThePlaceOfTheFailedCall, "names the place right after the failed call") {
    std::smatch place;
    std::smatch returning;
    static const std::regex report("Runtime error 229 at ([0-9A-F]{8})");
    static const std::regex call("returning to 0x([0-9a-f]+)");
    if (!std::regex_search(arg, place, report) || !std::regex_search(arg, returning, call)) {
        return false;
    }
    // The report shows the low 32 bits of the address.
    const auto distance = static_cast<uint32_t>(std::stoul(place[1], nullptr, 16) -
                                                std::stoull(returning[1], nullptr, 16));
    *result_listener << "the place is " << distance << " bytes past the call's return";
    return distance < NearestPlace;
}

TEST_P(FatalCase, EndsTheProcessAfterTheReport) {
    const cases::FatalCase& row = GetParam();
    Start(cases::AllShown(), shell::NoButton::Refuse);
    // Armed before the death test, so the failure is in place when the child process runs the
    // steps.
    winsim::Taskbar().FailOn(row.fails, row.occurrence);
    // The steps run in a child process, whose exit code and stderr are checked. If they come back,
    // "returned" is printed and the test fails, as the child did not exit with 229.
    EXPECT_EXIT(
        {
            cases::RunSteps(*world_, row.steps);
            std::fprintf(stderr, "returned\n");
        },
        testing::ExitedWithCode(229),
        testing::AllOf(
            testing::ContainsRegex(
                std::string(R"(MessageBoxA \[Error\] Runtime error 229 at [0-9A-F]{8}.*)") +
                "last taskbar call: ITaskbarList3::" + row.fails),
            NamesThePlaceOfTheFailedCall()));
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
INSTANTIATE_TEST_SUITE_P(Shared, FatalCase, testing::ValuesIn(cases::FatalCases()),
                         cases::RowName());

} // namespace
