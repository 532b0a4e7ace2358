#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Mono 16-bit PCM at kAudioRate; the game synthesises its clips, so no file format is needed.
inline constexpr int kAudioRate = 44100;

struct AudioClip {
    std::string name;
    std::vector<std::int16_t> samples;
    mutable std::shared_ptr<void> backendCache;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// The sound output a backend offers. Failing to open a device is not an error: it plays nothing.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Plays the clip once, mixed over whatever is still playing.
    virtual void playOneShot(const AudioClip& clip) = 0;
    virtual void stopAll() = 0;
};

}  // namespace engine
