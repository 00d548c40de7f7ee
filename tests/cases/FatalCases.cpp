// A failed taskbar-list call of an export: the fatal report, then the end of the process.
#include "Cases.h"

namespace cases {

namespace {

const FatalCase Rows[] = {
    {"Value", {Value(Wnd::Zero, 50)}, "SetProgressValue"},
    {"State", {State(Wnd::Zero, 0)}, "SetProgressState"},
    // The value sent again ahead of a state fails before the state is sent.
    {"ResentValue", {State(Wnd::Zero, 2)}, "SetProgressValue"},
    {"Tooltip", {Tooltip(Wnd::Zero, "x")}, "SetThumbnailTooltip"},
    {"Overlay", {Overlay(Wnd::Zero, Icon::None)}, "SetOverlayIcon"},
    {"Install",
     {AddButton(Icon::First, "tip", Click::Record, 1, 1), Update(Wnd::Wizard)},
     "ThumbBarAddButtons"},
    {"ButtonChange",
     {AddButton(Icon::First, "tip", Click::Record, 1, 1), Update(Wnd::Wizard),
      ButtonIcon(1, Icon::Second)},
     "ThumbBarUpdateButtons"},
    // Inside the click procedure, before the click reaches the window.
    {"InAClick",
     {AddButton(Icon::First, "tip", Click::Disable, 1, 1), Update(Wnd::Wizard),
      ButtonTip(1, "first"), ClickOn(Wnd::Wizard, 0)},
     "ThumbBarUpdateButtons",
     2},
};

} // namespace

std::span<const FatalCase> FatalCases() {
    return Rows;
}

} // namespace cases
