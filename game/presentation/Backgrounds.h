#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Picture.h"

namespace engine {
class Image;
}

namespace game {

// A frame-by-frame animation on its object's picture. The frame follows the application clock
// alone, so every copy with the same rate shows the same frame and a slow frame skips frames.
class GIFS : public engine::Component {
public:
    // Screen design.
    std::vector<engine::PictureRef> frames;
    std::int32_t fps = 10;

    // The frame shown at clock t.
    std::size_t frameAt(double t) const;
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
    // Behaviour state.
    engine::Rect rect;

    void onStart() override;
    void onUpdate() override;
};

// Turns its object steadily; the sign of the speed alone gives the sense (positive turns
// counter-clockwise as the player sees it).
class RotarFondo : public engine::Component {
public:
    float rotZ = 0.0f;
    // Screen design.
    float RotationSpeed = 0.0f;
    bool ClockwiseRotation = false;  // has no effect

    void onUpdate() override;
};

}  // namespace game
