#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Picture.h"

namespace engine {
class Engine;
class Image;
}  // namespace engine

namespace game {

// The player's "Reduce motion" (kept in the profile): backdrops and decoration hold still,
// and the reveal and the wheel keep their motion short.
bool motionReduced(engine::Engine& e);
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

// A frame-by-frame animation on its object's picture. The frame follows the application clock
// alone, so every copy with the same rate shows the same frame and a slow frame skips frames.
class GIFS : public engine::Component {
public:
    // Screen design.
    std::vector<engine::PictureRef> frames;
    std::int32_t fps = 10;

    // The frame shown at clock t.
    std::size_t frameAt(double t) const;
    // When the frame after the one shown at clock t comes (infinite when it never changes).
    double nextFrameAt(double t) const;
    void onUpdate() override;
};

// Scrolls an image's texture without end (the picture repeats) by moving its texture
// coordinates.
class MovimientoFondo : public engine::Component {
public:
    // Screen design.
    engine::Image* scrollableImage = nullptr;
    float scrollSpeed = 0.0f;
    engine::Vec2 scrollDirection{0.0f, 0.0f};
    // Held where it is: the player asked for reduced motion.
    bool still = false;
    // Behaviour state: what the image shows, moved by whole pixels of the window.
    engine::Rect rect;

    void onStart() override;
    void onUpdate() override;

private:
    engine::Rect start_;
    double startTime_ = 0.0;
};

// Turns its object steadily; the sign of the speed alone gives the sense (positive turns
// counter-clockwise as the player sees it).
class RotarFondo : public engine::Component {
public:
    float rotZ = 0.0f;
    // Screen design.
    float RotationSpeed = 0.0f;
    bool ClockwiseRotation = false;  // has no effect
    // Held where it is: the player asked for reduced motion.
    bool still = false;

    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
