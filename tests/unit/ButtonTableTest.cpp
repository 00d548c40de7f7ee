// The thumbnail button table: adding buttons and changing them.
#include "Library.h"

#include <cstring>

using winsim::Call;

namespace {

void WINAPI NoClick(LONG) {}

HICON Icon(uintptr_t value) {
    return reinterpret_cast<HICON>(value);
}

std::string Utf8Tip(const THUMBBUTTON& button) {
    return winsim::Utf8(button.szTip);
}

class ButtonTableTest : public KelviraTest {
  protected:
    void SetUp() override {
        KelviraTest::SetUp();
        owner = winsim::AddWindow({u"TWizardForm"});
        LoadLibrary();
        exports = Exports(library);
    }

    // Adds buttons with icons 0x100, 0x200, ... and installs the toolbar on `owner`.
    void Install(int buttons) {
        for (int i = 1; i <= buttons; ++i) {
            ASSERT_EQ(exports.TaskBarAddButton(Icon(0x100 * i), "tip", (void*)NoClick, 1), i);
        }
        exports.TaskBarUpdateButtons(owner);
        winsim::ClearCalls();
    }

    const std::vector<THUMBBUTTON>& Sent() const { return winsim::Taskbar().buttons; }

    HWND owner = nullptr;
    Exports exports;
};

TEST_F(ButtonTableTest, SevenButtonsTakeSlotsOneToSevenAndAnEighthTakesNone) {
    for (LONG i = 1; i <= 7; ++i) {
        EXPECT_EQ(exports.TaskBarAddButton(Icon(i), nullptr, nullptr, 1), i);
    }
    EXPECT_EQ(exports.TaskBarAddButton(Icon(8), "eighth", (void*)NoClick, 1), 0);
    EXPECT_TRUE(winsim::CallsStartingWith("ITaskbarList3::").empty()) << "adding sends nothing";

    exports.TaskBarUpdateButtons(owner);
    ASSERT_EQ(Sent().size(), 7u);
    for (UINT i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Sent()[i].dwMask, 14);
        EXPECT_EQ(Sent()[i].iId, i);
        EXPECT_EQ(Sent()[i].iBitmap, 0u);
        EXPECT_EQ(Sent()[i].hIcon, Icon(i + 1));
    }
}

struct FlagsCase {
    DWORD background;
    DWORD enabled;
    DWORD added;   // dwFlags as added
    DWORD changed; // dwFlags after TaskBarButtonEnabled(enabled)
};

class ButtonFlagsTest : public ButtonTableTest, public testing::WithParamInterface<FlagsCase> {};

TEST_P(ButtonFlagsTest, FollowTheLowBytesOfBackgroundAndEnabled) {
    const FlagsCase& flags = GetParam();
    exports.TaskBarAddButton(nullptr, "", nullptr, flags.background);
    exports.TaskBarUpdateButtons(owner);
    EXPECT_EQ(Sent().at(0).dwFlags, flags.added);
    exports.TaskBarButtonEnabled(1, flags.enabled);
    EXPECT_EQ(Sent().at(0).dwFlags, flags.changed);
}

INSTANTIATE_TEST_SUITE_P(Table, ButtonFlagsTest,
                         testing::Values(FlagsCase{1, 1, 0, 0}, FlagsCase{1, 0, 0, 1},
                                         FlagsCase{0, 1, 4, 4}, FlagsCase{0, 0, 4, 5},
                                         FlagsCase{256, 0x101, 4, 4}, FlagsCase{0x1FF, 256, 0, 1}));

struct TipCase {
    const char* name;
    std::string tip; // "\x01" stands for a null pointer
    std::string stored;
    int heapBlocks = 0; // texts that do not fit the 260 units on the stack
};

class ButtonTipTest : public ButtonTableTest, public testing::WithParamInterface<TipCase> {
  protected:
    const char* Tip() const { return GetParam().tip == "\x01" ? nullptr : GetParam().tip.c_str(); }
};

TEST_P(ButtonTipTest, IsStoredWhenAdded) {
    exports.TaskBarAddButton(nullptr, Tip(), nullptr, 1);
    exports.TaskBarUpdateButtons(owner);
    EXPECT_EQ(Utf8Tip(Sent().at(0)), GetParam().stored);
}

TEST_P(ButtonTipTest, IsStoredWhenChanged) {
    Install(2);
    exports.TaskBarButtonToolTip(2, Tip());
    EXPECT_EQ(Utf8Tip(Sent().at(1)), GetParam().stored);
    EXPECT_EQ(Utf8Tip(Sent().at(0)), "tip");
    EXPECT_EQ(winsim::HeapAllocations(), GetParam().heapBlocks);
    EXPECT_EQ(winsim::LiveHeapBlocks(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ButtonTipTest,
    testing::Values(TipCase{"Null", "\x01", ""}, TipCase{"Empty", "", ""},
                    TipCase{"Cp1252",
                            "Zur\xFC"
                            "ck",
                            "Zurück"},
                    TipCase{"FillsTheField", std::string(259, 'a'), std::string(259, 'a')},
                    TipCase{"CutAt259Units", std::string(259, 'b') + "cdef", std::string(259, 'b'),
                            1},
                    TipCase{"MuchLonger", std::string(5000, 'z'), std::string(259, 'z'), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTableTest, EachChangeSendsEveryFilledRecordToTheToolbarWindow) {
    Install(3);
    exports.TaskBarButtonIcon(2, Icon(0x999));
    exports.TaskBarButtonEnabled(3, 0);
    exports.TaskBarButtonToolTip(1, "new");
    const std::string version = Call("GetVersionExW", 276);
    const std::string update = Call("ITaskbarList3::ThumbBarUpdateButtons", owner, 3);
    EXPECT_TRUE(SameCalls({version, update, version, update, version,
                           Call("MultiByteToWideChar", 1252, 0, "new", -1, 260), update},
                          winsim::Calls()));
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[0].hIcon, Icon(0x100));
    EXPECT_EQ(Sent()[1].hIcon, Icon(0x999));
    EXPECT_EQ(Sent()[2].dwFlags, 1);
    EXPECT_EQ(Utf8Tip(Sent()[0]), "new");
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

TEST_F(ButtonTableTest, ChangesBeforeAnyButtonSendACountOfZeroToWindowZero) {
    exports.TaskBarButtonIcon(1, Icon(1));
    EXPECT_TRUE(SameCalls({Call("ITaskbarList3::ThumbBarUpdateButtons", 0, 0)}, TaskbarCalls()));
}

// A change to a slot not filled yet stays beyond the count; adding the button later overwrites it.
TEST_F(ButtonTableTest, UnfilledSlotChangesOnlyItsRecord) {
    Install(2);
    exports.TaskBarButtonEnabled(3, 0);
    exports.TaskBarButtonToolTip(3, "early");
    EXPECT_EQ(Sent().size(), 2u);

    EXPECT_EQ(exports.TaskBarAddButton(Icon(0x300), "late", nullptr, 1), 3);
    exports.TaskBarButtonIcon(1, Icon(0x100));
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[2].dwFlags, 0);
    EXPECT_EQ(Utf8Tip(Sent()[2]), "late");
}

// Indexes outside the table change nothing and send nothing; the sanitizers watch the table's
// bounds.
TEST_F(ButtonTableTest, IndexesOutsideTheTableAreIgnored) {
    Install(7);
    const std::vector<THUMBBUTTON> before = winsim::Taskbar().buttons;
    for (const LONG index : {0, 8, -1, 100, 0x7FFFFFFF, -0x7FFFFFFF - 1}) {
        SCOPED_TRACE(index);
        exports.TaskBarButtonEnabled(index, 0);
        exports.TaskBarButtonToolTip(index, "x");
        exports.TaskBarButtonIcon(index, Icon(1));
    }
    EXPECT_TRUE(TaskbarCalls().empty());
    exports.TaskBarButtonIcon(1, Icon(0x100));
    ASSERT_EQ(Sent().size(), before.size());
    EXPECT_EQ(std::memcmp(Sent().data(), before.data(), before.size() * sizeof(THUMBBUTTON)), 0);
}

TEST_F(ButtonTableTest, GateStopsEveryTableExport) {
    winsim::SetVersion(6, 0);
    EXPECT_EQ(exports.TaskBarAddButton(Icon(1), "tip", (void*)NoClick, 1), 0);
    exports.TaskBarButtonEnabled(1, 0);
    exports.TaskBarButtonToolTip(1, "x");
    exports.TaskBarButtonIcon(1, Icon(2));
    exports.TaskBarUpdateButtons(owner);
    EXPECT_TRUE(TaskbarCalls().empty());
    EXPECT_TRUE(winsim::CallsStartingWith("MultiByteToWideChar").empty()) << "text read";

    winsim::SetVersion(6, 1);
    EXPECT_EQ(exports.TaskBarAddButton(Icon(1), "tip", nullptr, 1), 1) << "a slot was taken";
}

TEST_F(ButtonTableTest, FailedUpdateEndsTheProcessWith229) {
    Install(1);
    winsim::Taskbar().results["ThumbBarUpdateButtons"] = E_FAIL;
    EXPECT_EXIT(exports.TaskBarButtonIcon(1, Icon(5)), testing::ExitedWithCode(229),
                "Runtime error 229 at [0-9A-F]{8}.*last taskbar call: "
                "ITaskbarList3::ThumbBarUpdateButtons");
}

} // namespace
