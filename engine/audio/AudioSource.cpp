#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"
#include "engine/scene/Object.h"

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

namespace {
bool anotherSourcePlays(Engine& e, const AudioClipRef& clip) {
    for (Object* o : e.allObjects()) {
        if (o->destroyPending() || !o->shown()) continue;
        if (auto* s = o->get<AudioSource>(); s && s->loop && s->clip == clip) return true;
    }
    return false;
}
}  // namespace

void AudioSource::onDestroy() {
    if (!loop || !clip || !object().engine()) return;
    Engine& e = engine();
    if (e.audio().music() != clip) return;  // another source's music plays on
    if (!e.changingScreen()) return e.audio().stopMusic();
    // Across a screen change the music plays on when the new screen loops the same clip, so
    // it does not restart on every screen that has it.
    e.afterScreenChange([&e, c = clip] {
        if (e.audio().music() == c && !anotherSourcePlays(e, c)) e.audio().stopMusic();
    });
}

}  // namespace engine
