#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Geometry.h"
#include "engine/ui/Picture.h"

namespace engine {

class Image;

// Picture animation on the game clock, so a stalled frame does not slow it, the time the loop
// slept counts, and tests step it exactly. Offsets and angles are kept within one period: a
// float that grows for hours loses the precision a smooth motion needs. Each rests (restUntil)
// while its look cannot change, so the loop may sleep.

// Shows frames one after another on its object's Image, framesPerSecond of them a second (a
// negative rate counts backwards). Looping, it starts over after the last; otherwise it holds
// the last one.
class FrameAnimation : public PerFrameComponent {
public:
    enum class Clock {
        SinceStart,   // counts from the moment it first ran
        Application,  // counts from the clock's zero: every copy at one rate shows one frame
    };

    std::vector<PictureRef> frames;
    float framesPerSecond = 12.0f;
    bool loop = true;
    Clock clock = Clock::SinceStart;

    // The frame shown `seconds` into its clock.
    std::size_t frameAt(double seconds) const { return frameAt(seconds, framesPerSecond, frames.size(), loop); }
    // When, on its clock, the frame after the one shown at `seconds` comes (infinite when never).
    double nextFrameAt(double seconds) const { return nextFrameAt(seconds, framesPerSecond, frames.size(), loop); }
    // The same for `count` frames at `rate`.
    static std::size_t frameAt(double seconds, float rate, std::size_t count, bool loop);
    static double nextFrameAt(double seconds, float rate, std::size_t count, bool loop);
    void onStart() override;
    void onUpdate() override;

private:
    double origin() const;
    double start_ = 0.0;
};

// Slides the texture coordinates of an Image at a steady speed (uv units a second), so a picture
// repeating across it (uv wider than 1 repeats it) drifts without end. The offset moves by
// whole pixels of the window, and rests between them.
class UvScroll : public PerFrameComponent {
public:
    Image* image = nullptr;  // none: its object's
    Vec2 speed{0.05f, 0.0f};
    // Held where it stands; let go, it goes on from there.
    bool still = false;

    void onStart() override;
    void onUpdate() override;

private:
    Image* target() const;
    Rect start_{};
    bool held_ = false;  // the last step was held
    double startTime_ = 0.0;
};

// Turns its object at a steady rate, degrees a second, the way Object::rotation counts them.
class Spin : public PerFrameComponent {
public:
    float degreesPerSecond = 30.0f;
    // The angle it starts from; none: where its object stands.
    std::optional<float> from;
    // The angle is its object's in world space: what the parents turn is taken back out.
    bool worldSpace = false;
    // Held where it stands; let go, it turns on from there.
    bool still = false;

    // The angle it shows now.
    float angle() const { return angle_; }
    void onStart() override;
    void onUpdate() override;

private:
    double start_ = 0.0;
    float origin_ = 0.0f;
    bool held_ = false;  // the last step was held
    float angle_ = 0.0f;
};

}  // namespace engine
