#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/backend/Backend.h"
#include "engine/backend/PngFile.h"
#include "engine/backend/SyntheticEvents.h"
#include "tests/engine/backend/EnvOverride.h"
#include "tests/engine/backend/TempPng.h"

namespace engine {
namespace {

// Needs somewhere to put a window: a display, or SDL's windowless dummy driver (which is how
// the test run is set up).
bool windowPossible() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return true;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

TEST(WindowBackend, OpensDrawsSavesAndCloses) {
    if (!windowPossible()) GTEST_SKIP() << "no display and no dummy video driver";
    std::unique_ptr<Backend> b;
    try {
        b = makeWindowBackend(WindowOptions{});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    EXPECT_TRUE(b->drawsEveryFrame());
    EXPECT_FALSE(b->fixedTimeStep());

    InputFrame f;
    b->poll(f);
    EXPECT_FALSE(f.pointerWentDown);
    b->setTextInputActive(true);
    b->setTextInputActive(false);

    const std::string path = test::tempPng("window-frame");
    b->beginFrame(Color::rgb(0x102030));
    b->canvas().fillRect({0, 0, 540, 960}, Color::rgb(0xFF0000));
    b->canvas().fillRoundRect({540, 960, 540, 300}, 40, Color::rgb(0x00FF00));
    b->canvas().drawText("Vantor Boxes", {0, 1400, 1080, 200}, TextStyle{});
    ASSERT_TRUE(b->saveFrame(path));
    // Written as every file the game writes: only a plain file is replaced, so a folder stays.
    const std::filesystem::path folder = std::filesystem::path(path).replace_extension(".folder");
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(b->saveFrame(folder.string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove(folder);
    b->endFrame();

    PixelBuffer img;
    ASSERT_TRUE(readPng(path, img));
    std::filesystem::remove(path);
    ASSERT_GT(img.width, 0);
    // The top-left quarter of the canvas is red wherever the window put the canvas.
    const std::uint8_t* p = img.at(img.width / 4, img.height / 4);
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 40);

    AudioClip clip{"tick", std::vector<std::int16_t>(2205, 3000), nullptr};
    b->audio().playOneShot(clip);
    b->audio().playOneShot(clip);
    b->audio().stopAll();
    double t0 = b->realSeconds();
    EXPECT_GE(b->realSeconds(), t0);
    b.reset();

    // And again: a second window after the first went (SDL came down and up again).
    auto again = makeWindowBackend(WindowOptions{"second", 270, 480});
    again->beginFrame(Color::rgb(0x000000));
    again->endFrame();
}

TEST(WindowBackend, ARendererLeftForLaterIsMadeWhenFinishedOrAtTheFirstFrame) {
    if (!windowPossible()) GTEST_SKIP() << "no display and no dummy video driver";
    for (const bool finishFirst : {true, false}) {
        SCOPED_TRACE(finishFirst ? "finished before the frame" : "made by the frame");
        WindowOptions options;
        options.rendererLater = true;
        std::unique_ptr<Backend> b;
        try {
            b = makeWindowBackend(options);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no window here: " << e.what();
        }
        // A screen is built before there is anything to draw with: it measures, and changes.
        const Vec2 measured = b->canvas().measureText("Vantor Boxes", 48, true);
        EXPECT_GT(measured.x, 0.0f);
        b->screenChanged();
        if (finishFirst) {
            b->finishOpening();
            b->finishOpening();  // once made, kept
        }
        const std::string path = test::tempPng("window-later");
        b->beginFrame(Color::rgb(0x102030));
        b->canvas().fillRect({0, 0, 540, 960}, Color::rgb(0xFF0000));
        ASSERT_TRUE(b->saveFrame(path));
        b->endFrame();
        PixelBuffer img;
        ASSERT_TRUE(readPng(path, img));
        std::filesystem::remove(path);
        const std::uint8_t* p = img.at(img.width / 4, img.height / 4);
        EXPECT_GT(p[0], 200);
        EXPECT_LT(p[1], 40);
        const Vec2 again = b->canvas().measureText("Vantor Boxes", 48, true);
        EXPECT_EQ(again.x, measured.x) << "the same scale before the renderer as with it";
        EXPECT_EQ(again.y, measured.y);
    }
}

TEST(WindowBackend, FailsWithAnErrorWhenNoWindowCanBeHad) {
    {
        test::EnvOverride driver("SDL_VIDEODRIVER", "no-such-driver");
        EXPECT_THROW(makeWindowBackend(WindowOptions{}), std::runtime_error);
    }
    // Nothing is left half up: a headless backend still draws and saves.
    auto b = makeHeadlessBackend(54, 96);
    b->beginFrame(Color::rgb(0x00FF00));
    b->endFrame();
    const std::string path = test::tempPng("window-fallback");
    EXPECT_TRUE(b->saveFrame(path));
    std::filesystem::remove(path);
}

// The window's events as the engine gets them. The window keeps its initial 540x960 points
// under the dummy driver, so points are logical halves.
TEST(WindowBackend, TurnsPlatformEventsIntoOnePointerAndKeys) {
    if (!windowPossible()) GTEST_SKIP() << "no display and no dummy video driver";
    std::unique_ptr<Backend> b;
    try {
        b = makeWindowBackend(WindowOptions{});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) GTEST_SKIP() << "a real window may be resized";
    InputFrame drain;
    b->poll(drain);

    using namespace synthetic;
    ASSERT_TRUE(pushMouseButton(true, 0, 0, 1, /*fromTouch=*/true));  // a touch's mouse copy
    ASSERT_TRUE(pushMouseButton(true, 10, 10, 3));                    // right button
    ASSERT_TRUE(pushMouseButton(true, 270, 480));
    ASSERT_TRUE(pushFinger(FingerPhase::Down, 4, 0.9f, 0.9f));  // while the mouse holds
    ASSERT_TRUE(pushKey("E"));
    ASSERT_TRUE(pushKey("Backspace", /*repeat=*/true));
    ASSERT_TRUE(pushText("h\xC3\xA9"));
    ASSERT_TRUE(pushWheel(-2));
    InputFrame f;
    b->poll(f);
    EXPECT_TRUE(f.pointerWentDown);
    EXPECT_TRUE(f.pointerHeld);
    EXPECT_NEAR(f.pointer.x, 540.0f, 2.0f);
    EXPECT_NEAR(f.pointer.y, 960.0f, 2.0f);
    EXPECT_EQ(f.keysDown, std::vector<engine::Key>{engine::Key::E});
    EXPECT_EQ(f.keysRepeated, std::vector<engine::Key>{engine::Key::Backspace});
    EXPECT_FLOAT_EQ(f.wheel, -2.0f);
    EXPECT_TRUE(f.pointerHovers);
    EXPECT_EQ(f.textTyped, "h\xC3\xA9");

    ASSERT_TRUE(pushMouseMotion(135, 240));
    ASSERT_TRUE(pushMouseButton(false, 135, 240));
    ASSERT_TRUE(pushFinger(FingerPhase::Down, 7, 0.75f, 0.25f));  // a tap in the same poll
    ASSERT_TRUE(pushFinger(FingerPhase::Up, 7, 0.75f, 0.25f));
    InputFrame g;
    b->poll(g);
    EXPECT_TRUE(g.pointerWentUp);
    EXPECT_TRUE(g.pointerWentDown);
    EXPECT_FALSE(g.pointerHeld);
    EXPECT_NEAR(g.pointer.x, 810.0f, 2.0f);
    EXPECT_NEAR(g.pointer.y, 480.0f, 2.0f);
    EXPECT_FALSE(g.quitRequested);

    ASSERT_TRUE(pushKey("Escape"));
    ASSERT_TRUE(pushQuit());
    InputFrame h;
    b->poll(h);
    EXPECT_TRUE(h.quitRequested);
    EXPECT_EQ(h.keysDown, std::vector<engine::Key>{engine::Key::Escape});
    EXPECT_FALSE(h.pointerWentDown);
}

}  // namespace
}  // namespace engine
