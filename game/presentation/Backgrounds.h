#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Animation.h"
#include "engine/core/Geometry.h"
#include "engine/ui/Picture.h"

namespace engine {
class Engine;
class Image;
}  // namespace engine

namespace game {

// Stores it and holds or lets go the backdrops of what is shown now.
void setMotionReduced(engine::Engine& e, bool reduced);

// The "Reduce motion" control: its button reads "On" or "Off" and a press turns it over.
class MotionToggle : public engine::Component {
public:
    void onStart() override;
    void toggle();

private:
    void show(bool reduced);
};

// The design's names for the engine's animations, with the game's rules set.

// A frame-by-frame animation on its object's picture. The frame follows the application clock
// alone, so every copy with the same rate shows the same frame and a slow frame skips frames.
class GIFS : public engine::FrameAnimation {
public:
    // Screen design: frames, and the rate.
    std::int32_t fps = 10;

    std::size_t frameAt(double t) const;
    double nextFrameAt(double t) const;
    void onStart() override;
    void onUpdate() override;

private:
    void apply();
};

// Scrolls an image's texture without end (the picture repeats) by moving its texture
// coordinates, by whole pixels of the window; held while the player asks for reduced motion.
class MovimientoFondo : public engine::UvScroll {
public:
    // Screen design.
    engine::Image* scrollableImage = nullptr;
    float scrollSpeed = 0.0f;
    engine::Vec2 scrollDirection{0.0f, 0.0f};

    void onStart() override;
};

// Turns its object steadily, upright in world space, from 0 whatever the design's tilt; the sign
// of the speed alone gives the sense (positive turns counter-clockwise as the player sees it).
// Held while the player asks for reduced motion.
class RotarFondo : public engine::Spin {
public:
    float rotZ = 0.0f;  // the angle shown
    // Screen design.
    float RotationSpeed = 0.0f;
    bool ClockwiseRotation = false;  // has no effect

    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
