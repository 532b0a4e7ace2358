#pragma once
// Internal to engine/backend/.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine::sdl {

struct MixerLibrary;

// One-shots through SDL_mixer. When no device opens (a CI machine, a headless X server)
// it says so once and stays silent.
class MixerAudioDevice final : public AudioDevice {
public:
    static constexpr int kChannels = 16;

    MixerAudioDevice();
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    bool open() const { return open_; }
    void playOneShot(const AudioClip& clip) override;
    void stopAll() override;

private:
    const MixerLibrary* mix_;
    bool open_ = false;
    int rate_ = 0;
    unsigned short format_ = 0;
    int channels_ = 0;
    // Chunks cached in clips hold a weak copy: made for this device, useless to another.
    std::shared_ptr<int> life_;
};

}  // namespace engine::sdl
