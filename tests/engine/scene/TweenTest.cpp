/*
 * Checks that tweens change an object's position, rotation and colour over game time, and that
 * routine handles report how they ended. The fixture starts a screen holding one box with an
 * image; the tests start tweens on it, step frames by hand and read the fields back. The frame
 * counts rest on 60 frames a second, so 0.5 seconds is 30 frames. A handle is done after landing
 * and after a cancel alike, and cancelled() tells the two apart. The last two tests write their
 * own coroutines, which await, cancel or start other routines from inside.
 */
#include "engine/scene/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Curve;
using engine::Object;
using engine::RoutineHandle;
using testing_support::TestEngine;

namespace {

struct TweenTest : ::testing::Test {
    TestEngine t;
    Object* box = nullptr;
    engine::Image* image = nullptr;

    void SetUp() override {
        // The builder fills in box and image, so both are null until start("A") has built the
        // screen.
        t.engine->registerScreen("A", [this](Object& root) {
            box = &root.createChild("Box");
            box->rect = {100, 200, 50, 50};
            image = &box->add<engine::Image>();
            image->color = engine::Color::rgb(0x000000, 0);
        });
        t.engine->start("A");
    }
    engine::Engine& e() { return *t.engine; }
};

TEST_F(TweenTest, PositionFollowsTheCurveOverGameTimeAndLandsOnTheTarget) {
    const Curve curve = Curve::cubicOut();
    RoutineHandle h = engine::tweenPosition(*box, {400, 800}, 0.5, curve);
    EXPECT_FLOAT_EQ(box->rect.x, 100.0f) << "applied at once, from where it stood";
    // Frames 1 to 29 are compared with the curve; the 30th is left out because it must land
    // exactly and finish the routine. A curve value of 0.5 would put x at 100 + 150 = 250 and y at
    // 200 + 300 = 500.
    for (int frame = 1; frame < 30; ++frame) {
        t.frames(1);
        const float k = curve(static_cast<float>(frame / 30.0));
        ASSERT_NEAR(box->rect.x, 100 + 300 * k, 1e-3) << frame;
        ASSERT_NEAR(box->rect.y, 200 + 600 * k, 1e-3) << frame;
        ASSERT_FALSE(h.done());
    }
    t.frames(1);
    EXPECT_EQ(box->rect.x, 400.0f);
    EXPECT_EQ(box->rect.y, 800.0f);
    EXPECT_TRUE(h.done());
    EXPECT_FALSE(h.cancelled());
    t.frames(5);
    EXPECT_EQ(box->rect.x, 400.0f);
}

TEST_F(TweenTest, ACancelledTweenStopsWhereItIsAndNeverRunsAgain) {
    RoutineHandle h = engine::tweenRotation(*box, 90.0f, 1.0);
    // Copies refer to the same routine, so cancelling through one must show in the other.
    RoutineHandle copy = h;
    t.frames(30);
    const float half = box->rotation;
    EXPECT_NEAR(half, 45.0f, 1e-3);
    copy.cancel();
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(h.cancelled());
    t.frames(60);
    EXPECT_EQ(box->rotation, half);
    h.cancel();  // harmless when done
    RoutineHandle empty;
    EXPECT_TRUE(empty.done());
    empty.cancel();
}

TEST_F(TweenTest, TweensOfAnObjectEndWithIt) {
    // Two seconds is 120 frames, so the tween is still under way when its object is destroyed.
    RoutineHandle h = engine::tweenPosition(*box, {0, 0}, 2.0);
    t.frames(3);
    box->destroy();
    t.frames(1);
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(h.cancelled());
    t.frames(3);  // nothing of it runs on the freed object
}

TEST_F(TweenTest, ColourFollowsAnOvershootButStaysInRange) {
    RoutineHandle h = engine::tweenColor(*image, image->color, engine::Color::rgb(0xFF8000, 255), 1.0,
                                         Curve::backOut(3.0f));
    bool clampedHigh = false;
    for (int i = 0; i < 60; ++i) {
        t.frames(1);
        // Red and alpha overshoot past 255; they stop there, never wrap to a low value.
        if (i >= 15) {
            ASSERT_GT(image->color.r, 200) << i;
        }
        clampedHigh = clampedHigh || image->color.r == 255;
    }
    EXPECT_TRUE(clampedHigh);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(image->color, engine::Color::rgb(0xFF8000, 255));

    engine::tweenAlpha(*image, image->color, 0, 0.0);
    EXPECT_EQ(image->color.a, 0) << "a tween of no time lands at once";
}

TEST_F(TweenTest, ARoutineAwaitsOthersOneByOne) {
    std::vector<std::string> journal;
    struct Sequence : engine::Component {};
    auto& owner = box->add<Sequence>();
    auto seq = [](Object* o, engine::Engine* en, std::vector<std::string>* j) -> engine::Routine {
        co_await engine::tweenPosition(*o, {0, 0}, 0.25);
        j->push_back("moved at " + std::to_string(en->time().frameCount()));
        // Both tweens run side by side. The turn would need 600 frames, so only the cancel can end
        // it here, while the stopper's 6 frames set when that happens.
        RoutineHandle turn = engine::tweenRotation(*o, 30.0f, 10.0);
        RoutineHandle stopper = engine::tweenPosition(*o, {5, 5}, 0.1);
        co_await stopper;
        turn.cancel();  // a cancelled routine releases whoever awaits it too
        co_await turn;
        j->push_back("turn ended " + std::string(turn.cancelled() ? "cancelled" : "finished"));
    };
    RoutineHandle h = owner.startRoutine(seq(box, &e(), &journal));
    // A quarter of a second is 15 frames; the waiting routine is expected to go on in the 16th,
    // not sooner.
    t.frames(15);
    ASSERT_EQ(journal.size(), 0u);
    t.frames(1);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0], "moved at 16");
    EXPECT_EQ(box->rect.x, 0.0f);
    t.frames(10);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1], "turn ended cancelled");
    EXPECT_TRUE(h.done());
    // Awaiting a cancelled routine does not cancel the one that waits.
    EXPECT_FALSE(h.cancelled());
}

TEST_F(TweenTest, ARoutineMayCancelItselfAndOthersAndStartMoreFromInside) {
    struct Host : engine::Component {};
    auto& host = box->add<Host>();
    int steps = 0;
    bool lateRan = false;
    // Declared ahead because the routine gets pointers to them; victim is filled in before the
    // first frame runs. The lambda captures nothing, since a coroutine's parameters are copied
    // into its frame while captures would die with the temporary lambda.
    RoutineHandle self, victim, late;
    // The victim comes after it in the same pass: cancelling it and starting another routine
    // there must not free the victim's place under that pass.
    self = host.startRoutine([](Host* h, int* n, RoutineHandle* me, RoutineHandle* v, RoutineHandle* l,
                                bool* ran) -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame{};
            if (++*n == 3) {
                v->cancel();
                *l = h->startRoutine([](bool* r) -> engine::Routine {
                    co_await engine::NextFrame{};
                    *r = true;
                }(ran));
                // The routine is still running when it cancels itself, so it goes on to the next
                // co_await and is not resumed from there.
                me->cancel();
            }
        }
    }(&host, &steps, &self, &victim, &late, &lateRan));
    victim = engine::tweenPosition(*box, {0, 0}, 5.0);
    // Three frames reach the cancels; the other seven show that steps stays at 3 and give the late
    // routine time to run. The victim's 300 frames are far from over.
    t.frames(10);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(self.done());
    EXPECT_TRUE(victim.done());
    EXPECT_TRUE(late.done());
    EXPECT_TRUE(lateRan);
}

}  // namespace
