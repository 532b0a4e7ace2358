#include "game/content/Sounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace game {

engine::AudioClipRef makeClickSound() {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "myclip";
    constexpr double kSeconds = 0.11;
    const int n = static_cast<int>(kSeconds * engine::kAudioRate);
    clip->samples.resize(static_cast<std::size_t>(n));
    double phase1 = 0.0, phase2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / engine::kAudioRate;
        // A pitch that drops a little as it fades reads as a soft "pop" rather than a beep.
        const double f = 1046.5 * (1.0 + 0.35 * std::exp(-t * 60.0));
        phase1 += 2.0 * std::numbers::pi * f / engine::kAudioRate;
        phase2 += 2.0 * std::numbers::pi * f * 1.5 / engine::kAudioRate;
        const double attack = std::min(1.0, t / 0.003);  // no click at the very start
        const double body = std::exp(-t * 38.0);
        const double v = attack * body * (0.75 * std::sin(phase1) + 0.25 * std::sin(phase2) * std::exp(-t * 70.0));
        clip->samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(v * 0.55 * 32767.0));
    }
    return clip;
}

engine::AudioClipRef clickSound() {
    static const engine::AudioClipRef shared = makeClickSound();
    return shared;
}

}  // namespace game
