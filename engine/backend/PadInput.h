#pragma once
#include <memory>

#include "engine/core/Input.h"

namespace engine {

// Game controllers for a backend that has no SDL of its own (headless).
class PadInput {
public:
    virtual ~PadInput() = default;
    // Takes what the controllers did since the last poll into f; now is the backend's real time.
    virtual void poll(double now, InputFrame& f) = 0;
};

// Null until something has brought controllers up in this process (headless, the automation
// driver's virtual pad does). Opens nothing itself: a run without a controller loads no SDL.
std::unique_ptr<PadInput> padInputIfUp();

}  // namespace engine
