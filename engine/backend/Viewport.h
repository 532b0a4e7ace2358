#pragma once
#include "engine/core/Geometry.h"

namespace engine {

// A rectangle in whole target pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// How the logical canvas sits in a target of pixelWidth x pixelHeight: one uniform scale,
// centred, the rest is letterbox. We map ourselves (rather than letting the renderer scale)
// so text is rasterised at the size it lands on screen.
struct Viewport {
    float scale = 1.0f;    // target pixels per logical unit
    float offsetX = 0.0f;  // where logical (0, 0) lands, in target pixels (whole pixels)
    float offsetY = 0.0f;
    int pixelWidth = 0;
    int pixelHeight = 0;

    Vec2 toPixels(Vec2 logical) const {
        return {offsetX + logical.x * scale, offsetY + logical.y * scale};
    }
    Vec2 toLogical(Vec2 pixels) const {
        return {(pixels.x - offsetX) / scale, (pixels.y - offsetY) / scale};
    }
    Rect rectToPixels(const Rect& r) const {
        return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
    }
    // The canvas' own area (everything that is not letterbox); empty for an empty target.
    PixelRect canvasPixels() const;
};

Viewport computeViewport(int pixelWidth, int pixelHeight);

// The letterbox colour around the canvas.
inline constexpr Color kBarColor{6, 6, 10, 255};

// A window position in screen points to logical units. On high-DPI screens the window is
// smaller in points than the renderer's output in pixels.
Vec2 windowToLogical(const Viewport& vp, Vec2 windowPoint, int windowWidth, int windowHeight);
// A touch position in 0..1 of the window to logical units.
Vec2 normalizedToLogical(const Viewport& vp, Vec2 normalized);

// Rounds each edge to the nearest pixel, so rectangles that share an edge neither overlap
// nor leave a seam. A negative width or height is empty.
PixelRect snapToPixels(const Rect& pixelRect);
PixelRect intersect(const PixelRect& a, const PixelRect& b);

}  // namespace engine
