// The status exports against the recording taskbar list: which calls reach it, for which window,
// with which values and texts.
#include "Harness.h"

#include <tuple>

namespace {

enum class Status { Value, State, Tooltip, Overlay };

// One export call of a script.
struct Step {
    Status function;
    Wnd window;
    LONG number = 0;            // value, state or icon handle
    const char* text = nullptr; // tooltip
};

constexpr Step SetValue(Wnd wnd, LONG value) {
    return {Status::Value, wnd, value};
}
constexpr Step SetState(Wnd wnd, LONG state) {
    return {Status::State, wnd, state};
}
constexpr Step SetTip(Wnd wnd, const char* text) {
    return {Status::Tooltip, wnd, 0, text};
}
constexpr Step SetIcon(Wnd wnd, LONG icon) {
    return {Status::Overlay, wnd, icon};
}

struct StatusCase {
    const char* name;
    std::span<const Step> steps;
    std::span<const ExpectedCall> expected;
};

// gtest names a failing case by what this prints.
void PrintTo(const StatusCase& sequence, std::ostream* out) {
    *out << sequence.name;
}

constexpr ULONGLONG AllOnes = ~0ull;

const Step ValueForWindow0[] = {SetValue(NoWnd, 40)};
const ExpectedCall ValueForWindow0Calls[] = {ProgressValue(HostWnd, 40, 100)};

const Step ValueForOwnWindow[] = {SetValue(OtherWnd, 40)};
const ExpectedCall ValueForOwnWindowCalls[] = {ProgressValue(OtherWnd, 40, 100)};

const Step ValuesPassUnclamped[] = {SetValue(NoWnd, 0), SetValue(NoWnd, 150), SetValue(NoWnd, -1),
                                    SetValue(NoWnd, LONG(0x80000000))};
const ExpectedCall ValuesPassUnclampedCalls[] = {
    ProgressValue(HostWnd, 0, 100),
    ProgressValue(HostWnd, 150, 100),
    ProgressValue(HostWnd, AllOnes, 100),
    ProgressValue(HostWnd, 0xFFFFFFFF80000000ull, 100),
};

const Step NoProgressHoldsValues[] = {SetState(NoWnd, 0), SetValue(NoWnd, 40), SetValue(NoWnd, 60),
                                      SetState(NoWnd, 4)};
const ExpectedCall NoProgressHoldsValuesCalls[] = {
    ProgressState(HostWnd, TBPF_NOPROGRESS),
    ProgressValue(HostWnd, 60, 100),
    ProgressState(HostWnd, TBPF_ERROR),
};

const Step IndeterminateHoldsValues[] = {SetState(NoWnd, 1), SetValue(NoWnd, 30),
                                         SetState(NoWnd, 2)};
const ExpectedCall IndeterminateHoldsValuesCalls[] = {
    ProgressState(HostWnd, TBPF_INDETERMINATE),
    ProgressValue(HostWnd, 30, 100),
    ProgressState(HostWnd, TBPF_NORMAL),
};

// Nothing recorded yet: the value sent first is the initial 0.
const Step NormalWithoutValue[] = {SetState(NoWnd, 1), SetState(NoWnd, 2)};
const ExpectedCall NormalWithoutValueCalls[] = {
    ProgressState(HostWnd, TBPF_INDETERMINATE),
    ProgressValue(HostWnd, 0, 100),
    ProgressState(HostWnd, TBPF_NORMAL),
};

const Step PausedTwice[] = {SetValue(NoWnd, 25), SetState(NoWnd, 8), SetState(NoWnd, 8)};
const ExpectedCall PausedTwiceCalls[] = {
    ProgressValue(HostWnd, 25, 100),     // the value call itself
    ProgressValue(HostWnd, 25, 100),     // sent again ahead of the first state
    ProgressState(HostWnd, TBPF_PAUSED), //
    ProgressValue(HostWnd, 25, 100),     // and ahead of the second, the same
    ProgressState(HostWnd, TBPF_PAUSED), //
};

// Numbers that name no state go through unchanged and send no value.
const Step UnknownStates[] = {SetState(NoWnd, 3), SetState(NoWnd, 5), SetState(NoWnd, 16),
                              SetState(NoWnd, -1)};
const ExpectedCall UnknownStatesCalls[] = {
    ProgressState(HostWnd, 3),
    ProgressState(HostWnd, 5),
    ProgressState(HostWnd, 16),
    ProgressState(HostWnd, 0xFFFFFFFF),
};

// ... and end a hold all the same.
const Step UnknownStateEndsHold[] = {SetState(NoWnd, 0), SetState(NoWnd, 3), SetValue(NoWnd, 20)};
const ExpectedCall UnknownStateEndsHoldCalls[] = {
    ProgressState(HostWnd, TBPF_NOPROGRESS),
    ProgressState(HostWnd, 3),
    ProgressValue(HostWnd, 20, 100),
};

// The hold is one for all windows.
const Step HoldSpansWindows[] = {SetState(OtherWnd, 0), SetValue(NoWnd, 50), SetState(NoWnd, 2)};
const ExpectedCall HoldSpansWindowsCalls[] = {
    ProgressState(OtherWnd, TBPF_NOPROGRESS),
    ProgressValue(HostWnd, 50, 100),
    ProgressState(HostWnd, TBPF_NORMAL),
};

// The value sent again goes to the state call's window, wherever it was first sent.
const Step ResentValueFollowsState[] = {SetValue(OtherWnd, 70), SetState(NoWnd, 4)};
const ExpectedCall ResentValueFollowsStateCalls[] = {
    ProgressValue(OtherWnd, 70, 100),
    ProgressValue(HostWnd, 70, 100),
    ProgressState(HostWnd, TBPF_ERROR),
};

const Step AsciiTooltip[] = {SetTip(NoWnd, "Installing"), SetTip(OtherWnd, "Done")};
const ExpectedCall AsciiTooltipCalls[] = {
    Tooltip(HostWnd, L"Installing"),
    Tooltip(OtherWnd, L"Done"),
};

// Code page 1252, not Latin-1: 0x80 is the euro sign.
const Step AnsiTooltip[] = {SetTip(NoWnd, "\xE9"), SetTip(NoWnd, "\x80 5")};
const ExpectedCall AnsiTooltipCalls[] = {
    Tooltip(HostWnd, L"\u00E9"),
    Tooltip(HostWnd, L"\u20AC 5"),
};

// Both reach the object as a lone terminator, never as a null pointer.
const Step EmptyTooltip[] = {SetTip(NoWnd, ""), SetTip(NoWnd, nullptr)};
const ExpectedCall EmptyTooltipCalls[] = {
    Tooltip(HostWnd, L""),
    Tooltip(HostWnd, L""),
};

// Icon handles go through unchanged and no description is ever given.
const Step OverlayIcons[] = {SetIcon(NoWnd, 0), SetIcon(OtherWnd, 0x12340)};
const ExpectedCall OverlayIconsCalls[] = {
    Overlay(HostWnd, 0, nullptr),
    Overlay(OtherWnd, 0x12340, nullptr),
};

const StatusCase StatusCases[] = {
    {"ValueForWindow0GoesToHost", ValueForWindow0, ValueForWindow0Calls},
    {"ValueForOwnWindow", ValueForOwnWindow, ValueForOwnWindowCalls},
    {"ValuesPassUnclampedAndSignWidened", ValuesPassUnclamped, ValuesPassUnclampedCalls},
    {"NoProgressHoldsValuesUntilError", NoProgressHoldsValues, NoProgressHoldsValuesCalls},
    {"IndeterminateHoldsValuesUntilNormal", IndeterminateHoldsValues,
     IndeterminateHoldsValuesCalls},
    {"NormalWithoutValueSendsZero", NormalWithoutValue, NormalWithoutValueCalls},
    {"PausedTwiceSendsValueTwice", PausedTwice, PausedTwiceCalls},
    {"UnknownStatesPassUnchanged", UnknownStates, UnknownStatesCalls},
    {"UnknownStateEndsHold", UnknownStateEndsHold, UnknownStateEndsHoldCalls},
    {"HoldSpansWindows", HoldSpansWindows, HoldSpansWindowsCalls},
    {"ResentValueFollowsStateWindow", ResentValueFollowsState, ResentValueFollowsStateCalls},
    {"AsciiTooltip", AsciiTooltip, AsciiTooltipCalls},
    {"AnsiTooltipIsCodePage1252", AnsiTooltip, AnsiTooltipCalls},
    {"EmptyAndNullTooltipAreEmptyText", EmptyTooltip, EmptyTooltipCalls},
    {"OverlayIcons", OverlayIcons, OverlayIconsCalls},
};

class StatusTest : public KelviraTest {
  protected:
    void Run(std::span<const Step> steps) {
        const auto value = Export<WindowValueExport>("SetTaskBarProgressValue");
        const auto state = Export<WindowValueExport>("SetTaskBarProgressState");
        const auto tooltip = Export<WindowTextExport>("SetTaskBarToolTip");
        const auto overlay = Export<WindowIconExport>("SetTaskBarOverlayIcon");
        ASSERT_TRUE(value && state && tooltip && overlay);
        for (const Step& step : steps) {
            const HWND window = Window(step.window);
            switch (step.function) {
            case Status::Value:
                value(window, step.number);
                break;
            case Status::State:
                state(window, step.number);
                break;
            case Status::Tooltip:
                tooltip(window, step.text);
                break;
            case Status::Overlay:
                overlay(window, reinterpret_cast<HICON>(static_cast<INT_PTR>(step.number)));
                break;
            }
        }
    }
};

// Each case runs with every call answered S_OK, and again with S_FALSE: success codes other
// than S_OK are success too, and change nothing.
class StatusSequenceTest : public StatusTest,
                           public testing::WithParamInterface<std::tuple<StatusCase, HRESULT>> {};

TEST_P(StatusSequenceTest, ReachesTaskbarList) {
    const auto& [sequence, result] = GetParam();
    for (int method = 0; method < static_cast<int>(TaskbarMethod::Count); ++method) {
        Recorder().SetResult(static_cast<TaskbarMethod>(method), result);
    }
    ASSERT_NO_FATAL_FAILURE(Run(sequence.steps));
    EXPECT_TRUE(CallsSinceLoad(sequence.expected));
}

INSTANTIATE_TEST_SUITE_P(Status, StatusSequenceTest,
                         testing::Combine(testing::ValuesIn(StatusCases),
                                          testing::Values(S_OK, S_FALSE)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == S_OK ? "_S_OK" : "_S_FALSE");
                         });

// Tooltips of any length arrive whole, whether the DLL converts them in place or on the heap.
TEST_F(StatusTest, LongTooltipsArriveWhole) {
    const auto tooltip = Export<WindowTextExport>("SetTaskBarToolTip");
    ASSERT_NE(tooltip, nullptr);
    for (size_t length : {259u, 260u, 261u, 5000u}) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::string text;
        std::wstring expected;
        for (size_t i = 0; i < length; ++i) {
            text += "ab\xE9z"[i % 4];
            expected += L"ab\u00E9z"[i % 4];
        }
        Recorder().ClearCalls();
        tooltip(nullptr, text.c_str());
        ASSERT_EQ(Recorder().Calls().size(), 1u);
        EXPECT_EQ(Recorder().Calls()[0].text, expected);
    }
}

} // namespace
