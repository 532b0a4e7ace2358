#pragma once
// Software painting on PixelBuffer for pictures made in code. Straight (not premultiplied)
// alpha; every fill blends source-over except fill(), which sets. Coordinates are pixels with
// (0,0) the top-left corner of the top-left pixel, so pixel (x, y) has its centre at
// (x + 0.5, y + 0.5). Shapes are anti-aliased; anything outside the buffer is clipped.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/core/Geometry.h"
#include "engine/ui/Picture.h"

namespace engine::raster {

// What a shape is filled with: a solid colour or a gradient through colour stops.
class Paint {
public:
    struct Stop {
        float at;  // 0..1
        Color color;
    };

    Paint(Color c) : kind_(Kind::Solid), solid_(c) {}  // implicit: a colour is a paint

    // Along the line from p0 (t = 0) to p1 (t = 1); constant beyond the ends.
    static Paint linear(Vec2 p0, Vec2 p1, std::vector<Stop> stops);
    static Paint vertical(float y0, float y1, Color top, Color bottom);
    // t = distance from centre / radius.
    static Paint radial(Vec2 centre, float radius, std::vector<Stop> stops);
    // t runs once round the centre, clockwise from startDegrees (0 = pointing right).
    static Paint conic(Vec2 centre, float startDegrees, std::vector<Stop> stops);

    bool isSolid() const { return kind_ == Kind::Solid; }
    Color solid() const { return solid_; }
    // Colour at the centre of pixel (x, y).
    Color at(int x, int y) const;

private:
    enum class Kind { Solid, Linear, Radial, Conic };
    Paint() = default;
    void buildTable(std::vector<Stop> stops);

    Kind kind_ = Kind::Solid;
    Color solid_{};
    Vec2 a_{};      // linear start, radial/conic centre
    Vec2 d_{};      // linear: direction / length^2; radial: (1/radius, 0); conic: (start rad, 0)
    std::vector<Color> table_;  // 256 samples of the stops
};

// Source-over of c onto one pixel, with c's alpha scaled by coverage (0..1).
void blendPixel(PixelBuffer& dst, int x, int y, Color c, float coverage = 1.0f);
// Sets every pixel to c, without blending.
void fill(PixelBuffer& dst, Color c);
void fillRect(PixelBuffer& dst, const Rect& r, const Paint& p);
void verticalGradient(PixelBuffer& dst, const Rect& r, Color top, Color bottom);
void fillCircle(PixelBuffer& dst, Vec2 centre, float radius, const Paint& p);
// The band between innerRadius and outerRadius.
void fillRing(PixelBuffer& dst, Vec2 centre, float outerRadius, float innerRadius, const Paint& p);
void fillEllipse(PixelBuffer& dst, Vec2 centre, float rx, float ry, const Paint& p);
void fillRoundRect(PixelBuffer& dst, const Rect& r, float radius, const Paint& p);
// Any simple polygon (convex or not), either winding.
void fillPolygon(PixelBuffer& dst, std::span<const Vec2> points, const Paint& p);

// Closed outlines filled together with the non-zero rule, so overlapping parts join with no
// seam. add* orient solids one way and holes the other; a hole cancels one solid under it.
class Path {
public:
    Path& addPolygon(std::span<const Vec2> points, bool hole = false);
    Path& addPolygon(std::initializer_list<Vec2> points, bool hole = false);
    Path& addRect(const Rect& r, bool hole = false);
    Path& addRoundRect(const Rect& r, float radius, bool hole = false);
    Path& addEllipse(Vec2 centre, float rx, float ry, bool hole = false);
    Path& addCircle(Vec2 centre, float radius, bool hole = false) {
        return addEllipse(centre, radius, radius, hole);
    }
    // A band of a ring from a0 to a1 degrees (clockwise, 0 = right).
    Path& addArcBand(Vec2 centre, float outerRadius, float innerRadius, float a0Degrees,
                     float a1Degrees, bool hole = false);
    // A thick segment with square ends.
    Path& addLine(Vec2 a, Vec2 b, float width, bool hole = false);
    // A star of `points` tips between the two radii, first tip at angleDegrees.
    Path& addStar(Vec2 centre, int points, float outerRadius, float innerRadius,
                  float angleDegrees = -90.0f, bool hole = false);
    // Same outlines scaled about the origin, then moved.
    Path transformed(float scale, Vec2 offset) const;
    // Same outlines turned clockwise about a point.
    Path rotated(float degrees, Vec2 about) const;
    // Appends another path's outlines.
    Path& add(const Path& other);

    const std::vector<std::vector<Vec2>>& contours() const { return contours_; }
    bool empty() const { return contours_.empty(); }

private:
    std::vector<std::vector<Vec2>> contours_;
};

void fillPath(PixelBuffer& dst, const Path& path, const Paint& p);
// Keeps dst only where the mask is (destination-in): alpha scaled by the mask, zero outside it.
void clipToMask(PixelBuffer& dst, const AlphaMask& m, int x, int y);
// Coverage of the path as a mask of the given size (0..255), for shadows and glows.
AlphaMask pathMask(const Path& path, int width, int height);

// Masks. Each returns a new mask; the input is unchanged.
AlphaMask padMask(const AlphaMask& m, int pad);  // room on every side for growing
AlphaMask trimMask(const AlphaMask& m);          // tight box round the non-zero pixels
AlphaMask dilateMask(const AlphaMask& m, int radius);  // round grow, same size
AlphaMask blurMask(const AlphaMask& m, int radius);    // three box passes, same size
// Area-average resample to the given size.
AlphaMask scaleMask(const AlphaMask& m, int width, int height);
// The same for a picture: colour weighted by alpha, so edges keep their colour instead of
// darkening towards transparent black.
PixelBuffer scalePixels(const PixelBuffer& from, int width, int height);

// Paints p where the mask is, scaled by the mask, with the mask's top-left at (x, y).
void stampMask(PixelBuffer& dst, const AlphaMask& m, int x, int y, const Paint& p);

struct StampStyle {
    Paint paint = Color{255, 255, 255, 255};
    int outline = 0;  // pixels of outline round the shape, 0 for none
    Color outlineColor{0, 0, 0, 255};
    Vec2 shadowOffset{0.0f, 0.0f};
    int shadowBlur = 0;
    Color shadowColor{0, 0, 0, 0};  // alpha 0: no shadow
};

// Centres the mask in box, shrunk to fit (never enlarged, the outline counted in), and paints
// it with the style. Returns where the mask itself landed.
Rect stampMaskCentered(PixelBuffer& dst, const AlphaMask& m, const Rect& box,
                       const StampStyle& style);
// The same for a path: shadow and outline, then the fill.
void fillPathStyled(PixelBuffer& dst, const Path& path, const StampStyle& style);

// Colour helpers for painters.
Color mix(Color a, Color b, float t);  // t = 0 gives a
Color lighten(Color c, float amount);  // towards white
Color darken(Color c, float amount);   // towards black
// h in degrees, s and v in 0..1.
Color hsv(float h, float s, float v, std::uint8_t alpha = 255);

}  // namespace engine::raster
