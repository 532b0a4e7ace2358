#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/BackendStats.h"
#include "engine/backend/PngFile.h"
#include "engine/backend/SdlCanvasPlan.h"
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

// Each frame the window shows is the frame a headless backend draws in one go: no part of an
// earlier frame stays behind.
void expectFramesMatchHeadless(Backend& window, bool bandMoves, bool turned, int tolerance) {
    auto headless = makeHeadlessBackend(540, 960);
    const Color clear = Color::rgb(0x101018);
    for (int frame = 0; frame < 6; ++frame) {
        window.beginFrame(clear);
        drawScene(window.canvas(), frame, bandMoves, turned);
        window.endFrame();
        if (frame < 2) continue;  // the layers come once the still parts have stayed a frame
        // Drawn once more to look at it: the same frame, so the window draws nothing new...
        window.beginFrame(clear);
        drawScene(window.canvas(), frame, bandMoves, turned);
        window.endFrame();
        EXPECT_FALSE(window.lastFrameChanged()) << "frame " << frame;
        // ...and a saved frame is whole all the same.
        window.beginFrame(clear);
        drawScene(window.canvas(), frame, bandMoves, turned);
        PixelBuffer shown = saved(window, "window");
        window.endFrame();

        headless->beginFrame(clear);
        drawScene(headless->canvas(), frame, bandMoves, turned);
        headless->endFrame();
        PixelBuffer want = saved(*headless, "headless");
        EXPECT_LE(largestDifference(shown, want), tolerance) << "frame " << frame;
    }
    const CanvasStats s = canvasStats(window);
    EXPECT_GT(s.layersReused, 0u);
    EXPECT_GT(s.framesSkipped, 0u);
}

TEST(RetainedFrame, SoftwareWindowShowsWhatAHeadlessFrameShows) {
    std::string why;
    auto w = windowOrSkip("dummy", why);
    if (!w) GTEST_SKIP() << why;
    // In software only a layer under everything is kept: the band and panels under the marker.
    expectFramesMatchHeadless(*w, false, true, 0);
}

// Layers over other drawing blend premultiplied colour, which needs a renderer with custom blend
// modes: an X display with OpenGL (run the tests with DISPLAY set to see this one run).
TEST(RetainedFrame, AcceleratedWindowShowsWhatAHeadlessFrameShows) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    EnvOverride gl("SDL_RENDER_DRIVER", "opengl");
    std::string why;
    auto w = windowOrSkip("x11", why);
    if (!w) GTEST_SKIP() << why;
    // Blending rounds a little differently in steps; turned edges are rasterised differently
    // altogether, so this one has none.
    expectFramesMatchHeadless(*w, true, false, 3);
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
