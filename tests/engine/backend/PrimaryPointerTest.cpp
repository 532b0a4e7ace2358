/*
 * Feeds hand-made mouse and finger events to PrimaryPointer and checks the InputFrame it fills.
 * Each InputFrame stands for one poll and goes through begin first, which carries over the held
 * state and the last position, while the down and up flags belong to the poll where they happened.
 * The id that presses first owns the pointer until its release or a cancel.
 */
#include <gtest/gtest.h>

#include "engine/backend/PrimaryPointer.h"

namespace engine {
namespace {

constexpr std::int64_t kMouse = PrimaryPointer::kMouse;

TEST(PrimaryPointer, MouseClickAcrossPolls) {
    PrimaryPointer p;
    InputFrame f1;
    p.begin(f1);
    EXPECT_FALSE(f1.pointerHeld);
    p.move(kMouse, {10, 20}, f1);
    // A press moves the pointer too: x is 11 afterwards, not the 10 of the move.
    p.press(kMouse, {11, 21}, f1);
    EXPECT_TRUE(f1.pointerWentDown);
    EXPECT_TRUE(f1.pointerHeld);
    EXPECT_FALSE(f1.pointerWentUp);
    EXPECT_FLOAT_EQ(f1.pointer.x, 11);

    InputFrame f2;  // a quiet poll: still held where it was
    p.begin(f2);
    EXPECT_TRUE(f2.pointerHeld);
    EXPECT_FALSE(f2.pointerWentDown);
    EXPECT_FLOAT_EQ(f2.pointer.y, 21);

    InputFrame f3;
    p.begin(f3);
    p.release(kMouse, {12, 22}, f3);
    EXPECT_TRUE(f3.pointerWentUp);
    EXPECT_FALSE(f3.pointerHeld);
    EXPECT_FLOAT_EQ(f3.pointer.x, 12);
}

TEST(PrimaryPointer, TapWithinOnePollIsDownAndUp) {
    PrimaryPointer p;
    InputFrame f;
    p.begin(f);
    p.press(7, {100, 100}, f);
    p.release(7, {101, 99}, f);
    EXPECT_TRUE(f.pointerWentDown);
    EXPECT_TRUE(f.pointerWentUp);
    // Code that looked at pointerHeld alone would miss this tap; only the two flags show it.
    EXPECT_FALSE(f.pointerHeld);
}

TEST(PrimaryPointer, OnlyTheOwnerOfAPressCounts) {
    PrimaryPointer p;
    InputFrame f;
    p.begin(f);
    p.press(1, {100, 100}, f);       // first finger
    p.press(2, {500, 500}, f);       // second finger: ignored
    p.press(kMouse, {500, 500}, f);  // a mouse press meanwhile: ignored
    p.move(2, {600, 600}, f);
    p.move(kMouse, {600, 600}, f);
    EXPECT_FLOAT_EQ(f.pointer.x, 100);
    p.release(2, {600, 600}, f);
    p.release(kMouse, {600, 600}, f);
    EXPECT_FALSE(f.pointerWentUp);
    EXPECT_TRUE(p.held());
    p.move(1, {120, 130}, f);
    EXPECT_FLOAT_EQ(f.pointer.y, 130);
    p.release(1, {125, 135}, f);
    EXPECT_TRUE(f.pointerWentUp);

    InputFrame g;  // a finger that never pressed does not hover the pointer around
    p.begin(g);
    p.move(3, {900, 900}, g);
    // Still 125, where finger 1 was released in the previous poll.
    EXPECT_FLOAT_EQ(g.pointer.x, 125);
}

TEST(PrimaryPointer, CancelEndsAHeldPressAwayFromEverything) {
    PrimaryPointer p;
    InputFrame f;
    p.begin(f);
    p.press(kMouse, {50, 50}, f);
    InputFrame g;
    p.begin(g);
    p.cancel(g);
    EXPECT_TRUE(g.pointerWentUp);
    EXPECT_FALSE(g.pointerHeld);
    // A negative x puts the release outside anything laid out from zero up, so it cannot land as a
    // click.
    EXPECT_LT(g.pointer.x, 0);
    // A new press works again afterwards.
    InputFrame h;
    p.begin(h);
    p.press(kMouse, {60, 60}, h);
    EXPECT_TRUE(h.pointerWentDown);
}

}  // namespace
}  // namespace engine
