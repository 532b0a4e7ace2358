#pragma once
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Input.h"

namespace engine {

// Input that a script plays (the automation driver, tests): a source beside the platform's,
// polled after it each frame into the same InputFrame, so what it gives takes the path a real
// press, key or typed text takes. What is given now arrives in the next frame.
class ScriptedInput {
public:
    // The primary pointer goes down at a canvas point (off the canvas when none is given).
    // hold: it stays down in the frames after, until pointerUp.
    void pointerDown(std::optional<Vec2> at = std::nullopt, bool hold = false);
    void pointerUp();
    void key(Key key, bool shift = false, bool ctrl = false);
    // What an input method is composing, as its editing events give it.
    void composition(std::string utf8);
    void text(std::string utf8);

    // Adds what was given since the last poll to a frame the platform filled.
    void poll(InputFrame& into);

private:
    InputFrame queued_;
    bool down_ = false;
    bool hold_ = false;
    bool up_ = false;
    Vec2 at_{-1.0f, -1.0f};
};

}  // namespace engine
