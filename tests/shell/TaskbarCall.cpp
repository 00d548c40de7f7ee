// The names of the taskbar list's methods.
#include "TaskbarCall.h"

#include <iterator>

namespace shell {

namespace {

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
};
static_assert(std::size(MethodNames) == static_cast<size_t>(TaskbarMethod::Count));

} // namespace

const char* MethodName(TaskbarMethod method) {
    return MethodNames[static_cast<size_t>(method)];
}

} // namespace shell
