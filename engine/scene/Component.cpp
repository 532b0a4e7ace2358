/*
 * Reaches the engine through the owning object: starting a routine without one throws, while
 * stopping routines then does nothing.
 */
#include "engine/scene/Component.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/scene/Object.h"

namespace engine {

Component::~Component() = default;

Engine& Component::engine() const {
    Engine* e = object_ ? object_->engine() : nullptr;
    if (!e) throw std::logic_error("component used outside a live screen");
    return *e;
}

bool Component::activeAndEnabled() const { return enabled_ && object_ && object_->shown(); }

// engine() is evaluated before release, so if it throws, r still owns and destroys the coroutine.
RoutineHandle Component::startRoutine(Routine r) { return engine().scheduleRoutine(this, r.release()); }

void Component::stopAllRoutines() {
    if (object_ && object_->engine()) object_->engine()->cancelRoutines(this);
}

}  // namespace engine
