/*
 * Exercises the software rasteriser on small buffers whose pixels and areas can be worked out by
 * hand. area() adds up alpha, so the soft edges of a shape should sum to its geometric area, while
 * pixel() and expectNear() pin down single spots. Blending comes first because the shapes build on
 * the same idea of partial coverage; paths, gradients, masks, scaling and stamping follow. The
 * tests share no state: each paints into buffers of its own, which start transparent black.
 */
#include "engine/ui/Raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using engine::AlphaMask;
using engine::Color;
using engine::PixelBuffer;
using engine::Rect;
using engine::Vec2;
namespace raster = engine::raster;

// Returns a copy, so the value stays valid after more painting. The coordinates must lie inside
// the buffer.
Color pixel(const PixelBuffer& b, int x, int y) {
    const std::uint8_t* p = b.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Sum of alpha over the buffer in pixels: the painted area.
double area(const PixelBuffer& b) {
    double a = 0;
    for (std::size_t i = 3; i < b.rgba.size(); i += 4) a += b.rgba[i] / 255.0;
    return a;
}

// The tolerance applies to each channel on its own; 1 lets a half round either way.
void expectNear(Color got, Color want, int tolerance = 1) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, tolerance);
}

TEST(Raster, BlendsSourceOverWithStraightAlpha) {
    struct Case {
        const char* what;
        Color dst, src;
        float coverage;
        Color want;
    };
    // Colours are stored unmultiplied by alpha. In the first case the source weighs 128 / 255 =
    // .502, so red is 255 * .502 = 128 and blue 255 * .498 = 127. Coverage scales the source's
    // alpha, which is why opaque red at 0.5 gives the same result. Over a clear pixel the colour
    // must come out undimmed, since clear black has no weight.
    const Case cases[] = {
        {"half red over opaque blue", {0, 0, 255, 255}, {255, 0, 0, 128}, 1.0f, {128, 0, 127, 255}},
        {"anything over clear keeps its own colour", {0, 0, 0, 0}, {10, 20, 30, 200}, 1.0f,
         {10, 20, 30, 200}},
        // out.a = .502 + .502 * .498 = .752; out.r = 255 * .502 / .752
        {"half white over half black", {0, 0, 0, 128}, {255, 255, 255, 128}, 1.0f,
         {170, 170, 170, 192}},
        {"coverage scales the source", {0, 0, 255, 255}, {255, 0, 0, 255}, 0.5f, {128, 0, 127, 255}},
        {"no coverage leaves the pixel", {1, 2, 3, 4}, {255, 255, 255, 255}, 0.0f, {1, 2, 3, 4}},
        {"opaque replaces", {9, 9, 9, 9}, {40, 50, 60, 255}, 1.0f, {40, 50, 60, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelBuffer b(1, 1);
        raster::fill(b, c.dst);
        raster::blendPixel(b, 0, 0, c.src, c.coverage);
        expectNear(pixel(b, 0, 0), c.want);
    }
    PixelBuffer b(1, 1);
    raster::blendPixel(b, 5, -1, Color{255, 0, 0, 255});  // outside: ignored, no crash
    // The buffer was never filled, so this also shows that a new one starts clear.
    EXPECT_EQ(pixel(b, 0, 0), (Color{0, 0, 0, 0}));
}

TEST(Raster, CircleCoversItsInsideOnly) {
    PixelBuffer b(40, 40);
    // Pixel (x, y) has its centre at (x + 0.5, y + 0.5), so this circle is centred on pixel (20,
    // 20). The centre of pixel (30, 20) is then exactly 10 away, on the boundary, and gets about
    // half coverage.
    raster::fillCircle(b, {20.5f, 20.5f}, 10, Color{255, 0, 0, 255});
    EXPECT_EQ(pixel(b, 20, 20), (Color{255, 0, 0, 255}));
    EXPECT_EQ(pixel(b, 19, 19).a, 255);
    EXPECT_EQ(pixel(b, 20, 5).a, 0);   // above the top
    EXPECT_EQ(pixel(b, 28, 28).a, 0);  // outside along the diagonal (11.3 from the centre)
    const std::uint8_t edge = pixel(b, 30, 20).a;  // the boundary passes through its centre
    EXPECT_GT(edge, 60);
    EXPECT_LT(edge, 200);
    // Pi times the radius squared, about 314. A hard-edged circle could come close too, which is
    // why the edge pixel is checked separately.
    EXPECT_NEAR(area(b), 3.14159 * 100, 3.0);
}

TEST(Raster, RingLeavesItsMiddleClear) {
    PixelBuffer b(40, 40);
    // Outer radius 15, then inner radius 8. The centre sits on a pixel corner here, so the middle
    // of pixel (20, 8) is at (20.5, 8.5).
    raster::fillRing(b, {20, 20}, 15, 8, Color{0, 255, 0, 255});
    EXPECT_EQ(pixel(b, 20, 20).a, 0);
    EXPECT_EQ(pixel(b, 20, 8).a, 255);  // 11.5 from the centre, inside the band
    EXPECT_NEAR(area(b), 3.14159 * (225 - 64), 4.0);
}

TEST(Raster, PolygonsCoverTheirArea) {
    struct Case {
        const char* what;
        raster::Path path;
        double area;
    };
    std::vector<Case> cases;
    // The legs are 40 and 30 long: 40 * 30 / 2 = 600.
    cases.push_back({"triangle", raster::Path().addPolygon({{5, 5}, {45, 5}, {5, 35}}), 600.0});
    cases.push_back({"square on half pixels",
                     raster::Path().addPolygon({{10.5f, 10.5f}, {20.5f, 10.5f}, {20.5f, 20.5f},
                                                {10.5f, 20.5f}}),
                     100.0});
    // A 10 x 30 column plus a 20 x 10 foot: 300 + 200. The direction in which the points are
    // listed must not matter.
    cases.push_back({"concave L, listed anticlockwise",
                     raster::Path().addPolygon({{10, 10}, {10, 40}, {40, 40}, {40, 30}, {20, 30}, {20, 10}}),
                     500.0});
    // The parts span 10 to 30 and 20 to 40 across, 20 high. Joined they cover 30 * 20 = 600;
    // counted separately it would be 800.
    cases.push_back({"overlapping parts join without counting twice",
                     raster::Path().addRect({10, 10, 20, 20}).addRect({20, 10, 20, 20}), 600.0});
    // The second argument marks the rectangle as a hole: 40 * 40 - 20 * 20 = 1200.
    cases.push_back({"a hole cuts through",
                     raster::Path().addRect({5, 5, 40, 40}).addRect({15, 15, 20, 20}, true), 1200.0});
    // A 20 x 20 rectangle with just its 10 x 10 lower right quarter inside the buffer.
    cases.push_back({"clipped at the buffer's edge",
                     raster::Path().addRect({-10, -10, 20, 20}), 100.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelBuffer b(50, 50);
        raster::fillPath(b, c.path, Color{255, 255, 255, 255});
        // One percent of the area: 6 pixels for the triangle but 1 for the small square.
        EXPECT_NEAR(area(b), c.area, c.area * 0.01);
    }
    // Edges land where they should: half a pixel covered on a half-pixel boundary.
    PixelBuffer b(30, 30);
    // Pixel 10 spans 10 to 11 and the edge is at 10.5, so it is half covered. The corner pixel is
    // half covered both ways, a quarter, which gives alpha 64.
    const Vec2 square[] = {{10.5f, 10.5f}, {20.5f, 10.5f}, {20.5f, 20.5f}, {10.5f, 20.5f}};
    raster::fillPolygon(b, square, Color{255, 255, 255, 255});
    EXPECT_EQ(pixel(b, 15, 15).a, 255);
    EXPECT_NEAR(pixel(b, 10, 15).a, 128, 2);
    EXPECT_NEAR(pixel(b, 20, 15).a, 128, 2);
    EXPECT_NEAR(pixel(b, 10, 10).a, 64, 2);
    EXPECT_EQ(pixel(b, 9, 15).a, 0);
    // Two parts sharing an edge leave no seam along it.
    PixelBuffer s(30, 30);
    // Both parts meet at 15.3, inside pixel 15, covering 0.3 and 0.7 of it. Within one path the
    // shares add up to 1; painted one over the other they would reach just 1 - 0.7 * 0.3 = 0.79,
    // alpha 201, and show as a seam.
    raster::fillPath(s, raster::Path().addRect({5, 5, 10.3f, 10}).addRect({15.3f, 5, 10, 10}),
                     Color{255, 255, 255, 255});
    EXPECT_EQ(pixel(s, 15, 10).a, 255);
}

TEST(Raster, RoundRectCutsItsCorners) {
    PixelBuffer b(40, 40);
    raster::fillRoundRect(b, {0, 0, 40, 40}, 12, Color{0, 0, 255, 255});
    EXPECT_EQ(pixel(b, 0, 0).a, 0);
    EXPECT_EQ(pixel(b, 39, 39).a, 0);
    EXPECT_EQ(pixel(b, 20, 0).a, 255);
    EXPECT_EQ(pixel(b, 20, 20).a, 255);
    // A square of side 12 loses (1 - pi / 4) * 144 to its quarter circle; the four corners
    // together lose (4 - pi) * 144, about 124.
    EXPECT_NEAR(area(b), 1600 - (4 - 3.14159) * 144, 3.0);
}

TEST(Raster, GradientsRunBetweenTheirEnds) {
    // With 101 rows the centre of row 50 is at 50.5 / 101, exactly halfway. The end rows sit half
    // a row inside the ends, about 1 and 199 in red, hence the loose bounds.
    PixelBuffer b(4, 101);
    raster::verticalGradient(b, {0, 0, 4, 101}, Color{0, 0, 0, 255}, Color{200, 100, 0, 255});
    EXPECT_LE(pixel(b, 0, 0).r, 2);
    EXPECT_GE(pixel(b, 0, 100).r, 198);
    EXPECT_NEAR(pixel(b, 2, 50).r, 100, 2);
    EXPECT_NEAR(pixel(b, 2, 50).g, 50, 2);
    const raster::Paint ring = raster::Paint::radial({50, 50}, 10, {{0.0f, Color{255, 0, 0, 255}},
                                                                   {1.0f, Color{0, 0, 255, 255}}});
    // Sampled at the pixel's centre, (49.5, 49.5), which is 0.707 from (50, 50).
    EXPECT_EQ(ring.at(49, 49).r, 255 - 18);  // 0.7 px out of 10, in a table of 256 steps
    EXPECT_EQ(ring.at(80, 50), (Color{0, 0, 255, 255}));  // beyond the end it stays
}

TEST(Raster, MasksTrimGrowAndScale) {
    // One opaque pixel in the middle, at (4, 4), so the grown mask shows the shape used for
    // growing.
    AlphaMask dot{9, 9, std::vector<std::uint8_t>(81, 0)};
    dot.alpha[4 * 9 + 4] = 255;
    // Growing by 2 reaches offsets up to 2.5 away: (1, 2) is 2.24 away and is filled, (2, 2) is
    // 2.83 away and is not.
    const AlphaMask grown = raster::dilateMask(dot, 2);
    auto at = [&](const AlphaMask& m, int x, int y) { return m.alpha[y * m.width + x]; };
    EXPECT_EQ(at(grown, 4, 2), 255);  // 2 straight up
    EXPECT_EQ(at(grown, 5, 2), 255);  // within 2.5
    EXPECT_EQ(at(grown, 6, 2), 0);    // the corner of the square is outside the disc
    EXPECT_EQ(at(grown, 4, 1), 0);
    const AlphaMask tight = raster::trimMask(grown);
    // The grown dot spans 2 to 6 both ways, which leaves 5 x 5 after trimming.
    EXPECT_EQ(tight.width, 5);
    EXPECT_EQ(tight.height, 5);
    // A mask with nothing in it trims to zero width, so callers have to allow for an empty result.
    EXPECT_EQ(raster::trimMask(AlphaMask{3, 3, std::vector<std::uint8_t>(9, 0)}).width, 0);

    AlphaMask half{4, 2, {255, 255, 0, 0, 255, 255, 0, 0}};
    // Each target pixel averages a 2 x 2 block, and the edge falls between the blocks, so no grey
    // appears.
    const AlphaMask small = raster::scaleMask(half, 2, 1);
    ASSERT_EQ(small.alpha.size(), 2u);
    EXPECT_EQ(small.alpha[0], 255);
    EXPECT_EQ(small.alpha[1], 0);
    // Half of the mask is opaque: 127.5, rounded up.
    EXPECT_EQ(raster::scaleMask(half, 1, 1).alpha[0], 128);
}

// A picture made smaller averages the area each pixel covers, colour weighted by alpha, so
// a red edge against transparent stays red, only fainter.
TEST(Raster, PicturesScaleByAreaKeepingEdgeColours) {
    PixelBuffer edge(2, 1);
    const std::uint8_t red[4] = {255, 0, 0, 255};
    std::copy(red, red + 4, edge.at(0, 0));  // its right pixel: transparent black
    const PixelBuffer one = raster::scalePixels(edge, 1, 1);
    ASSERT_EQ(one.rgba.size(), 4u);
    // Without the weighting, the clear black pixel would halve red to 128.
    EXPECT_EQ(one.at(0, 0)[0], 255);
    EXPECT_EQ(one.at(0, 0)[1], 0);
    EXPECT_EQ(one.at(0, 0)[3], 128);

    // Three greys into two: each target pixel takes one and a half source pixels.
    PixelBuffer greys(3, 1);
    const int values[3] = {0, 90, 180};
    for (int x = 0; x < 3; ++x) {
        std::uint8_t* p = greys.at(x, 0);
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(values[x]);
        p[3] = 255;
    }
    const PixelBuffer two = raster::scalePixels(greys, 2, 1);
    EXPECT_EQ(two.at(0, 0)[0], 30);   // (0 + 90 / 2) / 1.5
    EXPECT_EQ(two.at(1, 0)[0], 150);  // (90 / 2 + 180) / 1.5
    EXPECT_EQ(two.at(1, 0)[3], 255);
    // At an unchanged size these opaque pixels come back byte for byte.
    EXPECT_TRUE(raster::scalePixels(greys, 3, 1).rgba == greys.rgba);
    // A zero width yields an empty buffer instead of a division by zero.
    EXPECT_TRUE(raster::scalePixels(greys, 0, 1).rgba.empty());
}

TEST(Raster, StampCentresAndShrinksToFit) {
    struct Case {
        const char* what;
        int maskW, maskH;
        Rect box;
        Rect want;
    };
    // A mask that fits keeps its size; a larger one is scaled by whichever side overflows. 80 x 10
    // in a box 40 wide is halved to 40 x 5, and 10 x 40 in a box 20 high to 5 x 20. Centring 5 in
    // 20 gives an offset of 7.5, and the tolerance of 0.5 accepts that or the whole pixel 8.
    const Case cases[] = {
        {"small mask centred as is", 10, 4, {0, 0, 40, 20}, {15, 8, 10, 4}},
        {"too wide: shrunk to the box's width", 80, 10, {0, 0, 40, 20}, {0, 8, 40, 5}},
        {"too tall: shrunk to the box's height", 10, 40, {10, 0, 20, 20}, {18, 0, 5, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelBuffer b(40, 20);
        AlphaMask m{c.maskW, c.maskH,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(c.maskW) * c.maskH, 255)};
        // Relies on the default style having no outline; otherwise the painted area would exceed
        // the rectangle checked below.
        raster::StampStyle style;
        style.paint = Color{255, 0, 0, 255};
        const Rect got = raster::stampMaskCentered(b, m, c.box, style);
        EXPECT_NEAR(got.x, c.want.x, 0.5f);
        EXPECT_NEAR(got.y, c.want.y, 0.5f);
        EXPECT_NEAR(got.w, c.want.w, 0.5f);
        EXPECT_NEAR(got.h, c.want.h, 0.5f);
        EXPECT_NEAR(area(b), c.want.w * c.want.h, 1.0);
    }
    // An outline rings the shape in its own colour.
    PixelBuffer b(40, 40);
    AlphaMask m{10, 10, std::vector<std::uint8_t>(100, 255)};
    raster::StampStyle style;
    style.paint = Color{255, 255, 255, 255};
    style.outline = 3;
    style.outlineColor = Color{0, 0, 0, 255};
    raster::stampMaskCentered(b, m, {0, 0, 40, 40}, style);
    EXPECT_EQ(pixel(b, 20, 20), (Color{255, 255, 255, 255}));
    // The centred 10 x 10 mask covers 15 to 24, and an outline of 3 reaches out to 12. So 13 is
    // outline and 10 lies beyond it.
    EXPECT_EQ(pixel(b, 13, 20), (Color{0, 0, 0, 255}));
    EXPECT_EQ(pixel(b, 10, 20).a, 0);
}

TEST(Raster, ClipToMaskKeepsOnlyTheMaskedPart) {
    PixelBuffer b(4, 1);
    raster::fill(b, Color{10, 20, 30, 255});
    // The last two arguments place the mask's corner at (1, 0), so it covers pixels 1 and 2.
    // Whatever lies outside the mask counts as masked out, which clears pixels 0 and 3.
    raster::clipToMask(b, AlphaMask{2, 1, {255, 128}}, 1, 0);
    EXPECT_EQ(pixel(b, 0, 0).a, 0);
    // Clipping changes alpha and leaves the colour of a kept pixel alone.
    EXPECT_EQ(pixel(b, 1, 0), (Color{10, 20, 30, 255}));
    EXPECT_EQ(pixel(b, 2, 0).a, 128);
    EXPECT_EQ(pixel(b, 3, 0).a, 0);
}

}  // namespace
