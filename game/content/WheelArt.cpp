/*
 * Paints the prize wheel's disc and its pointer in code. Each function only packs a paint lambda,
 * a name and a size into a new Picture; the pixels come when that painter runs. The disc is built
 * from back to front (rim, wedges, spokes, pegs, cap), so the order of the fills decides what
 * stays visible. Its measures derive from the buffer's width, while the pointer uses fixed
 * coordinates in its own 120 x 150 space.
 */
#include "game/content/WheelArt.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ui/Raster.h"

namespace game {

using engine::Color;
using engine::PixelBuffer;
using engine::Vec2;

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;

// A point at a distance from the centre, clockwise from the top.
Vec2 onCircle(Vec2 c, float r, float degrees) {
    // Screen y grows downwards, so the cosine is subtracted: 0 degrees gives (c.x, c.y - r), the
    // top, and 90 degrees gives (c.x + r, c.y), the right.
    return {c.x + r * std::sin(degrees * kDeg), c.y - r * std::cos(degrees * kDeg)};
}
}  // namespace

engine::PictureRef makeWheelDisc(std::span<const Color> segments, int side) {
    // The painter runs after this function has returned, when the caller's span may be gone, so it
    // captures its own copy of the colours.
    std::vector<Color> colours(segments.begin(), segments.end());
    auto paint = [colours](PixelBuffer& px) {
        using namespace engine::raster;
        const float s = static_cast<float>(px.width);
        const Vec2 c{s / 2, s / 2};
        // A side of 512 gives an outer radius of 254, two pixels clear of the buffer's edge, and a
        // rim radius of 228.6 for the wedges.
        const float outer = s / 2 - 2, rim = outer * 0.9f;
        fillCircle(px, c, outer, Paint::linear({0, 0}, {s, s}, {{0.0f, Color::rgb(0xFFE08A)},
                                                                 {0.5f, Color::rgb(0xE0A82E)},
                                                                 {1.0f, Color::rgb(0x8F5A12)}}));
        fillCircle(px, c, rim + 3, Color::rgb(0x5A3A0A));
        const float n = static_cast<float>(colours.size());
        // No colours would mean a division by zero; with the full turn instead, the loops below
        // add nothing and only the rim and cap are painted.
        const float per = colours.empty() ? 360.0f : 360.0f / n;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // This is the wedge's centre. With 8 segments each spans 45 degrees, so segment 0 runs
            // from -112.5 to -67.5 in arc band angles, where -90 is the top.
            const float mid = per * static_cast<float>(i);
            // Arc bands count clockwise from the right; segments from the top.
            const float a0 = mid - per / 2 - 90.0f, a1 = mid + per / 2 - 90.0f;
            const Color base = colours[i];
            fillPath(px, Path().addArcBand(c, rim, 0.0f, a0, a1),
                     Paint::radial(c, rim, {{0.0f, darken(base, 0.25f)}, {0.75f, base}, {1.0f, lighten(base, 0.18f)}}));
        }
        // Thin gold spokes between segments, and a peg on the rim at each.
        Path spokes, pegs;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // The edge lies half a segment past the centre, here counted from the top: 22.5
            // degrees for segment 0 of 8, the same line as its arc band's end at -67.5.
            const float edge = per * static_cast<float>(i) + per / 2;
            spokes.addLine(onCircle(c, rim * 0.16f, edge), onCircle(c, rim, edge), s * 0.006f);
            pegs.addCircle(onCircle(c, (outer + rim) / 2, edge), s * 0.016f);
        }
        fillPath(px, spokes, Color::rgb(0xF5CE63));
        // The pegs' shadow is the same path moved down slightly, and must be filled before the
        // pegs so that they cover all but its lower rim.
        fillPath(px, pegs.transformed(1.0f, {0, s * 0.004f}), Color{60, 30, 0, 150});
        fillPath(px, pegs, Paint::radial(c, outer, {{0.0f, Color::rgb(0xFFFFFF)}, {1.0f, Color::rgb(0xFFF1C0)}}));
        // The cap.
        fillCircle(px, c, rim * 0.17f, Color::rgb(0x5A3A0A));
        // The gradient's centre sits up and left of the cap's, which puts the highlight there.
        fillCircle(px, c, rim * 0.15f,
                   Paint::radial({c.x - rim * 0.05f, c.y - rim * 0.05f}, rim * 0.2f,
                                 {{0.0f, Color::rgb(0xFFF4C4)}, {0.6f, Color::rgb(0xF0B83A)}, {1.0f, Color::rgb(0xA8701A)}}));
        fillPath(px, Path().addStar(c, 5, rim * 0.08f, rim * 0.035f), Color{255, 255, 255, 200});
    };
    return std::make_shared<engine::Picture>("wheel_disc", side, side, paint);
}

engine::PictureRef makeWheelPointer() {
    auto paint = [](PixelBuffer& px) {
        using namespace engine::raster;
        StampStyle style;
        style.paint = Paint::vertical(0, 150, Color::rgb(0xFF5A5F), Color::rgb(0xB3142B));
        style.outline = 5;
        style.outlineColor = Color::rgb(0xFFFFFF);
        style.shadowOffset = {0, 6};
        style.shadowBlur = 5;
        style.shadowColor = Color{0, 0, 0, 120};
        Path arrow;
        arrow.addCircle({60, 46}, 38);
        // The tip at y 138 leaves 12 of the 150 pixels below it for the outline and the shadow.
        arrow.addPolygon({{26, 62}, {94, 62}, {60, 138}});
        fillPathStyled(px, arrow, style);
        fillCircle(px, {60, 46}, 14, Color::rgb(0xFFE08A));
    };
    return std::make_shared<engine::Picture>("wheel_pointer", 120, 150, paint);
}

}  // namespace game
