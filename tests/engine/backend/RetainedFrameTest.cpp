#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/BackendStats.h"
#include "engine/backend/PngFile.h"
#include "engine/backend/SdlCanvasPlan.h"
#include "engine/ui/Picture.h"
#include "tests/engine/backend/EnvOverride.h"
#include "tests/engine/backend/TempPng.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::EnvOverride;

TEST(RetainedFrame, PlansLayersFromTheLongestRunsThatStayed) {
    struct Case {
        const char* name;
        std::vector<bool> changed;
        bool over;  // layers over other drawing possible
        std::vector<sdl::FrameSegment> want;
    };
    const auto stay = [](int n) { return std::vector<bool>(n, false); };
    const auto join = [](std::vector<std::vector<bool>> parts) {
        std::vector<bool> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<bool> moved2(2, true);
    const Case cases[] = {
        {"a moving backdrop under a still screen", join({moved2, stay(40)}), true,
         {{0, 2, false}, {2, 42, true}}},
        {"the same, where only a bottom layer can be", join({moved2, stay(40)}), false,
         {{0, 42, false}}},
        {"a still screen under a moving banner", join({stay(30), moved2}), false,
         {{0, 30, true}, {30, 32, false}}},
        {"short runs are drawn as they are", join({stay(3), moved2, stay(5), moved2}), true,
         {{0, 12, false}}},
        {"at most the longest three", join({stay(10), moved2, stay(20), moved2, stay(12), moved2, stay(9)}),
         true, {{0, 10, true}, {10, 12, false}, {12, 32, true}, {32, 34, false}, {34, 46, true}, {46, 57, false}}},
        {"everything moved", std::vector<bool>(50, true), true, {{0, 50, false}}},
    };
    for (const Case& c : cases) {
        auto got = sdl::planSegments(c.changed, 3, 8, c.over);
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].begin, c.want[i].begin) << c.name << " #" << i;
            EXPECT_EQ(got[i].end, c.want[i].end) << c.name << " #" << i;
            EXPECT_EQ(got[i].layer, c.want[i].layer) << c.name << " #" << i;
        }
    }
}

TEST(RetainedFrame, ALayerOverDrawingCopiesAFewRectanglesThatNeverOverlap) {
    using R = PixelRect;
    const auto covers = [](const std::vector<R>& pieces, int x, int y) {
        int n = 0;
        for (const R& p : pieces) n += x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
        return n;
    };
    struct Case {
        const char* name;
        std::vector<R> rects;
        std::size_t maxPieces;
        std::size_t wantPieces;
    };
    std::vector<R> grid;  // a screen's buttons: 40 small apart
    for (int i = 0; i < 40; ++i) grid.push_back({(i % 8) * 60, (i / 8) * 60, 40, 40});
    const Case cases[] = {
        {"cards apart stay apart", {{0, 0, 100, 50}, {0, 200, 100, 50}, {300, 0, 50, 50}}, 16, 3},
        {"a label on its card is one piece", {{0, 0, 100, 50}, {10, 10, 20, 20}, {0, 200, 10, 10}}, 16, 2},
        {"a chain of overlaps is one piece", {{0, 0, 20, 20}, {15, 0, 20, 20}, {30, 15, 20, 20}}, 16, 1},
        {"a union that reaches a third takes it in", {{0, 0, 10, 10}, {5, 5, 100, 10}, {50, 0, 10, 4}}, 16, 1},
        {"too many are merged down", grid, 16, 16},
        {"empty ones are left out", {{0, 0, 0, 5}, {3, 3, 5, 0}}, 16, 0},
    };
    for (const Case& c : cases) {
        const std::vector<R> got = sdl::coverPieces(c.rects, c.maxPieces);
        if (c.rects.size() > c.maxPieces)
            EXPECT_LE(got.size(), c.maxPieces) << c.name;
        else
            EXPECT_EQ(got.size(), c.wantPieces) << c.name;
        // Every pixel drawn is copied once, none twice.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 500; ++x) {
                const int n = covers(got, x, y);
                if (n > 1 || (covers(c.rects, x, y) > 0 && n != 1)) {
                    ADD_FAILURE() << c.name << ": " << n << " pieces at " << x << "," << y;
                    return;
                }
            }
    }
}

TEST(RetainedFrame, WhatOpaqueDrawingCoversIsCutOutAsFewRectanglesThatNeverOverlap) {
    using R = PixelRect;
    const auto count = [](const std::vector<R>& rs, int x, int y) {
        int n = 0;
        for (const R& r : rs) n += x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        return n;
    };
    struct Case {
        const char* name;
        std::vector<R> from;
        std::vector<R> holes;
    };
    const Case cases[] = {
        {"nothing to cut", {{0, 0, 100, 80}}, {}},
        {"a hole inside", {{0, 0, 100, 80}}, {{20, 10, 30, 30}}},
        {"holes across an edge and apart", {{0, 0, 100, 80}}, {{-5, 60, 40, 40}, {70, 5, 20, 20}, {50, 30, 10, 10}}},
        {"holes that overlap", {{0, 0, 100, 80}}, {{10, 10, 40, 40}, {30, 30, 40, 40}}},
        {"a hole over everything", {{0, 0, 100, 80}}, {{-1, -1, 200, 200}}},
        {"two pieces, one hole across both", {{0, 0, 50, 80}, {50, 0, 50, 80}}, {{40, 20, 20, 20}}},
    };
    for (const Case& c : cases) {
        const std::vector<R> got = sdl::subtractRects(c.from, c.holes);
        for (int y = -10; y < 110; ++y)
            for (int x = -10; x < 130; ++x) {
                const int want = count(c.from, x, y) > 0 && count(c.holes, x, y) == 0 ? 1 : 0;
                if (count(got, x, y) != want) {
                    ADD_FAILURE() << c.name << ": " << count(got, x, y) << " pieces at " << x << "," << y;
                    return;
                }
            }
        if (c.holes.empty()) {
            EXPECT_EQ(got.size(), c.from.size()) << c.name;
        }
    }
    // A grid of buttons cut out of a screen stays a few bands' worth of pieces.
    std::vector<R> buttons;
    for (int i = 0; i < 4; ++i) buttons.push_back({40 + (i % 2) * 250, 600 + (i / 2) * 100, 200, 80});
    EXPECT_LE(sdl::subtractRects({{0, 0, 540, 960}}, buttons).size(), 12u);
}

// Twelve translucent panels with text over a band, under a moving marker. With the band moving
// too, the frame has still parts both under and over things that move.
void drawScene(Canvas& c, int frame, bool bandMoves, bool turned) {
    c.fillRect({0, 200.0f + (bandMoves ? 40.0f * frame : 0.0f), 1080, 300}, Color::rgb(0xE04040));
    for (int i = 0; i < 12; ++i) {
        const Rect r{60.0f + (i % 3) * 330.0f, 100.0f + (i / 3) * 420.0f, 300, 380};
        c.fillRoundRect(r, 40, Color::rgb(0x3050F0, 150));
        c.drawText("Panel " + std::to_string(i), r, TextStyle{});
    }
    if (turned) {
        // A still label and a panel whose turn alone changes, which must not pass for the last.
        c.setTurn(30, {540, 1650});
        c.fillRoundRect({390, 1600, 300, 100}, 30, Color::rgb(0x30C070));
        c.drawText("Turned", {390, 1600, 300, 100}, TextStyle{});
        c.setTurn(-20.0f * static_cast<float>(frame % 3), {840, 1650});
        c.fillRoundRect({760, 1600, 160, 100}, 20, Color::rgb(0xC03070));
        c.setTurn(0, {});
    }
    c.fillRect({100.0f + 60.0f * frame, 1800, 120, 80}, Color::rgb(0xF0F040));  // moves
}

std::unique_ptr<Backend> windowOrSkip(const char* driver, std::string& why) {
    EnvOverride video("SDL_VIDEODRIVER", driver);
    try {
        return makeWindowBackend(WindowOptions{"retained", 540, 960});
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
}

PixelBuffer saved(Backend& b, const std::string& name) {
    const std::string path = test::tempPng("retained-" + name);
    EXPECT_TRUE(b.saveFrame(path));
    PixelBuffer img;
    EXPECT_TRUE(readPng(path, img));
    fs::remove(path);
    return img;
}

int largestDifference(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

// A drifting backdrop (the first command, new every frame), a still header of panels, a clipped
// list whose rows move and come and go, and a still footer: frames of different lengths whose
// still parts are the same before and after the list.
void drawListScene(Canvas& c, int frame) {
    c.fillRect({0, 0, 1080, 1920}, Color::rgb(0x202040u + static_cast<unsigned>(frame) * 0x000008u));
    for (int i = 0; i < 6; ++i) {
        const Rect r{40.0f + (i % 3) * 340.0f, 60.0f + (i / 3) * 250.0f, 320, 220};
        c.fillRoundRect(r, 30, Color::rgb(0x3050F0, 150));
        c.drawText("Head " + std::to_string(i), r, TextStyle{});
    }
    c.pushClip({0, 600, 1080, 900});
    const int rows = 3 + frame % 3;
    for (int i = 0; i < rows; ++i) {
        const Rect r{60, 600.0f + 200.0f * static_cast<float>(i) - 30.0f * static_cast<float>(frame), 960, 180};
        // New colours and labels every frame, so no row passes for a moved one.
        c.fillRoundRect(r, 24, Color::rgb(0x40A060u + static_cast<unsigned>(frame) * 0x080000u, 200));
        c.drawText("Row " + std::to_string(i) + "." + std::to_string(frame), r, TextStyle{});
    }
    c.popClip();
    for (int i = 0; i < 10; ++i)
        c.fillRect({40.0f + 100.0f * static_cast<float>(i), 1600, 80, 80}, Color::rgb(0xF0C040, 180));
}

using Scene = std::function<void(Canvas&, int)>;

// Each frame the window shows is the frame a headless backend draws in one go: no part of an
// earlier frame stays behind.
void expectFramesMatchHeadless(Backend& window, const Scene& scene, int tolerance, int frames = 6,
                               bool layers = true) {
    auto headless = makeHeadlessBackend(540, 960);
    const Color clear = Color::rgb(0x101018);
    for (int frame = 0; frame < frames; ++frame) {
        window.beginFrame(clear);
        scene(window.canvas(), frame);
        window.endFrame();
        if (frame < 2) continue;  // the layers come once the still parts have stayed a frame
        // Drawn once more to look at it: the same frame, so the window draws nothing new...
        window.beginFrame(clear);
        scene(window.canvas(), frame);
        window.endFrame();
        EXPECT_FALSE(window.lastFrameChanged()) << "frame " << frame;
        // ...and a saved frame is whole all the same.
        window.beginFrame(clear);
        scene(window.canvas(), frame);
        PixelBuffer shown = saved(window, "window");
        window.endFrame();

        headless->beginFrame(clear);
        scene(headless->canvas(), frame);
        headless->endFrame();
        PixelBuffer want = saved(*headless, "headless");
        EXPECT_LE(largestDifference(shown, want), tolerance) << "frame " << frame;
    }
    const CanvasStats s = canvasStats(window);
    if (layers) {
        EXPECT_GT(s.layersReused, 0u);
    }
    EXPECT_GT(s.framesSkipped, 0u);
}

// How far the headless canvas's own blend may round from SDL's software blend.
constexpr int kOwnBlend = 3;

TEST(RetainedFrame, SoftwareWindowShowsWhatAHeadlessFrameShows) {
    std::string why;
    auto w = windowOrSkip("dummy", why);
    if (!w) GTEST_SKIP() << why;
    // In software only a layer under everything is kept: the band and panels under the marker.
    // Headless, the canvas blends text and translucent pictures itself, rounding up to a few
    // levels differently from SDL's software blend.
    expectFramesMatchHeadless(*w, [](Canvas& c, int f) { drawScene(c, f, false, true); }, kOwnBlend);
}

std::unique_ptr<Backend> acceleratedOrSkip(std::string& why) {
    if (!std::getenv("DISPLAY")) {
        why = "no X display";
        return nullptr;
    }
    EnvOverride gl("SDL_RENDER_DRIVER", "opengl");
    return windowOrSkip("x11", why);
}

// Layers over other drawing blend premultiplied colour, which needs a renderer with custom blend
// modes: an X display with OpenGL (run the tests with DISPLAY set to see this one run).
TEST(RetainedFrame, AcceleratedWindowShowsWhatAHeadlessFrameShows) {
    std::string why;
    auto w = acceleratedOrSkip(why);
    if (!w) GTEST_SKIP() << why;
    // Blending rounds a little differently in steps; turned edges are rasterised differently
    // altogether, so this one has none.
    expectFramesMatchHeadless(*w, [](Canvas& c, int f) { drawScene(c, f, true, false); }, 3);
}

// A backdrop that changes every frame under a still screen of opaque buttons, a banner and
// translucent cards with labels: the straight drawing under the opaque ones is left out.
void drawButtonScene(Canvas& c, int frame) {
    c.fillRect({0, 0, 1080, 1920}, Color::rgb(0x203050u + static_cast<unsigned>(frame) * 0x000810u));
    c.fillRoundRect({60, 200, 960, 400}, 60, Color::rgb(0x000000, 90));
    for (int i = 0; i < 4; ++i) {
        const Rect r{90.0f + (i % 2) * 480.0f, 1100.0f + (i / 2) * 220.0f, 420, 170};
        c.fillRoundRect({r.x, r.y + 8, r.w, r.h}, 28, Color::rgb(0x000000, 90));  // its shadow
        c.fillRoundRect(r, 28, Color::rgb(0xF08020u + static_cast<unsigned>(i) * 0x001010u));
        c.drawText("Button " + std::to_string(i), r, TextStyle{});
    }
    c.fillRoundRect({290, 640, 500, 400}, 200, Color::rgb(0x181830));  // almost a disc
    c.drawText("Over the disc", {290, 640, 500, 400}, TextStyle{});
    c.fillRect({0, 1770, 1080, 150}, Color::rgb(0xF4F0E8));
    c.fillRect({20, 1780, 80, 46}, Color::rgb(0xF0C040));
    c.drawText("Banner", {0, 1770, 1080, 150}, TextStyle{40, Color::rgb(0x202020)});
}

TEST(RetainedFrame, OpaqueButtonsOverAMovingBackdropShowWhatAHeadlessFrameShows) {
    std::string why;
    auto w = acceleratedOrSkip(why);
    if (!w) GTEST_SKIP() << why;
    expectFramesMatchHeadless(*w, drawButtonScene, 3, 6);
    // Each frame as first put together, over what the last one left in the window.
    auto headless = makeHeadlessBackend(540, 960);
    for (int frame = 6; frame < 10; ++frame) {
        w->beginFrame(Color::rgb(0x101018));
        drawButtonScene(w->canvas(), frame);
        const PixelBuffer shown = saved(*w, "cut");
        w->endFrame();
        headless->beginFrame(Color::rgb(0x101018));
        drawButtonScene(headless->canvas(), frame);
        headless->endFrame();
        EXPECT_LE(largestDifference(shown, saved(*headless, "straight")), 3) << "frame " << frame;
    }
    // The fade starts from such a frame too, put together the same way.
    headless->beginFrame(Color::rgb(0x101018));
    drawButtonScene(headless->canvas(), 9);
    headless->endFrame();
    const PixelBuffer want = saved(*headless, "old");
    w->screenChanged();
    const double start = w->realSeconds();
    w->beginFrame(Color::rgb(0x000000));
    const double composed = w->realSeconds() + 0.005;
    const PixelBuffer got = saved(*w, "first-of-fade");
    w->endFrame();
    const double ran = (composed - start) / 0.18;
    if (ran <= 0.2) {
        EXPECT_LE(largestDifference(got, want), 3 + static_cast<int>(std::ceil(ran * 255.0)));
    }
}

// Textures whose sides are powers of two are given a side more on the GPU: what is drawn must
// still be the picture, the corner and the fill alone, edges included, 1:1 and stretched.
TEST(RetainedFrame, PowerOfTwoSidesDrawAsTheyAreOnTheGpu) {
    std::string why;
    auto gl = acceleratedOrSkip(why);
    if (!gl) GTEST_SKIP() << why;
    // A checkerboard with a red last column and a blue last row: padding that showed, or a
    // source that took the added texel, would move or smear them.
    auto pic = std::make_shared<Picture>("edges", 64, 32, [](PixelBuffer& px) {
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                std::uint8_t* p = px.at(x, y);
                const bool light = ((x / 4) + (y / 4)) % 2 == 0;
                const std::uint8_t v = light ? 230 : 30;
                p[0] = x == px.width - 1 ? 255 : v;
                p[1] = x == px.width - 1 || y == px.height - 1 ? 0 : v;
                p[2] = y == px.height - 1 ? 255 : v;
                p[3] = 255;
            }
    });
    const Scene scene = [&](Canvas& c, int) {
        c.fillRect({0, 0, 1080, 1920}, Color::rgb(0x203040u));
        c.drawPicture(*pic, {100, 100, 128, 64}, {0, 0, 1, 1}, Color{}, 0);   // 1:1 at scale 0.5
        c.drawPicture(*pic, {300, 100, 64, 64}, {0.5f, 0, 0.5f, 1}, Color{}, 0);  // its right half
        c.drawPicture(*pic, {100, 300, 512, 256}, {0, 0, 1, 1}, Color{}, 0);  // four times the size
        c.fillRoundRect({100, 700, 400, 200}, 32, Color::rgb(0x30C070));   // a 16-pixel corner
        c.fillRoundRect({600, 700, 400, 200}, 64, Color::rgb(0xC03070, 180));
    };
    // As in the other scenes, blending rounds a little differently in steps.
    expectFramesMatchHeadless(*gl, scene, 3, 3, false);
}

// A list that grows and shrinks between still parts: the window still shows exactly the frame,
// and the still parts before and after the list stay in their layers, which copy only what
// their commands touched.
TEST(RetainedFrame, AListThatComesAndGoesKeepsTheStillPartsAroundIt) {
    std::string why;
    {
        // In software, with the backdrop moving at the bottom, nothing can be kept.
        auto w = windowOrSkip("dummy", why);
        if (!w) GTEST_SKIP() << why;
        expectFramesMatchHeadless(*w, drawListScene, kOwnBlend, 8, false);
    }
    {
        auto gl = acceleratedOrSkip(why);
        if (!gl) GTEST_SKIP() << why;
        // Translucent text over translucent panels, blended in two premultiplied steps.
        expectFramesMatchHeadless(*gl, drawListScene, 6, 8);
    }
    // Frames of new lengths in a row, each only drawn: the header and the footer are made once
    // (in one layer: the footer, apart from the list, is drawn before it) and after the first
    // frame only the backdrop and the rows are drawn as they are.
    auto fresh = acceleratedOrSkip(why);
    if (!fresh) GTEST_SKIP() << why;
    std::size_t moving = 0;
    for (int frame = 0; frame < 8; ++frame) {
        fresh->beginFrame(Color::rgb(0x101018));
        drawListScene(fresh->canvas(), frame);
        fresh->endFrame();
        moving += 1 + 2 * static_cast<std::size_t>(3 + frame % 3);
    }
    const CanvasStats s = canvasStats(*fresh);
    EXPECT_EQ(s.framesDrawn, 8u);
    EXPECT_LE(s.layersBuilt, 2u);
    EXPECT_GE(s.layersReused, 6u);
    EXPECT_LE(s.commandsReplayed, moving + 12u + 10u);
}

// Rows under a clip scrolled offset units down, each part left out once it is wholly out of view
// (as drawing does), a bar under the same clip that moves its own way; with changed, one row's
// label is another. The rows are translucent, or opaque like the collection's cells.
void drawScrollScene(Canvas& c, int frame, float offset, bool changed, bool opaqueRows = false) {
    c.fillRect({0, 0, 1080, 1920}, Color::rgb(0x202040u + static_cast<unsigned>(frame) * 0x000008u));
    for (int i = 0; i < 6; ++i) {
        const Rect r{40.0f + (i % 3) * 340.0f, 60.0f + (i / 3) * 250.0f, 320, 220};
        c.fillRoundRect(r, 30, Color::rgb(0x3050F0, 150));
        c.drawText("Head " + std::to_string(i), r, TextStyle{});
    }
    const Rect view{0, 600, 1080, 900};
    const auto inView = [&](const Rect& r) { return r.y + r.h > view.y - 16.0f && r.y < view.y + view.h + 16.0f; };
    c.pushClip(view);
    for (int i = 0; i < 20; ++i) {
        const Rect row{60, view.y + 200.0f * static_cast<float>(i) - offset, 960, 180};
        if (inView(row)) c.fillRoundRect(row, 24, Color::rgb(0x40A060, opaqueRows ? 255 : 200));
        const Rect label{row.x, row.y, row.w, 120};
        if (inView(label)) c.drawText((changed && i == 4 ? "Changed " : "Row ") + std::to_string(i), label, TextStyle{});
        const Rect badge{row.x + 20, row.y + 130, 300, 40};
        if (inView(badge)) c.fillRect(badge, Color::rgb(0xF04080, 220));
    }
    c.fillRoundRect({1040, view.y + 10.0f + offset * 0.2f, 20, 160}, 10, Color::rgb(0xFFFFFF, 120));
    c.popClip();
    for (int i = 0; i < 10; ++i)
        c.fillRect({40.0f + 100.0f * static_cast<float>(i), 1600, 80, 80}, Color::rgb(0xF0C040, 180));
}

// A list scrolled frame by frame shows exactly what drawing it straight shows: moved pixels
// where it moved by whole pixels, new ones where rows came into view or changed.
TEST(RetainedFrame, AScrolledListShowsWhatDrawingItStraightShows) {
    struct Case {
        const char* name;
        float step;
        int changeAt;
        bool scrolls;  // the scrolled layer moves at all
        int frames = 10;
        bool opaqueRows = false;
        int pauseEvery = 0;  // every so many frames the list stays where it was
    };
    const Case cases[] = {
        {"whole pixels a frame", 24.0f, -1, true},
        {"half pixels a frame", 25.0f, -1, false},
        {"a label changes as it scrolls", 24.0f, 4, true},
        {"upwards", -24.0f, -1, true},
        // Further than the view is tall: the kept pixels go all the way round the layer.
        {"round and round", 64.0f, -1, true, 36},
        {"opaque rows", 24.0f, -1, true, 10, true},
        {"opaque rows, a label changing", 24.0f, 4, true, 10, true},
        {"opaque rows, pausing now and then", -24.0f, -1, true, 14, true, 3},
        {"opaque rows round and round", 64.0f, -1, true, 36, true},
    };
    for (const Case& c : cases) {
        std::string why;
        auto w = acceleratedOrSkip(why);
        if (!w) GTEST_SKIP() << why;
        auto headless = makeHeadlessBackend(540, 960);
        const Color clear = Color::rgb(0x101018);
        for (int frame = 0; frame < c.frames; ++frame) {
            const int moves = c.pauseEvery ? frame - frame / c.pauseEvery : frame;
            const float offset = (c.step < 0 ? 720.0f : 0.0f) + c.step * static_cast<float>(moves);
            const bool changed = c.changeAt >= 0 && frame >= c.changeAt;
            w->beginFrame(clear);
            drawScrollScene(w->canvas(), frame, offset, changed, c.opaqueRows);
            const PixelBuffer shown = saved(*w, "scrolled");
            w->endFrame();
            headless->beginFrame(clear);
            drawScrollScene(headless->canvas(), frame, offset, changed, c.opaqueRows);
            headless->endFrame();
            const PixelBuffer want = saved(*headless, "straight");
            EXPECT_LE(largestDifference(shown, want), 6) << c.name << ", frame " << frame;
        }
        if (c.scrolls) {
            EXPECT_GT(canvasStats(*w).layersScrolled, 5u) << c.name;
        }
        if (c.pauseEvery) {
            // A pause keeps the ring as it is: the rows are drawn whole once, and the still
            // parts around them kept in a layer once.
            EXPECT_LE(canvasStats(*w).layersBuilt, 2u) << c.name;
        }
    }
}

// An opaque backdrop that rests and steps a whole pixel now and then (as the drifting one
// does) under a still screen: each step is drawn right and makes at most one layer. Between
// steps the screen may be still (those frames are not drawn, and the still screen stays in its
// layer over the backdrop) or something else moves (a marker here; a dragged list), when the
// still screen is kept in one new layer with the backdrop at once, not first over it and again
// once it rests.
TEST(RetainedFrame, ABackdropThatStepsNowAndThenMakesOneLayerAStep) {
    // One picture for each backend: a picture keeps the texture of the last backend to draw it.
    const auto stripes = [] {
        auto p = std::make_shared<Picture>("stripes", 540, 960, [](PixelBuffer& px) {
            for (int y = 0; y < px.height; ++y)
                for (int x = 0; x < px.width; ++x) {
                    std::uint8_t* q = px.at(x, y);
                    q[0] = static_cast<std::uint8_t>(40 + (x * 7) % 90);
                    q[1] = static_cast<std::uint8_t>(60 + (y / 3) % 60);
                    q[2] = 150;
                    q[3] = 255;
                }
        });
        p->opaque = true;
        return p;
    };
    const auto scene = [](Canvas& c, const Picture& backdrop, int step, int marker) {
        c.drawPicture(backdrop, {0, 0, 1080, 1920}, {static_cast<float>(step) / 540.0f, 0, 1, 1}, Color{}, 0);
        drawButtonScene(c, 0);
        c.fillRect({100.0f + 60.0f * static_cast<float>(marker), 1700, 120, 40}, Color::rgb(0x40F0F0));
    };
    struct Case {
        const char* name;
        bool accelerated;
        bool markerMoves;
        std::size_t buildsAStep;
        int tolerance;
    };
    const Case cases[] = {{"software, still between steps", false, false, 0, kOwnBlend},
                          {"software, a marker moving", false, true, 1, kOwnBlend},
                          {"accelerated, still between steps", true, false, 0, 3},
                          {"accelerated, a marker moving", true, true, 1, 3}};
    for (const Case& c : cases) {
        std::string why;
        auto w = c.accelerated ? acceleratedOrSkip(why) : windowOrSkip("dummy", why);
        if (!w) {
            std::printf("%s skipped: %s\n", c.name, why.c_str());
            continue;
        }
        auto headless = makeHeadlessBackend(540, 960);
        const auto shownPicture = stripes(), straightPicture = stripes();
        const Color clear = Color::rgb(0x101018);
        int frame = 0;
        for (int step = 0; step < 5; ++step) {
            const std::size_t before = canvasStats(*w).layersBuilt;
            for (int rest = 0; rest < 3; ++rest, ++frame) {
                const int marker = c.markerMoves ? frame % 8 : 0;
                w->beginFrame(clear);
                scene(w->canvas(), *shownPicture, step, marker);
                if (rest > 0) {
                    w->endFrame();
                    EXPECT_EQ(w->lastFrameChanged(), c.markerMoves) << c.name << ", step " << step;
                    continue;
                }
                const PixelBuffer shown = saved(*w, "stepped");
                w->endFrame();
                headless->beginFrame(clear);
                scene(headless->canvas(), *straightPicture, step, marker);
                headless->endFrame();
                EXPECT_LE(largestDifference(shown, saved(*headless, "straight")), c.tolerance) << c.name << ", step " << step;
            }
            if (step > 1) {
                EXPECT_EQ(canvasStats(*w).layersBuilt - before, c.buildsAStep) << c.name << ", step " << step;
            }
        }
    }
}

// The fade starts from the last frame exactly as it was shown, layers and all.
TEST(RetainedFrame, TheFadeStartsFromTheLastFrameAsShown) {
    struct Case {
        const char* name;
        bool accelerated;
        bool bandMoves;
        int tolerance;
    };
    const Case cases[] = {{"software", false, false, 0}, {"accelerated", true, true, 3}};
    for (const Case& c : cases) {
        std::string why;
        auto w = c.accelerated ? acceleratedOrSkip(why) : windowOrSkip("dummy", why);
        if (!w) {
            std::printf("%s skipped: %s\n", c.name, why.c_str());
            continue;
        }
        const Color clear = Color::rgb(0x101018);
        for (int frame = 0; frame < 4; ++frame) {
            w->beginFrame(clear);
            drawScene(w->canvas(), frame, c.bandMoves, false);
            w->endFrame();
        }
        EXPECT_GT(canvasStats(*w).layersReused, 0u) << c.name;
        auto headless = makeHeadlessBackend(540, 960);
        headless->beginFrame(clear);
        drawScene(headless->canvas(), 3, c.bandMoves, false);
        headless->endFrame();
        const PixelBuffer want = saved(*headless, "old");

        const double start = w->realSeconds();
        w->screenChanged();
        w->beginFrame(Color::rgb(0x000000));
        // The frame is put together as the save begins; writing the file comes after.
        const double composed = w->realSeconds() + 0.005;
        const PixelBuffer got = saved(*w, "first-of-fade");
        w->endFrame();
        // The new frame (black) shows through as much as the fade has run.
        const double ran = (composed - start) / 0.18;
        if (ran > 0.2) {
            std::printf("%s: the fade ran too far to compare (%.2f)\n", c.name, ran);
            continue;
        }
        EXPECT_LE(largestDifference(got, want), c.tolerance + static_cast<int>(std::ceil(ran * 255.0)))
            << c.name;
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(RetainedFrame, ANewScreenFadesInOverTheLastFrameBriefly) {
    std::string why;
    auto w = windowOrSkip("dummy", why);
    if (!w) GTEST_SKIP() << why;
    const auto show = [&](Color c, bool save) {
        w->beginFrame(c);
        PixelBuffer img;
        if (save) img = saved(*w, "fade");
        w->endFrame();
        return img;
    };
    show(Color::rgb(0xFF0000), false);
    w->screenChanged();
    const double start = w->realSeconds();
    PixelBuffer mid = show(Color::rgb(0x0000FF), true);
    // At its start the fade shows the old frame.
    EXPECT_GT(mid.at(mid.width / 2, mid.height / 2)[0], 200);
    while (w->realSeconds() - start < 0.25) {
        const bool early = w->realSeconds() - start < 0.1;
        show(Color::rgb(0x0000FF), false);
        if (early) {
            EXPECT_TRUE(w->lastFrameChanged()) << "each step of the fade is a new frame";
        }
    }
    PixelBuffer after = show(Color::rgb(0x0000FF), true);
    EXPECT_LT(after.at(after.width / 2, after.height / 2)[0], 3);
    show(Color::rgb(0x0000FF), false);
    EXPECT_FALSE(w->lastFrameChanged()) << "the fade is over";
}

}  // namespace
}  // namespace engine
