/*
 * Moves a position, angle or colour from its present value to a target over game time. Each helper
 * reads the starting value when it is called, wraps the write in a lambda and starts the shared
 * tween routine on a component. The lambdas keep a reference to the object or colour they change,
 * so that must outlive the routine.
 */
#include "engine/scene/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.h"
#include "engine/scene/Object.h"

namespace engine {

namespace {

// Owns the tweens of its object, so they go with it.
class Tweens : public Component {};

Component& tweensOf(Object& o) {
    if (auto* t = o.get<Tweens>()) return *t;
    return o.add<Tweens>();
}

// Rounds, then clamps, so an overshooting curve stops at the limit and does not wrap: from 200 to
// 250 at k = 1.2 gives 260, stored as 255.
std::uint8_t channel(float a, float b, float k) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(lerp(a, b, k)), 0L, 255L));
}

}  // namespace

Color lerp(Color a, Color b, float k) {
    return {channel(a.r, b.r, k), channel(a.g, b.g, k), channel(a.b, b.b, k), channel(a.a, b.a, k)};
}

Routine tween(const Time& time, double seconds, Curve curve, std::function<void(float)> step) {
    constexpr double kEpsilon = 1e-9;  // game time adds up in steps that are not exact
    const double start = time.time();
    for (;;) {
        const double elapsed = time.time() - start;
        // Tested before the division below, so a duration of zero goes straight to the final step
        // and never divides by zero.
        if (elapsed + kEpsilon >= seconds) break;
        step(curve(static_cast<float>(elapsed / seconds)));
        co_await NextFrame{};
    }
    step(curve(1.0f));
}

RoutineHandle tweenPosition(Object& o, Vec2 to, double seconds, const Curve& curve) {
    Component& owner = tweensOf(o);
    // Taken now, not at the first step, so the path is fixed when the tween is asked for.
    const Vec2 from{o.rect.x, o.rect.y};
    return owner.startRoutine(tween(owner.tree().time(), seconds, curve, [&o, from, to](float k) {
        o.rect.x = lerp(from.x, to.x, k);
        o.rect.y = lerp(from.y, to.y, k);
    }));
}

RoutineHandle tweenRotation(Object& o, float toDegrees, double seconds, const Curve& curve) {
    Component& owner = tweensOf(o);
    const float from = o.rotation;
    return owner.startRoutine(tween(owner.tree().time(), seconds, curve,
                                    [&o, from, toDegrees](float k) { o.rotation = lerp(from, toDegrees, k); }));
}

RoutineHandle tweenColor(Component& owner, Color& c, Color to, double seconds, const Curve& curve) {
    const Color from = c;
    return owner.startRoutine(
        tween(owner.tree().time(), seconds, curve, [&c, from, to](float k) { c = lerp(from, to, k); }));
}

RoutineHandle tweenAlpha(Component& owner, Color& c, std::uint8_t to, double seconds, const Curve& curve) {
    const float from = c.a;
    return owner.startRoutine(tween(owner.tree().time(), seconds, curve,
                                    [&c, from, to](float k) { c.a = channel(from, to, k); }));
}

}  // namespace engine
