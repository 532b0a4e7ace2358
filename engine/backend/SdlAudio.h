#pragma once
// Internal to engine/backend/.
#include "engine/audio/AudioClip.h"

namespace engine::sdl {

// Sound through SDL_mixer: channel 0 loops the music, the others play one-shots.
//
// The process has one mixer. It opens on a worker thread at the first sound, so neither the
// start nor that sound's frame waits for the audio driver (sounds asked for meanwhile play
// when it is open), and it stays open until the process ends: closing a driver waits out its
// buffers, which would only delay the exit. A device that goes stops what it played. When no
// device opens (a CI machine, a headless X server) it says so once and stays silent.
class MixerAudioDevice final : public AudioDevice {
public:
    static constexpr int kChannels = 16;

    enum class State { Closed, Opening, Open, Failed };
    // The process's mixer.
    static State state();
    // Waits up to `seconds` for an open under way to end; the state then.
    static State waitWhileOpening(double seconds);
    // True once a sound asked for the mixer: from then on SDL's audio is never shut down.
    static bool started();

    MixerAudioDevice() { volumesChanged(); }
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    void playOneShot(const AudioClip& clip) override;
    void playMusic(const AudioClipRef& clip) override;
    void stopMusic() override;
    AudioClipRef music() const override;
    void stopAll() override;

    // What the mixer does now, for tests: one-shots sounding, the music channel sounding, and
    // the channels' volumes (0..128).
    static int effectsPlaying();
    static bool musicPlaying();
    static int musicLevel();
    static int effectsLevel();

protected:
    void volumesChanged() override;
};

}  // namespace engine::sdl
