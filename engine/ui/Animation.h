#pragma once
#include <cstddef>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Picture.h"

namespace engine {

// Picture animation on the application clock (game time), so a stalled frame does not slow it
// and tests step it exactly. Each keeps its own start: the moment it first ran.

// Shows frames one after another on its object's Image, framesPerSecond of them a second.
// Looping, it starts over after the last; otherwise it holds the last one.
class FrameAnimation : public Component {
public:
    std::vector<PictureRef> frames;
    float framesPerSecond = 12.0f;
    bool loop = true;

    // The frame shown `seconds` after the start.
    std::size_t frameAt(double seconds) const;
    void onStart() override;
    void onUpdate() override;

private:
    double start_ = 0.0;
};

// Slides the texture coordinates of its object's Image at a steady speed (uv units a second),
// so a picture repeating across the object (uv wider than 1 repeats it) drifts without end.
class UvScroll : public Component {
public:
    Vec2 speed{0.05f, 0.0f};

    void onStart() override;
    void onUpdate() override;

private:
    double start_ = 0.0;
    Vec2 origin_{};
};

// Turns its object at a steady rate, degrees a second, the way Object::rotation counts them.
class Spin : public Component {
public:
    float degreesPerSecond = 30.0f;

    void onStart() override;
    void onUpdate() override;

private:
    double start_ = 0.0;
    float origin_ = 0.0f;
};

}  // namespace engine
