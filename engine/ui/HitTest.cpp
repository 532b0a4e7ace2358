/*
 * Finds what lies under a point by walking down from a root and taking the point back into each
 * object's own coordinates.
 */
#include "engine/ui/HitTest.h"

namespace engine {

namespace {
void walk(Object& o, const Transform& parent, Vec2 p, const std::function<void(Object&)>& visit,
          bool clips) {
    if (!o.activeSelf() || o.destroyPending()) return;
    const Transform world = parent * o.localTransform();
    const bool inside = Rect{0.0f, 0.0f, o.rect.w, o.rect.h}.contains(world.inverse().apply(p));
    if (inside) visit(o);
    // Without clipping, children may stick out of their parent's rect, so a miss does not end the
    // walk.
    if (clips && o.clipsChildren && !inside) return;
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), world, p, visit, clips);
}
}  // namespace

void forEachUnder(Object& root, Vec2 p, const std::function<void(Object&)>& visit, bool clips) {
    walk(root, Transform{}, p, visit, clips);
}

}  // namespace engine
