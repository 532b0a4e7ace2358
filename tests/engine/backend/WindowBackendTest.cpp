#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/backend/Backend.h"
#include "engine/backend/PngFile.h"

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

    const std::string path =
        (std::filesystem::temp_directory_path() / "vantor-window-frame.png").string();
    b->beginFrame(Color::rgb(0x102030));
    b->canvas().fillRect({0, 0, 540, 960}, Color::rgb(0xFF0000));
    b->canvas().fillRoundRect({540, 960, 540, 300}, 40, Color::rgb(0x00FF00));
    b->canvas().drawText("Vantor Boxes", {0, 1400, 1080, 200}, TextStyle{});
    ASSERT_TRUE(b->saveFrame(path));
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

}  // namespace
}  // namespace engine
