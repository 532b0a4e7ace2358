#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

// An object's sound output: a clip of its own, played when the object is first enabled if asked
// to, and one-shots that mix over whatever is still playing. Sound goes to the engine's device.
// A looping source plays its clip as the music, which stops when the source goes.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool playOnEnable = true;
    bool loop = false;

    // Plays the source's own clip (once, or as the music when looping); nothing without one.
    void play();
    void playOneShot(const AudioClip& c);

    void onStart() override;
    void onDestroy() override;
};

}  // namespace engine
