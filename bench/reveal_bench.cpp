#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/runtime/Engine.h"
#include "game/presentation/RevealDirector.h"
#include "game/profile/History.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 540, kHeight = 960;  // the window's default size, as the headless driver draws
constexpr int kFramesPerRound = 10;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The bare reference: SDL's software renderer on a surface of the same size, a clear and one
// opaque picture of the canvas's size stretched over the whole frame (as bench/bare_window.c
// draws in its picture mode).
struct BareSoftwareFrame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* picture = nullptr;
    BareSoftwareFrame() {
        if (!renderer) return;
        constexpr int w = 1080, h = 1920;
        std::vector<Uint32> px(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | Uint32(y / 8) << 16 | Uint32(x / 5) << 8 | 0x60u;
        picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (picture) {
            SDL_UpdateTexture(picture, nullptr, px.data(), w * 4);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        }
    }
    ~BareSoftwareFrame() {
        if (picture) SDL_DestroyTexture(picture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    void draw() {
        SDL_SetRenderDrawColor(renderer, 16, 16, 24, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
};

// The driver's `draw` on the box screen, headless, at each stage of the reveal (arg: 0 the
// character, 1 the coins, 2 the gems), against the bare software frame, in turn each round.
// Prints the game's and the bare frame's milliseconds and the ratio, min/median/max.
// REVEAL_HIDE=NAME hides the objects of that name first, to see what they cost.
void BM_HeadlessRevealFrameAgainstBareFrame(benchmark::State& state) {
    engine::Log log;
    log.setEcho(false);
    auto backend = engine::makeHeadlessBackend(kWidth, kHeight, &log);
    engine::ProfileStore store(":memory:", &log, game::history::storeOptions());
    engine::Engine e(*backend, store, log);
    game::registerScreens(e);
    game::seedProfile(store, "Bench");
    store.setString("Chest", "0");
    store.commitGroup();
    e.random().seed(7);
    e.start(game::kBoxScreen);
    // The opening is skipped by its tap; each further tap is one stage on.
    for (int tap = 0; tap <= state.range(0); ++tap) {
        e.scriptedInput().pointerDown();
        for (int f = 0; f < 90; ++f) e.frame();
    }
    const auto* director = e.screenRoot() ? e.screenRoot()->get<game::RevealDirector>() : nullptr;
    constexpr game::RevealStage kStages[] = {game::RevealStage::Vantor, game::RevealStage::Coins,
                                             game::RevealStage::Gems};
    if (e.currentScreen() != game::kBoxScreen || !director || director->stage() != kStages[state.range(0)]) {
        state.SkipWithError("the reveal is not at the stage");
        return;
    }
    BareSoftwareFrame bare;
    if (!bare.picture) {
        state.SkipWithError("no software renderer");
        return;
    }
    if (const char* hide = std::getenv("REVEAL_HIDE"))
        for (engine::Object* o : e.findAll(hide)) o->setActive(false);
    e.drawNow();  // pictures painted, labels rasterised
    // REVEAL_SHOT=PREFIX saves the timed frame as PREFIX0.png (1, 2), to see what is timed.
    if (const char* shot = std::getenv("REVEAL_SHOT")) e.screenshot(shot + std::to_string(state.range(0)) + ".png");
    bare.draw();
    std::vector<double> game, reference, ratio;
    for (auto _ : state) {
        // A frame of play between the draws, not timed, so the rays have turned on as they do.
        double drawing = 0.0;
        for (int i = 0; i < kFramesPerRound; ++i) {
            e.frame();
            const Clock::time_point t = Clock::now();
            e.drawNow();
            drawing += since(t);
        }
        game.push_back(drawing * 1000.0 / kFramesPerRound);
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kFramesPerRound; ++i) bare.draw();
        reference.push_back(since(t0) * 1000.0 / kFramesPerRound);
        ratio.push_back(game.back() / reference.back());
        state.SetIterationTime((game.back() + reference.back()) / 1000.0 * kFramesPerRound);
    }
    auto stat = [&](std::vector<double> v, const std::string& name) {
        std::sort(v.begin(), v.end());
        state.counters[name + "_min"] = v.front();
        state.counters[name + "_median"] = v[v.size() / 2];
        state.counters[name + "_max"] = v.back();
    };
    stat(game, "reveal_ms");
    stat(reference, "bare_ms");
    stat(ratio, "reveal_over_bare");
}
BENCHMARK(BM_HeadlessRevealFrameAgainstBareFrame)
    ->DenseRange(0, 2)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
