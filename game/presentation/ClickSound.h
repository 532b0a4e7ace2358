#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
class Button;
class Engine;
class Object;
}  // namespace engine

namespace game {

// A button's click. The three names exist because designs attach any of them; they share one
// body. The click plays as a one-shot, so quick presses overlap instead of cutting each other.
class ClickSoundBehaviour : public engine::Component {
public:
    // Screen design.
    engine::AudioClipRef sound;

    void onStart() override;

private:
    // Looked up on each use, as the design may change the object's components.
    engine::Button* button() const;
    engine::AudioSource* source() const;
    void PlaySound();
};

class Sonido : public ClickSoundBehaviour {};
class Somido : public ClickSoundBehaviour {};
class ClickSound : public ClickSoundBehaviour {};

// Holds the packaged sound "sound" and its object's audio player. The two slots the design
// shares between all holders are the engine's: those of the holder that started last, none
// once its screen has gone. The player's own settings decide what it plays (the music loop
// plays when enabled).
class Audio : public engine::Component {
public:
    engine::AudioClipRef sound;
    engine::AudioSource* audioSrc = nullptr;

    // The slots of the engine's last holder to start.
    static engine::AudioClipRef soundOf(const engine::Engine& e);
    static engine::AudioSource* audioSrcOf(const engine::Engine& e);

    void onStart() override;
    void onDestroy() override;
};

// The music of a screen: a child "Music" whose player loops the packaged "sound" from the
// start, with its Audio holder. Screens that have it hand the music on without a restart.
engine::Object& addMusic(engine::Object& root);

}  // namespace game
