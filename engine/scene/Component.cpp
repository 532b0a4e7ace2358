#include "engine/scene/Component.h"

#include <stdexcept>

#include "engine/scene/Object.h"
#include "engine/scene/SceneTree.h"

namespace engine {

Component::~Component() = default;

SceneTree& Component::tree() const {
    SceneTree* e = object_ ? object_->tree() : nullptr;
    if (!e) throw std::logic_error("component used outside a live screen");
    return *e;
}

bool Component::activeAndEnabled() const { return enabled_ && object_ && object_->shown(); }

RoutineHandle Component::startRoutine(Routine r) { return tree().scheduleRoutine(this, r.release()); }

void Component::stopAllRoutines() {
    if (object_ && object_->tree()) object_->tree()->cancelRoutines(this);
}

}  // namespace engine
