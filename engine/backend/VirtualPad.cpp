/*
 * Plugs a virtual controller into SDL's joystick subsystem and passes button and stick states on
 * to it. The constructor starts the subsystem, attaches the device and opens it; the setters write
 * through that open handle; the destructor closes, detaches and stops, in that order. The two
 * helpers turn engine buttons and stick values into SDL's numbers.
 */
#include "engine/backend/VirtualPad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/backend/SdlRuntime.h"

namespace engine {

struct VirtualPad::Device {
    // Only good right after attaching; later the device is found by its instance id.
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

namespace {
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

// Clamped before scaling, so nothing overflows Sint16: 0.5 gives 16384, and -3 gives -32767.
Sint16 axisOf(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
}  // namespace

VirtualPad::VirtualPad() : device_(std::make_unique<Device>()) {
    // Laid out as a game controller, SDL maps its buttons and axes one to one.
    // Headless this is what brings the joysticks up (the backend's controllers follow it).
    if (sdl::withoutSignalHandlers([] { return SDL_InitSubSystem(SDL_INIT_JOYSTICK); }) != 0)
        throw std::runtime_error(std::string("no joysticks: ") + SDL_GetError());
    // Sized by SDL's own controller enums, so the numbers from buttonOf and the LEFTX and LEFTY
    // axes are valid indices here.
    device_->index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device_->index >= 0) device_->joystick = SDL_JoystickOpen(device_->index);
    if (!device_->joystick) {
        // Copied first, as the cleanup calls may replace SDL's error text. A constructor that
        // throws gets no destructor call, so its steps are undone here.
        const std::string why = SDL_GetError();
        if (device_->index >= 0) SDL_JoystickDetachVirtual(device_->index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        throw std::runtime_error("no virtual controller: " + why);
    }
}

VirtualPad::~VirtualPad() {
    // Its device index may have moved as other controllers came and went.
    const SDL_JoystickID id = SDL_JoystickInstanceID(device_->joystick);
    SDL_JoystickClose(device_->joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void VirtualPad::set(PadButton b, bool down) {
    SDL_JoystickSetVirtualButton(device_->joystick, buttonOf(b), down ? 1 : 0);
}

void VirtualPad::setStick(float x, float y) {
    SDL_JoystickSetVirtualAxis(device_->joystick, SDL_CONTROLLER_AXIS_LEFTX, axisOf(x));
    SDL_JoystickSetVirtualAxis(device_->joystick, SDL_CONTROLLER_AXIS_LEFTY, axisOf(y));
}

}  // namespace engine
