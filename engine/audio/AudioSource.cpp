#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"

namespace engine {

void AudioSource::play() {
    if (!clip) return;
    if (loop)
        engine().audio().playMusic(clip);
    else
        playOneShot(*clip);
}

void AudioSource::playOneShot(const AudioClip& c) { engine().audio().playOneShot(c); }

void AudioSource::onStart() {
    if (playOnEnable) play();
}

void AudioSource::onDestroy() {
    if (!loop || !clip || !object().engine()) return;
    AudioDevice& audio = engine().audio();
    if (audio.music() == clip) audio.stopMusic();  // another source's music plays on
}

}  // namespace engine
