#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/backend/Viewport.h"

namespace engine {
namespace {

struct FitCase {
    int w, h;
    float scale, offsetX, offsetY;
    PixelRect area;
};

TEST(Viewport, FitsTheCanvasUniformlyAndCentresIt) {
    const FitCase cases[] = {
        {1080, 1920, 1.0f, 0, 0, {0, 0, 1080, 1920}},        // exact
        {540, 960, 0.5f, 0, 0, {0, 0, 540, 960}},            // the default window
        {2160, 3840, 2.0f, 0, 0, {0, 0, 2160, 3840}},        // high-DPI
        {1920, 1080, 0.5625f, 656, 0, {656, 0, 608, 1080}},  // landscape: bars left and right
        {1080, 2400, 1.0f, 0, 240, {0, 240, 1080, 1920}},    // a tall phone: bars top and bottom
        {600, 960, 0.5f, 30, 0, {30, 0, 540, 960}},
        {541, 960, 0.5f, 1, 0, {1, 0, 540, 960}},  // odd leftover rounds to a pixel
        {100, 100, 100.0f / 1920.0f, 22, 0, {22, 0, 56, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Viewport vp = computeViewport(c.w, c.h);
        EXPECT_FLOAT_EQ(vp.scale, c.scale);
        EXPECT_FLOAT_EQ(vp.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(vp.offsetY, c.offsetY);
        EXPECT_EQ(vp.canvasPixels(), c.area);
        // The canvas corners land on the area's corners, and back.
        Vec2 tl = vp.toPixels(Vec2{0, 0}), br = vp.toPixels(Vec2{kCanvasWidth, kCanvasHeight});
        EXPECT_NEAR(tl.x, c.area.x, 0.5f);
        EXPECT_NEAR(br.y, c.area.y + c.area.h, 0.5f);
        Vec2 back = vp.toLogical(vp.toPixels(Vec2{333.0f, 1234.0f}));
        EXPECT_NEAR(back.x, 333.0f, 1e-2f);
        EXPECT_NEAR(back.y, 1234.0f, 1e-2f);
    }
}

TEST(Viewport, AnEmptyTargetShowsNothingAndStaysFinite) {
    for (auto [w, h] : {std::pair{0, 0}, {0, 960}, {540, 0}, {-5, 10}}) {
        Viewport vp = computeViewport(w, h);
        EXPECT_TRUE(vp.canvasPixels().empty());
        EXPECT_GT(vp.scale, 0.0f);
        Vec2 p = vp.toLogical({10, 10});
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(Viewport, WindowPointsGoThroughTheDpiRatio) {
    // A 540x960-point window drawn at 1080x1920 pixels (2x): the window centre is the canvas'.
    Viewport hidpi = computeViewport(1080, 1920);
    Vec2 c = windowToLogical(hidpi, {270, 480}, 540, 960);
    EXPECT_FLOAT_EQ(c.x, 540.0f);
    EXPECT_FLOAT_EQ(c.y, 960.0f);
    // The same window at 1x.
    Vec2 c1 = windowToLogical(computeViewport(540, 960), {270, 480}, 540, 960);
    EXPECT_FLOAT_EQ(c1.x, 540.0f);
    EXPECT_FLOAT_EQ(c1.y, 960.0f);
    // Landscape with bars: a click on the left bar is left of the canvas.
    Viewport wide = computeViewport(1920, 1080);
    EXPECT_LT(windowToLogical(wide, {100, 540}, 1920, 1080).x, 0.0f);
    Vec2 edge = windowToLogical(wide, {656, 0}, 1920, 1080);
    EXPECT_NEAR(edge.x, 0.0f, 1e-3f);
    EXPECT_NEAR(edge.y, 0.0f, 1e-3f);
}

TEST(Viewport, TouchPositionsAreFractionsOfTheTarget) {
    Viewport wide = computeViewport(1920, 1080);
    Vec2 mid = normalizedToLogical(wide, {0.5f, 0.5f});
    EXPECT_NEAR(mid.x, 540.0f, 1.0f);  // the bars are whole pixels, so not exactly centred
    EXPECT_NEAR(mid.y, 960.0f, 1e-2f);
    Vec2 corner = normalizedToLogical(computeViewport(540, 960), {1.0f, 1.0f});
    EXPECT_NEAR(corner.x, kCanvasWidth, 1e-2f);
    EXPECT_NEAR(corner.y, kCanvasHeight, 1e-2f);
}

TEST(Viewport, SnappedNeighboursShareEdgesWithoutGapOrOverlap) {
    // Two rectangles meeting at a fractional edge end and start on the same pixel column.
    PixelRect a = snapToPixels({10.3f, 0, 20.4f, 5});  // right edge 30.7
    PixelRect b = snapToPixels({30.7f, 0, 10.0f, 5});
    EXPECT_EQ(a.x + a.w, b.x);
    EXPECT_TRUE(snapToPixels({5, 5, -3, 4}).empty());

    EXPECT_EQ(intersect({0, 0, 10, 10}, {5, 5, 10, 10}), (PixelRect{5, 5, 5, 5}));
    EXPECT_TRUE(intersect({0, 0, 10, 10}, {20, 20, 5, 5}).empty());
    EXPECT_TRUE(intersect({0, 0, 10, 10}, {10, 0, 5, 5}).empty());  // touching is not overlapping
}

}  // namespace
}  // namespace engine
