// The shared behaviour cases against winsim. The same rows run against the real DLL under Wine;
// a row that passes here and fails there is a report against winsim.
#include "Library.h"

#include "../cases/Runner.h"

namespace {

using cases::Icon;
using cases::Wnd;

class WinsimWorld : public cases::World {
  public:
    WinsimWorld() {
        const auto add = [](const char16_t* className, Wnd wnd) {
            return winsim::AddWindow(
                {className, winsim::CurrentProcessId, 0, 0, cases::OwnProcedure(wnd)});
        };
        windows_[static_cast<int>(Wnd::Host)] = add(u"TApplication", Wnd::Host);
        windows_[static_cast<int>(Wnd::Wizard)] = add(u"TWizardForm", Wnd::Wizard);
        windows_[static_cast<int>(Wnd::Other)] = add(u"TMainForm", Wnd::Other);
        windows_[static_cast<int>(Wnd::Gone)] = FakeHandle(0x9990);
    }

    HWND Window(Wnd wnd) const override { return windows_[static_cast<int>(wnd)]; }

    HICON IconHandle(Icon icon) const override {
        return icon == Icon::None ? nullptr
                                  : reinterpret_cast<HICON>(0x4000 + 0x10 * static_cast<int>(icon));
    }

    std::vector<std::string> TaskbarCalls() const override {
        std::vector<std::string> seen;
        for (const winsim::TaskbarCall& call : winsim::Taskbar().received) {
            std::optional<std::string> text;
            if (call.hasText) {
                text = winsim::Utf8(call.text.c_str());
            }
            seen.push_back(Describe(call.operation.c_str(), call.window, call.values, text,
                                    call.buttons.data(), call.buttons.size()));
        }
        return seen;
    }

  private:
    HWND windows_[static_cast<int>(Wnd::Count)] = {};
};

class SharedCase : public KelviraTest {
  protected:
    void SetUp() override {
        KelviraTest::SetUp();
        world_.emplace();
        LoadLibrary();
        world_->exports.Resolve([&](const char* name) { return dlsymExport(name); });
    }

    void* dlsymExport(const char* name) { return library.Export<void>(name); }

    std::optional<WinsimWorld> world_;
};

class StatusCase : public SharedCase,
                   public testing::WithParamInterface<std::tuple<cases::Case, HRESULT>> {};
class ToolbarCase : public SharedCase, public testing::WithParamInterface<cases::Case> {};
class FatalCase : public SharedCase, public testing::WithParamInterface<cases::FatalCase> {};

TEST_P(StatusCase, Runs) {
    const auto& [row, result] = GetParam();
    for (const char* operation :
         {"SetProgressValue", "SetProgressState", "SetThumbnailTooltip", "SetOverlayIcon"}) {
        winsim::Taskbar().results[operation] = result;
    }
    cases::RunCase(*world_, row);
}

TEST_P(ToolbarCase, Runs) {
    cases::RunCase(*world_, GetParam());
}

TEST_P(FatalCase, EndsTheProcessAfterTheReport) {
    const cases::FatalCase& row = GetParam();
    winsim::Taskbar().FailOn(row.fails, row.occurrence);
    EXPECT_EXIT(
        {
            cases::RunSteps(*world_, row.steps);
            std::fprintf(stderr, "returned\n");
        },
        testing::ExitedWithCode(229),
        std::string(R"(MessageBoxA \[Error\] Runtime error 229 at [0-9A-F]{8}.*)") +
            "last taskbar call: ITaskbarList3::" + row.fails);
}

INSTANTIATE_TEST_SUITE_P(Shared, StatusCase, cases::StatusRowsAndResults(),
                         cases::RowAndResultName());
INSTANTIATE_TEST_SUITE_P(Shared, ToolbarCase, testing::ValuesIn(cases::ToolbarCases()),
                         cases::RowName());
INSTANTIATE_TEST_SUITE_P(Shared, FatalCase, testing::ValuesIn(cases::FatalCases()),
                         cases::RowName());

} // namespace
