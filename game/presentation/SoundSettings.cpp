/*
 * Keeps the music and effects volumes in the profile as whole steps from 0 to kVolumeSteps and
 * turns them into the fraction the audio device takes. Reads and writes are both clamped, so a
 * gain stays between 0 and 1. applyStoredVolumes pushes the stored pair to the device; after that
 * setStoredVolume stores and applies together, which keeps the two in agreement. VolumeControl
 * holds no volume of its own and starts each step from the stored one.
 */
#include "game/presentation/SoundSettings.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Keys.h"

namespace game {

namespace {
std::string_view keyOf(SoundChannel c) { return c == SoundChannel::Music ? keys::kMusicVolume : keys::kEffectsVolume; }
// Music sits under the effects by default, so clicks stay clear over it.
std::int32_t defaultOf(SoundChannel c) { return c == SoundChannel::Music ? 6 : kVolumeSteps; }
// Both operands are cast first because integer division would give 0 for every step below the top;
// 6 steps give 0.6.
float gain(std::int32_t steps) { return static_cast<float>(steps) / static_cast<float>(kVolumeSteps); }

void apply(engine::Engine& e, SoundChannel c, std::int32_t steps) {
    if (c == SoundChannel::Music)
        e.audio().setMusicVolume(gain(steps));
    else
        e.audio().setEffectsVolume(gain(steps));
}
}  // namespace

std::int32_t storedVolume(engine::Engine& e, SoundChannel c) {
    // A value out of range (edited by hand) reads as the nearest end.
    return std::clamp<std::int32_t>(e.store().getInt(keyOf(c), defaultOf(c)), 0, kVolumeSteps);
}

void setStoredVolume(engine::Engine& e, SoundChannel c, std::int32_t steps) {
    steps = std::clamp<std::int32_t>(steps, 0, kVolumeSteps);
    e.store().setInt(keyOf(c), steps);
    apply(e, c, steps);
}

void applyStoredVolumes(engine::Engine& e) {
    for (SoundChannel c : {SoundChannel::Music, SoundChannel::Effects}) apply(e, c, storedVolume(e, c));
}

void VolumeControl::onStart() { show(storedVolume(engine(), channel)); }

void VolumeControl::step(std::int32_t delta) {
    // At 10 a delta of 1 stays 10, so pressing on at either end does no harm.
    const std::int32_t now = std::clamp<std::int32_t>(storedVolume(engine(), channel) + delta, 0, kVolumeSteps);
    setStoredVolume(engine(), channel, now);
    show(now);
}

void VolumeControl::show(std::int32_t steps) {
    if (bar) {
        bar->minValue = 0.0f;
        bar->maxValue = static_cast<float>(kVolumeSteps);
        bar->value = static_cast<float>(steps);
    }
    if (value) value->setText(std::to_string(steps * 10) + "%");
}

}  // namespace game
