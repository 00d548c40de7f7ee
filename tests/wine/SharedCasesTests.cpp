// The shared behaviour cases against the real DLL: real windows and messages, the recording
// taskbar list. The same rows run against winsim in the unit tests.
#include "ChildProcess.h"
#include "Harness.h"
#include "FatalReport.h"

#include "../cases/Runner.h"

#include <map>
#include <memory>

namespace {

using cases::Icon;
using cases::Wnd;

constexpr DWORD ChildTimeoutMs = 30000;

// Windows of each role with the role's own procedure in place, and the system's icons.
class WineWorld : public cases::World {
  public:
    WineWorld(HWND host, HWND other) : wizard_(L"TWizardForm") {
        windows_[static_cast<int>(Wnd::Host)] = host;
        windows_[static_cast<int>(Wnd::Wizard)] = wizard_.Handle();
        windows_[static_cast<int>(Wnd::Other)] = other;
        {
            // A handle that named a window once and names none now.
            TopLevelWindow gone(L"KelviraGoneWindow");
            windows_[static_cast<int>(Wnd::Gone)] = gone.Handle();
        }
        for (const Wnd wnd : {Wnd::Host, Wnd::Wizard, Wnd::Other}) {
            SetWindowLongPtrW(Window(wnd), GWLP_WNDPROC,
                              reinterpret_cast<LONG_PTR>(cases::OwnProcedure(wnd)));
        }
        icons_[static_cast<int>(Icon::First)] = LoadIconA(nullptr, IDI_APPLICATION);
        icons_[static_cast<int>(Icon::Second)] = LoadIconA(nullptr, IDI_WARNING);
        icons_[static_cast<int>(Icon::Third)] = LoadIconA(nullptr, IDI_INFORMATION);
    }

    HWND Window(Wnd wnd) const override { return windows_[static_cast<int>(wnd)]; }
    HICON IconHandle(Icon icon) const override { return icons_[static_cast<int>(icon)]; }

    std::vector<std::string> TaskbarCalls() const override {
        std::vector<std::string> seen;
        for (const TaskbarCall& call : Recorder().Calls()) {
            std::optional<std::string> text;
            if (call.text) {
                const std::vector<uint16_t> units(call.text->begin(), call.text->end());
                text = cases::Utf8(units.data(), units.size());
            }
            const uint64_t values[2] = {call.values[0], call.values[1]};
            seen.push_back(Describe(MethodName(call.method), call.window, values, text,
                                    call.buttons.data(), call.buttons.size()));
        }
        return seen;
    }

    // Every export, or a fatal failure naming the one missing.
    void Bind(const KelviraLibrary& library) {
        exports.Resolve([&](const char* name) {
            const FARPROC address = library.Address(name);
            EXPECT_NE(address, nullptr) << "export " << name;
            return address;
        });
    }

  private:
    TopLevelWindow wizard_;
    HWND windows_[static_cast<int>(Wnd::Count)] = {};
    HICON icons_[static_cast<int>(Icon::Count)] = {};
};

class SharedCase : public KelviraTest {
  protected:
    void SetUp() override {
        KelviraTest::SetUp();
        world_ = std::make_unique<WineWorld>(Window(HostWnd), Window(OtherWnd));
        world_->Bind(Library());
    }

    void TearDown() override {
        // The windows go before the DLL: one may still hold a procedure of the DLL's.
        world_.reset();
        KelviraTest::TearDown();
    }

    std::unique_ptr<WineWorld> world_;
};

class StatusCase : public SharedCase,
                   public testing::WithParamInterface<std::tuple<cases::Case, HRESULT>> {};
class ToolbarCase : public SharedCase, public testing::WithParamInterface<cases::Case> {};

TEST_P(StatusCase, Runs) {
    const auto& [row, result] = GetParam();
    for (const TaskbarMethod method :
         {TaskbarMethod::SetProgressValue, TaskbarMethod::SetProgressState,
          TaskbarMethod::SetThumbnailTooltip, TaskbarMethod::SetOverlayIcon}) {
        Recorder().SetResult(method, result);
    }
    cases::RunCase(*world_, row);
}

TEST_P(ToolbarCase, Runs) {
    cases::RunCase(*world_, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shared, StatusCase, cases::StatusRowsAndResults(),
                         cases::RowAndResultName());
INSTANTIATE_TEST_SUITE_P(Shared, ToolbarCase, testing::ValuesIn(cases::ToolbarCases()),
                         cases::RowName());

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
    TopLevelWindow host(L"TApplication");
    TopLevelWindow other(L"KelviraOtherWindow");
    WineWorld world(host.Handle(), other.Handle());
    KelviraLibrary library;
    if (FAILED(registration.Result()) || !library.Load()) {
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
    // One place per operation: the same operation fails at the same call, another elsewhere.
    std::map<std::string, std::string> placeOf;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(rows[i]));
        const std::string place = ExpectFatalReport(*children[i]);
        if (place.empty()) {
            continue;
        }
        const auto [known, added] = placeOf.emplace(rows[i].fails, place);
        EXPECT_EQ(known->second, place) << "another place for " << rows[i].fails;
        for (const auto& [operation, other] : placeOf) {
            EXPECT_TRUE(operation == rows[i].fails || other != place)
                << rows[i].fails << " fails at the place of " << operation;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(children[i]->WaitForExit(ChildTimeoutMs), 229u);
    }
}

} // namespace
