#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Curve.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Geometry.h"

namespace engine {

class Component;
class Object;

// The routine behind every tween: calls step with curve(progress) at once and then once a
// frame, progress going from 0 to 1 over `seconds` of game time; the last call is always
// step(curve(1)). Start it on a component, or co_await its handle inside another routine.
Routine tween(const Time& time, double seconds, Curve curve, std::function<void(float)> step);

// Tweens of an object's placement. They run on the object itself (a small component it gets on
// the first tween), so they end when it goes. The object must be in a live screen.
RoutineHandle tweenPosition(Object& o, Vec2 to, double seconds, const Curve& curve = Curve::linear());
RoutineHandle tweenRotation(Object& o, float toDegrees, double seconds, const Curve& curve = Curve::linear());

// Tweens of a colour that the owner holds (an Image's colour, a Text style's), run on the owner.
// Channels follow the curve's overshoot but stay within 0..255.
RoutineHandle tweenColor(Component& owner, Color& c, Color to, double seconds,
                         const Curve& curve = Curve::linear());
RoutineHandle tweenAlpha(Component& owner, Color& c, std::uint8_t to, double seconds,
                         const Curve& curve = Curve::linear());

// The value from a to b at eased progress k (k may run past 0..1 with an overshooting curve).
inline float lerp(float a, float b, float k) { return a + (b - a) * k; }
Color lerp(Color a, Color b, float k);

}  // namespace engine
