#pragma once
#include <memory>

#include "engine/core/Input.h"

namespace engine {

// A game controller that lives only in this process (SDL's virtual joystick), for the automation
// driver and the tests: its buttons and stick are set by calls, and a backend sees it as any
// controller plugged in, through the same mapping and events. It is plugged in when made and
// pulled out when it goes; make it while a backend lives, and let it go first.
class VirtualPad {
public:
    // Throws std::runtime_error when SDL cannot make one (or its module cannot be had).
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // The state the next poll of a backend finds. A button's press and its release each need
    // a poll between them to be seen.
    void set(PadButton b, bool down);
    // The left stick, -1..1 each way (y positive down).
    void setStick(float x, float y);

    // The controller as SDL makes it (engine/backend/SdlVirtualPad.cpp, in the SDL module).
    class Device {
    public:
        virtual ~Device() = default;
        virtual void set(PadButton b, bool down) = 0;
        virtual void setStick(float x, float y) = 0;
    };

private:
    std::unique_ptr<Device> device_;
};

}  // namespace engine
