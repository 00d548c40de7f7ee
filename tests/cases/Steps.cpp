// The names of the steps and of the click procedures, one table for every place that shows a
// step: a failing case's trace and the sequence fuzzer's record of its steps.
#include "Cases.h"

#include <iterator>

namespace cases {

const char* Name(Do what) {
    static const char* const names[] = {
        "Value", "State", "Tooltip", "Overlay", "AddButton", "Enable", "ButtonTip", "ButtonIcon",
        "Update", "Destroy", "Send", "Subclass", "CheckProc", "OwnButton", "Show", "Hide",
        "Restart", "ShellClick", "TooltipW", "OverlayW", "AddButtonW", "ButtonTipW", "Reload",
        "ChangeDisplay", "Busy", "EndExplorer", "Pumping", "Wait", "Log", "IconAndTip",
        "IconAndTipW", "ForgetIcon",
        // The fuzzer's
        "CopyPreview", "ThumbPreview", "Clock", "Pump", "NewWindow", "Move", "DestroyWindow",
        "ExStyle", "SubclassPassingOn", "ReuseHandle", "LogTearsDown"};
    static_assert(std::size(names) == static_cast<size_t>(Do::Count));
    return names[static_cast<int>(what)];
}

const char* Name(Click click) {
    static const char* const names[] = {
        "None", "Record", "Disable", "Destroy", "InstallOnOther", "InstallOnGone", "Progress",
        // The fuzzer's
        "InstallElsewhere", "Retip", "AddAnother", "HideWindow", "DestroyWindow", "RestartShell",
        "ClickAnother", "StartCopy"};
    static_assert(std::size(names) == static_cast<size_t>(Click::Count));
    return names[static_cast<int>(click)];
}

} // namespace cases
