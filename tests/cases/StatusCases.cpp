// Progress value and state, thumbnail tooltip and overlay icon.
#include "Cases.h"

namespace cases {

namespace {

constexpr uint64_t AllOnes = ~0ull;

// Characters outside code page 1252, one of them beyond the first 65536: Greek, CJK, an emoji.
const char* const Worldwide =
    "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u4E2D\u6587 \U0001F600";

std::string Repeated(const char* utf8, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += utf8;
    }
    return out;
}

const std::string Zhe300 = Repeated("\u0436", 300);
const std::string Zhe259 = Repeated("\u0436", 259);

const Case Rows[] = {
    {"ValueForWindow0GoesToTheHost", {Value(Wnd::Zero, 40)}, {ProgressValue(Wnd::Host, 40)}},
    {"ValueForAWindowOfItsOwn", {Value(Wnd::Other, 7)}, {ProgressValue(Wnd::Other, 7)}},
    {"ValuesPassUnclampedAndSignWidened",
     {Value(Wnd::Zero, 0), Value(Wnd::Zero, 150), Value(Wnd::Zero, -1),
      Value(Wnd::Zero, INT32_MIN)},
     {ProgressValue(Wnd::Host, 0), ProgressValue(Wnd::Host, 150), ProgressValue(Wnd::Host, AllOnes),
      ProgressValue(Wnd::Host, 0xFFFFFFFF80000000ull)}},
    {"NoProgressHoldsValuesUntilError",
     {State(Wnd::Zero, 0), Value(Wnd::Zero, 40), Value(Wnd::Zero, 60), State(Wnd::Zero, 4)},
     {ProgressState(Wnd::Host, 0), ProgressValue(Wnd::Host, 60), ProgressState(Wnd::Host, 4)}},
    {"IndeterminateHoldsValuesUntilNormal",
     {State(Wnd::Zero, 1), Value(Wnd::Zero, 30), State(Wnd::Zero, 2)},
     {ProgressState(Wnd::Host, 1), ProgressValue(Wnd::Host, 30), ProgressState(Wnd::Host, 2)}},
    // Nothing recorded yet: the value sent first is the initial 0.
    {"NormalWithoutValueSendsZero",
     {State(Wnd::Zero, 1), State(Wnd::Zero, 2)},
     {ProgressState(Wnd::Host, 1), ProgressValue(Wnd::Host, 0), ProgressState(Wnd::Host, 2)}},
    // The value call itself, then the value again ahead of each state.
    {"PausedTwiceSendsTheValueTwice",
     {Value(Wnd::Zero, 25), State(Wnd::Zero, 8), State(Wnd::Zero, 8)},
     {ProgressValue(Wnd::Host, 25), ProgressValue(Wnd::Host, 25), ProgressState(Wnd::Host, 8),
      ProgressValue(Wnd::Host, 25), ProgressState(Wnd::Host, 8)}},
    // Numbers the progress-state type can hold but that name no single state go through
    // unchanged and send no value.
    {"OtherStateNumbersPassUnchanged",
     {State(Wnd::Zero, 3), State(Wnd::Zero, 5), State(Wnd::Zero, 15)},
     {ProgressState(Wnd::Host, 3), ProgressState(Wnd::Host, 5), ProgressState(Wnd::Host, 15)}},
    // ... and end a hold all the same.
    {"OtherStateEndsTheHold",
     {State(Wnd::Zero, 0), State(Wnd::Zero, 3), Value(Wnd::Zero, 20)},
     {ProgressState(Wnd::Host, 0), ProgressState(Wnd::Host, 3), ProgressValue(Wnd::Host, 20)}},
    // Beyond what the type can hold there is no progress state to send; the hold still ends.
    {"NumbersNoStateCanHoldAreNotSent",
     {State(Wnd::Zero, 0), State(Wnd::Zero, 16), State(Wnd::Zero, -1), Value(Wnd::Zero, 20)},
     {ProgressState(Wnd::Host, 0), ProgressValue(Wnd::Host, 20)}},
    // The hold is one for all windows.
    {"HoldSpansWindows",
     {State(Wnd::Other, 0), Value(Wnd::Zero, 50), State(Wnd::Zero, 2)},
     {ProgressState(Wnd::Other, 0), ProgressValue(Wnd::Host, 50), ProgressState(Wnd::Host, 2)}},
    // The value sent again goes to the state call's window, wherever it was first sent.
    {"ResentValueFollowsTheStateWindow",
     {Value(Wnd::Other, 70), State(Wnd::Zero, 4)},
     {ProgressValue(Wnd::Other, 70), ProgressValue(Wnd::Host, 70), ProgressState(Wnd::Host, 4)}},
    {"AsciiTooltips",
     {Tooltip(Wnd::Zero, "Installing"), Tooltip(Wnd::Other, "Done")},
     {ThumbnailTooltip(Wnd::Host, "Installing"), ThumbnailTooltip(Wnd::Other, "Done")}},
    // Code page 1252, not Latin-1: 0x80 is the euro sign.
    {"TooltipInCodePage1252",
     {Tooltip(Wnd::Zero, "Caf\xE9 \x80 \x96")},
     {ThumbnailTooltip(Wnd::Host, "Caf\u00E9 \u20AC \u2013")}},
    // Both reach the object as a lone terminator, never as a null pointer.
    {"EmptyAndNullTooltipsAreEmptyText",
     {Tooltip(Wnd::Zero, ""), Tooltip(Wnd::Zero, nullptr)},
     {ThumbnailTooltip(Wnd::Host, ""), ThumbnailTooltip(Wnd::Host, "")}},
    // The Unicode forms hand the text on as it is, of any length; null is empty text.
    // A tooltip is sent as it is kept, cut after 259 units like a button's tip: the button shows
    // the same text whether the shell made it before the call or after.
    {"UnicodeTooltipsReachTheShellCutAsKept",
     {TooltipW(Wnd::Zero, Worldwide), TooltipW(Wnd::Other, nullptr),
      TooltipW(Wnd::Zero, Zhe300.c_str())},
     {ThumbnailTooltip(Wnd::Host, Worldwide), ThumbnailTooltip(Wnd::Other, ""),
      ThumbnailTooltip(Wnd::Host, Zhe259.c_str())}},
    // So is an overlay's description.
    {"OverlayDescriptionReachesTheShell",
     {OverlayW(Wnd::Zero, Icon::First, Worldwide), OverlayW(Wnd::Other, Icon::None, nullptr),
      OverlayW(Wnd::Other, Icon::Second, ""), OverlayW(Wnd::Zero, Icon::First, Zhe300.c_str())},
     {OverlayIcon(Wnd::Host, Icon::First, Worldwide), OverlayIcon(Wnd::Other, Icon::None),
      OverlayIcon(Wnd::Other, Icon::Second, ""),
      OverlayIcon(Wnd::Host, Icon::First, Zhe259.c_str())}},
    // Icon handles go through unchanged and no description is ever given.
    {"OverlayIcons",
     {Overlay(Wnd::Zero, Icon::None), Overlay(Wnd::Other, Icon::First)},
     {OverlayIcon(Wnd::Host, Icon::None), OverlayIcon(Wnd::Other, Icon::First)}},
};

} // namespace

std::span<const Case> StatusCases() {
    return Rows;
}

} // namespace cases
