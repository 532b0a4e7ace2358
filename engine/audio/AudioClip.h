#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Mono 16-bit PCM at kAudioRate; the game synthesises its clips, so no file format is needed.
inline constexpr int kAudioRate = 44100;

// A clip's samples are given, or made by a generator the first time something needs them: the
// music loop takes a good part of a start to synthesise, and a run that never plays it (headless,
// no sound device) need not pay for it. Copies of a lazy clip share what it makes.
class AudioClip {
public:
    using Generator = std::function<std::vector<std::int16_t>()>;

    AudioClip() = default;
    AudioClip(std::string clipName, std::vector<std::int16_t> samples,
              std::shared_ptr<void> cache = nullptr)
        : name(std::move(clipName)), backendCache(std::move(cache)), samples_(std::move(samples)) {}
    // Made once, by whichever thread first asks for its samples; the others wait for it.
    static std::shared_ptr<AudioClip> lazy(std::string name, Generator make);

    // The samples, made first when the clip is lazy and not made yet.
    const std::vector<std::int16_t>& samples() const;
    // Whether the samples are there without making them.
    bool made() const;

    std::string name;
    mutable std::shared_ptr<void> backendCache;

private:
    struct Pending;
    std::vector<std::int16_t> samples_;
    std::shared_ptr<Pending> pending_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// The sound output a backend offers: one-shots that mix over each other, and one music channel
// that loops under them. Failing to open a device is not an error: it plays nothing. Volumes
// run from 0 to 1; muted, nothing is heard, the volumes are kept and music goes on silently.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Plays the clip once, mixed over whatever is still playing. Nothing while muted.
    virtual void playOneShot(const AudioClip& clip) = 0;
    // Loops the clip on the music channel until stopped or replaced; asking for the clip that
    // already plays there lets it play on.
    virtual void playMusic(const AudioClipRef& clip) = 0;
    virtual void stopMusic() = 0;
    // The clip on the music channel; null when none.
    virtual AudioClipRef music() const = 0;
    // The one-shots and the music.
    virtual void stopAll() = 0;

    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    void setMuted(bool on);
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    bool muted() const { return muted_; }

protected:
    // What is heard: zero while muted.
    float musicGain() const { return muted_ ? 0.0f : musicVolume_; }
    float effectsGain() const { return muted_ ? 0.0f : effectsVolume_; }
    virtual void volumesChanged() {}

private:
    float musicVolume_ = 0.6f;  // under the effects, so clicks stay clear over it
    float effectsVolume_ = 1.0f;
    bool muted_ = false;
};

}  // namespace engine
