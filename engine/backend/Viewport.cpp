/*
 * Fits the logical canvas into the window's pixels at one uniform scale, centred, and converts
 * input positions back to canvas coordinates. Mouse points and normalized finger positions are
 * first turned into pixels, then go through Viewport::toLogical.
 */
#include "engine/backend/Viewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

Viewport computeViewport(int pixelWidth, int pixelHeight) {
    Viewport vp;
    vp.pixelWidth = std::max(pixelWidth, 0);
    vp.pixelHeight = std::max(pixelHeight, 0);
    if (vp.pixelWidth == 0 || vp.pixelHeight == 0) return vp;  // minimised: nothing shows
    // The smaller ratio wins, so the whole canvas fits and any spare space lies along one axis.
    vp.scale = std::min(vp.pixelWidth / kCanvasWidth, vp.pixelHeight / kCanvasHeight);
    // Whole-pixel offsets keep the canvas edges (and everything aligned to them) crisp.
    vp.offsetX = std::round((vp.pixelWidth - kCanvasWidth * vp.scale) * 0.5f);
    vp.offsetY = std::round((vp.pixelHeight - kCanvasHeight * vp.scale) * 0.5f);
    return vp;
}

PixelRect Viewport::canvasPixels() const {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {};
    PixelRect r = snapToPixels({offsetX, offsetY, kCanvasWidth * scale, kCanvasHeight * scale});
    // Rounding the edges can reach past the window, so the result is clipped to it.
    return intersect(r, {0, 0, pixelWidth, pixelHeight});
}

Vec2 windowToLogical(const Viewport& vp, Vec2 windowPoint, int windowWidth, int windowHeight) {
    // On a high-density display a window 800 points wide may have 1600 pixels: the ratio is 2, and
    // point 100 becomes pixel 200.
    float rx = windowWidth > 0 ? static_cast<float>(vp.pixelWidth) / windowWidth : 1.0f;
    float ry = windowHeight > 0 ? static_cast<float>(vp.pixelHeight) / windowHeight : 1.0f;
    return vp.toLogical({windowPoint.x * rx, windowPoint.y * ry});
}

Vec2 normalizedToLogical(const Viewport& vp, Vec2 normalized) {
    return vp.toLogical({normalized.x * vp.pixelWidth, normalized.y * vp.pixelHeight});
}

// Rounds edges rather than sizes, so adjoining rectangles share an edge without gaps: x 0.4 and
// width 1.2 give edges 0 and 2.
PixelRect snapToPixels(const Rect& r) {
    float x0 = r.x, x1 = r.x + std::max(r.w, 0.0f);
    float y0 = r.y, y1 = r.y + std::max(r.h, 0.0f);
    auto ix0 = static_cast<int>(std::lround(x0)), ix1 = static_cast<int>(std::lround(x1));
    auto iy0 = static_cast<int>(std::lround(y0)), iy1 = static_cast<int>(std::lround(y1));
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
