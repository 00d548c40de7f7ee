// One call of the taskbar list as a stand-in for it received it, and its one text form: what
// every layer's recorder keeps and writes (winsim's call log, the Wine tests' recorder, the
// installers' recorder), and what the shared cases' expected rows are written in.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Every ITaskbarList3 method after IUnknown's, in vtable order.
enum class TaskbarMethod {
    HrInit,
    AddTab,
    DeleteTab,
    ActivateTab,
    SetActiveAlt,
    MarkFullscreenWindow,
    SetProgressValue,
    SetProgressState,
    RegisterTab,
    UnregisterTab,
    SetTabOrder,
    SetTabActive,
    ThumbBarAddButtons,
    ThumbBarUpdateButtons,
    ThumbBarSetImageList,
    SetOverlayIcon,
    SetThumbnailTooltip,
    SetThumbnailClip,
    SetTabProperties, // ITaskbarList4's
    Count
};

const char* MethodName(TaskbarMethod method);

// Pointers the caller owns are copied, since they are gone by the time a test looks.
struct TaskbarCall {
    TaskbarMethod method = TaskbarMethod::HrInit;
    HWND window = nullptr;
    // SetProgressValue: completed, total. SetProgressState: state. SetOverlayIcon: icon.
    // ThumbBar*: button count. RegisterTab, SetTabOrder, SetTabActive: the second window. Other
    // methods: their further integer arguments.
    std::array<uint64_t, 2> values = {};
    // SetThumbnailClip: the clip; none for a null pointer.
    std::optional<RECT> clip;
    // SetThumbnailTooltip: the tip; SetOverlayIcon: the description. Empty: a null pointer.
    std::optional<std::basic_string<WCHAR>> text;
    // ThumbBarAddButtons, ThumbBarUpdateButtons: the records passed, byte for byte.
    std::vector<THUMBBUTTON> buttons;
    // Where in the caller the call returns to, where a stand-in reads it.
    uintptr_t returnsTo = 0;
};

// A call as a stand-in receives it: the method, the window and the further integer arguments (a
// handle by its value, HandleValue); with a text (none for a null pointer); with the records
// passed; with the clip (none for a null pointer).
TaskbarCall Received(TaskbarMethod method, HWND window, uint64_t first = 0, uint64_t second = 0);
TaskbarCall Received(TaskbarMethod method, HWND window, uint64_t first, const WCHAR* text);
TaskbarCall Received(TaskbarMethod method, HWND window, UINT count, const THUMBBUTTON* buttons);
TaskbarCall Received(TaskbarMethod method, HWND window, const RECT* clip);
uint64_t HandleValue(const void* handle);

// How a layer names the handles a call passes: windows by role or class, icons by role or look.
struct HandleNames {
    std::function<std::string(HWND)> window;
    std::function<std::string(HICON)> icon;
};

// "Method(window, argument, ...)": numbers in decimal up to 32 bits and in hex above, texts
// quoted in UTF-8 (null for a null pointer), toolbar records as ButtonText writes them.
std::string CallText(const TaskbarCall& call, const HandleNames& names);

// The pieces of the form, for rows written without a call at hand.
std::string CallText(std::string_view method, const std::vector<std::string>& arguments);
std::string Hex(uint64_t value); // "0x1a2b", and "0" for 0
std::string Number(uint64_t value);
std::string QuotedOrNull(const std::optional<std::string>& utf8);
std::string RectText(const RECT& rect); // "{left, top, right, bottom}"

// A THUMBBUTTON record with its handles already named.
struct SeenButton {
    uint32_t mask;
    uint32_t id;
    uint32_t bitmap;
    std::string icon;
    std::string tip; // UTF-8, up to the terminator
    uint32_t flags;
};
// "{id icon "tip" flags}", with the mask and the bitmap only where they are not the library's
// own (icon, tip and flags; no bitmap).
std::string ButtonText(const SeenButton& button);

} // namespace shell
