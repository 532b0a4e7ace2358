/*
 * Stores each setting before calling volumesChanged, so an override reads the new gains.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
// std::clamp would let NaN through; 1.5 becomes 1 and -0.2 becomes 0.
float unit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void AudioDevice::setMusicVolume(float v) {
    musicVolume_ = unit(v);
    volumesChanged();
}

void AudioDevice::setEffectsVolume(float v) {
    effectsVolume_ = unit(v);
    volumesChanged();
}

void AudioDevice::setMuted(bool on) {
    muted_ = on;
    volumesChanged();
}

}  // namespace engine
