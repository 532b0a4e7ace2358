#pragma once
#include <cstdint>
#include <limits>

#include "engine/core/Input.h"

namespace engine {

// Folds the mouse and every finger into the one pointer the engine knows. Whichever source
// pressed first owns the pointer until it lets go; presses from any other source meanwhile
// are dropped, so a touch that also arrives as a mouse click (or a second finger) never
// presses twice.
class PrimaryPointer {
public:
    // The mouse's source id; fingers use their own ids.
    static constexpr std::int64_t kMouse = std::numeric_limits<std::int64_t>::min();

    // Starts a poll: the frame sees where the pointer is and whether it is still held.
    void begin(InputFrame& f) const;
    void press(std::int64_t source, Vec2 at, InputFrame& f);
    void move(std::int64_t source, Vec2 at, InputFrame& f);
    void release(std::int64_t source, Vec2 at, InputFrame& f);
    // The pointer left for good (focus lost, hover left the window): a held press ends away
    // from every button, so nothing is pressed by it.
    void cancel(InputFrame& f);

    bool held() const { return held_; }
    Vec2 position() const { return pos_; }

private:
    bool held_ = false;
    std::int64_t owner_ = kMouse;
    Vec2 pos_{-1.0f, -1.0f};
};

}  // namespace engine
