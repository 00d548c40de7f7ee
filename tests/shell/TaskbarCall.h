// One call of the taskbar list as a stand-in for it received it: what every layer's recorder
// keeps, and what the shared cases' text form is made from (cases::Roles::Describe).
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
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
    Count
};

const char* MethodName(TaskbarMethod method);

// Pointers the caller owns are copied, since they are gone by the time a test looks.
struct TaskbarCall {
    TaskbarMethod method = TaskbarMethod::HrInit;
    HWND window = nullptr;
    // SetProgressValue: completed, total. SetProgressState: state. SetOverlayIcon: icon.
    // ThumbBar*: button count. Other methods: their further integer arguments.
    std::array<uint64_t, 2> values = {};
    // SetThumbnailTooltip: the tip; SetOverlayIcon: the description. Empty: a null pointer.
    std::optional<std::basic_string<WCHAR>> text;
    // ThumbBarAddButtons, ThumbBarUpdateButtons: the records passed, byte for byte.
    std::vector<THUMBBUTTON> buttons;
    // Where in the caller the call returns to, where a stand-in reads it.
    uintptr_t returnsTo = 0;
};

} // namespace shell
