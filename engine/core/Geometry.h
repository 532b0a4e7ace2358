#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// The logical canvas every screen is designed on; backends scale it to the window.
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Rect inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
};

// The w by h rectangle centred on c.
constexpr Rect around(Vec2 c, float w, float h) { return {c.x - w / 2, c.y - h / 2, w, h}; }

struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    static constexpr Color rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
        return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                static_cast<std::uint8_t>(hex), alpha};
    }
    Color withAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

// An affine map of the plane: p' = (a*x + c*y + tx, b*x + d*y + ty). The canvas's y axis points
// down, so a turn that the player sees as counter-clockwise has a negative angle in this frame.
struct Transform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Transform translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Transform scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Positive degrees turn counter-clockwise as seen on screen.
    static Transform rotate(float degrees) {
        const float r = -degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the linear part only (a direction or a size, not a point).
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this after o: (this * o).apply(p) == this->apply(o.apply(p)).
    Transform operator*(const Transform& o) const {
        return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
                b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    // A map that squashes the plane to a line (a scale of 0) has no inverse; then every
    // point maps to one far outside any rectangle.
    Transform inverse() const {
        const float det = determinant();
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, -1e30f, -1e30f};
        const float i = 1.0f / det;
        return {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
    }
    // No turn or shear: rectangles stay rectangles with sides along the axes.
    bool axisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
    // The turn as seen on screen, counter-clockwise positive, in degrees.
    float rotationDegrees() const { return -std::atan2(b, a) * 180.0f / 3.14159265358979f; }
    // The smallest axis-aligned rectangle holding the image of r.
    Rect bounds(const Rect& r) const {
        const Vec2 p[4] = {apply({r.x, r.y}), apply({r.x + r.w, r.y}), apply({r.x, r.y + r.h}),
                           apply({r.x + r.w, r.y + r.h})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// Where a child goes in the room its container gives it, on one axis: stretched over it, or at
// its minimum size at the start, centre or end. Default takes the container's own choice.
enum class Place : std::uint8_t { Default, Fill, Start, Center, End };

// What an object tells the container that places it.
struct LayoutHints {
    // At least this big. Negative: the size it was built with, taken when first placed.
    Vec2 minSize{-1.0f, -1.0f};
    Place x = Place::Default;
    Place y = Place::Default;
    // Its share of the room a stack has to spare along its direction (0: none).
    float expand = 0.0f;
    // Drawn on purpose under or over other controls (a backdrop, a glow, a frame): the layout
    // check does not count it as overlapping them.
    bool decoration = false;
    // Shown over the screen for a while as a layer of its own (a card, a notice), as a dialog
    // is: the layout check sets it apart from what it covers.
    bool overlay = false;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

}  // namespace engine
