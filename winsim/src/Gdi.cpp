// Device contexts over the windows' pixel surfaces, copies and fills, regions and brushes.
#include "Internal.h"

#include <algorithm>
#include <optional>

using namespace winsim;

namespace {

// Pixels lie row by row from the top-left corner of the whole window, frame included. SurfaceOf
// keeps the vector at width times height entries, which PixelOf relies on.
struct Surface {
    LONG width = 0;
    LONG height = 0;
    std::vector<COLORREF> pixels;
};

// Regions and brushes share one handle table, so DeleteObject takes either. The flag tells which
// of the other two members counts.
struct GdiObject {
    bool region;
    RECT rect;       // a region's
    COLORREF colour; // a brush's
};

// A context stands for one window's client area or whole window; it may be taken again before
// it is given back, as the window manager's cached contexts can.
struct Context {
    HWND window;
    bool whole;
    // Takes not yet given back. An entry stays in the map at zero, so users of a context check the
    // count as well as the lookup.
    int taken;
};

std::map<HWND, Surface> Surfaces;
std::map<HDC, Context> Contexts;
std::map<HGDIOBJ, GdiObject> Objects;
// Counts up and does not reuse a deleted object's handle until ResetGdi starts it over.
uintptr_t NextObject = FirstGdiObject;

// A context's view of its window's surface: the origin and the area it may touch, both in
// window coordinates.
struct View {
    HWND window;
    LONG originX;
    LONG originY;
    RECT clip;
};

// Makes the surface on first use and again, wholly Unpainted, whenever the window's size has
// changed; a move alone keeps the pixels. The window must have a placement. The reference outlasts
// the adding of other windows' surfaces, as map nodes stay put.
Surface& SurfaceOf(HWND window) {
    const RECT& rect = PlacementOf(window)->rect;
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    Surface& surface = Surfaces[window];
    if (surface.width != width || surface.height != height) {
        surface = {width, height,
                   std::vector<COLORREF>(static_cast<size_t>(width) * height, Unpainted)};
    }
    return surface;
}

// Null outside the surface, so callers can walk areas that overhang it. In a surface 100 wide, x 5
// and y 2 give index 205.
COLORREF* PixelOf(Surface& surface, LONG x, LONG y) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) {
        return nullptr;
    }
    return &surface.pixels[static_cast<size_t>(y) * surface.width + x];
}

bool Inside(const RECT& rect, LONG x, LONG y) {
    return x >= rect.left && y >= rect.top && x < rect.right && y < rect.bottom;
}

// Empty for a context unknown or fully released. The view is worked out anew at each call, so it
// follows a resized window. A 200 by 100 window with a frame of 8 left, 30 top, 8 right and 8
// bottom gives a client origin of (8, 30) and a clip from there to (192, 92), the far edges
// excluded.
std::optional<View> ViewOf(HDC dc) {
    const auto context = Contexts.find(dc);
    if (context == Contexts.end() || context->second.taken == 0) {
        return std::nullopt;
    }
    const HWND window = context->second.window;
    const Placement& placement = *PlacementOf(window);
    const LONG width = placement.rect.right - placement.rect.left;
    const LONG height = placement.rect.bottom - placement.rect.top;
    if (context->second.whole) {
        return View{window, 0, 0, {0, 0, width, height}};
    }
    const RECT& frame = placement.frame;
    return View{window,
                frame.left,
                frame.top,
                {frame.left, frame.top, width - frame.right, height - frame.bottom}};
}

HDC Take(HWND window, bool whole) {
    if (PlacementOf(window) == nullptr) {
        return nullptr;
    }
    const HDC dc = whole ? WholeWindowDC(window) : ClientDC(window);
    // A context already there keeps its count, so taking the same kind twice yields one handle
    // that needs two releases.
    Context& context = Contexts.try_emplace(dc, Context{window, whole, 0}).first->second;
    ++context.taken;
    return dc;
}

HGDIOBJ NewObject(const GdiObject& object) {
    const auto handle = reinterpret_cast<HGDIOBJ>(NextObject++);
    Objects[handle] = object;
    return handle;
}

} // namespace

namespace winsim {

void ResetGdi() {
    Surfaces.clear();
    Contexts.clear();
    Objects.clear();
    NextObject = FirstGdiObject;
}

// Takes window coordinates and no clip, so unlike a client context it can also colour the frame.
void Paint(HWND window, const RECT& area, COLORREF colour) {
    Surface& surface = SurfaceOf(window);
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            if (COLORREF* pixel = PixelOf(surface, x, y)) {
                *pixel = colour;
            }
        }
    }
}

// A point outside the window reads the same as one never painted.
COLORREF PixelAt(HWND window, LONG x, LONG y) {
    const COLORREF* pixel = PixelOf(SurfaceOf(window), x, y);
    return pixel == nullptr ? Unpainted : *pixel;
}

// The handle follows from the window alone: window 0x10010 has client context 0xDC010010 and
// whole-window context 0xDC010018.
HDC ClientDC(HWND window) {
    return reinterpret_cast<HDC>(0xDC000000 + reinterpret_cast<uintptr_t>(window));
}

// Window handles are 0x10 apart, so the two kinds never meet.
HDC WholeWindowDC(HWND window) {
    return reinterpret_cast<HDC>(0xDC000008 + reinterpret_cast<uintptr_t>(window));
}

// Counts takes rather than handles: one context taken twice adds two.
int LiveDeviceContexts() {
    int live = 0;
    for (const auto& entry : Contexts) {
        live += entry.second.taken;
    }
    return live;
}

// Null for a brush or an unknown handle. The pointer holds until the region is deleted or ResetGdi
// runs.
const RECT* RegionRect(HRGN region) {
    const auto object = Objects.find(region);
    return object == Objects.end() || !object->second.region ? nullptr : &object->second.rect;
}

int LiveGdiObjects() {
    return static_cast<int>(Objects.size());
}

// Unlike DeleteObject, it leaves no record of a call, and an unknown handle is ignored.
void DeleteSystemObject(HGDIOBJ object) {
    Objects.erase(object);
}

} // namespace winsim

HDC WINAPI GetDC(HWND window) {
    Record(Call("GetDC", window));
    return Take(window, false);
}

HDC WINAPI GetWindowDC(HWND window) {
    Record(Call("GetWindowDC", window));
    return Take(window, true);
}

// A context goes back with the window it was taken for, or not at all.
int WINAPI ReleaseDC(HWND window, HDC dc) {
    Record(Call("ReleaseDC", window, dc));
    const auto context = Contexts.find(dc);
    if (context == Contexts.end() || context->second.taken == 0 ||
        context->second.window != window) {
        return 0;
    }
    --context->second.taken;
    return 1;
}

// Coordinates are relative to each context's own origin. A refused copy changes no pixel.
BOOL WINAPI BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop) {
    Record(Call("BitBlt", target, x, y, width, height, source, sourceX, sourceY, Hex(rop)));
    const std::optional<View> to = ViewOf(target);
    const std::optional<View> from = ViewOf(source);
    if (!to || !from || rop != SRCCOPY) {
        return FALSE;
    }
    // Read everything first: source and target may be one surface.
    std::vector<std::optional<COLORREF>> block;
    Surface& fromSurface = SurfaceOf(from->window);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const LONG fx = from->originX + sourceX + column;
            const LONG fy = from->originY + sourceY + row;
            const COLORREF* pixel = PixelOf(fromSurface, fx, fy);
            // A source pixel outside the surface or the clip still takes a slot, which keeps the
            // block's indexing right; its target pixel is later left as it was.
            block.push_back(pixel != nullptr && Inside(from->clip, fx, fy)
                                ? std::optional<COLORREF>(*pixel)
                                : std::nullopt);
        }
    }
    Surface& toSurface = SurfaceOf(to->window);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const LONG tx = to->originX + x + column;
            const LONG ty = to->originY + y + row;
            COLORREF* pixel = PixelOf(toSurface, tx, ty);
            // In a block 3 wide, row 1 and column 2 read entry 5.
            const std::optional<COLORREF>& value = block[static_cast<size_t>(row) * width + column];
            if (pixel != nullptr && value && Inside(to->clip, tx, ty)) {
                *pixel = *value;
            }
        }
    }
    return TRUE;
}

// The rectangle is relative to the context's origin and excludes its right and bottom edges. A
// region's handle is refused as a brush. Success is 1 even when clipping leaves nothing to fill.
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    Record(Call("FillRect", dc, *rect, brush));
    const std::optional<View> view = ViewOf(dc);
    const auto object = Objects.find(brush);
    if (!view || object == Objects.end() || object->second.region) {
        return 0;
    }
    Surface& surface = SurfaceOf(view->window);
    for (LONG y = rect->top; y < rect->bottom; ++y) {
        for (LONG x = rect->left; x < rect->right; ++x) {
            COLORREF* pixel = PixelOf(surface, view->originX + x, view->originY + y);
            if (pixel != nullptr && Inside(view->clip, view->originX + x, view->originY + y)) {
                *pixel = object->second.colour;
            }
        }
    }
    return 1;
}

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    Record(Call("CreateRectRgn", left, top, right, bottom));
    return static_cast<HRGN>(NewObject({true, {left, top, right, bottom}, 0}));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    Record(Call("CreateSolidBrush", Hex(colour)));
    return static_cast<HBRUSH>(NewObject({false, {}, colour}));
}

// Erasing by key removes one entry or none, so deleting the same handle twice answers FALSE the
// second time.
BOOL WINAPI DeleteObject(HGDIOBJ object) {
    Record(Call("DeleteObject", object));
    return Objects.erase(object) == 1;
}
