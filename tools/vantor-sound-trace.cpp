// Finds the game's own sounds in a recording of what it played, and prints when each began.
//
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/rec.raw vantor-boxes ...   (then play)
//   vantor-sound-trace /tmp/rec.raw
//
// The recording is what the mixer sent to the device: 16-bit stereo at 44.1 kHz. The game makes
// its clips with the same code every time, so each one is found by normalised cross-correlation
// against the left channel; a match stands out even under other sounds.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/content/Sounds.h"
#include "game/profile/Roster.h"

namespace {

using cd = std::complex<double>;

void fft(std::vector<cd>& a, bool inverse) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = 2 * std::acos(-1.0) / static_cast<double>(len) * (inverse ? -1 : 1);
        const cd wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            cd w(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const cd u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
    if (inverse)
        for (cd& x : a) x /= static_cast<double>(n);
}

struct Named {
    std::string name;
    engine::AudioClipRef clip;
};

struct Hit {
    double seconds;
    double score;
    std::string name;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: vantor-sound-trace RECORDING.raw [THRESHOLD]\n"
                     "  RECORDING: 16-bit stereo at 44.1 kHz, as SDL's disk audio driver writes it\n";
        return 2;
    }
    const double threshold = argc > 2 ? std::stod(argv[2]) : 0.6;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 2;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<double> rec(bytes.size() / 4);
    for (std::size_t i = 0; i < rec.size(); ++i) {
        std::int16_t l;
        std::memcpy(&l, &bytes[i * 4], 2);
        rec[i] = l;
    }
    if (rec.empty()) {
        std::cerr << "the recording is empty\n";
        return 2;
    }

    using game::Sfx;
    std::vector<Named> clips = {
        {"click", game::clickSound()},          {"whoosh", game::sound(Sfx::Whoosh)},
        {"box shake", game::sound(Sfx::BoxShake)}, {"box burst", game::sound(Sfx::BoxBurst)},
        {"coins", game::sound(Sfx::Coins)},     {"gems", game::sound(Sfx::Gems)},
        {"tickets", game::sound(Sfx::Tickets)}, {"level up", game::sound(Sfx::LevelUp)},
        {"wheel tick", game::sound(Sfx::WheelTick)}, {"wheel win", game::sound(Sfx::WheelWin)},
        {"music", game::packagedSound("sound")},
    };
    for (std::size_t g = 0; g < game::kDrawGroupCount; ++g) {
        const auto group = static_cast<game::DrawGroup>(g);
        clips.push_back({"stinger " + std::string(game::drawGroupLabel(group)), game::rarityStinger(group)});
    }

    std::size_t n = 1;
    while (n < rec.size() * 2) n <<= 1;
    std::vector<cd> R(n);
    for (std::size_t i = 0; i < rec.size(); ++i) R[i] = rec[i];
    fft(R, false);
    // Energy of the recording under a window, from prefix sums.
    std::vector<double> prefix(rec.size() + 1, 0.0);
    for (std::size_t i = 0; i < rec.size(); ++i) prefix[i + 1] = prefix[i] + rec[i] * rec[i];

    std::vector<Hit> hits;
    for (const Named& c : clips) {
        if (!c.clip || c.clip->samples().empty()) continue;
        const auto& s = c.clip->samples();
        // A clip longer than half the recording (the music loop) is looked for by its first part,
        // so that one which began anywhere in the first half is found.
        const std::size_t m = std::min(s.size(), std::max<std::size_t>(rec.size() / 2, 1));
        double clipEnergy = 0;
        std::vector<cd> C(n);
        for (std::size_t i = 0; i < m; ++i) {
            C[i] = static_cast<double>(s[i]);
            clipEnergy += static_cast<double>(s[i]) * s[i];
        }
        if (clipEnergy <= 0) continue;
        fft(C, false);
        for (std::size_t i = 0; i < n; ++i) C[i] = R[i] * std::conj(C[i]);
        fft(C, true);
        std::vector<double> score(rec.size() - m + 1);
        for (std::size_t k = 0; k < score.size(); ++k) {
            const double e = prefix[k + m] - prefix[k];
            score[k] = e > 0 ? C[k].real() / std::sqrt(clipEnergy * e) : 0.0;
        }
        // Peaks above the threshold, one per clip length.
        for (std::size_t k = 0; k < score.size();) {
            if (score[k] < threshold) {
                ++k;
                continue;
            }
            std::size_t best = k;
            const std::size_t end = std::min(score.size(), k + m);
            for (std::size_t j = k; j < end; ++j)
                if (score[j] > score[best]) best = j;
            hits.push_back({static_cast<double>(best) / engine::kAudioRate, score[best], c.name});
            k = best + m;
        }
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.seconds < b.seconds; });
    std::printf("%9s  %5s  %s\n", "seconds", "match", "sound");
    for (const Hit& h : hits) std::printf("%9.3f  %5.2f  %s\n", h.seconds, h.score, h.name.c_str());
    return 0;
}
