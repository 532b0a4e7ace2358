#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/core/Geometry.h"

namespace engine {
class Engine;
class Image;
class Object;
class Text;
}  // namespace engine

namespace game {

// The short celebration of a level-up: a ring of light that swells and fades over the portrait
// and the new level rising under it, with a sound. It lives across the sheet's reload that the
// upgrade asks for, and removes itself when done or when the player leaves the sheet. Runs on
// game time; takes no presses.
class LevelUpBurst : public engine::PerFrameComponent {
public:
    engine::Image* ring = nullptr;
    engine::Text* caption = nullptr;
    engine::AudioClipRef clip;
    engine::Vec2 centre{540.0f, 560.0f};
    double seconds = 1.1;

    void onStart() override;
    void onUpdate() override;
    // How far the celebration has run, 0 to 1.
    float progress() const { return progress_; }

private:
    engine::Routine run();
    void apply(float x);
    float progress_ = 0.0f;
    const engine::Object* screen_ = nullptr;
};

// Adds the celebration for reaching this level over whatever screen comes next.
void playLevelUp(engine::Engine& engine, std::int32_t level, engine::AudioClipRef clip);

}  // namespace game
