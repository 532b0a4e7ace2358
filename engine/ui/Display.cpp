/*
 * Finds an object's canvas through its tree's Display service, null when either is missing.
 */
#include "engine/ui/Display.h"

#include "engine/scene/SceneTree.h"

namespace engine {

Canvas* canvasOf(const Object& o) {
    SceneTree* t = o.tree();
    Display* d = t ? t->service<Display>() : nullptr;
    return d ? &d->canvas() : nullptr;
}

}  // namespace engine
