// Progress value and state, thumbnail tooltip and overlay icon.
#include "Library.h"

#include <functional>

using winsim::Call;

namespace {

class StatusTest : public KelviraTest {
  protected:
    void SetUp() override {
        KelviraTest::SetUp();
        host = winsim::AddWindow({u"TApplication"});
    }

    HWND host = nullptr;
};

// One step of a script: a value call (state false) or a state call for a window.
struct Step {
    bool state;
    LONG number;
    HWND wnd = nullptr;
};

Step Value(LONG value, HWND wnd = nullptr) {
    return {false, value, wnd};
}
Step State(LONG state, HWND wnd = nullptr) {
    return {true, state, wnd};
}

const HWND Host = FakeHandle(0x10010); // the first window added
const HWND Other = FakeHandle(0x5550);
const WCHAR* const NoText = nullptr;

std::string SentValue(ULONGLONG completed, HWND wnd = Host) {
    return Call("ITaskbarList3::SetProgressValue", wnd, completed, 100);
}
std::string SentState(LONG state, HWND wnd = Host) {
    return Call("ITaskbarList3::SetProgressState", wnd, state);
}

struct ProgressCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

class ProgressTest : public StatusTest, public testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, SendsWhatTheStateAllows) {
    ASSERT_EQ(host, Host);
    LoadLibrary();
    const Exports exports(library);
    for (const Step& step : GetParam().steps) {
        (step.state ? exports.SetTaskBarProgressState
                    : exports.SetTaskBarProgressValue)(step.wnd, step.number);
    }
    EXPECT_TRUE(SameCalls(GetParam().expected, TaskbarCalls()));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ProgressTest,
    testing::Values(ProgressCase{"ValueAboveTotal", {Value(150)}, {SentValue(150)}},
                    ProgressCase{"NegativeValueWidenedWithSign", {Value(-1)}, {SentValue(~0ull)}},
                    ProgressCase{"Zero", {Value(0)}, {SentValue(0)}},
                    ProgressCase{"OtherWindowAddressed", {Value(7, Other)}, {SentValue(7, Other)}},
                    ProgressCase{"HeldValuesThenError",
                                 {State(0), Value(40), Value(60), State(4)},
                                 {SentState(0), SentValue(60), SentState(4)}},
                    ProgressCase{"IndeterminateThenNormalWithoutValue",
                                 {State(1), State(2)},
                                 {SentState(1), SentValue(0), SentState(2)}},
                    ProgressCase{
                        "PausedTwiceResendsBoth",
                        {Value(30), State(8), State(8)},
                        {SentValue(30), SentValue(30), SentState(8), SentValue(30), SentState(8)}},
                    ProgressCase{"UnknownStatesPassUnchangedAndSendNoValue",
                                 {State(3), State(5), State(16), State(-1)},
                                 {SentState(3), SentState(5), SentState(16), SentState(-1)}},
                    ProgressCase{"UnknownStateEndsTheHold",
                                 {State(0), State(3), Value(7)},
                                 {SentState(0), SentState(3), SentValue(7)}},
                    ProgressCase{"HoldIsSharedByAllWindows",
                                 {State(0, Other), Value(50), State(2, Other)},
                                 {SentState(0, Other), SentValue(50, Other), SentState(2, Other)}},
                    ProgressCase{"LatestValueResentToTheStateWindow",
                                 {Value(20, Other), State(4)},
                                 {SentValue(20, Other), SentValue(20), SentState(4)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusTest, NothingReachesTheObjectWhenNotReady) {
    for (const DWORD minor : {0u, 1u}) {
        SCOPED_TRACE(minor == 0 ? "Windows Vista" : "creation failed");
        winsim::Reset();
        winsim::SetVersion(6, minor);
        winsim::FailTaskbarCreation(minor == 0 ? S_OK : E_FAIL);
        LoadLibrary();
        winsim::SetVersion(6, 1);
        const Exports exports(library);
        exports.SetTaskBarProgressValue(nullptr, 40);
        exports.SetTaskBarProgressState(nullptr, 0);
        exports.SetTaskBarProgressState(nullptr, 2);
        exports.SetTaskBarToolTip(nullptr, "tip");
        exports.SetTaskBarOverlayIcon(nullptr, nullptr);
        EXPECT_TRUE(TaskbarCalls().empty());
        library.Unload();
    }
}

struct TipCase {
    const char* name;
    const char* text;
    std::string expected; // UTF-8
};

class ToolTipTest : public StatusTest, public testing::WithParamInterface<TipCase> {};

TEST_P(ToolTipTest, HandsOnTheConvertedText) {
    LoadLibrary();
    Exports(library).SetTaskBarToolTip(nullptr, GetParam().text);
    EXPECT_TRUE(SameCalls(
        {Call("ITaskbarList3::SetThumbnailTooltip", host, '"' + GetParam().expected + '"')},
        TaskbarCalls()));
}

INSTANTIATE_TEST_SUITE_P(Texts, ToolTipTest,
                         testing::Values(TipCase{"Null", nullptr, ""}, TipCase{"Empty", "", ""},
                                         TipCase{"Ascii", "Installing", "Installing"},
                                         TipCase{"Cp1252Letters", "Caf\xE9 \x80 \x96", "Café € –"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusTest, OverlayIconPassedUnchangedWithoutDescription) {
    LoadLibrary();
    const Exports exports(library);
    const auto icon = reinterpret_cast<HICON>(0x4321);
    exports.SetTaskBarOverlayIcon(nullptr, nullptr);
    exports.SetTaskBarOverlayIcon(Other, icon);
    EXPECT_TRUE(SameCalls({Call("ITaskbarList3::SetOverlayIcon", host, 0, NoText),
                           Call("ITaskbarList3::SetOverlayIcon", Other, icon, NoText)},
                          TaskbarCalls()));
}

// Each export makes the version test, the text conversion where it takes one, and its one
// taskbar-list call: nothing else, and no heap block for texts that fit 259 UTF-16 units.
TEST_F(StatusTest, EachExportMakesOnlyItsOwnCalls) {
    LoadLibrary();
    const Exports exports(library);
    const std::string longest(259, 'x');
    const std::string version = Call("GetVersionExW", 276);
    const struct {
        std::function<void()> call;
        std::vector<std::string> expected;
    } cases[] = {
        {[&] { exports.SetTaskBarProgressValue(nullptr, 40); }, {version, SentValue(40)}},
        {[&] { exports.SetTaskBarProgressState(nullptr, 2); },
         {version, SentValue(40), version, SentState(2)}},
        {[&] { exports.SetTaskBarProgressState(nullptr, 0); }, {version, SentState(0)}},
        {[&] { exports.SetTaskBarOverlayIcon(nullptr, nullptr); },
         {version, Call("ITaskbarList3::SetOverlayIcon", Host, 0, NoText)}},
        {[&] { exports.SetTaskBarToolTip(nullptr, longest.c_str()); },
         {version, Call("MultiByteToWideChar", 1252, 0, longest.c_str(), -1, 260),
          Call("ITaskbarList3::SetThumbnailTooltip", Host, longest.c_str())}},
        {[&] { exports.SetTaskBarToolTip(nullptr, nullptr); },
         {version, Call("ITaskbarList3::SetThumbnailTooltip", Host, "")}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        winsim::ClearCalls();
        cases[i].call();
        EXPECT_TRUE(SameCalls(cases[i].expected, winsim::Calls()));
    }
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

TEST_F(StatusTest, LongToolTipIsWholeAndItsBlockFreed) {
    LoadLibrary();
    const std::string text(1000, 'y');
    Exports(library).SetTaskBarToolTip(nullptr, text.c_str());
    EXPECT_TRUE(SameCalls({Call("ITaskbarList3::SetThumbnailTooltip", host, text.c_str())},
                          TaskbarCalls()));
    EXPECT_EQ(winsim::HeapAllocations(), 1);
    EXPECT_EQ(winsim::LiveHeapBlocks(), 0);
}

} // namespace
