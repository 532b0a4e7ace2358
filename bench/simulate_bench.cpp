#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/BareBoxLoop.h"
#include "game/simulation/Simulator.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The simulator's whole run (10,000,000 boxes of each of the five types on every core: all its
// draws, tallies and merges) against the bare loop of the same draws and look-ups over as many
// boxes on as many threads, the two in turn in every iteration. Per-core throughput is boxes per
// second per thread; the ratio is the simulator's over the bare loop's, one per iteration.
// Args: boxes of each type, threads (0: every core).
void BM_SimulatorAgainstBareLoopAllCores(benchmark::State& state) {
    const unsigned threads = state.range(1) > 0 ? static_cast<unsigned>(state.range(1))
                                                : std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t perType = static_cast<std::uint64_t>(state.range(0));
    game::boxes::SimulationSettings s;
    s.count = perType;
    for (const auto& b : game::boxes::boxTypes()) s.types.push_back(b.type);
    s.threads = threads;
    const std::uint64_t boxes = perType * s.types.size();

    std::vector<double> simSeconds, bareSeconds, ratios;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        s.seed = seed++;
        Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(game::boxes::simulate(s));
        simSeconds.push_back(seconds(t0));

        t0 = Clock::now();
        std::vector<std::thread> pool;
        for (unsigned i = 0; i < threads; ++i)
            pool.emplace_back([&, i] {
                engine::Random random;
                random.seed(seed * 1000 + i);
                bench::bareBoxLoop(random, boxes / threads + (i < boxes % threads ? 1 : 0));
            });
        for (auto& t : pool) t.join();
        bareSeconds.push_back(seconds(t0));
        ratios.push_back(bareSeconds.back() / simSeconds.back());
        state.SetIterationTime(simSeconds.back() + bareSeconds.back());
    }
    auto stat = [&](std::vector<double> v, const char* name) {
        std::sort(v.begin(), v.end());
        state.counters[std::string(name) + "_min"] = v.front();
        state.counters[std::string(name) + "_median"] = v[v.size() / 2];
        state.counters[std::string(name) + "_max"] = v.back();
    };
    stat(simSeconds, "sim_s");
    stat(bareSeconds, "bare_s");
    std::vector<double> simPerCore, barePerCore;
    for (double t : simSeconds) simPerCore.push_back(static_cast<double>(boxes) / t / threads);
    for (double t : bareSeconds) barePerCore.push_back(static_cast<double>(boxes) / t / threads);
    stat(simPerCore, "sim_boxes_per_core_s");
    stat(barePerCore, "bare_boxes_per_core_s");
    stat(ratios, "sim_over_bare");
    state.counters["threads"] = threads;
}
BENCHMARK(BM_SimulatorAgainstBareLoopAllCores)
    ->Args({10'000'000, 0})
    ->Args({2'000'000, 1})
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
