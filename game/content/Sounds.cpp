/*
 * Synthesises sound effects, rarity fanfares and a music loop from sines and seeded noise, and
 * hands them out as shared clips. Most effects are mixed as voices in a Buffer, which sums them as
 * doubles and converts to 16 bits at the end; the click and the four-note level-up run write their
 * own samples. The lookup functions keep finished clips in function statics, so a sound is built
 * on first request and the same clip is returned afterwards. The music is the exception: its clip
 * object is cached, but its samples are left to a lazy callback.
 */
#include "game/content/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace game {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Held as a double so that seconds times rate stays fractional until a cast cuts it to a sample
// index.
constexpr double kRate = engine::kAudioRate;

// A float buffer mixed into, then clipped softly to 16 bits.
struct Buffer {
    // Voices add to this without a limit, so sums may pass 1.0; pcm() squeezes them back into
    // range.
    std::vector<double> s;
    // The length is fixed here. Voices stop at the end of the buffer instead of growing it, so it
    // must be long enough for the last one to finish its fade.
    explicit Buffer(double seconds) : s(static_cast<std::size_t>(seconds * kRate), 0.0) {}

    // A plucked tone: fast attack, exponential body, a little of the octave for brightness.
    // Oscillators and the decay run as recurrences: the music loop alone is millions of samples.
    void tone(double at, double freq, double seconds, double gain, double decay, double bright = 0.25) {
        // Times must not be negative, because they are cast to an unsigned index.
        const std::size_t start = static_cast<std::size_t>(at * kRate);
        const std::size_t n = static_cast<std::size_t>(seconds * kRate);
        const double w1 = kTwoPi * freq / kRate, w2 = 2.0 * w1;
        // The sine and cosine of one sample's phase step, for the tone and its octave. They are
        // computed once, and the loop then needs only multiplications and additions.
        const double c1 = std::cos(w1), s1 = std::sin(w1), c2 = std::cos(w2), s2 = std::sin(w2);
        double x1 = 1, y1 = 0, x2 = 1, y2 = 0;
        // Decay is a rate per second: the body falls to 1/e after 1/decay seconds, so a decay of 5
        // leaves about 37% after 0.2 s.
        const double fall = std::exp(-decay / kRate);
        double env = 1.0;
        const std::size_t attackN = static_cast<std::size_t>(0.004 * kRate);
        // The 10 ms release is measured from the tone's own end, not the buffer's. It brings the
        // level down to nearly zero where the exponential body would otherwise stop with a click.
        const std::size_t releaseN = static_cast<std::size_t>(0.01 * kRate);
        for (std::size_t i = 0; i < n && start + i < s.size(); ++i) {
            double shape = env;
            if (i < attackN) shape *= static_cast<double>(i) / static_cast<double>(attackN);
            if (n - i < releaseN) shape *= static_cast<double>(n - i) / static_cast<double>(releaseN);
            // The y values are the sines, so a tone starts at zero. The two weights add up to 1,
            // so bright shifts the balance towards the octave without adding to the total weight.
            s[start + i] += gain * shape * ((1.0 - bright) * y1 + bright * y2);
            // Turns each (x, y) pair by one phase step. Both new values need the old x and y, so
            // they are assigned only after all four are computed.
            const double nx1 = x1 * c1 - y1 * s1, ny1 = x1 * s1 + y1 * c1;
            const double nx2 = x2 * c2 - y2 * s2, ny2 = x2 * s2 + y2 * c2;
            x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
            env *= fall;
        }
    }

    // A frequency sweep, for whooshes and risers.
    void sweep(double at, double f0, double f1, double seconds, double gain) {
        const std::size_t start = static_cast<std::size_t>(at * kRate);
        const std::size_t n = static_cast<std::size_t>(seconds * kRate);
        // The phase is accumulated because the frequency changes from sample to sample; this keeps
        // the wave continuous.
        double p = 0;
        for (std::size_t i = 0; i < n && start + i < s.size(); ++i) {
            const double u = static_cast<double>(i) / static_cast<double>(n);
            // Squaring u keeps the pitch near f0 at first and hurries it towards f1 later. In the
            // whoosh, from 180 to 720 Hz, the halfway point is at 180 + 540 * 0.25 = 315 Hz.
            p += kTwoPi * (f0 + (f1 - f0) * u * u) / kRate;
            const double env = std::sin(std::numbers::pi * u);
            s[start + i] += gain * env * std::sin(p);
        }
    }

    // Filtered noise (one-pole low-pass); seeded, so every start sounds the same.
    void noise(double at, double seconds, double gain, double cutoff, double fadeIn, std::uint32_t seed) {
        const std::size_t start = static_cast<std::size_t>(at * kRate);
        const std::size_t n = static_cast<std::size_t>(seconds * kRate);
        // The share of the gap to the new random value that the filter closes per sample. A higher
        // cutoff brings it nearer 1 and lets more hiss through.
        const double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
        double y = 0;
        // A xorshift generator never leaves zero, so a zero seed is replaced by 1.
        std::uint32_t x = seed ? seed : 1u;
        for (std::size_t i = 0; i < n && start + i < s.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const double w = (static_cast<double>(x) / 4294967295.0) * 2.0 - 1.0;
            y += a * (w - y);
            const double u = static_cast<double>(i) / static_cast<double>(n);
            // fadeIn is a fraction of the length, not seconds. The linear rise is multiplied by a
            // linear fall over the whole length: with fadeIn 0.7, u = 0.35 gives 0.5 * 0.65 =
            // 0.325. The small minimum avoids dividing by zero.
            const double env = std::min(1.0, u / std::max(fadeIn, 1e-6)) * (1.0 - u);
            s[start + i] += gain * env * y;
        }
    }

    std::vector<std::int16_t> pcm() const {
        std::vector<std::int16_t> out(s.size());
        // tanh stays within -1 and 1, so the result cannot leave the 16-bit range however many
        // voices overlap. A mixed value of 1.0 becomes about 22848, and louder sums flatten
        // towards 30000.
        for (std::size_t i = 0; i < s.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::lround(std::tanh(s[i]) * 30000.0));
        return out;
    }
    engine::AudioClipRef finish(std::string name) const {
        return std::make_shared<engine::AudioClip>(std::move(name), pcm());
    }
};

// Equal temperament, twelve steps to the octave: 12 gives 880 Hz and -9 gives middle C, about
// 261.6 Hz.
double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

engine::AudioClipRef makeWhoosh() {
    Buffer b(0.45);
    b.noise(0.0, 0.45, 1.4, 1800.0, 0.7, 7u);
    b.sweep(0.0, 180.0, 720.0, 0.4, 0.18);
    return b.finish("whoosh");
}

engine::AudioClipRef makeShake() {
    Buffer b(0.32);
    // Each burst lasts 70 ms and the next starts after 75 ms, so a short gap separates the
    // rattles. A different seed for each keeps them from being identical.
    for (int k = 0; k < 4; ++k) b.noise(k * 0.075, 0.07, 1.2, 900.0, 0.1, 11u + static_cast<std::uint32_t>(k));
    for (int k = 0; k < 4; ++k) b.tone(k * 0.075, 110.0 + 15.0 * k, 0.07, 0.35, 40.0, 0.1);
    return b.finish("box_shake");
}

engine::AudioClipRef makeBurst() {
    Buffer b(0.7);
    // The fade-in is 2% of 0.6 s, only 12 ms, which makes this noise hit at once where the whoosh
    // swells.
    b.noise(0.0, 0.6, 1.6, 3200.0, 0.02, 23u);
    b.tone(0.0, 65.0, 0.5, 0.8, 9.0, 0.05);
    b.sweep(0.02, 400.0, 1600.0, 0.3, 0.15);
    return b.finish("box_burst");
}

engine::AudioClipRef makeCoins() {
    Buffer b(0.9);
    // Many small metallic pings falling in, like a short pour.
    const std::array<int, 9> steps = {15, 19, 22, 17, 24, 20, 27, 22, 26};
    // Pings start 70 ms apart and last 250 ms, so they overlap. The ninth starts at 0.56 s and
    // ends at 0.81 s, inside the 0.9 s buffer.
    for (std::size_t k = 0; k < steps.size(); ++k)
        b.tone(0.07 * static_cast<double>(k), note(steps[k]), 0.25, 0.22, 18.0, 0.45);
    return b.finish("coins");
}

engine::AudioClipRef makeGems() {
    Buffer b(0.9);
    const std::array<int, 5> steps = {24, 28, 31, 36, 40};
    for (std::size_t k = 0; k < steps.size(); ++k)
        b.tone(0.06 * static_cast<double>(k), note(steps[k]), 0.55, 0.2, 6.0, 0.5);
    b.noise(0.0, 0.6, 0.12, 6000.0, 0.3, 31u);
    return b.finish("gems");
}

engine::AudioClipRef makeTickets() {
    Buffer b(0.6);
    // A printer's clatter, then a bell.
    for (int k = 0; k < 6; ++k) b.noise(k * 0.045, 0.03, 0.9, 2500.0, 0.05, 41u + static_cast<std::uint32_t>(k));
    // The last clatter ends at 0.255 s, so the bell rings alone, up to the end of the buffer.
    b.tone(0.3, note(19), 0.3, 0.3, 8.0, 0.3);
    return b.finish("tickets");
}

engine::AudioClipRef makeLevelUp() {
    Buffer b(1.0);
    // C, E, G and the C above, counted in semitones from A4. This clip is separate from the one
    // levelUpSound returns.
    const std::array<int, 4> steps = {3, 7, 10, 15};
    for (std::size_t k = 0; k < steps.size(); ++k)
        b.tone(0.09 * static_cast<double>(k), note(steps[k]), 0.6, 0.28, 5.0, 0.3);
    b.sweep(0.0, 300.0, 1200.0, 0.35, 0.08);
    return b.finish("level_up");
}

engine::AudioClipRef makeTick() {
    Buffer b(0.04);
    b.noise(0.0, 0.02, 0.9, 5000.0, 0.02, 53u);
    b.tone(0.0, 2200.0, 0.03, 0.25, 120.0, 0.1);
    return b.finish("wheel_tick");
}

engine::AudioClipRef makeWin() {
    Buffer b(1.4);
    const std::array<int, 6> steps = {3, 7, 10, 15, 10, 15};
    // Start times paired by index with the steps above, so both arrays must keep the same length.
    const std::array<double, 6> at = {0.0, 0.1, 0.2, 0.3, 0.55, 0.65};
    for (std::size_t k = 0; k < steps.size(); ++k) b.tone(at[k], note(steps[k]), 0.7, 0.25, 4.0, 0.35);
    // A middle C placed under the final high note, at the same 0.65 s.
    b.tone(0.65, note(-9), 0.7, 0.3, 3.0, 0.05);
    return b.finish("wheel_win");
}

// Rising arpeggio whose length and brightness grow with the tier; the top two add a shimmer
// and a low hit.
engine::AudioClipRef makeStinger(DrawGroup g) {
    const int tier = static_cast<int>(g);  // 0 the commonest
    const double seconds = 0.6 + 0.15 * tier;
    Buffer b(seconds + 0.6);
    const std::array<int, 7> scale = {0, 4, 7, 12, 16, 19, 24};
    // The cap keeps the count at seven, the length of scale: tier 0 plays two notes, and tiers 5
    // and 6 both play seven.
    const int count = 2 + std::min(tier, 5);
    for (int k = 0; k < count; ++k) {
        const double at = 0.075 * k;
        // Adding the tier moves the whole run up one semitone per tier.
        b.tone(at, note(scale[static_cast<std::size_t>(k)] + tier), 0.6, 0.22, 5.0, 0.2 + 0.05 * tier);
    }
    if (g == DrawGroup::Legendario || g == DrawGroup::Chromatic) {
        // Two octaves below the first note of the run, so the low hit stays in the same key.
        b.tone(0.0, note(-24 + tier), seconds, 0.45, 2.5, 0.05);
        b.noise(0.0, seconds, 0.18, 7000.0, 0.4, 61u + static_cast<std::uint32_t>(tier));
        // Chromatic's chord shimmers through several keys, its own "rainbow".
        if (g == DrawGroup::Chromatic)
            for (int k = 0; k < 4; ++k) b.tone(0.35 + 0.12 * k, note(28 + 3 * k), 0.5, 0.15, 3.0, 0.6);
    }
    // Each group's clip gets this same name, so the name cannot tell them apart.
    return b.finish("stinger");
}

// The music loop: an easy four-chord progression in C, a bass, soft pads and an arpeggio.
// Every voice ends on a whole bar, so the loop seam is silent.
std::vector<std::int16_t> synthesiseMusic() {
    constexpr double kBeat = 60.0 / 104.0;
    // One round of the progression: the loop repeats it, so a second round would only double
    // the memory and the time it takes to make.
    constexpr int kBars = 4;
    // Sixteen beats at 104 a minute, about 9.2 seconds.
    Buffer b(kBars * 4 * kBeat);
    // I - vi - IV - V. Roots relative to A4.
    const std::array<int, 4> roots = {-9, -12, -16, -14};  // C, A, F, G
    // Semitones above the root; the 3 in the second row makes that chord minor.
    const std::array<std::array<int, 3>, 4> chords = {{{0, 4, 7}, {0, 3, 7}, {0, 4, 7}, {0, 4, 7}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 4;
        const double t0 = bar * 4 * kBeat;
        const int root = roots[static_cast<std::size_t>(c)];
        // Bass on beats 0 and 2, an octave below the root. Each note lasts 1.9 beats, so its
        // release is over before the next one.
        for (int beat = 0; beat < 4; beat += 2) b.tone(t0 + beat * kBeat, note(root - 12), 2 * kBeat * 0.95, 0.32, 1.2, 0.05);
        for (int v : chords[static_cast<std::size_t>(c)]) b.tone(t0, note(root + v), 4 * kBeat * 0.98, 0.07, 0.5, 0.1);
        for (int step = 0; step < 8; ++step) {
            // Cycles through the chord's three notes and jumps an octave from step 4 on. For the
            // first chord the eight offsets are 0, 4, 7, 0, 16, 19, 12, 16.
            const int v = chords[static_cast<std::size_t>(c)][static_cast<std::size_t>(step % 3)] + (step >= 4 ? 12 : 0);
            b.tone(t0 + step * kBeat / 2, note(root + 12 + v), kBeat * 0.45, 0.09, 7.0, 0.3);
        }
    }
    return b.pcm();
}

// Made where it is first played (for the music, the sound device's own worker), so a run that
// plays nothing never synthesises it.
engine::AudioClipRef makeMusic() { return engine::AudioClip::lazy("sound", synthesiseMusic); }

// Fills the slot on the first call; callers arriving meanwhile wait, then read the finished slot.
// If make throws, the flag stays unset and a later call tries again. Slot and flag must belong
// together and outlive the calls, hence the statics at the call sites.
template <class Make>
engine::AudioClipRef once(engine::AudioClipRef& slot, std::once_flag& flag, Make make) {
    std::call_once(flag, [&] { slot = make(); });
    return slot;
}

}  // namespace

engine::AudioClipRef makeClickSound() {
    constexpr double kSeconds = 0.11;
    const int n = static_cast<int>(kSeconds * engine::kAudioRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    double phase1 = 0.0, phase2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / engine::kAudioRate;
        // A pitch that drops a little as it fades reads as a soft "pop" rather than a beep.
        const double f = 1046.5 * (1.0 + 0.35 * std::exp(-t * 60.0));
        // Phases are summed because f keeps falling, from about 1413 Hz at the start towards
        // 1046.5 Hz. The second partial runs at 1.5 times that, a fifth higher.
        phase1 += kTwoPi * f / engine::kAudioRate;
        phase2 += kTwoPi * f * 1.5 / engine::kAudioRate;
        const double attack = std::min(1.0, t / 0.003);  // no click at the very start
        const double body = std::exp(-t * 38.0);
        const double v = attack * body * (0.75 * std::sin(phase1) + 0.25 * std::sin(phase2) * std::exp(-t * 70.0));
        // The partials' weights add up to 1, so the peak stays under 0.55 of full scale and no
        // clamp is needed.
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(v * 0.55 * 32767.0));
    }
    return std::make_shared<engine::AudioClip>("myclip", std::move(samples));
}

namespace {
engine::AudioClipRef makeLevelUpSound() {
    // C, E, G and the C above, each struck 80 ms after the last and left to ring.
    constexpr double kNotes[] = {523.25, 659.25, 783.99, 1046.5};
    constexpr double kStep = 0.08, kRing = 0.45;
    // Three steps plus one ring, 0.69 s. Notes run to the end of the buffer, so the first rings
    // longest and the last gets 0.45 s.
    const double total = kStep * (std::size(kNotes) - 1) + kRing;
    const int n = static_cast<int>(total * engine::kAudioRate);
    std::vector<double> mix(static_cast<std::size_t>(n), 0.0);
    for (std::size_t k = 0; k < std::size(kNotes); ++k) {
        const int start = static_cast<int>(kStep * static_cast<double>(k) * engine::kAudioRate);
        for (int i = start; i < n; ++i) {
            const double t = static_cast<double>(i - start) / engine::kAudioRate;
            const double attack = std::min(1.0, t / 0.004);
            const double w = 2.0 * std::numbers::pi * kNotes[k] * t;
            mix[static_cast<std::size_t>(i)] +=
                attack * std::exp(-t * 7.0) * (0.7 * std::sin(w) + 0.3 * std::sin(2.0 * w) * std::exp(-t * 20.0));
        }
    }
    // Four overlapping notes scaled by 0.3 could in principle reach 1.2, so the mix is clamped
    // before the cast to 16 bits.
    std::vector<std::int16_t> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * 0.3, -1.0, 1.0) * 32767.0));
    return std::make_shared<engine::AudioClip>("levelup", std::move(samples));
}
}  // namespace

engine::AudioClipRef levelUpSound() {
    // Initialised on the first call, once even if several threads arrive together.
    static const engine::AudioClipRef shared = makeLevelUpSound();
    return shared;
}

engine::AudioClipRef clickSound() {
    static const engine::AudioClipRef shared = makeClickSound();
    return shared;
}

engine::AudioClipRef sound(Sfx which) {
    // Sized from the last enumerator, so a new sound must go before WheelWin or this line must
    // change with it.
    constexpr std::size_t kCount = static_cast<std::size_t>(Sfx::WheelWin) + 1;
    static std::array<engine::AudioClipRef, kCount> slots;
    static std::array<std::once_flag, kCount> flags;
    const auto i = static_cast<std::size_t>(which);
    switch (which) {
        // The click has its own static, shared with direct callers of clickSound, so its slot here
        // stays empty.
        case Sfx::Click: return clickSound();
        case Sfx::Whoosh: return once(slots[i], flags[i], makeWhoosh);
        case Sfx::BoxShake: return once(slots[i], flags[i], makeShake);
        case Sfx::BoxBurst: return once(slots[i], flags[i], makeBurst);
        case Sfx::Coins: return once(slots[i], flags[i], makeCoins);
        case Sfx::Gems: return once(slots[i], flags[i], makeGems);
        case Sfx::Tickets: return once(slots[i], flags[i], makeTickets);
        case Sfx::LevelUp: return once(slots[i], flags[i], makeLevelUp);
        case Sfx::WheelTick: return once(slots[i], flags[i], makeTick);
        case Sfx::WheelWin: return once(slots[i], flags[i], makeWin);
    }
    // Reached only by a value that is none of the enumerators. BoxSummaryCard dereferences its
    // Tickets clip directly, so that case must keep returning one.
    return nullptr;
}

engine::AudioClipRef rarityStinger(DrawGroup g) {
    static std::array<engine::AudioClipRef, kDrawGroupCount> slots;
    static std::array<std::once_flag, kDrawGroupCount> flags;
    const auto i = static_cast<std::size_t>(g);
    // One slot and flag per group, so asking for one fanfare does not build the others. g must be
    // below kDrawGroupCount.
    return once(slots[i], flags[i], [g] { return makeStinger(g); });
}

engine::AudioClipRef packagedSound(std::string_view name) {
    static engine::AudioClipRef music;
    static std::once_flag flag;
    // This caches only the lazy clip object; asking for it does not run synthesiseMusic here.
    if (name == "sound") return once(music, flag, makeMusic);
    return nullptr;
}

}  // namespace game
