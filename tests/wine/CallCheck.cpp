#include "CallCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <cstring>
#include <sstream>

namespace {

std::string Hex(ULONGLONG value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", value);
    return text;
}

// Small numbers read best in decimal; sign-widened negatives and handles in hex.
std::string Number(ULONGLONG value) {
    return value <= 0xFFFFFFFFull ? std::to_string(value) : Hex(value);
}

std::string WindowText(HWND window, const WindowMap& windows) {
    for (int role = 0; role < WndCount; ++role) {
        if (windows[role] == window) {
            return WndName(static_cast<Wnd>(role));
        }
    }
    return Hex(reinterpret_cast<UINT_PTR>(window));
}

std::string QuotedText(const std::optional<std::wstring>& text) {
    if (!text) {
        return "null";
    }
    std::string out = "L\"";
    for (wchar_t unit : *text) {
        if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '\\') {
            out += static_cast<char>(unit);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out + "\"";
}

std::string FormatButton(const THUMBBUTTON& button) {
    std::ostringstream out;
    // The tip up to its terminator; whatever follows it is still compared.
    const size_t tipLength = wcsnlen(button.szTip, std::size(button.szTip));
    out << "{mask " << button.dwMask << ", id " << button.iId << ", bitmap " << button.iBitmap
        << ", icon " << Hex(reinterpret_cast<UINT_PTR>(button.hIcon)) << ", tip "
        << QuotedText(std::wstring(button.szTip, tipLength)) << ", flags " << button.dwFlags << "}";
    return out.str();
}

const char* ButtonField(size_t offset) {
    if (offset < offsetof(THUMBBUTTON, iId)) {
        return "dwMask";
    }
    if (offset < offsetof(THUMBBUTTON, iBitmap)) {
        return "iId";
    }
    if (offset < offsetof(THUMBBUTTON, hIcon)) {
        return "iBitmap";
    }
    if (offset < offsetof(THUMBBUTTON, szTip)) {
        return "hIcon";
    }
    if (offset < offsetof(THUMBBUTTON, dwFlags)) {
        return "szTip";
    }
    return "dwFlags";
}

TaskbarCall Resolve(const ExpectedCall& expected, const WindowMap& windows) {
    TaskbarCall call;
    call.method = expected.method;
    call.window = windows[expected.window];
    call.values = expected.values;
    if (expected.hasText) {
        call.text = std::wstring(expected.text);
    }
    if (expected.buttons != nullptr) {
        call.buttons.assign(expected.buttons, expected.buttons + expected.buttonCount);
    }
    return call;
}

// The first differing byte of the button arrays, as "button i, byte n (field)"; empty if equal.
std::string ButtonDifference(const TaskbarCall& expected, const TaskbarCall& actual) {
    if (expected.buttons.size() != actual.buttons.size()) {
        return std::to_string(expected.buttons.size()) + " buttons expected, " +
               std::to_string(actual.buttons.size()) + " recorded";
    }
    for (size_t i = 0; i < expected.buttons.size(); ++i) {
        const auto* want = reinterpret_cast<const unsigned char*>(&expected.buttons[i]);
        const auto* got = reinterpret_cast<const unsigned char*>(&actual.buttons[i]);
        for (size_t offset = 0; offset < sizeof(THUMBBUTTON); ++offset) {
            if (want[offset] != got[offset]) {
                return "button " + std::to_string(i) + " differs first at byte " +
                       std::to_string(offset) + " (" + ButtonField(offset) + ")";
            }
        }
    }
    return {};
}

bool SameCall(const TaskbarCall& expected, const TaskbarCall& actual) {
    return expected.method == actual.method && expected.window == actual.window &&
           expected.values == actual.values && expected.text == actual.text &&
           ButtonDifference(expected, actual).empty();
}

} // namespace

const char* WndName(Wnd wnd) {
    switch (wnd) {
    case NoWnd:
        return "0";
    case HostWnd:
        return "Host";
    case OtherWnd:
        return "Other";
    case WndCount:
        break;
    }
    return "?";
}

std::string FormatCall(const TaskbarCall& call, const WindowMap& windows) {
    std::string out = std::string(MethodName(call.method)) + "(";
    if (call.method == TaskbarMethod::HrInit) {
        return out + ")";
    }
    out += WindowText(call.window, windows);
    switch (call.method) {
    case TaskbarMethod::SetProgressValue:
        return out + ", " + Number(call.values[0]) + ", " + Number(call.values[1]) + ")";
    case TaskbarMethod::SetProgressState:
        return out + ", " + Number(call.values[0]) + ")";
    case TaskbarMethod::SetThumbnailTooltip:
        return out + ", " + QuotedText(call.text) + ")";
    case TaskbarMethod::SetOverlayIcon:
        return out + ", " + Hex(call.values[0]) + ", " + QuotedText(call.text) + ")";
    case TaskbarMethod::ThumbBarAddButtons:
    case TaskbarMethod::ThumbBarUpdateButtons:
        out += ", " + Number(call.values[0]) + ", [";
        for (size_t i = 0; i < call.buttons.size(); ++i) {
            out += (i == 0 ? "" : ", ") + FormatButton(call.buttons[i]);
        }
        return out + "])";
    default:
        return out + ", " + Number(call.values[0]) + ", " + Number(call.values[1]) + ")";
    }
}

::testing::AssertionResult CallsMatch(const std::vector<TaskbarCall>& actual,
                                      std::span<const ExpectedCall> expected,
                                      const WindowMap& windows) {
    std::vector<TaskbarCall> want;
    for (const ExpectedCall& row : expected) {
        want.push_back(Resolve(row, windows));
    }
    size_t first = 0;
    while (first < want.size() && first < actual.size() && SameCall(want[first], actual[first])) {
        ++first;
    }
    if (first == want.size() && first == actual.size()) {
        return ::testing::AssertionSuccess();
    }

    std::vector<std::string> left;
    std::vector<std::string> right;
    size_t width = std::strlen("expected");
    for (const TaskbarCall& call : want) {
        left.push_back(FormatCall(call, windows));
        width = std::max(width, left.back().size());
    }
    for (const TaskbarCall& call : actual) {
        right.push_back(FormatCall(call, windows));
    }
    std::ostringstream out;
    out << "calls differ first at index " << first << " (" << want.size() << " expected, "
        << actual.size() << " recorded)\n";
    auto line = [&](const std::string& mark, const std::string& index, const std::string& a,
                    const std::string& b) {
        out << mark << ' ' << index << std::string(4 - std::min<size_t>(index.size(), 3), ' ') << a
            << std::string(width + 2 - a.size(), ' ') << b << '\n';
    };
    line(" ", "#", "expected", "recorded");
    for (size_t i = 0; i < std::max(want.size(), actual.size()); ++i) {
        line(i == first ? ">" : " ", std::to_string(i), i < left.size() ? left[i] : "-",
             i < right.size() ? right[i] : "-");
    }
    if (first < want.size() && first < actual.size()) {
        const std::string buttons = ButtonDifference(want[first], actual[first]);
        if (!buttons.empty()) {
            out << "at index " << first << ": " << buttons << '\n';
        }
    }
    return ::testing::AssertionFailure() << out.str();
}
