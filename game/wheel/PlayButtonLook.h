#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/core/Geometry.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

// The hub's wheel control says what a spin costs and looks unavailable while the stored tickets
// do not cover it. It reads the store when the hub starts and again after each press (a press that
// could not pay leaves the hub as it was). A press still reaches CargarDatos::btn_play, which
// decides, and writes nothing without the tickets.
class PlayButtonLook : public engine::Component {
public:
    // Screen design.
    engine::Button* button = nullptr;
    engine::Text* caption = nullptr;
    engine::Text* price = nullptr;
    engine::Image* priceIcon = nullptr;
    engine::Color availableColor;
    engine::Color unavailableColor;
    engine::Color availableInk;
    engine::Color unavailableInk;
    std::uint8_t unavailableIconAlpha = 110;

    void onStart() override { refresh(); }
    // Reads the tickets and sets the look.
    void refresh();
    bool available() const { return available_; }

private:
    bool available_ = false;
};

}  // namespace game
