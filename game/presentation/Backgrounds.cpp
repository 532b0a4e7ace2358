#include "game/presentation/Backgrounds.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {
// Offsets and angles stay within one period: a float that grows for hours loses the
// precision a smooth scroll needs, and the picture is the same either way.
float wrap(float v, float period) {
    float r = std::fmod(v, period);
    return r < 0.0f ? r + period : r;
}
}  // namespace

std::size_t GIFS::frameAt(double t) const {
    if (frames.empty()) return 0;
    const float n = static_cast<float>(t) * static_cast<float>(fps);
    // Wide enough for years of play; a negative rate counts backwards instead of indexing
    // before the first frame.
    const auto whole = static_cast<long long>(std::trunc(n));
    const auto count = static_cast<long long>(frames.size());
    return static_cast<std::size_t>(((whole % count) + count) % count);
}

void GIFS::onUpdate() {
    if (frames.empty()) return;
    if (auto* img = object().get<engine::Image>()) img->picture = frames[frameAt(engine().time().time())];
}

void MovimientoFondo::onStart() {
    if (scrollableImage) rect = scrollableImage->uv;
}

void MovimientoFondo::onUpdate() {
    if (!scrollableImage) return;
    const auto dt = static_cast<float>(engine().time().deltaTime());
    rect.x = wrap(rect.x + (scrollDirection.x * scrollSpeed) * dt, 1.0f);
    rect.y = wrap(rect.y + (scrollDirection.y * scrollSpeed) * dt, 1.0f);
    scrollableImage->uv = rect;
}

void RotarFondo::onUpdate() {
    rotZ = wrap(rotZ + static_cast<float>(engine().time().deltaTime()) * RotationSpeed, 360.0f);
    // The orientation is set in world space: what the parents turn is taken back out.
    float parents = 0.0f;
    for (const engine::Object* p = object().parent(); p; p = p->parent()) parents += p->rotation;
    object().rotation = rotZ - parents;
}

}  // namespace game
