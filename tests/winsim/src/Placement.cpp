// Where windows are, their sizes, visibility and regions, and the screen's size.
#include "Internal.h"

#include <algorithm>

using namespace winsim;

namespace {

std::map<HWND, Placement> Placements;
int ScreenWidth = 1280;
int ScreenHeight = 1024;

// The window manager adds a window's size to its position in 32-bit integers (Wine's
// SetWindowPos does "x + cx" in an int), and a size is not bounded for a window without a thick
// frame that is a pop-up or a child: only those get WM_GETMINMAXINFO's limits (the documentation
// of WM_WINDOWPOSCHANGING; Wine's handling of it). winsim's windows are of that kind, so an edge
// past 2^31 wraps.
LONG Plus(LONG a, LONG b) {
    return static_cast<LONG>(static_cast<ULONG>(a) + static_cast<ULONG>(b));
}

} // namespace

namespace winsim {

void ResetPlacement() {
    Placements.clear();
    ScreenWidth = 1280;
    ScreenHeight = 1024;
}

Placement* PlacementOf(HWND window) {
    if (FindWindow(window) == nullptr) {
        return nullptr;
    }
    return &Placements[window];
}

void SetScreenSize(int width, int height) {
    ScreenWidth = width;
    ScreenHeight = height;
}

LONG SizeBetween(LONG from, LONG to) {
    return std::max(static_cast<LONG>(static_cast<ULONG>(to) - static_cast<ULONG>(from)), 0);
}

void ForgetPlacement(HWND window) {
    const auto placement = Placements.find(window);
    if (placement == Placements.end()) {
        return;
    }
    if (placement->second.region != nullptr) {
        DeleteSystemObject(placement->second.region);
    }
    Placements.erase(placement);
}

int WindowRegions() {
    int regions = 0;
    for (const auto& [window, placement] : Placements) {
        regions += placement.region != nullptr && FindWindow(window) != nullptr ? 1 : 0;
    }
    return regions;
}

} // namespace winsim

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags) {
    Log("SetWindowPos", window, insertAfter, x, y, width, height, Hex(flags));
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return FALSE;
    }
    RECT& rect = placement->rect;
    if ((flags & SWP_NOMOVE) == 0) {
        rect = {x, y, Plus(x, SizeBetween(rect.left, rect.right)),
                Plus(y, SizeBetween(rect.top, rect.bottom))};
    }
    // The window manager makes no window smaller than nothing.
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = Plus(rect.left, std::max(width, 0));
        rect.bottom = Plus(rect.top, std::max(height, 0));
    }
    const bool wasVisible = placement->visible;
    if ((flags & SWP_SHOWWINDOW) != 0) {
        placement->visible = true;
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        placement->visible = false;
    }
    if (placement->visible != wasVisible) {
        VisibilityChanged(window, placement->visible);
    }
    return TRUE;
}

// A failure answers FALSE and leaves the rectangle as it was.
BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    Log("GetWindowRect", window);
    const Placement* placement = PlacementOf(window);
    if (placement == nullptr || Failing("GetWindowRect")) {
        return FALSE;
    }
    *rect = placement->rect;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    Log("GetClientRect", window);
    const Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return FALSE;
    }
    // The window's own size less its frame, never less than nothing.
    const RECT& frame = placement->frame;
    const auto inner = [](LONG outer, LONG first, LONG second) {
        return static_cast<LONG>(std::max<int64_t>(int64_t{outer} - first - second, 0));
    };
    const RECT& outer = placement->rect;
    *rect = {0, 0, inner(SizeBetween(outer.left, outer.right), frame.left, frame.right),
             inner(SizeBetween(outer.top, outer.bottom), frame.top, frame.bottom)};
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    Log("ShowWindow", window, command);
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return FALSE;
    }
    const bool wasVisible = placement->visible;
    placement->visible = command != SW_HIDE;
    if (placement->visible != wasVisible) {
        VisibilityChanged(window, placement->visible);
    }
    return wasVisible;
}

// The system owns the region once the call succeeded, and deletes the earlier one; a failure
// answers 0 and leaves the region with the caller (SetWindowRgn's documentation).
int WINAPI SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    Log("SetWindowRgn", window, region, redraw);
    Placement* placement = PlacementOf(window);
    if (placement == nullptr || Failing("SetWindowRgn")) {
        return 0;
    }
    if (placement->region != nullptr) {
        DeleteSystemObject(placement->region);
    }
    placement->region = region;
    return 1;
}

int WINAPI GetSystemMetrics(int index) {
    Log("GetSystemMetrics", index);
    switch (index) {
    case SM_CXSCREEN:
        return ScreenWidth;
    case SM_CYSCREEN:
        return ScreenHeight;
    default:
        return 0;
    }
}
