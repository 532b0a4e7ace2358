#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace game {

// The wall clock the game dates its records by (history rows, trophies). Game logic reads the
// time of day only through it, so tests and scripts can set it; play time is the engine's Time.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    TimePoint now() const { return fixed_ ? *fixed_ : std::chrono::system_clock::now(); }
    // From now on the clock reads t, until it is set again or follows the system clock.
    void set(TimePoint t) { fixed_ = t; }
    void follow() { fixed_.reset(); }

    // 2026-12-23T14:05:09Z
    std::string utcText() const { return utcText(now()); }
    static std::string utcText(TimePoint t);
    // The text utcText writes; none for anything else.
    static std::optional<TimePoint> parseUtc(const std::string& text);

private:
    std::optional<TimePoint> fixed_;
};

// The clock the app handed the engine, or one that follows the system clock.
const Clock& clockOf(const engine::Engine& engine);

}  // namespace game
