#pragma once
#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {
class Engine;
class Slider;
class Text;
}  // namespace engine

namespace game {

// The two volumes the player sets on the About screen, kept in the profile in tenths of full
// volume and applied to the audio device as the game starts and whenever they change.
enum class SoundChannel { Music, Effects };

inline constexpr std::int32_t kVolumeSteps = 10;

std::int32_t storedVolume(engine::Engine& e, SoundChannel c);
void setStoredVolume(engine::Engine& e, SoundChannel c, std::int32_t steps);
void applyStoredVolumes(engine::Engine& e);

// One volume: a bar that shows it and a value label; the screen's two buttons call step.
class VolumeControl : public engine::Component {
public:
    // Screen design.
    SoundChannel channel = SoundChannel::Music;
    engine::Slider* bar = nullptr;
    engine::Text* value = nullptr;

    void onStart() override;
    void step(std::int32_t delta);

private:
    void show(std::int32_t steps);
};

}  // namespace game
