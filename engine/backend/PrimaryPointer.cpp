#include "engine/backend/PrimaryPointer.h"

namespace engine {

void PrimaryPointer::begin(InputFrame& f) const {
    f.pointer = pos_;
    f.pointerHeld = held_;
    f.pointerHovers = owner_ == kMouse && pos_.x >= 0.0f;
}

void PrimaryPointer::press(std::int64_t source, Vec2 at, InputFrame& f) {
    if (held_) return;
    held_ = true;
    owner_ = source;
    pos_ = at;
    f.pointerHovers = source == kMouse;
    f.pointerWentDown = true;
    f.pointerHeld = true;
    f.pointer = at;
}

void PrimaryPointer::move(std::int64_t source, Vec2 at, InputFrame& f) {
    // Hovering is only a mouse thing; a finger moves the pointer only while it owns it.
    if (held_ ? source != owner_ : source != kMouse) return;
    if (!held_) owner_ = kMouse;  // the mouse is back after a touch
    pos_ = at;
    f.pointer = at;
    f.pointerHovers = owner_ == kMouse;
}

void PrimaryPointer::release(std::int64_t source, Vec2 at, InputFrame& f) {
    if (!held_ || source != owner_) return;
    held_ = false;
    pos_ = at;
    f.pointerWentUp = true;
    f.pointerHeld = false;
    f.pointer = at;
}

void PrimaryPointer::cancel(InputFrame& f) {
    if (held_) {
        held_ = false;
        f.pointerWentUp = true;
        f.pointerHeld = false;
    }
    pos_ = {-1.0f, -1.0f};
    f.pointer = pos_;
}

}  // namespace engine
