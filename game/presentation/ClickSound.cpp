/*
 * Plays a button's click as a one-shot, and registers an audio holder with the engine so that
 * other code can reach its sound and player through the engine alone. A click component works only
 * with its own object's button and player. The Audio holders share one engine slot, which the
 * latest start overwrites.
 */
#include "game/presentation/ClickSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Widgets.h"
#include "game/content/Sounds.h"

namespace game {

engine::Button* ClickSoundBehaviour::button() const { return object().get<engine::Button>(); }

engine::AudioSource* ClickSoundBehaviour::source() const { return object().get<engine::AudioSource>(); }

void ClickSoundBehaviour::onStart() {
    object().add<engine::AudioSource>();
    // An earlier player on the object is the one configured; the new one stays idle.
    engine::AudioSource* src = source();
    src->clip = sound;
    // The player serves one-shots here, so enabling it must not sound the clip.
    src->playOnEnable = false;
    if (engine::Button* b = button()) b->addPressHandler([this] { PlaySound(); });
}

void ClickSoundBehaviour::PlaySound() {
    engine::AudioSource* src = source();
    if (src && sound) src->playOneShot(*sound);
}

void Audio::onStart() {
    sound = packagedSound("sound");
    audioSrc = object().get<engine::AudioSource>();
    engine().provide<Audio>(this);
}

// If holder B starts after holder A, the end of A leaves B registered.
void Audio::onDestroy() {
    // The slot must never point at a holder whose screen has gone.
    if (engine().service<Audio>() == this) engine().provide<Audio>(nullptr);
}

engine::AudioClipRef Audio::soundOf(const engine::Engine& e) {
    const Audio* a = e.service<Audio>();
    return a ? a->sound : nullptr;
}

engine::AudioSource* Audio::audioSrcOf(const engine::Engine& e) {
    const Audio* a = e.service<Audio>();
    return a ? a->audioSrc : nullptr;
}

engine::Object& addMusic(engine::Object& root) {
    engine::Object& o = root.createChild("Music");
    auto& player = o.add<engine::AudioSource>();
    player.clip = packagedSound("sound");
    player.loop = true;
    player.playOnEnable = true;
    // The holder looks for its player on its own object, so both must sit on the same child.
    o.add<Audio>();
    return o;
}

}  // namespace game
