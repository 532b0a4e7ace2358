/*
 * Runs frame, scrolling and turning animations on a test engine and compares them with values
 * worked out from elapsed time. build() registers a screen with one object for each kind and
 * starts it, which fills the fixture's pointers, so it has to come first in each test. After that
 * t.frames(n) moves the clock on by n sixtieths of a second.
 */
#include "engine/ui/Animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Object;
using testing_support::TestEngine;

namespace {

// A 1 x 1 picture that draws nothing; the tests tell frames apart by name alone.
engine::PictureRef blank(std::string name) {
    return std::make_shared<engine::Picture>(std::move(name), 1, 1, [](engine::PixelBuffer&) {});
}

struct AnimationTest : ::testing::Test {
    TestEngine t;
    Object* flip = nullptr;  // frames
    Object* sky = nullptr;   // scrolling
    Object* fan = nullptr;   // turning
    engine::FrameAnimation* frames = nullptr;

    void build(bool loop) {
        t.engine->registerScreen("A", [this, loop](Object& root) {
            flip = &root.createChild("Flip");
            flip->add<engine::Image>();
            frames = &flip->add<engine::FrameAnimation>();
            frames->frames = {blank("f0"), blank("f1"), blank("f2")};
            frames->framesPerSecond = 10.0f;
            frames->loop = loop;

            sky = &root.createChild("Sky");
            auto& img = sky->add<engine::Image>();
            img.uv = {0.25f, 0.0f, 3.0f, 1.0f};
            sky->add<engine::UvScroll>().speed = {0.5f, -0.25f};

            fan = &root.createChild("Fan");
            fan->rotation = 10.0f;
            fan->add<engine::Spin>().degreesPerSecond = -90.0f;
        });
        t.engine->start("A");
    }
    std::string shown() const { return flip->get<engine::Image>()->picture->name(); }
};

TEST_F(AnimationTest, FramesFollowTheClockAndLoop) {
    build(true);
    EXPECT_EQ(shown(), "f0") << "the first frame from the start";
    t.frames(5);  // 1/12 s
    EXPECT_EQ(shown(), "f0");
    t.frames(1);  // 0.1 s
    EXPECT_EQ(shown(), "f1");
    // 12 frames in all are 0.2 s, which at 10 per second is frame 2. The next 6 reach 0.3 s and
    // wrap to frame 0.
    t.frames(6);
    EXPECT_EQ(shown(), "f2");
    t.frames(6);
    EXPECT_EQ(shown(), "f0") << "after the last comes the first";
    // 100.05 s x 10 is 1000.5, so step 1000, and 1000 mod 3 is 1.
    EXPECT_EQ(frames->frameAt(100.05), 1u);
}

TEST_F(AnimationTest, WithoutLoopTheLastFrameHolds) {
    build(false);
    t.frames(60 * 5);
    EXPECT_EQ(shown(), "f2");
    frames->framesPerSecond = 0.0f;
    EXPECT_EQ(frames->frameAt(3.0), 0u) << "no rate shows the first";
}

TEST_F(AnimationTest, ScrollingSlidesTheTextureCoordinatesAndWraps) {
    build(true);
    const engine::Rect& uv = sky->get<engine::Image>()->uv;
    t.frames(30);  // half a second
    EXPECT_NEAR(uv.x, 0.25f + 0.25f, 1e-4);
    // -0.25 x 0.5 s is -0.125, which wraps to 0.875.
    EXPECT_NEAR(uv.y, 1.0f - 0.125f, 1e-4) << "a negative speed wraps into 0..1";
    EXPECT_EQ(uv.w, 3.0f) << "how often it repeats stays";
    t.frames(60 * 60 * 10 + 30);  // ten minutes later, offsets stay small
    // 601 s in all: 0.25 + 0.5 x 601 = 300.75, of which 0.75 remains.
    EXPECT_NEAR(uv.x, 0.25f + 0.5f, 1e-3);
    EXPECT_LT(uv.y, 1.0f);
}

TEST_F(AnimationTest, SpinTurnsSteadilyFromWhereItStood) {
    build(true);
    t.frames(60);
    // 10 - 90 is -80, kept as 280. After 4 s the full turn of -360 is back at 10.
    EXPECT_NEAR(fan->rotation, 360.0f - 80.0f, 1e-3);
    t.frames(60 * 3);
    EXPECT_NEAR(fan->rotation, 10.0f, 1e-3);
}

}  // namespace
