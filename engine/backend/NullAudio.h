#pragma once
#include <cstddef>

#include "engine/audio/AudioClip.h"

namespace engine {

// The headless backend's sound: plays nothing, only counts, so tests can see that a sound
// was asked for (a muted one-shot is not) and which music would loop.
class NullAudioDevice final : public AudioDevice {
public:
    void playOneShot(const AudioClip&) override {
        if (!muted()) ++oneShots_;
    }
    void playMusic(const AudioClipRef& clip) override { music_ = clip; }
    void stopMusic() override { music_.reset(); }
    AudioClipRef music() const override { return music_; }
    void stopAll() override {
        ++stops_;
        music_.reset();
    }
    std::size_t oneShots() const { return oneShots_; }
    std::size_t stops() const { return stops_; }

private:
    std::size_t oneShots_ = 0;
    std::size_t stops_ = 0;
    AudioClipRef music_;
};

}  // namespace engine
