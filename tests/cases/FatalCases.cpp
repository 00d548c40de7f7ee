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
    {"TooltipW", {TooltipW(Wnd::Zero, "x")}, "SetThumbnailTooltip"},
    {"Overlay", {Overlay(Wnd::Zero, Icon::None)}, "SetOverlayIcon"},
    {"OverlayW", {OverlayW(Wnd::Zero, Icon::First, "busy")}, "SetOverlayIcon"},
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
    // What the script asked for, put back on a button made anew: the first call went through.
    {"ToolbarPutBack",
     {AddButton(Icon::First, "tip", Click::Record, 1, 1), Update(Wnd::Wizard), Hide(Wnd::Wizard),
      Show(Wnd::Wizard)},
     "ThumbBarAddButtons",
     2,
     Site::PutBack},
    {"ValuePutBack", {Value(Wnd::Wizard, 40), Restart()}, "SetProgressValue", 2, Site::PutBack},
    {"StatePutBack", {State(Wnd::Wizard, 1), Restart()}, "SetProgressState", 2, Site::PutBack},
    {"TooltipPutBack",
     {Tooltip(Wnd::Wizard, "x"), Restart()},
     "SetThumbnailTooltip",
     2,
     Site::PutBack},
    {"OverlayPutBack",
     {Overlay(Wnd::Wizard, Icon::First), Restart()},
     "SetOverlayIcon",
     2,
     Site::PutBack},
};

} // namespace

std::span<const FatalCase> FatalCases() {
    return Rows;
}

} // namespace cases
