#pragma once
#include "engine/audio/AudioClip.h"

namespace game {

// The button click: a short bright pluck, synthesised, shared, named "myclip".
engine::AudioClipRef clickSound();
// A new click clip each call (the shared one is made from this).
engine::AudioClipRef makeClickSound();

}  // namespace game
