/*
 * Gathers scripted pointer, key and text events between frames, then merges them into the
 * platform's frame on poll, which empties the queue so each is delivered once.
 */
#include "engine/platform/ScriptedInput.h"

namespace engine {

void ScriptedInput::pointerDown(std::optional<Vec2> at, bool hold) {
    down_ = true;
    at_ = at.value_or(Vec2{-1.0f, -1.0f});
    hold_ = hold;
}

void ScriptedInput::pointerUp() {
    up_ = true;
    hold_ = false;
}

void ScriptedInput::key(Key key, bool shift, bool ctrl) {
    queued_.keysDown.push_back(key);
    // Modifiers belong to the whole frame, not to one key: a shifted key and a plain one queued
    // before the same poll both arrive with shiftHeld set.
    queued_.shiftHeld = queued_.shiftHeld || shift;
    queued_.ctrlHeld = queued_.ctrlHeld || ctrl;
}

void ScriptedInput::composition(std::string utf8) {
    queued_.compositionChanged = true;
    queued_.composition = std::move(utf8);
}

void ScriptedInput::text(std::string utf8) { queued_.textTyped += utf8; }

void ScriptedInput::poll(InputFrame& in) {
    if (down_) {
        in.pointerWentDown = true;
        in.pointerHeld = true;
        in.pointer = at_;
    } else if (hold_) {
        in.pointerHeld = true;
        in.pointer = at_;
    } else if (up_) {
        in.pointerWentUp = true;
        in.pointer = at_;
    }
    // hold_ and at_ outlast the poll, so a held pointer keeps reporting its point.
    up_ = false;
    down_ = false;
    for (Key k : queued_.keysDown) in.keysDown.push_back(k);
    in.shiftHeld = in.shiftHeld || queued_.shiftHeld;
    in.ctrlHeld = in.ctrlHeld || queued_.ctrlHeld;
    // Tested by flag, not by text, so an empty composition still replaces the platform's.
    if (queued_.compositionChanged) {
        in.compositionChanged = true;
        in.composition = queued_.composition;
    }
    in.textTyped += queued_.textTyped;
    queued_ = InputFrame{};
}

}  // namespace engine
