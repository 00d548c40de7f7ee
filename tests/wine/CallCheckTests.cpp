// The comparison itself: every test of the DLL leans on it seeing each kind of difference.
#include "CallCheck.h"

#include <cstring>

namespace {

using cases::Icon;
using cases::Wnd;

// These are just two distinct values for the roles to name; no window is ever looked up through
// them here.
const HWND Host = reinterpret_cast<HWND>(0x10010);
const HWND Other = reinterpret_cast<HWND>(0x10020);

WindowRoles TestWindows() {
    WindowRoles windows;
    windows.Set(Wnd::Host, Host);
    windows.Set(Wnd::Other, Other);
    return windows;
}

// Methods with a single number leave `second` at 0.
TaskbarCall Recorded(TaskbarMethod method, HWND window, ULONGLONG first, ULONGLONG second = 0) {
    TaskbarCall call;
    call.method = method;
    call.window = window;
    call.values = {first, second};
    return call;
}

// `text` null stands for a null pointer.
TaskbarCall RecordedTip(HWND window, const wchar_t* text) {
    // For a null pointer the recorded text is left unset, which CallText passes on as a missing
    // text and not as an empty one.
    TaskbarCall call = Recorded(TaskbarMethod::SetThumbnailTooltip, window, 0);
    if (text != nullptr) {
        call.text = text;
    }
    return call;
}

THUMBBUTTON Button(const wchar_t* tip) {
    THUMBBUTTON button;
    // Clearing with memset also covers padding, which the byte comparison reads; setting the
    // fields alone could leave stray bytes that differ between two equal buttons.
    std::memset(&button, 0, sizeof button);
    button.dwMask = static_cast<THUMBBUTTONMASK>(THB_ICON | THB_TOOLTIP | THB_FLAGS);
    // The tip must fit szTip with its terminator, 260 characters in all, as the copy does not
    // check the length.
    wcscpy(button.szTip, tip);
    return button;
}

// The message is searched for as a substring, so a row can pin down the marked line of the listing
// or just a few words of it.
struct CheckCase {
    const char* name;
    std::vector<TaskbarCall> actual;
    std::vector<ExpectedCall> expected;
    // Empty: the sequences must match. Otherwise words the failure message must contain.
    const char* message;
};

// The toolbar's seven records: `first`, then the six slots not filled, hidden.
std::vector<THUMBBUTTON> WithSlotsNotFilled(const THUMBBUTTON& first) {
    std::vector<THUMBBUTTON> records{first};
    for (UINT id = 1; id < cases::ToolbarSlots; ++id) {
        THUMBBUTTON slot = Button(L"");
        slot.iId = id;
        slot.dwFlags = THBF_HIDDEN;
        records.push_back(slot);
    }
    return records;
}

TEST(CallCheck, SeesEachKindOfDifference) {
    const ExpectedCall expectedButtons(cases::AddButtons(Wnd::Host, {{0, Icon::None, "ab", 0}}),
                                       WithSlotsNotFilled(Button(L"ab")));
    TaskbarCall buttons = Recorded(TaskbarMethod::ThumbBarAddButtons, Host, cases::ToolbarSlots);
    buttons.buttons = WithSlotsNotFilled(Button(L"ab"));
    TaskbarCall trailingByte = buttons;
    trailingByte.buttons[0].szTip[5] = L'x'; // after the terminator: still a difference

    const CheckCase checks[] = {
        {"same",
         {Recorded(TaskbarMethod::SetProgressValue, Host, 40, 100), RecordedTip(Other, L"")},
         {cases::ProgressValue(Wnd::Host, 40), cases::ThumbnailTooltip(Wnd::Other, "")},
         ""},
        {"window",
         {Recorded(TaskbarMethod::SetProgressValue, Other, 40, 100)},
         {cases::ProgressValue(Wnd::Host, 40)},
         "> 0   SetProgressValue(Host, 40, 100)  SetProgressValue(Other, 40, 100)"},
        {"value",
         {Recorded(TaskbarMethod::SetProgressValue, Host, ~0ull, 100)},
         {cases::ProgressValue(Wnd::Host, 40)},
         "SetProgressValue(Host, 0xffffffffffffffff, 100)"},
        {"method",
         {Recorded(TaskbarMethod::SetProgressState, Host, 40)},
         {cases::ProgressValue(Wnd::Host, 40)},
         "differ first at index 0"},
        {"null text is not empty text",
         {RecordedTip(Host, nullptr)},
         {cases::ThumbnailTooltip(Wnd::Host, "")},
         "SetThumbnailTooltip(Host, \"\")  SetThumbnailTooltip(Host, null)"},
        {"one call more",
         {RecordedTip(Host, L"a"), RecordedTip(Host, L"\u00E9")},
         {cases::ThumbnailTooltip(Wnd::Host, "a")},
         "> 1   -"},
        {"buttons", {buttons}, {expectedButtons}, ""},
        {"button byte after the tip",
         {trailingByte},
         {expectedButtons},
         sizeof(void*) == 4 ? "button 0 differs first at byte 26 (szTip)"
                            : "button 0 differs first at byte 34 (szTip)"},
    };
    const WindowRoles windows = TestWindows();
    for (const CheckCase& check : checks) {
        SCOPED_TRACE(check.name);
        const testing::AssertionResult result = CallsMatch(check.actual, check.expected, windows);
        if (*check.message == 0) {
            EXPECT_TRUE(result);
        } else {
            EXPECT_FALSE(result);
            EXPECT_NE(std::string(result.message()).find(check.message), std::string::npos)
                << result.message();
        }
    }
}

} // namespace
