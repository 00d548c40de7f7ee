// What only winsim shows of the status exports: the gates, each one's calls and its heap use.
// Their sequences and texts are shared cases (tests/cases).
#include "Library.h"

#include <functional>

using winsim::Call;

namespace {

class StatusTest : public WinsimTest {
  protected:
    void SetUp() override {
        WinsimTest::SetUp();
        host = Shown(winsim::AddWindow({u"TApplication"}));
    }

    HWND host = nullptr;
};

const HWND Host = FakeHandle(0x10010); // the first window added
const WCHAR* const NoText = nullptr;

std::string SentValue(ULONGLONG completed, HWND wnd = Host) {
    return Call("ITaskbarList3::SetProgressValue", wnd, completed, 100);
}
std::string SentState(LONG state, HWND wnd = Host) {
    return Call("ITaskbarList3::SetProgressState", wnd, state);
}

TEST_F(StatusTest, NothingReachesTheObjectWhenNotReady) {
    for (const DWORD minor : {0u, 1u}) {
        SCOPED_TRACE(minor == 0 ? "Windows Vista" : "creation failed");
        winsim::Reset();
        winsim::SetVersion(6, minor);
        winsim::FailTaskbarCreation(minor == 0 ? S_OK : E_FAIL);
        LoadLibrary();
        winsim::SetVersion(6, 1);
        const KelviraExports exports = library.Exports();
        exports.SetTaskBarProgressValue(nullptr, 40);
        exports.SetTaskBarProgressState(nullptr, 0);
        exports.SetTaskBarProgressState(nullptr, 2);
        exports.SetTaskBarToolTip(nullptr, "tip");
        exports.SetTaskBarOverlayIcon(nullptr, nullptr);
        EXPECT_TRUE(TaskbarCalls().empty());
        library.Unload();
    }
}

// On a window that has its button each export makes the version test, the text conversion
// where it takes one, and its one taskbar-list call; window 0 costs one call more, the look at
// whether the application window owns the button. No heap block for texts that fit 259 units.
TEST_F(StatusTest, EachExportMakesOnlyItsOwnCalls) {
    LoadLibrary();
    const KelviraExports exports = library.Exports();
    exports.SetTaskBarOverlayIcon(host, nullptr); // the first call starts watching the button
    const std::string longest(259, 'x');
    const std::u16string longWide(1000, u'w');
    const std::string version = Call("GetVersionExW", 276);
    const std::string owner = Call("GetWindowLongW", Host, GWL_EXSTYLE);
    const struct {
        std::function<void()> call;
        std::vector<std::string> expected;
    } cases[] = {
        {[&] { exports.SetTaskBarProgressValue(host, 40); }, {version, SentValue(40)}},
        {[&] { exports.SetTaskBarProgressValue(nullptr, 40); }, {version, owner, SentValue(40)}},
        // A state with a bar: the latest value first, both past one version test.
        {[&] { exports.SetTaskBarProgressState(host, 2); }, {version, SentValue(40), SentState(2)}},
        {[&] { exports.SetTaskBarProgressState(nullptr, 2); },
         {version, owner, SentValue(40), SentState(2)}},
        {[&] { exports.SetTaskBarProgressState(nullptr, 0); }, {version, owner, SentState(0)}},
        {[&] { exports.SetTaskBarOverlayIcon(nullptr, nullptr); },
         {version, owner, Call("ITaskbarList3::SetOverlayIcon", Host, 0, NoText)}},
        {[&] { exports.SetTaskBarToolTip(host, longest.c_str()); },
         {version, Call("MultiByteToWideChar", 1252, 0, longest.c_str(), -1, 260),
          Call("ITaskbarList3::SetThumbnailTooltip", Host, longest.c_str())}},
        // Converted once, into what the window keeps, once the window is known.
        {[&] { exports.SetTaskBarToolTip(nullptr, "Installing"); },
         {version, owner, Call("MultiByteToWideChar", 1252, 0, "Installing", -1, 260),
          Call("ITaskbarList3::SetThumbnailTooltip", Host, "Installing")}},
        {[&] { exports.SetTaskBarToolTip(nullptr, nullptr); },
         {version, owner, Call("ITaskbarList3::SetThumbnailTooltip", Host, "")}},
        // The Unicode forms convert nothing, whatever the length; what is sent is what is kept.
        {[&] { exports.SetTaskBarToolTipW(host, longWide.c_str()); },
         {version,
          Call("ITaskbarList3::SetThumbnailTooltip", Host, longWide.substr(0, 259).c_str())}},
        {[&] { exports.SetTaskBarOverlayIconW(host, nullptr, u"done"); },
         {version, Call("ITaskbarList3::SetOverlayIcon", Host, 0, u"done")}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        winsim::ClearCalls();
        cases[i].call();
        EXPECT_TRUE(SameCalls(cases[i].expected, winsim::Calls()));
    }
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

// A window without its button yet: the call is kept, and nothing reaches the shell.
TEST_F(StatusTest, ACallForAWindowWithoutItsButtonMakesNoTaskbarCall) {
    const HWND hidden = winsim::AddWindow({u"TWizardForm"});
    LoadLibrary();
    const KelviraExports exports = library.Exports();
    exports.SetTaskBarOverlayIcon(hidden, nullptr);
    winsim::ClearCalls();
    exports.SetTaskBarProgressValue(hidden, 40);
    exports.SetTaskBarToolTip(hidden, "waiting");
    EXPECT_TRUE(SameCalls({Call("GetVersionExW", 276), Call("GetVersionExW", 276),
                           Call("MultiByteToWideChar", 1252, 0, "waiting", -1, 260)},
                          winsim::Calls()));
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

// A value recorded while the version gate is closed is the one sent once it is open again.
TEST_F(StatusTest, ValueRecordedBehindTheGateIsSentWithTheNextState) {
    LoadLibrary();
    const KelviraExports exports = library.Exports();
    winsim::SetVersion(6, 0);
    exports.SetTaskBarProgressValue(nullptr, 35);
    winsim::SetVersion(6, 1);
    exports.SetTaskBarProgressState(nullptr, 2);
    EXPECT_TRUE(SameCalls({SentValue(35), SentState(2)}, TaskbarCalls()));
}

// A text longer than the kept tip is converted once, as far as it is kept, and sent so.
// What a buffer too short holds after the conversion failed is not documented: the text is
// converted again as far as whole characters fit, and sent as kept.
TEST_F(StatusTest, LongToolTipIsConvertedAsFarAsItIsKeptAndSentSo) {
    LoadLibrary();
    const std::string text(1000, 'y');
    library.Exports().SetTaskBarToolTip(nullptr, text.c_str());
    EXPECT_TRUE(
        SameCalls({Call("ITaskbarList3::SetThumbnailTooltip", host, text.substr(0, 259).c_str())},
                  TaskbarCalls()));
    EXPECT_TRUE(SameCalls({Call("MultiByteToWideChar", 1252, 0, text.c_str(), -1, 260),
                           Call("MultiByteToWideChar", 1252, 0, text.c_str(), 259, 259)},
                          winsim::CallsStartingWith("MultiByteToWideChar")));
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

// A code page the system cannot convert from: every text is empty, short or long, sent or kept
// in a button's record.
TEST_F(StatusTest, TextsThatDoNotConvertAreEmpty) {
    winsim::SetAnsiCodePage(1251);
    LoadLibrary();
    const KelviraExports exports = library.Exports();
    exports.TaskBarAddButton(nullptr, "tip", nullptr, 1);
    exports.TaskBarUpdateButtons(host);
    for (const size_t length : {3u, 1000u}) {
        SCOPED_TRACE("length " + std::to_string(length));
        const std::string text(length, 'y');
        // What the fields held before must not show through.
        exports.SetTaskBarToolTipW(nullptr, u"old");
        exports.TaskBarButtonToolTipW(1, u"old");
        winsim::ClearCalls();
        exports.SetTaskBarToolTip(nullptr, text.c_str());
        exports.TaskBarButtonToolTip(1, text.c_str());
        EXPECT_TRUE(SameCalls({Call("ITaskbarList3::SetThumbnailTooltip", host, ""),
                               ToolbarCall("ThumbBarUpdateButtons", host, {R"({0 0 "" 0})"})},
                              TaskbarCalls()));
        EXPECT_EQ(winsim::Taskbar().buttons.at(0).szTip[0], 0);
    }
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

} // namespace
