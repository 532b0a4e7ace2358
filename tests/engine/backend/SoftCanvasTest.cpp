#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/PngFile.h"
#include "engine/backend/SoftCanvas.h"
#include "engine/backend/SoftPng.h"
#include "engine/backend/SoftText.h"
#include "tests/engine/backend/EnvOverride.h"
#include "tests/engine/backend/FrameCapture.h"
#include "tests/engine/backend/TempPng.h"

namespace engine::soft {
namespace {

constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// A canvas over a 108 x 192 target: a tenth of the logical canvas, so 10 units are a pixel.
struct Frame {
    std::unique_ptr<TextSource> text = makeFtTextSource();
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(108 * 192, 0u);
    SoftCanvas canvas{*text, nullptr};
    Frame() {
        canvas.attach({px.data(), 108, 108, 192});
        canvas.begin(computeViewport(108, 192));
        canvas.drawWhole(Color::rgb(0x000000));
    }
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * 108 + x]; }
};

// A 3 x 2 picture of six colours.
PictureRef sixColours(bool opaque) {
    auto p = std::make_shared<Picture>("six", 3, 2, [](PixelBuffer& px) {
        for (int i = 0; i < 6; ++i) {
            px.rgba[static_cast<std::size_t>(i) * 4 + 0] = static_cast<std::uint8_t>(40 * i);
            px.rgba[static_cast<std::size_t>(i) * 4 + 1] = static_cast<std::uint8_t>(200 - 30 * i);
            px.rgba[static_cast<std::size_t>(i) * 4 + 2] = 90;
            px.rgba[static_cast<std::size_t>(i) * 4 + 3] = 255;
        }
    });
    p->opaque = opaque;
    return p;
}

std::uint32_t texelOf(int i) { return argb(255, 40u * i, 200u - 30u * i, 90); }

// An opaque picture stretched a whole number of times lands each texel on its own block of
// pixels, mirrored where its uv runs backwards; tinted it is the same but for the tint.
TEST(SoftCanvas, AnOpaqueStretchGivesEachTexelItsBlock) {
    const PictureRef six = sixColours(true);
    struct Case {
        const char* what;
        Rect uv;
        bool mirrored;
    };
    for (const Case& k : {Case{"as painted", {0, 0, 1, 1}, false}, Case{"mirrored across", {1, 0, -1, 1}, true}}) {
        SCOPED_TRACE(k.what);
        Frame f;
        // 60 x 40 units: 6 x 4 pixels at (2, 3), two pixels a texel.
        f.canvas.drawPicture(*six, {20, 30, 60, 40}, k.uv, Color{}, 0.0f);
        f.canvas.settle();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const int column = k.mirrored ? 2 - x / 2 : x / 2;
                ASSERT_EQ(f.at(2 + x, 3 + y), texelOf((y / 2) * 3 + column)) << x << "," << y;
            }
        EXPECT_EQ(f.at(1, 3), argb(255, 0, 0, 0)) << "nothing beside it";
        EXPECT_EQ(f.at(8, 3), argb(255, 0, 0, 0));
    }
}

// What a later opaque drawing covers is left out of what is drawn under it; the frame comes
// out as if all of it had been drawn.
TEST(SoftCanvas, WhatALaterOpaqueDrawingCoversIsLeftOutUnderIt) {
    const PictureRef six = sixColours(false);
    const auto draw = [&](Frame& f, bool cover) {
        f.canvas.fillRect({0, 0, 1080, 1920}, Color::rgb(0x203040, 160));
        f.canvas.drawPicture(*six, {100, 100, 800, 600}, {0, 0, 1, 1}, Color::rgb(0xFFFFFF, 200), 17.0f);
        f.canvas.fillRoundRect({150, 150, 500, 300}, 40, Color::rgb(0x40A060, 120));
        if (cover) f.canvas.fillRect({200, 200, 400, 300}, Color::rgb(0xF0C040));
        f.canvas.settle();
    };
    Frame covered, under;
    draw(covered, true);
    draw(under, false);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 108; ++x) {
            const bool inside = x >= 20 && x < 60 && y >= 20 && y < 50;
            ASSERT_EQ(covered.at(x, y), inside ? argb(255, 0xF0, 0xC0, 0x40) : under.at(x, y)) << x << "," << y;
        }
}

// A picture with a see-through edge drawn eight times its size: filtering blends its opaque
// texels with the edge's for half a texel inward, so what is under those pixels must still be
// drawn. The settled frame is the frame drawn call by call.
TEST(SoftCanvas, AnUpscaledPictureHidesOnlyWhatItPaintsOpaque) {
    // 6 x 6, opaque white but for a ring of see-through texels.
    auto ringed = std::make_shared<Picture>("ringed", 6, 6, [](PixelBuffer& px) {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool edge = x == 0 || y == 0 || x == 5 || y == 5;
                std::uint8_t* p = &px.rgba[static_cast<std::size_t>(y * 6 + x) * 4];
                p[0] = p[1] = p[2] = edge ? 0 : 255;
                p[3] = edge ? 0 : 255;
            }
    });
    const auto draw = [&](Frame& f) {
        f.canvas.fillRect({0, 0, 1080, 1920}, Color::rgb(0xFF0000));
        // 480 units: 48 pixels from (10, 10), eight a texel.
        f.canvas.drawPicture(*ringed, {100, 100, 480, 480}, {0, 0, 1, 1}, Color{}, 0.0f);
        f.canvas.settle();
    };
    Frame settled, direct;
    draw(settled);
    direct.canvas.begin(computeViewport(108, 192));  // out of whole-frame drawing: each call drawn as made
    draw(direct);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 108; ++x) ASSERT_EQ(settled.at(x, y), direct.at(x, y)) << x << "," << y;
    // Two pixels inside where the opaque texels begin, the red under still shows.
    const std::uint32_t edge = settled.at(20, 34);
    EXPECT_GT(edge >> 16 & 0xFF, edge >> 8 & 0xFF) << std::hex << edge;
    EXPECT_EQ(settled.at(34, 34), argb(255, 255, 255, 255)) << "the middle is the picture's own";
}

// A backdrop that leaves some of the canvas bare as it is really drawn leaves the background
// filled there, not whatever the target held: cut to whole pixels, it falls a column short; its
// uv range repeats it more times than are drawn.
TEST(SoftCanvas, ABackdropThatLeavesPixelsBareKeepsTheBackground) {
    const PictureRef six = sixColours(true);
    struct Case {
        const char* what;
        Rect uv;
        int bare, drawn;  // a column left bare, one drawn
    };
    // From 5.5 over 108.6 pixels: it reaches past 114, but lands on 5 to 113.
    for (const Case& k : {Case{"cut to whole pixels", {0, 0, 1, 1}, 113, 112},
                          Case{"repeated past the most copies", {0, 0, 100, 1}, 110, 20}}) {
        SCOPED_TRACE(k.what);
        std::unique_ptr<TextSource> text = makeFtTextSource();
        // 120 x 192: bars of six pixels either side of a 108-pixel canvas.
        std::vector<std::uint32_t> px(120 * 192, 0u);
        SoftCanvas canvas{*text, nullptr};
        canvas.attach({px.data(), 120, 120, 192});
        const Viewport vp = computeViewport(120, 192);
        ASSERT_EQ(vp.canvasPixels().x, 6);
        ASSERT_EQ(vp.canvasPixels().w, 108);
        canvas.begin(vp);
        canvas.drawWhole(Color::rgb(0x102030));
        canvas.drawPicture(*six, {-5, 0, 1086, 1920}, k.uv, Color{}, 0.0f);
        canvas.settle();
        for (int y = 0; y < 192; y += 37) {
            EXPECT_EQ(px[static_cast<std::size_t>(y) * 120 + k.bare], argb(255, 0x10, 0x20, 0x30)) << y;
            const std::uint32_t drawn = px[static_cast<std::size_t>(y) * 120 + k.drawn];
            EXPECT_TRUE(drawn >> 24 == 255 && drawn != argb(255, 0x10, 0x20, 0x30)) << y;
        }
    }
}

// Turned shapes far larger than the canvas: within what whole pixels hold they are drawn (and
// cover it), past that they are left out, without running over what the sums hold.
TEST(SoftCanvas, HugeTurnedShapesFillOrAreLeftOut) {
    struct Case {
        const char* what;
        float half;  // of the square's side, in units
        bool fills;
    };
    for (const Case& k : {Case{"within whole pixels", 4e7f, true}, Case{"past them", 4e9f, false}}) {
        SCOPED_TRACE(k.what);
        Frame f;
        f.canvas.setTurn(30.0f, {540, 960});
        f.canvas.fillRect({540 - k.half, 960 - k.half, 2 * k.half, 2 * k.half}, Color::rgb(0x30C070));
        f.canvas.fillRoundRect({540 - k.half, 960 - k.half, 2 * k.half, 2 * k.half}, 40.0f, Color::rgb(0x30C070));
        f.canvas.outlineRect({540 - k.half, 960 - k.half, 2 * k.half, 2 * k.half}, 40.0f, Color::rgb(0x30C070));
        f.canvas.setTurn(0.0f, {});
        f.canvas.settle();
        const std::uint32_t want = k.fills ? argb(255, 0x30, 0xC0, 0x70) : argb(255, 0, 0, 0);
        for (int y = 0; y < 192; y += 13)
            for (int x = 0; x < 108; x += 7) ASSERT_EQ(f.at(x, y), want) << x << "," << y;
    }
}

// Turned labels and shapes, at quarter turns and between them: the window without a GPU (SDL's
// software renderer) shows what the headless canvas draws, but for a level or two of blending.
TEST(SoftCanvas, TurnedTextAndShapesLookAsInTheSoftwareWindow) {
    test::EnvOverride video("SDL_VIDEODRIVER", "dummy");
    std::unique_ptr<Backend> window;
    try {
        window = makeWindowBackend(WindowOptions{"turned", 540, 960});
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    auto headless = makeHeadlessBackend(540, 960);
    for (const float degrees : {30.0f, 90.0f, 120.0f, 180.0f, -90.0f, -47.5f}) {
        SCOPED_TRACE(degrees);
        PixelBuffer frames[2];
        int i = 0;
        for (Backend* b : {window.get(), headless.get()}) {
            b->beginFrame(Color::rgb(0x402060));
            Canvas& c = b->canvas();
            c.setTurn(degrees, {708.5f, 478.1f});
            TextStyle bold{40, Color::rgb(0xFFFFFF)};
            bold.bold = true;
            c.drawText("100-149", {600, 440, 217, 76}, bold);
            c.setTurn(degrees, {300, 1200});
            c.fillRoundRect({150, 1100, 300, 200}, 36, Color::rgb(0x30C070, 200));
            c.outlineRect({520, 1100, 300, 200}, 12, Color::rgb(0xF0C040));
            c.setTurn(0, {});
            frames[i++] = test::saveAndLoad(*b, "turned");
            b->endFrame();
        }
        ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size());
        int worst = 0;
        for (std::size_t k = 0; k < frames[0].rgba.size(); ++k)
            if (k % 4 != 3) worst = std::max(worst, std::abs(int(frames[0].rgba[k]) - int(frames[1].rgba[k])));
        EXPECT_LE(worst, 3);
    }
}

TEST(SoftPng, WritesRgbThatReadsBackAndSaysWhyItCouldNot) {
    std::vector<std::uint32_t> px(7 * 5);
    for (int i = 0; i < 35; ++i) px[static_cast<std::size_t>(i)] = argb(255, 7u * i, 255u - 3u * i, (i * 37) % 256);
    const std::string path = test::tempPng("softpng");
    std::string why;
    ASSERT_TRUE(writeRgbPng(path, px.data(), 7, 5, 7, why)) << why;
    PixelBuffer back;
    ASSERT_TRUE(readPng(path, back));
    std::filesystem::remove(path);
    ASSERT_EQ(back.width, 7);
    ASSERT_EQ(back.height, 5);
    for (int i = 0; i < 35; ++i) {
        const std::uint8_t* p = back.rgba.data() + static_cast<std::size_t>(i) * 4;
        const std::uint32_t want = px[static_cast<std::size_t>(i)];
        EXPECT_EQ(p[0], (want >> 16) & 0xFF);
        EXPECT_EQ(p[1], (want >> 8) & 0xFF);
        EXPECT_EQ(p[2], want & 0xFF);
        EXPECT_EQ(p[3], 255);
    }
    EXPECT_FALSE(writeRgbPng("/nonexistent-folder/frame.png", px.data(), 7, 5, 7, why));
    EXPECT_FALSE(why.empty());
    // A folder in the way is left as it is.
    const std::string folder = test::tempPng("softpng-folder");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(writeRgbPng(folder, px.data(), 7, 5, 7, why));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove(folder);
}

}  // namespace
}  // namespace engine::soft
