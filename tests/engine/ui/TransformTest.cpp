#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Object;
using engine::Transform;
using engine::Vec2;
using testing_support::TestEngine;

namespace {

void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

TEST(TransformTest, PositiveTurnsAreCounterClockwiseOnScreen) {
    // The canvas's y axis points down: "up" on screen is -y.
    struct Case {
        float degrees;
        Vec2 right;  // where (1, 0) goes
    };
    for (Case c : {Case{0, {1, 0}}, Case{90, {0, -1}}, Case{180, {-1, 0}}, Case{-90, {0, 1}}}) {
        SCOPED_TRACE(c.degrees);
        Transform t = Transform::rotate(c.degrees);
        expectNear(t.apply({1, 0}), c.right);
        EXPECT_NEAR(std::remainder(t.rotationDegrees() - c.degrees, 360.0f), 0.0f, 1e-3f);
    }
}

TEST(TransformTest, InverseUndoesAComposedTransform) {
    Transform t = Transform::translate({30, -7}) * Transform::rotate(33) * Transform::scale({2, 0.5f});
    Transform back = t.inverse() * t;
    for (Vec2 p : {Vec2{0, 0}, Vec2{10, 20}, Vec2{-300, 44}}) expectNear(back.apply(p), p);
    // A zero scale has no inverse: nothing maps onto the object.
    Transform flat = Transform::scale({0, 1});
    EXPECT_FALSE((engine::Rect{-1e6f, -1e6f, 2e6f, 2e6f}.contains(flat.inverse().apply({0, 0}))));
}

// A disc of four labelled segments, as a wheel is built: the segments are children placed at
// the top, right, bottom and left of the disc, and the disc is turned and scaled as a whole.
struct DiscTest : ::testing::Test {
    TestEngine t;
    std::vector<std::string> pressed;
    Object* disc = nullptr;

    void SetUp() override {
        t.engine->registerScreen("Wheel", [&](Object& root) {
            disc = &root.createChild("Disc");
            disc->rect = {340, 760, 400, 400};  // centre 540, 960
            struct Seg {
                const char* name;
                engine::Rect r;
            };
            for (Seg s : {Seg{"N", {150, 0, 100, 100}}, Seg{"E", {300, 150, 100, 100}},
                          Seg{"S", {150, 300, 100, 100}}, Seg{"W", {0, 150, 100, 100}}}) {
                Object& seg = disc->createChild(s.name);
                seg.rect = s.r;
                auto& b = seg.add<engine::Button>();
                b.label = s.name;
                b.addPressHandler([this, n = std::string(s.name)] { pressed.push_back(n); });
                Object& label = seg.createChild("Label");
                label.rect = {10, 10, 80, 80};
                label.add<engine::Text>().text = s.name;
            }
        });
        t.engine->start("Wheel");
    }

    void click(Vec2 p) {
        t.backend.next.pointerWentDown = true;
        t.backend.next.pointerHeld = true;
        t.backend.next.pointer = p;
        t.frames(1);
        t.backend.next.pointerWentUp = true;
        t.backend.next.pointer = p;
        t.frames(1);
    }
    // What the four compass points around the centre press, in the order N, E, S, W.
    std::vector<std::string> pressAround(float radius) {
        pressed.clear();
        for (Vec2 d : {Vec2{0, -1}, Vec2{1, 0}, Vec2{0, 1}, Vec2{-1, 0}})
            click({540 + d.x * radius, 960 + d.y * radius});
        return pressed;
    }
};

TEST_F(DiscTest, TurnedDiscCarriesItsSegmentsAndTheirHitTests) {
    using V = std::vector<std::string>;
    EXPECT_EQ(pressAround(150), (V{"N", "E", "S", "W"}));
    disc->rotation = 90;  // a quarter turn counter-clockwise: N goes to the left
    EXPECT_EQ(pressAround(150), (V{"E", "S", "W", "N"}));
    disc->rotation = -90;
    EXPECT_EQ(pressAround(150), (V{"W", "N", "E", "S"}));
    disc->rotation = 45;  // the segments sit between the compass points now
    EXPECT_EQ(pressAround(150), V{});
    Object* n = disc->childNamed("N");
    expectNear(n->worldRect().center(), {540 - 150 * 0.70710678f, 960 - 150 * 0.70710678f});
    expectNear(n->childNamed("Label")->worldRect().center(), n->worldRect().center());
}

TEST_F(DiscTest, ScaleShrinksTheSubtreeAboutTheCentre) {
    disc->scale = {0.5f, 0.5f};
    EXPECT_EQ(pressAround(150), std::vector<std::string>{});
    EXPECT_EQ(pressAround(75), (std::vector<std::string>{"N", "E", "S", "W"}));
    engine::Rect r = disc->childNamed("E")->worldRect();
    EXPECT_NEAR(r.w, 50, 1e-3f);
    EXPECT_NEAR(r.x, 540 + 50, 1e-3f);
}

TEST_F(DiscTest, ATurnedSegmentInsideATurnedDiscAddsUp) {
    Object* e = disc->childNamed("E");
    e->rect = {300, 175, 100, 50};  // a bar pointing outwards
    e->rotation = 90;               // now it stands upright
    disc->rotation = 90;            // and the disc lies it down at the top
    pressed.clear();
    click({500, 810});  // on the bar, lying across the top of the disc
    click({540, 770});  // where the bar would stand had its own turn been lost
    EXPECT_EQ(pressed, std::vector<std::string>{"E"});
    EXPECT_NEAR(std::remainder(e->worldTransform().rotationDegrees() - 180.0f, 360.0f), 0.0f, 1e-3f);
}

}  // namespace
