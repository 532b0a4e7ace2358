#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/BackendStats.h"
#include "engine/backend/NullAudio.h"
#include "engine/backend/PngFile.h"
#include "engine/core/Log.h"
#include "tests/engine/backend/EnvOverride.h"
#include "tests/engine/backend/FrameCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr Color kClear = Color::rgb(0x203040);

using test::EnvOverride;
using test::saveAndLoad;

std::string tempPng(const std::string& name) {
    return test::tempPng("backend-" + name);
}

::testing::AssertionResult near(const PixelBuffer& img, int x, int y, Color want, int tol = 6) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height)
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is outside the image";
    const std::uint8_t* p = img.at(x, y);
    if (std::abs(p[0] - want.r) <= tol && std::abs(p[1] - want.g) <= tol &&
        std::abs(p[2] - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << x << "," << y << ") is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
           << ", want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

int brightPixels(const PixelBuffer& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.at(x, y)[0] > 200 && img.at(x, y)[1] > 200 && img.at(x, y)[2] > 200) ++n;
    return n;
}

// Left half white, right half green: uv picks a half, the tint colours it.
PictureRef halves(int* paints = nullptr) {
    return std::make_shared<Picture>("halves", 16, 16, [paints](PixelBuffer& px) {
        if (paints) ++*paints;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                std::uint8_t* p = px.at(x, y);
                bool left = x < px.width / 2;
                p[0] = left ? 255 : 0;
                p[1] = 255;
                p[2] = left ? 255 : 0;
                p[3] = 255;
            }
    });
}

TEST(HeadlessBackend, DrawsAFrameWithoutAnyDisplay) {
    EnvOverride noDisplay("DISPLAY", nullptr);
    EnvOverride noWayland("WAYLAND_DISPLAY", nullptr);
    EnvOverride noDriver("SDL_VIDEODRIVER", nullptr);
    auto b = makeHeadlessBackend(540, 960);  // scale 0.5: logical / 2 = pixels
    EXPECT_FALSE(b->drawsEveryFrame());
    EXPECT_TRUE(b->fixedTimeStep());

    auto pic = halves();
    b->beginFrame(kClear);
    Canvas& c = b->canvas();
    c.fillRect({100, 100, 200, 200}, Color::rgb(0x0000FF));
    c.fillRoundRect({400, 100, 400, 200}, 80, Color::rgb(0xFF0000));
    // The white half, tinted orange.
    c.drawPicture(*pic, {100, 400, 200, 200}, {0, 0, 0.5f, 1}, Color::rgb(0xFF8000), 0);
    // The green half, at half alpha over the clear colour.
    c.drawPicture(*pic, {400, 400, 200, 200}, {0.5f, 0, 0.5f, 1}, Color::rgb(0xFFFFFF, 128), 0);
    // Turned a quarter clockwise: the white (left) half ends up on top.
    c.drawPicture(*pic, {700, 400, 200, 200}, {0, 0, 1, 1}, Color{}, 90);
    c.outlineRect({100, 700, 400, 200}, 10, Color::rgb(0xFFFF00));
    c.drawText("Vantor", {100, 1000, 880, 200}, TextStyle{120, Color::rgb(0xFFFFFF)});
    PixelBuffer img = saveAndLoad(*b, "frame");
    b->endFrame();

    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    EXPECT_TRUE(near(img, 5, 5, kClear));
    EXPECT_TRUE(near(img, 100, 100, Color::rgb(0x0000FF)));  // rect centre
    EXPECT_TRUE(near(img, 51, 51, Color::rgb(0x0000FF)));    // rect corner: square
    EXPECT_TRUE(near(img, 48, 48, kClear));                  // just outside
    EXPECT_TRUE(near(img, 300, 100, Color::rgb(0xFF0000)));  // round rect centre
    EXPECT_TRUE(near(img, 201, 51, kClear));                 // its corner is cut off
    EXPECT_TRUE(near(img, 240, 51, Color::rgb(0xFF0000)));   // the top edge past the corner
    EXPECT_TRUE(near(img, 100, 250, Color::rgb(0xFF8000)));  // tinted picture
    EXPECT_TRUE(near(img, 250, 250, Color{0x10, 0x98, 0x20, 255}, 8));  // half green over clear
    EXPECT_TRUE(near(img, 400, 215, Color::rgb(0xFFFFFF)));             // rotated: white on top
    EXPECT_TRUE(near(img, 400, 285, Color::rgb(0x00FF00)));             // green below
    EXPECT_TRUE(near(img, 52, 400, Color::rgb(0xFFFF00)));              // outline band
    EXPECT_TRUE(near(img, 150, 400, kClear));                           // outline inside is empty
    EXPECT_GT(brightPixels(img, 50, 500, 490, 600), 300);               // the text drew letters
    EXPECT_EQ(brightPixels(img, 0, 620, 540, 960), 0);                  // and nothing below its box
}

TEST(HeadlessBackend, LetterboxesAnotherShapeAndKeepsTheBarsClean) {
    auto b = makeHeadlessBackend(600, 960);  // 30 px bars left and right
    b->beginFrame(kClear);
    b->canvas().fillRect({-500, -500, 3000, 3000}, Color::rgb(0xFF00FF));  // spills everywhere
    PixelBuffer img = saveAndLoad(*b, "letterbox");
    b->endFrame();
    ASSERT_EQ(img.width, 600);
    EXPECT_TRUE(near(img, 300, 480, Color::rgb(0xFF00FF)));
    for (int x : {0, 29, 570, 599}) {
        const std::uint8_t* p = img.at(x, 480);
        EXPECT_LT(p[0] + p[1] + p[2], 60) << "bar at x=" << x << " is not dark";
    }
}

// The frame's fill waits for the first drawing: a backdrop that covers the canvas leaves it
// out, but what is drawn first and covers less (or nothing at all) still has it under it.
TEST(HeadlessBackend, TheFillIsLeftOutOnlyUnderABackdropThatCoversTheCanvas) {
    const auto opaque = std::make_shared<Picture>("backdrop", 27, 48, [](PixelBuffer& px) {
        for (int i = 0; i + 3 < static_cast<int>(px.rgba.size()); i += 4) {
            px.rgba[i] = 200;
            px.rgba[i + 1] = 40;
            px.rgba[i + 2] = 90;
            px.rgba[i + 3] = 255;
        }
    });
    opaque->opaque = true;
    struct Case {
        const char* what;
        Rect backdrop;  // empty: nothing drawn
        Color at5x5;    // what the frame shows in its corner
    };
    const Case cases[] = {
        {"nothing drawn", {}, kClear},
        {"a backdrop over all of it", {0, 0, 1080, 1920}, Color::rgb(0xC8285A)},
        {"a backdrop over part of it", {40, 0, 1040, 1920}, kClear},
    };
    auto b = makeHeadlessBackend(540, 960);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A frame of another colour first, so a fill left out would show it.
        b->beginFrame(Color::rgb(0x00FF00));
        b->endFrame();
        b->beginFrame(kClear);
        if (k.backdrop.w > 0) b->canvas().drawPicture(*opaque, k.backdrop, {0, 0, 1, 1}, Color{}, 0);
        const PixelBuffer img = saveAndLoad(*b, "fill");
        b->endFrame();
        EXPECT_TRUE(near(img, 5, 5, k.at5x5, 2));
        EXPECT_TRUE(near(img, 270, 480, k.backdrop.w > 0 ? Color::rgb(0xC8285A) : kClear, 2));
    }
}

// A translucent picture drawn at another size is filtered once it has been drawn at that size
// twice, and kept: the frames it is then drawn in show what filtering it each time showed, but
// for the last bit of rounding in the blend.
TEST(HeadlessBackend, APictureKeptFilteredAtItsSizeDrawsWhatFilteringItEachTimeDrew) {
    const auto soft = std::make_shared<Picture>("soft", 64, 64, [](PixelBuffer& px) {
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                std::uint8_t* p = px.at(x, y);
                p[0] = static_cast<std::uint8_t>(x * 4);
                p[1] = static_cast<std::uint8_t>(y * 4);
                p[2] = static_cast<std::uint8_t>((x ^ y) * 4);
                p[3] = static_cast<std::uint8_t>(60 + (x + y) * 1);
            }
    });
    // An opaque backdrop stretched by nearest pixel is kept stretched the same way.
    const auto backdrop = std::make_shared<Picture>("stripes", 27, 48, [](PixelBuffer& px) {
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                std::uint8_t* p = px.at(x, y);
                p[0] = static_cast<std::uint8_t>(x * 9);
                p[1] = static_cast<std::uint8_t>(y * 5);
                p[2] = 90;
                p[3] = 255;
            }
    });
    backdrop->opaque = true;
    auto b = makeHeadlessBackend(540, 960);
    std::vector<PixelBuffer> frames;
    for (int i = 0; i < 4; ++i) {
        b->beginFrame(kClear);
        b->canvas().drawPicture(*backdrop, {0, 0, 1080, 1920}, {0, 0, 1, 1}, Color{}, 0);
        // 64 texels over 45 pixels, tinted; and the same picture at another size, which keeps
        // it from being kept at either until each is asked for twice in a row.
        b->canvas().drawPicture(*soft, {101, 203, 90, 90}, {0, 0, 1, 1}, Color::rgb(0xFFC080, 200), 0);
        if (i == 3) b->canvas().drawPicture(*soft, {501, 603, 250, 170}, {0, 0, 1, 1}, Color{}, 0);
        frames.push_back(saveAndLoad(*b, "kept"));
        b->endFrame();
    }
    EXPECT_TRUE(frames[1].rgba == frames[2].rgba) << "kept filtered";
    for (int y = 95; y < 155; ++y)
        for (int x = 45; x < 105; ++x) {
            const std::uint8_t *first = frames[0].at(x, y), *kept = frames[1].at(x, y), *last = frames[3].at(x, y);
            for (int ch = 0; ch < 3; ++ch) {
                ASSERT_NEAR(first[ch], kept[ch], 3) << x << "," << y;
                ASSERT_EQ(kept[ch], last[ch]) << x << "," << y;
            }
        }
    for (int y = 0; y < 960; y += 7) {
        if (y >= 290 && y <= 560) continue;  // where the second size is drawn in the last frame
        for (int x = 200; x < 540; x += 5)
            ASSERT_EQ(std::memcmp(frames[0].at(x, y), frames[3].at(x, y), 4), 0) << "backdrop " << x << "," << y;
    }
    EXPECT_NE(std::memcmp(frames[3].at(300, 330), frames[2].at(300, 330), 4), 0) << "the second size drew too";
}

TEST(HeadlessBackend, ClipsNestByIntersection) {
    auto b = makeHeadlessBackend(540, 960);
    b->beginFrame(kClear);
    Canvas& c = b->canvas();
    c.pushClip({0, 0, 540, 960});      // top-left quarter
    c.pushClip({270, 480, 540, 960});  // overlaps the first in a small square
    c.fillRect({0, 0, 1080, 1920}, Color::rgb(0x00FF00));
    c.pushClip({800, 1500, 100, 100});  // disjoint from what is left: nothing at all
    c.fillRect({0, 0, 1080, 1920}, Color::rgb(0xFF0000));
    c.popClip();
    c.popClip();
    c.fillRect({0, 0, 100, 100}, Color::rgb(0x0000FF));  // back to the first clip
    c.popClip();
    c.popClip();  // one too many is harmless
    c.fillRect({1000, 1800, 80, 120}, Color::rgb(0xFFFFFF));
    PixelBuffer img = saveAndLoad(*b, "clip");
    b->endFrame();
    EXPECT_TRUE(near(img, 200, 400, Color::rgb(0x00FF00)));  // in both clips
    EXPECT_TRUE(near(img, 100, 100, kClear));                // only in the first
    EXPECT_TRUE(near(img, 300, 300, kClear));                // in neither
    EXPECT_TRUE(near(img, 20, 20, Color::rgb(0x0000FF)));
    EXPECT_TRUE(near(img, 520, 940, Color::rgb(0xFFFFFF)));  // unclipped again
}

TEST(HeadlessBackend, RepeatsAPictureOutsideTheUnitSquare) {
    const Color white = Color::rgb(0xFFFFFF), green = Color::rgb(0x00FF00);
    struct Case {
        const char* what;
        Rect uv;
        Color quarters[4];  // left to right across the destination
    };
    const Case cases[] = {
        {"plain", {0.0f, 0.0f, 1.0f, 1.0f}, {white, white, green, green}},
        {"twice, from the middle", {0.5f, 0.0f, 2.0f, 1.0f}, {green, white, green, white}},
        {"mirrored twice", {2.5f, 0.0f, -2.0f, 1.0f}, {white, green, white, green}},
        {"before zero", {-0.5f, 0.0f, 1.0f, 1.0f}, {green, green, white, white}},
        {"far out", {40.0f, 7.0f, 1.0f, 1.0f}, {white, white, green, green}},
    };
    auto b = makeHeadlessBackend(540, 960);
    PictureRef pic = halves();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->beginFrame(kClear);
        b->canvas().drawPicture(*pic, {0, 0, 1080, 200}, c.uv, white, 0.0f);
        // Downward, three copies of the picture with their rows in place.
        b->canvas().drawPicture(*pic, {0, 400, 1080, 600}, {c.uv.x, 0.0f, c.uv.w, 3.0f}, white, 0.0f);
        PixelBuffer img = saveAndLoad(*b, "repeat");
        b->endFrame();
        for (int q = 0; q < 4; ++q) {
            EXPECT_TRUE(near(img, 67 + 135 * q, 50, c.quarters[q])) << "quarter " << q;
            for (int row = 0; row < 3; ++row)
                EXPECT_TRUE(near(img, 67 + 135 * q, 250 + 100 * row, c.quarters[q])) << q << " row " << row;
        }
        EXPECT_TRUE(near(img, 270, 120, kClear)) << "nothing outside the destination";
    }
}

TEST(HeadlessBackend, SavesWhenAskedAndOnlyWhenThereIsAFrame) {
    auto b = makeHeadlessBackend(108, 192);
    EXPECT_FALSE(b->saveFrame(tempPng("nothing")));  // nothing drawn yet
    b->beginFrame(Color::rgb(0x00FF00));
    b->endFrame();
    PixelBuffer img = saveAndLoad(*b, "after-end");  // the last frame stays readable
    ASSERT_EQ(img.width, 108);
    ASSERT_EQ(img.height, 192);
    EXPECT_TRUE(near(img, 54, 96, Color::rgb(0x00FF00)));
    EXPECT_FALSE(b->saveFrame("/nonexistent-dir/x/frame.png"));
    EXPECT_THROW(makeHeadlessBackend(0, 10), std::invalid_argument);
}

// Labels rasterised ahead on another thread are what the draw would have made: the same pixels,
// taken once each, and only for the size and weight they were made at.
TEST(HeadlessBackend, LabelsPreparedAheadDrawAsTheyWouldHaveBeenDrawn) {
    const std::vector<Canvas::LabelAhead> labels{{"Coins 120", 48, false}, {"Box Shop", 52, true}};
    auto draw = [](Backend& b) {
        b.beginFrame(kClear);
        TextStyle plain;
        plain.size = 48;
        b.canvas().drawText("Coins 120", {0, 100, 1080, 100}, plain);
        TextStyle bold = plain;
        bold.size = 52;
        bold.bold = true;
        b.canvas().drawText("Box Shop", {0, 300, 1080, 100}, bold);
        b.canvas().drawText("Box Shop", {0, 500, 1080, 100}, plain);  // another weight and size
        PixelBuffer img = saveAndLoad(b, "ahead");
        b.endFrame();
        return img;
    };
    auto lazy = makeHeadlessBackend(540, 960);
    const PixelBuffer want = draw(*lazy);
    EXPECT_EQ(canvasStats(*lazy).textPrepared, 0u);

    auto ahead = makeHeadlessBackend(540, 960);
    Canvas& c = ahead->canvas();
    std::thread([&] { c.prepareLabels(labels, c.pixelsPerUnit()); }).join();
    const PixelBuffer got = draw(*ahead);
    ASSERT_EQ(got.rgba.size(), want.rgba.size());
    EXPECT_TRUE(got.rgba == want.rgba);
    const CanvasStats s = canvasStats(*ahead);
    EXPECT_EQ(s.textPrepared, 2u);
    EXPECT_EQ(s.textRenders, 3u);
    // What the last preparing made and nothing drew goes at the next.
    c.prepareLabels({{"Never drawn", 40, false}}, c.pixelsPerUnit());
    c.prepareLabels({}, c.pixelsPerUnit());
    ahead->beginFrame(kClear);
    TextStyle late;
    late.size = 40;
    c.drawText("Never drawn", {0, 700, 1080, 100}, late);
    ahead->endFrame();
    EXPECT_EQ(canvasStats(*ahead).textPrepared, 2u);
    EXPECT_EQ(canvasStats(*ahead).textRenders, 4u);
}

TEST(HeadlessBackend, UploadsAPictureOnceAndOutlivesOrIsOutlivedSafely) {
    int paints = 0;
    auto pic = halves(&paints);
    {
        auto b = makeHeadlessBackend(540, 960);
        for (int frame = 0; frame < 3; ++frame) {
            b->beginFrame(kClear);
            b->canvas().drawPicture(*pic, {0, 0, 100, 100}, {0, 0, 1, 1}, Color{}, 0);
            b->canvas().drawPicture(*pic, {200, 0, 100, 100}, {0.5f, 0, 0.5f, 1}, Color{}, 30);
            b->endFrame();
        }
        EXPECT_EQ(paints, 1);
        EXPECT_EQ(canvasStats(*b).pictureUploads, 1u);
        EXPECT_TRUE(pic->backendCache);
        EXPECT_FALSE(pic->needsPainting());
    }
    // The first backend is gone with its renderer: the picture is to be painted again, so that
    // the engine paints it beside the other new pictures of a frame, not alone inside the draw.
    EXPECT_TRUE(pic->needsPainting());
    // Another one uploads again.
    auto b2 = makeHeadlessBackend(540, 960);
    b2->beginFrame(kClear);
    b2->canvas().drawPicture(*pic, {0, 0, 100, 100}, {0, 0, 1, 1}, Color{}, 0);
    PixelBuffer img = saveAndLoad(*b2, "reupload");
    b2->endFrame();
    EXPECT_EQ(paints, 2);
    EXPECT_FALSE(pic->needsPainting());
    EXPECT_TRUE(near(img, 10, 25, Color::rgb(0xFFFFFF)));
    EXPECT_TRUE(near(img, 40, 25, Color::rgb(0x00FF00)));
    // A picture dropped while its texture lives frees it; one kept past the backend does not
    // touch the renderer that is gone (the sanitiser build watches both).
    auto dropped = halves();
    b2->beginFrame(kClear);
    b2->canvas().drawPicture(*dropped, {0, 0, 100, 100}, {0, 0, 1, 1}, Color{}, 0);
    b2->endFrame();
    dropped.reset();
    b2.reset();
    pic.reset();
}

TEST(HeadlessBackend, MeasuresTextInLogicalUnits) {
    auto small = makeHeadlessBackend(270, 480);  // a quarter scale
    auto big = makeHeadlessBackend(1080, 1920);
    Vec2 one = big->canvas().measureText("A", 48, false);
    Vec2 four = big->canvas().measureText("AAAA", 48, false);
    Vec2 twice = big->canvas().measureText("AAAA", 96, false);
    Vec2 bold = big->canvas().measureText("AAAA", 48, true);
    EXPECT_GT(one.x, 10.0f);
    EXPECT_NEAR(four.x, 4 * one.x, one.x * 0.3f);
    EXPECT_NEAR(twice.x, 2 * four.x, four.x * 0.15f);
    EXPECT_GE(bold.x, four.x);
    EXPECT_NEAR(four.y, 48 * 1.17f, 8.0f);  // one line: about the font's height
    EXPECT_FLOAT_EQ(big->canvas().measureText("", 48, false).x, 0.0f);
    // Sizes are kept by size, weight and text: asked again, each is what it was.
    for (const auto& [size, isBold, first] : {std::tuple{96.0f, false, twice}, {48.0f, true, bold}, {48.0f, false, four}}) {
        const Vec2 again = big->canvas().measureText("AAAA", size, isBold);
        EXPECT_EQ(again.x, first.x);
        EXPECT_EQ(again.y, first.y);
    }
    // The same text is about as long in logical units whatever the pixel size.
    Vec2 quarter = small->canvas().measureText("AAAA", 48, false);
    EXPECT_NEAR(quarter.x, four.x, four.x * 0.15f);
}

TEST(HeadlessBackend, KeepsRenderedTextAcrossFramesWithinBounds) {
    auto b = makeHeadlessBackend(540, 960);
    TextStyle style{60, Color::rgb(0xFFFFFF)};
    for (int frame = 0; frame < 4; ++frame) {
        b->beginFrame(kClear);
        style.color.a = static_cast<std::uint8_t>(255 - frame * 50);  // fading: same entry
        b->canvas().drawText("Open box", {0, 0, 1080, 200}, style);
        b->canvas().drawText("Collection", {0, 200, 1080, 200}, style);
        b->endFrame();
    }
    EXPECT_EQ(canvasStats(*b).textRenders, 2u);

    // Wrapping is part of what is kept: the same words at another width render anew.
    b->beginFrame(kClear);
    TextStyle wrapped = style;
    wrapped.wrap = true;
    b->canvas().drawText("Open box", {0, 400, 100, 600}, wrapped);
    b->endFrame();
    EXPECT_EQ(canvasStats(*b).textRenders, 3u);

    b->beginFrame(kClear);
    for (int i = 0; i < 1500; ++i)
        b->canvas().drawText("label " + std::to_string(i), {0, 0, 1080, 200}, style);
    b->endFrame();
    CanvasStats s = canvasStats(*b);
    EXPECT_LE(s.textCacheEntries, kTextCacheMaxEntries);
    EXPECT_EQ(s.textCacheBudget, kTextCacheMinBytes);  // a small canvas gets the floor
    EXPECT_LE(s.textCacheBytes, s.textCacheBudget);
    EXPECT_GT(s.textCacheEntries, 10u);
    EXPECT_LE(s.openFonts, 12u);

    auto big = makeHeadlessBackend(2160, 3840);  // a 4K-sized canvas keeps more bytes of text
    EXPECT_EQ(canvasStats(*big).textCacheBudget, std::size_t{2160} * 3840 * 4);
}

// A screen asks for many sizes: one font per weight serves them all, and a size asked for again
// after others measures and draws as it did the first time.
TEST(HeadlessBackend, TextAtManySizesSharesOneFontPerWeight) {
    auto b = makeHeadlessBackend(540, 960);
    Canvas& c = b->canvas();
    const Vec2 small = c.measureText("Ag", 20, false);
    const Vec2 smallBold = c.measureText("Ag", 20, true);
    b->beginFrame(kClear);
    for (float size = 16; size <= 120; size += 8) {
        c.drawText("Open box", {0, 0, 1080, 200}, {size, Color::rgb(0xFFFFFF)});
        c.measureText("Ag", size, true);
    }
    b->endFrame();
    const Vec2 big = c.measureText("Ag", 80, false);
    EXPECT_GT(big.y, small.y * 3);
    EXPECT_GT(big.x, small.x * 3);
    const Vec2 again = c.measureText("Ag", 20, false);
    EXPECT_EQ(again.x, small.x);
    EXPECT_EQ(again.y, small.y);
    const Vec2 againBold = c.measureText("Ag", 20, true);
    EXPECT_EQ(againBold.x, smallBold.x);
    const CanvasStats s = canvasStats(*b);
    EXPECT_LE(s.openFonts - s.openFallbackFonts, 2u);
}

TEST(HeadlessBackend, WrapsLongTextInsideTheBox) {
    auto b = makeHeadlessBackend(540, 960);
    TextStyle style{60, Color::rgb(0xFFFFFF), HAlign::Left, VAlign::Top};
    style.wrap = true;
    b->beginFrame(Color::rgb(0x000000));
    b->canvas().drawText("one two three four five six seven eight nine ten", {100, 100, 400, 1600},
                         style);
    PixelBuffer img = saveAndLoad(*b, "wrap");
    b->endFrame();
    EXPECT_EQ(brightPixels(img, 252, 0, 540, 960), 0);    // nothing right of the box
    EXPECT_GT(brightPixels(img, 50, 150, 250, 900), 50);  // several lines down
}

TEST(HeadlessBackend, InstallsTheTextRasterizerWhileAnyBackendLives) {
    auto a = makeHeadlessBackend(54, 96);
    auto b = makeHeadlessBackend(54, 96);
    ASSERT_NE(textRasterizer(), nullptr);
    a.reset();  // one going leaves the other's fonts and rasteriser in place
    ASSERT_NE(textRasterizer(), nullptr);
    AlphaMask m = textRasterizer()->rasterize("Hi", 40, true);
    EXPECT_GT(m.width, 20);
    EXPECT_GT(m.height, 30);
    ASSERT_EQ(m.alpha.size(), static_cast<std::size_t>(m.width) * m.height);
    int solid = 0;
    for (auto v : m.alpha) solid += v > 200;
    EXPECT_GT(solid, 50);
    EXPECT_TRUE(textRasterizer()->rasterize("", 40, false).alpha.empty());
    EXPECT_GT(b->canvas().measureText("Hi", 48, false).x, 0.0f);
    b.reset();
    EXPECT_EQ(textRasterizer(), nullptr);
}

TEST(HeadlessBackend, AudioIsSilentButCounted) {
    auto b = makeHeadlessBackend(54, 96);
    auto* audio = dynamic_cast<NullAudioDevice*>(&b->audio());
    ASSERT_NE(audio, nullptr);
    AudioClip clip{"pop", std::vector<std::int16_t>(441, 1000), nullptr};
    b->audio().playOneShot(clip);
    b->audio().playOneShot(clip);
    b->audio().stopAll();
    EXPECT_EQ(audio->oneShots(), 2u);
    EXPECT_FALSE(clip.backendCache);
    // Nothing is heard, so a lazy clip is never made, as music or as a one-shot.
    bool made = false;
    const AudioClipRef tune = AudioClip::lazy("tune", [&] {
        made = true;
        return std::vector<std::int16_t>(441, 1000);
    });
    b->audio().playMusic(tune);
    EXPECT_EQ(b->audio().music(), tune);
    b->audio().playOneShot(*tune);
    b->audio().stopMusic();
    EXPECT_FALSE(made);
    EXPECT_FALSE(tune->made());
    InputFrame f;
    b->poll(f);
    EXPECT_FALSE(f.pointerWentDown || f.quitRequested || !f.keysDown.empty());
    double t0 = b->realSeconds(), t1 = b->realSeconds();
    EXPECT_GE(t0, 0.0);
    EXPECT_GE(t1, t0);
}

TEST(PngFile, RoundTripsPixels) {
    PixelBuffer px(3, 2);
    for (int i = 0; i < 6; ++i) {
        px.rgba[i * 4 + 0] = static_cast<std::uint8_t>(i * 40);
        px.rgba[i * 4 + 1] = 7;
        px.rgba[i * 4 + 2] = 200;
        px.rgba[i * 4 + 3] = static_cast<std::uint8_t>(255 - i);
    }
    const std::string path = tempPng("roundtrip");
    ASSERT_TRUE(writePng(path, px));
    PixelBuffer back;
    ASSERT_TRUE(readPng(path, back));
    fs::remove(path);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, px.rgba);
    EXPECT_FALSE(readPng(tempPng("missing"), back));
    EXPECT_FALSE(writePng(path, PixelBuffer{}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(HeadlessBackend, WritesItsDiagnosticsToTheLogItWasGiven) {
    Log log;
    log.setEcho(false);
    log.setCapture(true);
    auto b = makeHeadlessBackend(54, 96, &log);
    b->beginFrame(kClear);
    b->endFrame();
    EXPECT_FALSE(b->saveFrame("/nonexistent-folder/frame.png"));
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_NE(log.captured()[0].find("/nonexistent-folder/frame.png"), std::string::npos);
}

}  // namespace
}  // namespace engine
