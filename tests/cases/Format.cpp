// The expected rows of taskbar-list calls, in the one text form of a call.
#include "Format.h"

namespace cases {

// Builds the one-line strings in which expected and recorded taskbar-list calls are compared.
// Expected rows come in through functions such as ProgressValue and AddButtons, which take roles
// and plain values; a recorder brings SeenButton records whose handles are already named. Calls
// from both sides end in CallText, so a change of punctuation there alters both alike. Nothing is
// kept between calls. Role names are looked up by enum value without a check, so each name table
// must follow its enum's order.
const char* Name(Wnd wnd) {
    static const char* const names[] = {"0", "Host", "Wizard", "Other", "Gone"};
    return names[static_cast<int>(wnd)];
}

const char* Name(Icon icon) {
    static const char* const names[] = {"0", "IconA", "IconB", "IconC"};
    return names[static_cast<int>(icon)];
}

namespace {

// "Method(window, argument, ...)" for a row's window.
std::string RowCall(const char* method, Wnd wnd, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), Name(wnd));
    return CallText(method, arguments);
}

std::string ButtonsText(const char* method, Wnd wnd, const std::vector<SeenButton>& buttons) {
    std::vector<std::string> arguments{std::to_string(buttons.size())};
    for (const SeenButton& button : buttons) {
        arguments.push_back(shell::ButtonText(button));
    }
    return RowCall(method, wnd, arguments);
}

// The toolbar's seven records as the shell receives them: those a row leaves out are the slots
// not filled, hidden, with no icon and no tip.
std::vector<SeenButton> Seen(const std::vector<Button>& buttons) {
    std::vector<SeenButton> seen;
    for (const Button& button : buttons) {
        seen.push_back({14, button.id, 0, Name(button.icon), button.tip, button.flags});
    }
    for (auto id = static_cast<uint32_t>(seen.size()); id < ToolbarSlots; ++id) {
        seen.push_back({14, id, 0, Name(Icon::None), "", HiddenFlag});
    }
    return seen;
}

} // namespace

std::string ProgressValue(Wnd wnd, uint64_t completed) {
    return RowCall("SetProgressValue", wnd, {Number(completed), "100"});
}

std::string ProgressState(Wnd wnd, uint32_t state) {
    return RowCall("SetProgressState", wnd, {Number(state)});
}

std::string ThumbnailTooltip(Wnd wnd, const char* utf8) {
    return RowCall("SetThumbnailTooltip", wnd,
                   {QuotedOrNull(utf8 ? std::optional<std::string>(utf8) : std::nullopt)});
}

std::string OverlayIcon(Wnd wnd, Icon icon) {
    return RowCall("SetOverlayIcon", wnd, {Name(icon), "null"});
}

std::string OverlayIcon(Wnd wnd, Icon icon, const char* description) {
    return RowCall(
        "SetOverlayIcon", wnd,
        {Name(icon), QuotedOrNull(description != nullptr ? std::optional<std::string>(description)
                                                         : std::nullopt)});
}

std::string AddButtons(Wnd wnd, std::vector<Button> buttons) {
    return ButtonsText("ThumbBarAddButtons", wnd, Seen(buttons));
}

std::string UpdateButtons(Wnd wnd, std::vector<Button> buttons) {
    return ButtonsText("ThumbBarUpdateButtons", wnd, Seen(buttons));
}

std::string Shows(Wnd wnd, const std::string& button) {
    return std::string(Name(wnd)) + ": " + button;
}

std::string NoButtonOn(Wnd wnd) {
    return std::string(Name(wnd)) + ": no button";
}

std::string OwnEvent(Wnd wnd, uint32_t message, uint32_t lowWord) {
    // RoleProc overwrites the leading "own" by position, so it must stay the first three
    // characters.
    return std::string("own ") + Name(wnd) + " " + Hex(message) + " " + std::to_string(lowWord);
}

} // namespace cases
