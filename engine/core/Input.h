#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// The keys the engine tells apart; any other key is Unknown.
enum class Key {
    Unknown,
    Escape, Return, KeypadEnter, Backspace, Delete, Tab, Space,
    Up, Down, Left, Right, PageUp, PageDown, Home, End,
    F11,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
};

// "Escape", "Return", "Page Up", "E", "5"; keyFromName takes these in any case, with or
// without spaces ("pageup"), and gives Unknown for anything else.
std::string_view keyName(Key k);
Key keyFromName(std::string_view name);

// The buttons of a game controller the engine tells apart, whichever controller pressed them.
// The D-pad and the left stick both give the four directions.
enum class PadButton { Up, Down, Left, Right, A, B, Start, LeftShoulder, RightShoulder };
// "up", "down", "left", "right", "a", "b", "start", "lb", "rb"; padButtonFromName takes these
// in any case.
std::string_view padButtonName(PadButton b);
std::optional<PadButton> padButtonFromName(std::string_view name);
// What the controller prints on the button: "A", "B", "Start", "LB", "RB", arrows for the
// directions.
std::string_view padButtonLabel(PadButton b);

// What happened since the last poll, already in engine terms. Pointer positions are logical
// canvas units; a mouse and a touch are the same primary pointer.
struct InputFrame {
    bool pointerWentDown = false;
    bool pointerWentUp = false;
    bool pointerHeld = false;
    Vec2 pointer{-1.0f, -1.0f};
    bool pointerHovers = false;  // a mouse over the window, not a finger
    float wheel = 0.0f;          // notches, positive away from the player
    std::vector<Key> keysDown;
    std::vector<Key> keysRepeated;  // auto-repeat of a held key
    bool shiftHeld = false;
    bool ctrlHeld = false;                  // Control (Command on a Mac) with the keys
    std::vector<PadButton> padDown;      // a controller's buttons that went down
    std::vector<PadButton> padRepeated;  // a held direction, repeating as a held key does
    std::string textTyped;                  // UTF-8
    // What an input method is composing, sent whole each time it changes (empty: it ended).
    bool compositionChanged = false;
    std::string composition;
    bool quitRequested = false;
};

// This frame's input, as controllers read it.
class Input {
public:
    // The primary pointer (first mouse button or a touch) went down in this frame.
    bool pointerWentDown() const { return down_; }
    // It went down in this frame on the screen itself: not on a control, nor on a panel that
    // takes the pointer (a dialog or an advert over the game).
    // Enter or Space with no control focused count as a tap too, so tap-to-go-on screens play
    // from the keyboard.
    bool tappedScreen() const { return (down_ && !onControl_) || keyTap_; }
    bool pointerWentUp() const { return up_; }
    bool pointerHeld() const { return held_; }
    Vec2 pointer() const { return pos_; }
    bool keyWentDown(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }
    const std::vector<Key>& keysDown() const { return keys_; }
    const std::vector<Key>& keysRepeated() const { return repeats_; }
    bool shiftHeld() const { return shift_; }
    bool ctrlHeld() const { return ctrl_; }
    // A controller's button went down in this frame; a held direction repeats like a key.
    bool padWentDown(PadButton b) const { return std::find(pads_.begin(), pads_.end(), b) != pads_.end(); }
    const std::vector<PadButton>& padsDown() const { return pads_; }
    const std::vector<PadButton>& padsRepeated() const { return padRepeats_; }
    // Wheel notches this frame, positive away from the player (scrolls up).
    float wheel() const { return wheel_; }
    // The pointer is a mouse that hovers (a finger shows no hover).
    bool hovering() const { return hover_; }
    const std::string& textTyped() const { return text_; }
    // Text an input method is composing (not typed yet); composing() tells whether it changed.
    bool composing() const { return composing_; }
    const std::string& composition() const { return composition_; }

private:
    friend class Engine;
    friend class Dispatcher;
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    bool onControl_ = false;
    bool keyTap_ = false;
    Vec2 pos_{-1.0f, -1.0f};
    bool shift_ = false;
    bool ctrl_ = false;
    bool composing_ = false;
    std::string composition_;
    bool hover_ = false;
    float wheel_ = 0.0f;
    std::vector<Key> keys_;
    std::vector<Key> repeats_;
    std::vector<PadButton> pads_;
    std::vector<PadButton> padRepeats_;
    std::string text_;
};

}  // namespace engine
