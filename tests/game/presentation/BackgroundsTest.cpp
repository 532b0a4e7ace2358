/*
 * Steps small screens through a test engine and checks the components that move a background: a
 * picture sequence, a scrolling image and a turning disc. The screen builders hand out raw
 * pointers to what they create, so a test can read the image or object once the frames have run;
 * such a pointer holds only while the engine that owns the screen lives. Tests that loop over
 * cases build a new engine inside the loop, so no screen or clock carries over from one case to
 * the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/presentation/Backgrounds.h"
#include "tests/support/TestGame.h"

namespace {

using testing_support::TestEngine;

// Each picture is a separate shared object with a paint function that does nothing, so comparing
// references is enough to tell which frame is on show.
std::vector<engine::PictureRef> fourFrames() {
    std::vector<engine::PictureRef> f;
    for (int i = 0; i < 4; ++i) f.push_back(std::make_shared<engine::Picture>("f" + std::to_string(i), 1, 1, [](engine::PixelBuffer&) {}));
    return f;
}

TEST(Gifs, TheFrameFollowsTheApplicationClock) {
    game::GIFS g;
    g.frames = fourFrames();
    g.fps = 10;
    struct Case {
        double clock;
        std::size_t frame;
    };
    // At 10 frames a second a picture lasts 0.1 s. Clock 0.35 is 3.5 frames in, so index 3; 0.45
    // is 4.5 frames in, and index 4 wraps to 0; 2.05 reaches frame 20, which wraps to 0 as well.
    for (Case c : {Case{0.0, 0}, Case{0.35, 3}, Case{0.45, 0}, Case{2.05, 0}, Case{0.29, 2}})
        EXPECT_EQ(g.frameAt(c.clock), c.frame) << c.clock;
    g.fps = 0;
    for (double t : {0.0, 0.35, 7.9}) EXPECT_EQ(g.frameAt(t), 0u);
    g.fps = -10;  // counts backwards, never before the first frame
    // 0.15 s at -10 is -1.5 frames; cut towards zero that is -1, which wraps to 3. In C++ the
    // remainder of a negative number is not positive, so an index taken without the wrap would
    // fall outside the list.
    EXPECT_EQ(g.frameAt(0.15), 3u);
}

// A screen with whatever the test builds, stepped at 1/60 s.
struct Backdrop : ::testing::Test {
    TestEngine t;
    engine::Engine& e() { return *t.engine; }
    // Runs no frame itself, so each test decides how many pass before it looks.
    void show(std::function<void(engine::Object&)> build) {
        e().registerScreen("Backdrop", [build](engine::Object& root) { build(root); });
        e().start("Backdrop");
    }
};

TEST_F(Backdrop, CopiesThatAppearAtDifferentMomentsShowTheSameFrame) {
    engine::Object* root = nullptr;
    auto frames = fourFrames();
    auto addGif = [&](engine::Object& parent, const char* name) -> engine::Image& {
        auto& o = parent.createChild(name);
        auto& img = o.add<engine::Image>();
        auto& g = o.add<game::GIFS>();
        // Both copies hold references to the same four pictures, so the comparison in the loop is
        // by identity.
        g.frames = frames;
        g.fps = 10;
        return img;
    };
    engine::Image* first = nullptr;
    show([&](engine::Object& r) {
        root = &r;
        first = &addGif(r, "First");
    });
    // A picture lasts 6 frames here. Counted from its own start, the second copy would lag by 7
    // frames and show another picture.
    t.frames(7);
    engine::Image& second = addGif(*root, "Second");
    // 40 frames are more than one full loop of 4 pictures at 6 frames each, so the wrap is
    // compared too.
    for (int i = 0; i < 40; ++i) {
        t.frames(1);
        EXPECT_EQ(first->picture, second.picture) << "frame " << i;
    }
}

TEST_F(Backdrop, TheScrollMovesEachAxisAtItsRateAndStaysWithinOnePeriod) {
    struct Case {
        engine::Vec2 direction;
        float speed;
        engine::Vec2 perSecond;
    };
    // The rate is direction times speed, and the direction is not normalised: {0, -2} at 0.25
    // gives -0.5 a second, and {1, 1} moves both axes at the full speed.
    const Case cases[] = {{{1, 0}, 0.1f, {0.1f, 0}}, {{1, 1}, 0.1f, {0.1f, 0.1f}}, {{0, -2}, 0.25f, {0, -0.5f}}};
    for (const Case& c : cases) {
        TestEngine te;
        engine::Image* img = nullptr;
        te.engine->registerScreen("S", [&](engine::Object& root) {
            auto& o = root.createChild("Bg");
            img = &o.add<engine::Image>();
            img->uv = {0.2f, 0.3f, 3.0f, 5.0f};
            auto& m = o.add<game::MovimientoFondo>();
            m.scrollableImage = img;
            m.scrollSpeed = c.speed;
            m.scrollDirection = c.direction;
        });
        te.engine->start("S");
        te.frames(60);
        // Compares offsets on a circle of length 1. In the third case y goes from 0.3 to -0.2,
        // which is held as 0.8; the two differ by 1.0, so they count as equal.
        auto near = [](float got, float want) {
            const float d = std::fmod(std::fabs(got - want), 1.0f);
            return std::min(d, 1.0f - d) < 1e-3f;  // equal within one period
        };
        EXPECT_TRUE(near(img->uv.x, 0.2f + c.perSecond.x)) << img->uv.x;
        EXPECT_TRUE(near(img->uv.y, 0.3f + c.perSecond.y)) << img->uv.y;
        // Only the offset scrolls; the repeat counts must stay as designed.
        EXPECT_EQ(img->uv.w, 3.0f);
        EXPECT_EQ(img->uv.h, 5.0f);
        te.frames(60 * 60);  // a minute on: the offsets never leave [0, 1)
        EXPECT_GE(img->uv.x, 0.0f);
        EXPECT_LT(img->uv.x, 1.0f);
        EXPECT_GE(img->uv.y, 0.0f);
        EXPECT_LT(img->uv.y, 1.0f);
    }
}

// The hub's backdrop: a strip repeated three times across the canvas, one canvas unit a pixel.
TEST_F(Backdrop, TheDriftMovesByWholePixelsAndTheLoopSleepsBetweenThem) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        TestEngine te;
        te.backend.drawEveryFrame = true;
        te.backend.frameChanged = false;
        // Stored before the start, so the setting already holds in the screen's first frame.
        te.engine->store().setString("reduceMotion", reduced ? "1" : "0");
        engine::Image* img = nullptr;
        te.engine->registerScreen("S", [&](engine::Object& root) {
            auto& o = root.createChild("Bg");
            o.rect = {0, 0, 1080, 1920};
            img = &o.add<engine::Image>();
            img->uv = {0, 0, 3, 1};
            auto& m = o.add<game::MovimientoFondo>();
            m.scrollableImage = img;
            m.scrollSpeed = 0.04f;  // 14.4 pixels a second
            m.scrollDirection = {1, 0};
        });
        te.engine->start("S");
        te.frames(3);
        // Three repeats across 1080 units make one strip 360 wide, so uv.x times 360 is the drift
        // in pixels; 0.04 of a strip a second is 14.4 of them.
        const double pixels = img->uv.x * 360.0;
        EXPECT_NEAR(pixels, std::round(pixels), 1e-3) << "whole pixels";
        const double idle = te.engine->idleSeconds();
        if (reduced) {
            EXPECT_EQ(img->uv.x, 0.0f);
            EXPECT_EQ(idle, 5.0) << "nothing is due";
        } else {
            EXPECT_GT(idle, 0.0);
            EXPECT_LE(idle, 1.0 / 14.4 + 1e-3) << "the next pixel";
        }
        te.frames(60);  // one second on: 14 or 15 pixels
        // 63 frames have run by now, 3 before the rest was read and 60 after: 1.05 s at 14.4 is
        // 15.12 pixels. The tolerance of one pixel allows for the whole-pixel steps.
        EXPECT_NEAR(img->uv.x * 360.0, reduced ? 0.0 : 14.4 + 3 / 60.0 * 14.4, 1.0);
        // Let go, it drifts on from where it stands.
        game::setMotionReduced(*te.engine, false);
        const float before = img->uv.x;
        te.frames(30);
        // Half a second adds about 7 pixels of the 360, too few for the offset to wrap, so a plain
        // comparison is enough.
        EXPECT_GT(img->uv.x, before);
        EXPECT_EQ(te.engine->store().getString("reduceMotion", ""), "0");
    }
}

TEST_F(Backdrop, AnAnimationRestsUntilItsNextPicture) {
    TestEngine te;
    te.backend.drawEveryFrame = true;
    te.backend.frameChanged = false;
    game::GIFS* gif = nullptr;
    te.engine->registerScreen("S", [&](engine::Object& root) {
        auto& o = root.createChild("G");
        o.add<engine::Image>();
        gif = &o.add<game::GIFS>();
        gif->frames = fourFrames();
        gif->fps = 4;
    });
    te.engine->start("S");
    te.frames(1);
    const double t = te.engine->time().time();
    // At 4 pictures a second the first change is due at 0.25 s, so the rest is what remains of
    // that after the time already run.
    EXPECT_NEAR(te.engine->idleSeconds(), 0.25 - t, 1e-3);
    // nextFrameAt gives a point on the clock, not a delay, and at that very point the next picture
    // must already be chosen.
    EXPECT_EQ(gif->frameAt(gif->nextFrameAt(t)), 1u);
    gif->fps = 0;
    // With no rate no change is ever due, which infinity expresses.
    EXPECT_TRUE(std::isinf(gif->nextFrameAt(t)));
}

TEST_F(Backdrop, TheTurnFollowsTheSignOfTheSpeedAloneAndReplacesTheDesignedTilt) {
    struct Case {
        float speed;
        bool clockwiseFlag;
        float afterOneSecond;
    };
    for (Case c : {Case{90, false, 90}, Case{90, true, 90}, Case{-90, false, 270}, Case{-90, true, 270}}) {
        TestEngine te;
        engine::Object* disc = nullptr;
        game::RotarFondo* turn = nullptr;
        te.engine->registerScreen("S", [&](engine::Object& root) {
            auto& tilted = root.createChild("Tilted");
            tilted.rotation = 30.0f;  // the parent turns; the background must not
            disc = &tilted.createChild("Rays");
            disc->rotation = 45.0f;  // the design's own tilt is replaced from the first frame on
            turn = &disc->add<game::RotarFondo>();
            turn->RotationSpeed = c.speed;
            turn->ClockwiseRotation = c.clockwiseFlag;
        });
        te.engine->start("S");
        te.frames(1);
        // Adding the parent's 30 gives the world angle. One frame at 90 a second is 1.5 degrees;
        // at -90 it is -1.5, held as 358.5.
        EXPECT_NEAR(disc->rotation + 30.0f, std::fmod(c.speed / 60.0f + 360.0f, 360.0f), 1e-3f);
        te.frames(59);
        EXPECT_NEAR(turn->rotZ, c.afterOneSecond, 1e-2f);
        EXPECT_NEAR(disc->rotation + 30.0f, c.afterOneSecond, 1e-2f) << "upright in world space";
        // Thirty seconds at 90 degrees a second are seven and a half turns, so the angle has to
        // wrap several times.
        te.frames(60 * 30);
        EXPECT_GE(turn->rotZ, 0.0f);
        EXPECT_LT(turn->rotZ, 360.0f);
    }
}

}  // namespace
