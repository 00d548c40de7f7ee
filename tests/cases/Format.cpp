// The one text form of a taskbar-list call, for expected rows and for what a recorder saw.
#include "Format.h"

#include <cstdio>

namespace cases {

const char* Name(Wnd wnd) {
    static const char* const names[] = {"0", "Host", "Wizard", "Other", "Gone"};
    return names[static_cast<int>(wnd)];
}

const char* Name(Icon icon) {
    static const char* const names[] = {"0", "IconA", "IconB", "IconC"};
    return names[static_cast<int>(icon)];
}

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// Small numbers read best in decimal; sign-widened negatives in hex.
std::string Number(uint64_t value) {
    return value <= 0xFFFFFFFFull ? std::to_string(value) : Hex(value);
}

std::string QuotedOrNull(const std::optional<std::string>& utf8) {
    return utf8 ? '"' + *utf8 + '"' : std::string("null");
}

std::string ButtonText(const SeenButton& button) {
    std::string out = "{" + std::to_string(button.id) + " " + button.icon + " \"" + button.tip +
                      "\" " + std::to_string(button.flags);
    // The library always fills icon, tip and flags, and never a bitmap.
    if (button.mask != 14 || button.bitmap != 0) {
        out += " mask " + std::to_string(button.mask) + " bitmap " + std::to_string(button.bitmap);
    }
    return out + "}";
}

std::string CallText(const std::string& method, const std::string& window,
                     const std::vector<std::string>& arguments) {
    std::string out = method + "(" + window;
    for (const std::string& argument : arguments) {
        out += ", " + argument;
    }
    return out + ")";
}

std::string ButtonsText(const char* method, const std::string& window,
                        const std::vector<SeenButton>& buttons) {
    std::vector<std::string> arguments{std::to_string(buttons.size())};
    for (const SeenButton& button : buttons) {
        arguments.push_back(ButtonText(button));
    }
    return CallText(method, window, arguments);
}

namespace {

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
    return CallText("SetProgressValue", Name(wnd), {Number(completed), "100"});
}

std::string ProgressState(Wnd wnd, uint32_t state) {
    return CallText("SetProgressState", Name(wnd), {Number(state)});
}

std::string ThumbnailTooltip(Wnd wnd, const char* utf8) {
    return CallText("SetThumbnailTooltip", Name(wnd),
                    {QuotedOrNull(utf8 ? std::optional<std::string>(utf8) : std::nullopt)});
}

std::string OverlayIcon(Wnd wnd, Icon icon) {
    return CallText("SetOverlayIcon", Name(wnd), {Name(icon), "null"});
}

std::string OverlayIcon(Wnd wnd, Icon icon, const char* description) {
    return CallText(
        "SetOverlayIcon", Name(wnd),
        {Name(icon), QuotedOrNull(description != nullptr ? std::optional<std::string>(description)
                                                         : std::nullopt)});
}

std::string AddButtons(Wnd wnd, std::vector<Button> buttons) {
    return ButtonsText("ThumbBarAddButtons", Name(wnd), Seen(buttons));
}

std::string UpdateButtons(Wnd wnd, std::vector<Button> buttons) {
    return ButtonsText("ThumbBarUpdateButtons", Name(wnd), Seen(buttons));
}

std::string Shows(Wnd wnd, const std::string& button) {
    return std::string(Name(wnd)) + ": " + button;
}

std::string NoButtonOn(Wnd wnd) {
    return std::string(Name(wnd)) + ": no button";
}

std::string OwnEvent(Wnd wnd, uint32_t message, uint32_t lowWord) {
    return std::string("own ") + Name(wnd) + " " + Hex(message) + " " + std::to_string(lowWord);
}

} // namespace cases
