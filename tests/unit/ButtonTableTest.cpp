// What only winsim shows of the button table: each change's calls, heap use and the gate.
// The records themselves are shared cases (tests/cases).
#include "Library.h"

using winsim::Call;

namespace {

void WINAPI NoClick(LONG) {}

HICON Icon(uintptr_t value) {
    return reinterpret_cast<HICON>(value);
}

std::string Utf8Tip(const THUMBBUTTON& button) {
    return shell::Utf8(button.szTip);
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

class ButtonTableTest : public WinsimTest {
  protected:
    void SetUp() override {
        WinsimTest::SetUp();
        owner = Shown(winsim::AddWindow({u"TWizardForm"}));
        LoadLibrary();
        exports = library.Exports();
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
    KelviraExports exports;
};

// Tips up to 259 units convert straight into the record; a longer one is converted again, as far
// as whole characters fit, and takes no heap block.
TEST_F(ButtonTableTest, ALongTipIsConvertedOnlyAsFarAsItIsKept) {
    Install(1);
    exports.TaskBarButtonToolTip(1, std::string(259, 'a').c_str());
    EXPECT_EQ(Utf8Tip(Sent().at(0)), std::string(259, 'a'));
    winsim::ClearCalls();
    const std::string longTip(5000, 'z');
    exports.TaskBarButtonToolTip(1, longTip.c_str());
    EXPECT_TRUE(SameCalls({Call("MultiByteToWideChar", 1252, 0, longTip.c_str(), -1, 260),
                           Call("MultiByteToWideChar", 1252, 0, longTip.c_str(), 259, 259)},
                          winsim::CallsStartingWith("MultiByteToWideChar")));
    EXPECT_EQ(Utf8Tip(Sent().at(0)), std::string(259, 'z'));
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

// In UTF-8 as the code page a character takes up to four bytes: the cut falls before a surrogate
// pair that would not fit whole.
TEST_F(ButtonTableTest, ALongTipInUtf8IsCutAtACharacter) {
    const struct {
        const char* name;
        std::string tip;
        std::string kept;
    } rows[] = {
        {"two bytes a character", Repeat("\xC3\xA9", 600), Repeat("\xC3\xA9", 259)},
        {"three bytes a character", Repeat("\xE4\xB8\xAD", 400), Repeat("\xE4\xB8\xAD", 259)},
        {"a pair at the cut", std::string(258, 'a') + Repeat("\xF0\x9F\x98\x80", 100),
         std::string(258, 'a')},
        // Each byte of an ill-formed sequence becomes a replacement character of its own.
        {"ill-formed bytes at the cut", std::string(257, 'a') + Repeat("\xE0\x80\x80", 10),
         std::string(257, 'a') + Repeat("\xEF\xBF\xBD", 2)},
    };
    // The code page is read at load.
    library.Unload();
    winsim::SetAnsiCodePage(65001);
    LoadLibrary();
    exports = library.Exports();
    Install(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        exports.TaskBarButtonToolTip(1, row.tip.c_str());
        EXPECT_EQ(Utf8Tip(Sent().at(0)), row.kept);
    }
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

// In a double-byte code page a character of two bytes makes one unit: a long tip keeps its first
// 259 characters whole, whether the cut falls after a lead byte or after a single byte.
TEST_F(ButtonTableTest, ALongTipInADoubleByteCodePageKeepsWholeCharacters) {
    const std::string pair = "\x82\xA0"; // a lead byte and its trail byte
    const struct {
        const char* name;
        std::string tip;
        size_t units;
    } rows[] = {
        {"two bytes a character", Repeat(pair, 300), 259},
        {"a lead byte at the cut", "a" + Repeat(pair, 300), 259},
        {"single bytes", std::string(300, '\xB1'), 259},
    };
    library.Unload();
    winsim::SetAnsiCodePage(932);
    LoadLibrary();
    exports = library.Exports();
    Install(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        exports.TaskBarButtonToolTip(1, row.tip.c_str());
        const std::u16string kept(Sent().at(0).szTip);
        EXPECT_EQ(kept.size(), row.units);
        EXPECT_EQ(kept.find(u'\x30FB'), std::u16string::npos) << "half a character kept";
    }
    EXPECT_EQ(winsim::HeapAllocations(), 0);
}

// A UTF-16 tip is copied two units a round: lengths about the field's end, odd and even, keep
// their first 259 units and the terminator, and what lies past it stays as it was.
TEST_F(ButtonTableTest, UnicodeTipsKeepTheirFirst259Units) {
    Install(1);
    for (const size_t length : {0u, 1u, 2u, 3u, 257u, 258u, 259u, 260u, 261u}) {
        SCOPED_TRACE("length " + std::to_string(length));
        const std::u16string before(259, u'x');
        exports.TaskBarButtonToolTipW(1, before.c_str());
        exports.TaskBarButtonToolTipW(1, std::u16string(length, u'w').c_str());
        std::u16string expected = before + u'\0';
        expected.replace(0, std::min<size_t>(length, 259), std::min<size_t>(length, 259), u'w');
        expected[std::min<size_t>(length, 259)] = 0;
        EXPECT_EQ(std::u16string(Sent().at(0).szTip, std::size(Sent().at(0).szTip)), expected);
    }
}

// The slots not filled go too, hidden, so that a button added later can show by an update.
TEST_F(ButtonTableTest, EachChangeSendsEveryRecordToTheToolbarWindow) {
    Install(3);
    exports.TaskBarButtonIcon(2, Icon(0x999));
    exports.TaskBarButtonEnabled(3, 0);
    exports.TaskBarButtonToolTip(1, "new");
    const std::string version = Call("GetVersionExW", 276);
    const auto update = [&](const char* first, const char* third) {
        return ToolbarCall("ThumbBarUpdateButtons", owner, {first, R"({1 0x999 "tip" 0})", third});
    };
    EXPECT_TRUE(SameCalls({version, update(R"({0 0x100 "tip" 0})", R"({2 0x300 "tip" 0})"), version,
                           update(R"({0 0x100 "tip" 0})", R"({2 0x300 "tip" 1})"), version,
                           Call("MultiByteToWideChar", 1252, 0, "new", -1, 260),
                           update(R"({0 0x100 "new" 0})", R"({2 0x300 "tip" 1})")},
                          winsim::Calls()));
    ASSERT_EQ(Sent().size(), 7u);
    EXPECT_EQ(Sent()[0].hIcon, Icon(0x100));
    EXPECT_EQ(Sent()[1].hIcon, Icon(0x999));
    EXPECT_EQ(Sent()[2].dwFlags, 1);
    EXPECT_EQ(Utf8Tip(Sent()[0]), "new");
    for (UINT id = 3; id < 7; ++id) {
        EXPECT_EQ(Sent()[id].iId, id);
        EXPECT_EQ(Sent()[id].dwFlags, THBF_HIDDEN);
    }
    EXPECT_EQ(winsim::HeapAllocations(), 0);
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

} // namespace
