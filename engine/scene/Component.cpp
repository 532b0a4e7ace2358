/*
 * Tells whether a component takes part in the frame, and passes its routines to its object's host
 * with the component as their owner.
 */
#include "engine/scene/Component.h"

#include <stdexcept>

#include "engine/scene/Object.h"

namespace engine {

Component::~Component() = default;

bool Component::activeAndEnabled() const { return enabled_ && object_ && object_->shown(); }

RoutineHandle Component::startRoutine(Routine r) {
    ObjectHost* h = object_ ? object_->host() : nullptr;
    // Checked before r.release(), so on a throw r still holds the routine.
    if (!h) throw std::logic_error("component used outside a live screen");
    return h->scheduleRoutine(this, r.release());
}

void Component::stopAllRoutines() {
    if (object_ && object_->host()) object_->host()->cancelRoutines(this);
}

}  // namespace engine
