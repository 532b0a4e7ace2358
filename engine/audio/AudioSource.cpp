#include "engine/audio/AudioSource.h"

#include <stdexcept>

#include "engine/scene/Object.h"
#include "engine/scene/SceneTree.h"

namespace engine {

namespace {
// The device of the loop the tree belongs to.
AudioDevice& deviceOf(SceneTree& t) {
    AudioDevice* d = t.service<AudioDevice>();
    if (!d) throw std::logic_error("no audio device in this tree");
    return *d;
}
}  // namespace

void AudioSource::play() {
    if (!clip) return;
    if (loop)
        deviceOf(tree()).playMusic(clip);
    else
        playOneShot(*clip);
}

void AudioSource::playOneShot(const AudioClip& c) { deviceOf(tree()).playOneShot(c); }

void AudioSource::onStart() {
    if (playOnEnable) play();
}

namespace {
bool anotherSourcePlays(SceneTree& e, const AudioClipRef& clip) {
    for (Object* o : e.allObjects()) {
        if (o->destroyPending() || !o->shown()) continue;
        if (auto* s = o->get<AudioSource>(); s && s->loop && s->clip == clip) return true;
    }
    return false;
}
}  // namespace

void AudioSource::onDestroy() {
    if (!loop || !clip || !object().tree()) return;
    SceneTree& e = tree();
    AudioDevice& audio = deviceOf(e);
    if (audio.music() != clip) return;  // another source's music plays on
    if (!e.changingScreen()) return audio.stopMusic();
    // Across a screen change the music plays on when the new screen loops the same clip, so
    // it does not restart on every screen that has it.
    e.afterScreenChange([&e, &audio, c = clip] {
        if (audio.music() == c && !anotherSourcePlays(e, c)) audio.stopMusic();
    });
}

}  // namespace engine
