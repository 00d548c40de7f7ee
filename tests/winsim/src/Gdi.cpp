// Device contexts over the windows' pixel surfaces, copies and fills, regions and brushes.
#include "Internal.h"

#include <algorithm>
#include <optional>

using namespace winsim;

namespace {

// An area of one colour, in window coordinates; 64-bit edges, so that no sum overflows.
struct Area {
    int64_t left, top, right, bottom;

    bool Empty() const { return left >= right || top >= bottom; }
    bool Contains(int64_t x, int64_t y) const {
        return x >= left && y >= top && x < right && y < bottom;
    }
    bool Covers(const Area& other) const {
        return other.left >= left && other.top >= top && other.right <= right &&
               other.bottom <= bottom;
    }
    Area Meet(const Area& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    Area Moved(int64_t dx, int64_t dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
};

Area AreaOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// A window's pixels as the areas painted on it, later ones over earlier ones, so that what a
// copy or a fill costs does not grow with the window's size (windows may be near 2^31 pixels
// wide). Only the areas matter, not how they came about.
struct Surface {
    LONG width = 0;
    LONG height = 0;
    struct Patch {
        Area area;
        COLORREF colour;
    };
    std::vector<Patch> patches;

    Area Bounds() const { return {0, 0, width, height}; }
    void Put(const Area& area, COLORREF colour) {
        if (area.Empty()) {
            return;
        }
        std::erase_if(patches, [&](const Patch& patch) { return area.Covers(patch.area); });
        patches.push_back({area, colour});
    }
    COLORREF At(int64_t x, int64_t y) const {
        for (auto patch = patches.rbegin(); patch != patches.rend(); ++patch) {
            if (patch->area.Contains(x, y)) {
                return patch->colour;
            }
        }
        return Unpainted;
    }
};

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
    int taken;
};

std::map<HWND, Surface> Surfaces;
std::map<HDC, Context> Contexts;
std::map<HGDIOBJ, GdiObject> Objects;
uintptr_t NextObject = FirstGdiObject;

// A context's view of its window's surface: the origin and the area it may touch, both in
// window coordinates.
struct View {
    HWND window;
    int64_t originX;
    int64_t originY;
    Area clip;
};

Surface& SurfaceOf(HWND window) {
    const RECT& rect = PlacementOf(window)->rect;
    const LONG width = SizeBetween(rect.left, rect.right);
    const LONG height = SizeBetween(rect.top, rect.bottom);
    Surface& surface = Surfaces[window];
    if (surface.width != width || surface.height != height) {
        surface = {width, height, {}};
    }
    return surface;
}

std::optional<View> ViewOf(HDC dc) {
    const auto context = Contexts.find(dc);
    if (context == Contexts.end() || context->second.taken == 0 ||
        PlacementOf(context->second.window) == nullptr) {
        return std::nullopt;
    }
    const HWND window = context->second.window;
    const Area bounds = SurfaceOf(window).Bounds();
    if (context->second.whole) {
        return View{window, 0, 0, bounds};
    }
    const RECT& frame = PlacementOf(window)->frame;
    return View{window,
                frame.left,
                frame.top,
                {frame.left, frame.top, bounds.right - frame.right, bounds.bottom - frame.bottom}};
}

HDC Take(HWND window, bool whole) {
    if (PlacementOf(window) == nullptr) {
        return nullptr;
    }
    const HDC dc = whole ? WholeWindowDC(window) : ClientDC(window);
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

void Paint(HWND window, const RECT& area, COLORREF colour) {
    Surface& surface = SurfaceOf(window);
    surface.Put(AreaOf(area).Meet(surface.Bounds()), colour);
}

COLORREF PixelAt(HWND window, LONG x, LONG y) {
    const Surface& surface = SurfaceOf(window);
    return surface.Bounds().Contains(x, y) ? surface.At(x, y) : Unpainted;
}

HDC ClientDC(HWND window) {
    return reinterpret_cast<HDC>(0xDC000000 + reinterpret_cast<uintptr_t>(window));
}

// Window handles are 0x10 apart, so the two kinds never meet.
HDC WholeWindowDC(HWND window) {
    return reinterpret_cast<HDC>(0xDC000008 + reinterpret_cast<uintptr_t>(window));
}

int LiveDeviceContexts() {
    int live = 0;
    for (const auto& entry : Contexts) {
        live += entry.second.taken;
    }
    return live;
}

const RECT* RegionRect(HRGN region) {
    const auto object = Objects.find(region);
    return object == Objects.end() || !object->second.region ? nullptr : &object->second.rect;
}

int LiveGdiObjects() {
    return static_cast<int>(Objects.size());
}

void DeleteSystemObject(HGDIOBJ object) {
    Objects.erase(object);
}

} // namespace winsim

// A failure answers a null context.
HDC WINAPI GetDC(HWND window) {
    Log("GetDC", window);
    return Failing("GetDC") ? nullptr : Take(window, false);
}

HDC WINAPI GetWindowDC(HWND window) {
    Log("GetWindowDC", window);
    return Failing("GetWindowDC") ? nullptr : Take(window, true);
}

// A context goes back with the window it was taken for, or not at all.
int WINAPI ReleaseDC(HWND window, HDC dc) {
    Log("ReleaseDC", window, dc);
    const auto context = Contexts.find(dc);
    if (context == Contexts.end() || context->second.taken == 0 ||
        context->second.window != window) {
        return 0;
    }
    --context->second.taken;
    return 1;
}

// Each pixel of the block that lies in the source's surface and view goes where the target's
// surface and view have room for it; a source pixel that nothing painted is copied as such.
BOOL WINAPI BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop) {
    Log("BitBlt", target, x, y, width, height, source, sourceX, sourceY, Hex(rop));
    const std::optional<View> to = ViewOf(target);
    const std::optional<View> from = ViewOf(source);
    if (!to || !from || rop != SRCCOPY) {
        return FALSE;
    }
    const int64_t fromX = from->originX + sourceX;
    const int64_t fromY = from->originY + sourceY;
    const int64_t dx = to->originX + x - fromX;
    const int64_t dy = to->originY + y - fromY;
    // Read everything first: source and target may be one surface.
    const Surface read = SurfaceOf(from->window);
    const Area block =
        Area{fromX, fromY, fromX + width, fromY + height}.Meet(read.Bounds()).Meet(from->clip);
    Surface& written = SurfaceOf(to->window);
    const Area landing = block.Moved(dx, dy).Meet(written.Bounds()).Meet(to->clip);
    if (landing.Empty()) {
        return TRUE;
    }
    written.Put(landing, Unpainted);
    for (const Surface::Patch& patch : read.patches) {
        written.Put(patch.area.Moved(dx, dy).Meet(landing), patch.colour);
    }
    return TRUE;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    Log("FillRect", dc, *rect, brush);
    const std::optional<View> view = ViewOf(dc);
    const auto object = Objects.find(brush);
    if (!view || object == Objects.end() || object->second.region) {
        return 0;
    }
    Surface& surface = SurfaceOf(view->window);
    surface.Put(
        AreaOf(*rect).Moved(view->originX, view->originY).Meet(surface.Bounds()).Meet(view->clip),
        object->second.colour);
    return 1;
}

// A failure answers a null handle.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    Log("CreateRectRgn", left, top, right, bottom);
    if (Failing("CreateRectRgn")) {
        return nullptr;
    }
    return static_cast<HRGN>(NewObject({true, {left, top, right, bottom}, 0}));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    Log("CreateSolidBrush", Hex(colour));
    if (Failing("CreateSolidBrush")) {
        return nullptr;
    }
    return static_cast<HBRUSH>(NewObject({false, {}, colour}));
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    Log("DeleteObject", object);
    return Objects.erase(object) == 1;
}
