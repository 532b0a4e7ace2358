#pragma once
// Game controllers through SDL's game controller interface. Internal to engine/backend/.
#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/backend/PadState.h"

namespace engine::sdl {

// Brings SDL's game controllers up for a backend and turns their events into the frame's pad
// input. Controllers are opened as they are plugged in (those already there arrive the same
// way at the first poll) and closed as they go; SDL's own mapping database names their buttons,
// and SDL_GAMECONTROLLERCONFIG adds to it.
class Pads {
public:
    Pads();
    ~Pads();
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;

    bool up() const { return up_; }
    // Takes a controller event into f; false for any other event.
    bool handle(const SDL_Event& e, double now, InputFrame& f);
    // Ends a poll: held directions repeat.
    void finish(double now, InputFrame& f) { state_.finish(now, f); }
    std::optional<double> nextRepeatIn(double now) const { return state_.nextRepeatIn(now); }
    // The window lost the focus: nothing held goes on repeating.
    void releaseAll() { state_.releaseAll(); }
    std::size_t connected() const { return open_.size(); }

private:
    struct Open {
        SDL_GameController* controller;
        SDL_JoystickID id;
        float x = 0.0f, y = 0.0f;  // the left stick, -1..1
    };
    Open* find(SDL_JoystickID id);
    void close(SDL_JoystickID id);

    bool up_ = false;
    std::vector<Open> open_;
    PadState state_;
};

}  // namespace engine::sdl
