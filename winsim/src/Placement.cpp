// Where windows are, their sizes, visibility and regions, and the screen's size.
#include "Internal.h"

#include <algorithm>

using namespace winsim;

namespace {

// Keeps a rectangle, frame, visibility flag and region for each window, plus one screen size, and
// answers the Win32 placement calls from them. Each call is recorded first, even one that then
// fails, and the window calls reach their entry through PlacementOf. SetWindowPos and ShowWindow
// also report changes of visibility through VisibilityChanged.
std::map<HWND, Placement> Placements;
int ScreenWidth = 1280;
int ScreenHeight = 1024;

LONG Width(const RECT& rect) {
    return rect.right - rect.left;
}
LONG Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

} // namespace

namespace winsim {

void ResetPlacement() {
    Placements.clear();
    ScreenWidth = 1280;
    ScreenHeight = 1024;
}

// Null means FindWindow does not know the handle. A known window gets a default entry on first
// use, and the pointer stays good as other windows are added, until ResetPlacement clears the map.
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

} // namespace winsim

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags) {
    Record(Call("SetWindowPos", window, insertAfter, x, y, width, height, Hex(flags)));
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return FALSE;
    }
    RECT& rect = placement->rect;
    if ((flags & SWP_NOMOVE) == 0) {
        // The right side is worked out from the old rectangle before it is assigned, so a move
        // keeps the size: {10, 10, 110, 60} moved to 0, 0 becomes {0, 0, 100, 50}.
        rect = {x, y, x + Width(rect), y + Height(rect)};
    }
    // The window manager makes no window smaller than nothing.
    if ((flags & SWP_NOSIZE) == 0) {
        // Measured from the left edge as it stands after any move, so the move must come first.
        rect.right = rect.left + std::max(width, 0);
        rect.bottom = rect.top + std::max(height, 0);
    }
    const bool wasVisible = placement->visible;
    if ((flags & SWP_SHOWWINDOW) != 0) {
        placement->visible = true;
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        placement->visible = false;
    }
    // Showing a window that is already visible reports nothing.
    if (placement->visible != wasVisible) {
        VisibilityChanged(window, placement->visible);
    }
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    Record(Call("GetWindowRect", window));
    const Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return FALSE;
    }
    *rect = placement->rect;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    Record(Call("GetClientRect", window));
    const Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return FALSE;
    }
    // The frame holds a thickness for each side: a width of 200 with 8 left and 8 right gives a
    // client width of 184, and a width of 10 gives 0.
    const RECT& frame = placement->frame;
    *rect = {0, 0, std::max(Width(placement->rect) - frame.left - frame.right, 0),
             std::max(Height(placement->rect) - frame.top - frame.bottom, 0)};
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    Record(Call("ShowWindow", window, command));
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return FALSE;
    }
    const bool wasVisible = placement->visible;
    placement->visible = command != SW_HIDE;
    if (placement->visible != wasVisible) {
        VisibilityChanged(window, placement->visible);
    }
    // The result is the earlier visibility, not success, so FALSE also comes back for a window
    // that was hidden.
    return wasVisible;
}

int WINAPI SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    Record(Call("SetWindowRgn", window, region, redraw));
    Placement* placement = PlacementOf(window);
    if (placement == nullptr) {
        return 0;
    }
    // A null region passes through here too: the old one is deleted and the window is left with
    // none.
    if (placement->region != nullptr) {
        DeleteSystemObject(placement->region);
    }
    placement->region = region;
    return 1;
}

int WINAPI GetSystemMetrics(int index) {
    Record(Call("GetSystemMetrics", index));
    switch (index) {
    case SM_CXSCREEN:
        return ScreenWidth;
    case SM_CYSCREEN:
        return ScreenHeight;
    default:
        return 0;
    }
}
