#include <gtest/gtest.h>

#include "engine/platform/ScriptedInput.h"

using engine::InputFrame;
using engine::Key;
using engine::ScriptedInput;

// What a script gives joins what the platform polled in the same frame, and is given once.
TEST(ScriptedInput, AddsToThePlatformsFrameOnce) {
    ScriptedInput s;
    s.key(Key::Tab, true);
    s.text("ab");
    s.composition("k");
    InputFrame f;
    f.keysDown = {Key::A};
    f.textTyped = "x";
    s.poll(f);
    EXPECT_EQ(f.keysDown, (std::vector<Key>{Key::A, Key::Tab}));
    EXPECT_TRUE(f.shiftHeld);
    EXPECT_EQ(f.textTyped, "xab");
    EXPECT_TRUE(f.compositionChanged);
    EXPECT_EQ(f.composition, "k");
    InputFrame next;
    s.poll(next);
    EXPECT_TRUE(next.keysDown.empty());
    EXPECT_TRUE(next.textTyped.empty());
    EXPECT_FALSE(next.compositionChanged);
}

// A press goes down for one frame; a held one stays down in the frames after, until it is let
// go, which comes up for one frame where it was.
TEST(ScriptedInput, APressIsOneFrameAndAHoldLastsUntilLetGo) {
    ScriptedInput s;
    s.pointerDown(engine::Vec2{10, 20});
    InputFrame tap;
    s.poll(tap);
    EXPECT_TRUE(tap.pointerWentDown && tap.pointerHeld);
    EXPECT_EQ(tap.pointer.x, 10.0f);
    InputFrame after;
    s.poll(after);
    EXPECT_FALSE(after.pointerWentDown || after.pointerHeld || after.pointerWentUp);

    s.pointerDown(engine::Vec2{30, 40}, true);
    InputFrame frames[3];
    for (InputFrame& f : frames) s.poll(f);
    EXPECT_TRUE(frames[0].pointerWentDown);
    EXPECT_TRUE(!frames[1].pointerWentDown && frames[1].pointerHeld && frames[2].pointerHeld);
    EXPECT_EQ(frames[2].pointer.y, 40.0f);
    s.pointerUp();
    InputFrame up, later;
    s.poll(up);
    s.poll(later);
    EXPECT_TRUE(up.pointerWentUp && !up.pointerHeld);
    EXPECT_EQ(up.pointer.x, 30.0f);
    EXPECT_FALSE(later.pointerWentUp || later.pointerHeld);
}
