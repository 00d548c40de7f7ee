// The names of the taskbar list's methods, and the one text form of a call.
#include "TaskbarCall.h"

#include "Utf8.h"

#include <cstdio>
#include <iterator>

namespace shell {

namespace {

// Keeps a call to the taskbar list as a record that outlives it, then writes that record as one
// line of text. The Received overloads copy what the caller's pointers lead to, and all fill the
// method, window and integers through the overload that takes two integers. CallText for a record
// chooses by method which fields to print and whether an integer is a number or a handle, then
// leaves the joining to the CallText that takes ready pieces. Nothing is shared between calls, so
// records can be written in any order and more than once.
constexpr const char* MethodNames[] = {
    "HrInit",
    "AddTab",
    "DeleteTab",
    "ActivateTab",
    "SetActiveAlt",
    "MarkFullscreenWindow",
    "SetProgressValue",
    "SetProgressState",
    "RegisterTab",
    "UnregisterTab",
    "SetTabOrder",
    "SetTabActive",
    "ThumbBarAddButtons",
    "ThumbBarUpdateButtons",
    "ThumbBarSetImageList",
    "SetOverlayIcon",
    "SetThumbnailTooltip",
    "SetThumbnailClip",
    "SetTabProperties",
};
// Catches a name too many or too few, but not two in the wrong order: the enum's value is the
// index, so both lists must change together.
static_assert(std::size(MethodNames) == static_cast<size_t>(TaskbarMethod::Count));

// Keeps a null pointer apart from an empty text: the first ends up as null in the line, the second
// as "".
std::optional<std::string> TextOf(const TaskbarCall& call) {
    if (!call.text) {
        return std::nullopt;
    }
    return Utf8(call.text->data(), call.text->size());
}

// The tip up to its terminator, or the whole field when it has none.
std::string TipOf(const THUMBBUTTON& button) {
    size_t units = 0;
    // The bound is tested before the unit is read, so a tip that fills the whole field stops at
    // its end.
    while (units < std::size(button.szTip) && button.szTip[units] != 0) {
        ++units;
    }
    return Utf8(button.szTip, units);
}

// Undoes HandleValue. The step through uintptr_t brings the 64-bit value to pointer width before
// the cast.
template <typename Handle> Handle HandleIn(uint64_t value) {
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(value));
}

} // namespace

// Takes real methods only: Count would index one past the last name.
const char* MethodName(TaskbarMethod method) {
    return MethodNames[static_cast<size_t>(method)];
}

TaskbarCall Received(TaskbarMethod method, HWND window, uint64_t first, uint64_t second) {
    TaskbarCall call;
    call.method = method;
    call.window = window;
    call.values = {first, second};
    return call;
}

TaskbarCall Received(TaskbarMethod method, HWND window, uint64_t first, const WCHAR* text) {
    TaskbarCall call = Received(method, window, first);
    if (text != nullptr) {
        call.text = text;
    }
    return call;
}

// The count is kept even when the pointer is null; otherwise the caller must supply that many
// readable records.
TaskbarCall Received(TaskbarMethod method, HWND window, UINT count, const THUMBBUTTON* buttons) {
    TaskbarCall call = Received(method, window, count);
    if (buttons != nullptr) {
        call.buttons.assign(buttons, buttons + count);
    }
    return call;
}

TaskbarCall Received(TaskbarMethod method, HWND window, const RECT* clip) {
    TaskbarCall call = Received(method, window);
    if (clip != nullptr) {
        call.clip = *clip;
    }
    return call;
}

uint64_t HandleValue(const void* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

std::string Hex(uint64_t value) {
    if (value == 0) {
        return "0";
    }
    // Room enough for the longest value: "0x", 16 digits and the terminator make 19.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Small numbers read best in decimal; sign-widened negatives in hex.
std::string Number(uint64_t value) {
    // 4294967295 stays decimal, 4294967296 becomes 0x100000000, and a -1 widened to 64 bits reads
    // 0xffffffffffffffff.
    return value <= 0xFFFFFFFFull ? std::to_string(value) : Hex(value);
}

std::string QuotedOrNull(const std::optional<std::string>& utf8) {
    return utf8 ? '"' + *utf8 + '"' : std::string("null");
}

std::string RectText(const RECT& rect) {
    return '{' + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
           std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + '}';
}

std::string ButtonText(const SeenButton& button) {
    std::string out = "{" + std::to_string(button.id) + " " + button.icon + " \"" + button.tip +
                      "\" " + std::to_string(button.flags);
    // With id 7, icon name play, tip Play and flags 0, the usual mask gives {7 play "Play" 0}; a
    // mask of THB_FLAGS alone adds " mask 8 bitmap 0" before the brace.
    if (button.mask != (THB_ICON | THB_TOOLTIP | THB_FLAGS) || button.bitmap != 0) {
        out += " mask " + std::to_string(button.mask) + " bitmap " + std::to_string(button.bitmap);
    }
    return out + "}";
}

std::string CallText(std::string_view method, const std::vector<std::string>& arguments) {
    std::string out(method);
    out += '(';
    const char* separator = "";
    for (const std::string& argument : arguments) {
        out += separator;
        out += argument;
        separator = ", ";
    }
    return out + ')';
}

std::string CallText(const TaskbarCall& call, const HandleNames& names) {
    const char* method = MethodName(call.method);
    // Answered before the window is named, since HrInit has none and the layer's namer should not
    // be asked about it.
    if (call.method == TaskbarMethod::HrInit) {
        return CallText(method, {});
    }
    const std::string window = names.window(call.window);
    switch (call.method) {
    case TaskbarMethod::AddTab:
    case TaskbarMethod::DeleteTab:
    case TaskbarMethod::ActivateTab:
    case TaskbarMethod::SetActiveAlt:
    case TaskbarMethod::UnregisterTab:
    case TaskbarMethod::ThumbBarSetImageList:
        return CallText(method, {window});
    case TaskbarMethod::MarkFullscreenWindow:
    case TaskbarMethod::SetProgressState:
    case TaskbarMethod::SetTabProperties:
        return CallText(method, {window, Number(call.values[0])});
    case TaskbarMethod::RegisterTab:
    case TaskbarMethod::SetTabOrder:
    case TaskbarMethod::SetTabActive:
        return CallText(method, {window, names.window(HandleIn<HWND>(call.values[0]))});
    case TaskbarMethod::SetThumbnailTooltip:
        return CallText(method, {window, QuotedOrNull(TextOf(call))});
    case TaskbarMethod::SetOverlayIcon:
        return CallText(method, {window, names.icon(HandleIn<HICON>(call.values[0])),
                                 QuotedOrNull(TextOf(call))});
    case TaskbarMethod::SetThumbnailClip:
        return CallText(method, {window, call.clip ? RectText(*call.clip) : "null"});
    case TaskbarMethod::ThumbBarAddButtons:
    case TaskbarMethod::ThumbBarUpdateButtons: {
        // The count comes from the call and not from the records, so three buttons passed with a
        // null pointer show as a 3 with nothing after it.
        std::vector<std::string> arguments{window, Number(call.values[0])};
        for (const THUMBBUTTON& button : call.buttons) {
            arguments.push_back(ButtonText({static_cast<uint32_t>(button.dwMask), button.iId,
                                            button.iBitmap, names.icon(button.hIcon), TipOf(button),
                                            static_cast<uint32_t>(button.dwFlags)}));
        }
        return CallText(method, arguments);
    }
    // Of the methods listed in the enum only SetProgressValue gets here, for example with 40 and
    // 100 as its two numbers. A method added without a case of its own would be written this way
    // too.
    default:
        return CallText(method, {window, Number(call.values[0]), Number(call.values[1])});
    }
}

} // namespace shell
