#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"

namespace engine {

void AudioSource::play() {
    if (clip) playOneShot(*clip);
}

void AudioSource::playOneShot(const AudioClip& c) { engine().audio().playOneShot(c); }

void AudioSource::onStart() {
    if (playOnEnable) play();
}

}  // namespace engine
