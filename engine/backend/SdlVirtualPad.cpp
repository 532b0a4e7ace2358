/*
 * Plugs a virtual game controller into SDL, so that code can press its buttons and move its left
 * stick. What set and setStick write takes effect at SDL's next joystick update, which polling for
 * events performs, and then arrives as controller events like those of a real device. A Device
 * holds one reference to the joystick subsystem from construction to destruction.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/backend/SdlModule.h"
#include "engine/backend/SdlRuntime.h"
#include "engine/backend/VirtualPad.h"

namespace engine::sdl {

namespace {
// The reverse of buttonOf in SdlPads.cpp: the two must agree, or a press made here would be read
// back as another button.
int buttonOf(PadButton b) {
    switch (b) {
        case PadButton::Up: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::Down: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::Left: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::Right: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
        case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
        case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
        case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// The clamp keeps the product within Sint16. 0.5 gives 16383.5, rounded to 16384; -1 gives -32767,
// which SdlPads.cpp reads back as exactly -1.
Sint16 axisOf(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

class Device final : public VirtualPad::Device {
public:
    Device() {
        // Laid out as a game controller, SDL maps its buttons and axes one to one.
        // Headless this is what brings the joysticks up (the backend's controllers follow it).
        if (withoutSignalHandlers([] { return SDL_InitSubSystem(SDL_INIT_JOYSTICK); }) != 0)
            throw std::runtime_error(std::string("no joysticks: ") + SDL_GetError());
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
        if (!joystick_) {
            // The text is copied first because the clean-up calls may replace SDL's error. The
            // destructor does not run when a constructor throws, so the detaching and quitting are
            // done here.
            const std::string why = SDL_GetError();
            if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
            throw std::runtime_error("no virtual controller: " + why);
        }
    }
    ~Device() override {
        // Its device index may have moved as other controllers came and went.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    void set(PadButton b, bool down) override {
        SDL_JoystickSetVirtualButton(joystick_, buttonOf(b), down ? 1 : 0);
    }
    void setStick(float x, float y) override {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, axisOf(x));
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, axisOf(y));
    }

private:
    // Used only while constructing; the destructor looks the index up afresh.
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};
}  // namespace

std::unique_ptr<VirtualPad::Device> plugPad() { return std::make_unique<Device>(); }

}  // namespace engine::sdl
