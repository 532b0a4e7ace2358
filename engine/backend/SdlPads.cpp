/*
 * Keeps the open SDL game controllers and passes their events to PadState as presses, releases and
 * stick positions for the frame's input. A device-added event opens a controller and stores its
 * instance id; button and axis events are matched by that id and dropped when no open entry has
 * it. PadEvents wraps this as a PadInput that drains SDL's queue and then calls finish once per
 * poll. padsIfUp makes one only where SDL's joysticks are already running.
 */
#include "engine/backend/SdlPads.h"

#include <algorithm>
#include <string>

#include "engine/backend/SdlModule.h"
#include "engine/backend/SdlRuntime.h"

namespace engine::sdl {

namespace {

// A button without a PadButton gives nullopt; handle then consumes the event without pressing
// anything.
std::optional<PadButton> buttonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        default: return std::nullopt;
    }
}

// SDL's axes run from -32768 to 32767, so the lowest value divides to just under -1 and the clamp
// brings it back.
float unit(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

// A failure is not fatal: up_ stays false and PadEvents::poll then does nothing.
Pads::Pads() {
    up_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!up_) diagnose(std::string("no game controllers: ") + SDL_GetError());
}

// Controllers are closed while their subsystem still runs. SDL counts subsystem starts, so the
// quit is made only for a start that succeeded.
Pads::~Pads() {
    for (Open& o : open_) SDL_GameControllerClose(o.controller);
    open_.clear();
    if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The pointer holds only until open_ next grows or shrinks.
Pads::Open* Pads::find(SDL_JoystickID id) {
    auto it = std::find_if(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; });
    return it == open_.end() ? nullptr : &*it;
}

void Pads::close(SDL_JoystickID id) {
    auto it = std::find_if(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; });
    if (it == open_.end()) return;
    SDL_GameControllerClose(it->controller);
    open_.erase(it);
    state_.removed(id);
}

// True means that the event was a controller's, even when it changed nothing.
bool Pads::handle(const SDL_Event& e, double now, InputFrame& f) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // which is the device index here; later events name the instance.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                diagnose(std::string("a game controller could not be opened: ") + SDL_GetError());
                return true;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (find(id))
                SDL_GameControllerClose(c);  // already open: that reference goes again
            else
                open_.push_back({c, id});
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!find(e.cbutton.which)) return true;
            const auto b = buttonOf(e.cbutton.button);
            if (!b) return true;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                state_.press(e.cbutton.which, *b, now, f);
            else
                state_.release(e.cbutton.which, *b);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Open* o = find(e.caxis.which);
            if (!o) return true;
            // An event carries one axis, so the other's last value is kept in Open and both are
            // passed on: x at 16384 gives about 0.5, and a later y of -32767 then passes (0.5,
            // -1).
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) o->x = unit(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) o->y = unit(e.caxis.value);
            else return true;
            state_.stick(o->id, o->x, o->y, now, f);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP:
        case SDL_CONTROLLERSENSORUPDATE:
            return true;
        default: return false;
    }
}

}  // namespace engine::sdl

namespace engine::sdl {

namespace {
// Controllers for a backend whose own input is not SDL's: the events are only theirs.
class PadEvents final : public PadInput {
public:
    // handle's result is ignored, so events of other kinds are taken off the queue and lost; a
    // window reading the same queue would miss them. finish runs even when no event came, since
    // held directions must repeat.
    void poll(double now, InputFrame& f) override {
        if (!pads_.up()) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads_.handle(e, now, f);
        pads_.finish(now, f);
    }

private:
    Pads pads_;
};
}  // namespace

std::unique_ptr<PadInput> padsIfUp() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return nullptr;
    return withoutSignalHandlers([] { return std::make_unique<PadEvents>(); });
}

}  // namespace engine::sdl
