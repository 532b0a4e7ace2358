/*
 * Builds SDL events by hand and puts them in SDL's own queue, where the next poll finds them among
 * the real ones. Each function fills a zeroed event and hands it to push(), which refuses when the
 * event subsystem is not running.
 */
#include "engine/backend/SyntheticEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine::synthetic {

namespace {

bool push(SDL_Event& e) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    e.common.timestamp = SDL_GetTicks();
    // SDL_PushEvent returns 0 when an event filter drops the event and a negative value on error;
    // both count as failure.
    return SDL_PushEvent(&e) == 1;
}

}  // namespace

bool pushMouseButton(bool down, int x, int y, int button, bool fromTouch) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // SDL marks mouse events it derives from touch with this id, so handlers can tell them from a
    // real mouse.
    e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return push(e);
}

bool pushWheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = 0;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return push(e);
}

bool pushMouseMotion(int x, int y, bool fromTouch) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    e.motion.x = x;
    e.motion.y = y;
    return push(e);
}

bool pushFinger(FingerPhase phase, std::int64_t finger, float x, float y) {
    SDL_Event e{};
    e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN
             : phase == FingerPhase::Up ? SDL_FINGERUP
                                        : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1.0f;
    return push(e);
}

bool pushKey(const std::string& key, bool repeat) {
    const SDL_Keycode sym = SDL_GetKeyFromName(key.c_str());
    if (sym == SDLK_UNKNOWN) return false;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return push(e);
}

bool pushText(const std::string& utf8) {
    // One event holds a short piece, so longer text arrives as several, as when typed, cut
    // only between characters.
    std::size_t at = 0;
    while (at < utf8.size()) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // One byte is kept for the terminator, which the zeroed event supplies. With 31 usable
        // bytes and 40 bytes of two-byte characters, byte 31 is a continuation byte, so the cut
        // moves back to 30 and 10 bytes follow.
        std::size_t n = std::min(utf8.size() - at, sizeof(e.text.text) - 1);
        while (n > 0 && at + n < utf8.size() &&
               (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80)
            --n;
        // Only malformed input, a long run of continuation bytes, gets here. Pieces already pushed
        // stay queued.
        if (n == 0) return false;
        std::memcpy(e.text.text, utf8.data() + at, n);
        if (!push(e)) return false;
        at += n;
    }
    return true;
}

bool pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return push(e);
}

}  // namespace engine::synthetic
