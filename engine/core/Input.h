#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Geometry.h"

namespace engine {

// This frame's input, as controllers read it.
class Input {
public:
    // The primary pointer (first mouse button or a touch) went down in this frame.
    bool pointerWentDown() const { return down_; }
    // It went down in this frame on the screen itself: not on a control, nor on a panel that
    // takes the pointer (a dialog or an advert over the game).
    bool tappedScreen() const { return down_ && !onControl_; }
    bool pointerWentUp() const { return up_; }
    bool pointerHeld() const { return held_; }
    Vec2 pointer() const { return pos_; }
    bool keyWentDown(std::string_view key) const {
        return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
    }
    const std::string& textTyped() const { return text_; }

private:
    friend class Engine;
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    bool onControl_ = false;
    Vec2 pos_{-1.0f, -1.0f};
    std::vector<std::string> keys_;
    std::vector<std::string> repeats_;
    std::string text_;
};

}  // namespace engine
