#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlLibraries.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Spread {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double at(double q) {
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
    }
};

void report(benchmark::State& state, const std::string& name, Spread& s) {
    // A process pays the first round: the driver's libraries and configuration load there.
    state.counters[name + "_first_ms"] = s.v.front();
    state.counters[name + "_min_ms"] = s.at(0.0);
    state.counters[name + "_med_ms"] = s.at(0.5);
    state.counters[name + "_max_ms"] = s.at(1.0);
}

// What a windowed start and its exit pay for sound, in turn round by round: opening the mixer
// with the window and closing it at exit, as the game did, against the device as it is now
// (nothing at start; at exit it stops its sounds and leaves the mixer to the process's end).
// Run it with SDL_AUDIODRIVER unset to see a machine without a sound device, or =dummy.
void BM_AudioAtStartAndExit(benchmark::State& state) {
    const engine::sdl::MixerLibrary* mix = engine::sdl::mixerLibrary();
    if (!mix || SDL_Init(0) != 0) {
        state.SkipWithError("no SDL_mixer");
        return;
    }
    Spread eagerStart, eagerExit, nowStart, nowExit;
    for (auto _ : state) {
        for (int round = 0; round < 15; ++round) {
            auto t0 = Clock::now();
            bool opened = false;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && mix->openAudio(engine::kAudioRate, AUDIO_S16SYS, 2, 1024) == 0) {
                mix->allocateChannels(engine::sdl::MixerAudioDevice::kChannels);
                opened = true;
            }
            eagerStart.add(msSince(t0));
            t0 = Clock::now();
            if (opened) {
                mix->haltChannel(-1);
                mix->closeAudio();
            }
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            eagerExit.add(msSince(t0));

            t0 = Clock::now();
            auto device = std::make_unique<engine::sdl::MixerAudioDevice>();
            nowStart.add(msSince(t0));
            t0 = Clock::now();
            device.reset();
            nowExit.add(msSince(t0));
        }
    }
    report(state, "before_start", eagerStart);
    report(state, "now_start", nowStart);
    report(state, "before_exit", eagerExit);
    report(state, "now_exit", nowExit);
    SDL_Quit();
}
BENCHMARK(BM_AudioAtStartAndExit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
