#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "engine/core/Input.h"

namespace engine {

// Folds every controller's D-pad, left stick and buttons into the presses and repeats of one
// frame. A direction is held while any D-pad or stick holds it, and repeats after a delay as
// a held key does; the stick takes a direction only past its dead zone, and lets it go a
// little nearer the middle, so a stick resting at the edge does not flicker.
class PadState {
public:
    // The usual desktop key repeat.
    static constexpr double kRepeatDelay = 0.5;
    static constexpr double kRepeatInterval = 0.04;
    // Of the stick's travel, 0..1: a direction is taken past the first, let go inside the second.
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.35f;

    // source: a controller's id. now: seconds, of any clock that only goes forward.
    void press(std::int64_t source, PadButton b, double now, InputFrame& f);
    void release(std::int64_t source, PadButton b);
    // The left stick at x, y in -1..1 (y positive down, as on the screen).
    void stick(std::int64_t source, float x, float y, double now, InputFrame& f);
    // A controller went: what it held is let go.
    void removed(std::int64_t source);
    // Every hold ends (the window lost the focus); a stick still held takes its direction again
    // when it next moves.
    void releaseAll();
    // Ends a poll: each held direction whose repeat is due repeats once.
    void finish(double now, InputFrame& f);
    // Seconds until the next repeat is due, or nothing when no direction is held.
    std::optional<double> nextRepeatIn(double now) const;
    bool held(PadButton direction) const;

private:
    static bool isDirection(PadButton b) { return b <= PadButton::Right; }
    void take(PadButton dir, double now, InputFrame& f);  // a hold began somewhere
    void letGo(PadButton dir);                              // a hold ended somewhere

    std::set<std::pair<std::int64_t, PadButton>> pads_;        // D-pad directions held
    std::map<std::int64_t, PadButton> sticks_;                 // the direction each stick holds
    std::array<double, 4> nextRepeat_{-1.0, -1.0, -1.0, -1.0};  // by direction; negative: not held
};

}  // namespace engine
