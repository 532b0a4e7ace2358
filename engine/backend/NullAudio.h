#pragma once
#include <cstddef>

#include "engine/audio/AudioClip.h"

namespace engine {

// The headless backend's sound: plays nothing, only counts, so tests can see that a sound
// was asked for.
class NullAudioDevice final : public AudioDevice {
public:
    void playOneShot(const AudioClip&) override { ++oneShots_; }
    void stopAll() override { ++stops_; }
    std::size_t oneShots() const { return oneShots_; }
    std::size_t stops() const { return stops_; }

private:
    std::size_t oneShots_ = 0;
    std::size_t stops_ = 0;
};

}  // namespace engine
