#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/backend/Backend.h"
#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/content/Portraits.h"
#include "game/profile/Profile.h"
#include "game/profile/Roster.h"
#include "game/screens/Screens.h"

namespace {

// A hub on a profile that owns all 53 characters, on the given backend.
struct Owned53 {
    engine::Log log;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<engine::ProfileStore> store;
    std::unique_ptr<engine::Engine> engine;

    explicit Owned53(std::unique_ptr<engine::Backend> b) : backend(std::move(b)) {
        log.setEcho(false);
        store = std::make_unique<engine::ProfileStore>(":memory:", &log);
        engine = std::make_unique<engine::Engine>(*backend, *store, log);
        game::registerScreens(*engine);
        game::seedProfile(*store, "Bench");
        for (const auto& r : game::roster()) {
            store->setString(std::string(r.key) + "2", "12");
            store->setString(std::string(r.key) + "3", "3");
        }
        store->commitGroup();
        engine->start(game::kHubScreen);
    }
    ~Owned53() {
        engine.reset();
        store.reset();
    }
    engine::Button& collectionButton() {
        return *engine->findAll("CollectionButton").front()->get<engine::Button>();
    }
    // Back on the hub, with the portraits unpainted and not uploaded when cold.
    void reset(bool cold) {
        engine->loadScreen(game::kHubScreen);
        engine->frame();
        engine->drawNow();
        if (cold)
            for (const auto& p : game::allPortraits()) {
                p->releasePixels();
                p->backendCache.reset();
            }
    }
};

// Headless, CPU only: the press, the frame that builds the grid, and the grid's first drawing.
// Arg 0: the portraits already painted (a second visit); 1: painted again (the first visit).
void BM_CollectionPressToFirstFrameHeadless(benchmark::State& state) {
    const bool cold = state.range(0) == 1;
    Owned53 g(engine::makeHeadlessBackend(540, 960, nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        g.reset(cold);
        engine::Button& b = g.collectionButton();
        state.ResumeTiming();
        g.engine->press(b);
        g.engine->frame();
        g.engine->drawNow();
    }
    if (g.engine->currentScreen() != game::kCollectionScreen) state.SkipWithError("no collection screen");
}
BENCHMARK(BM_CollectionPressToFirstFrameHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// In the window: the frame of the press (still the hub) and the next one, the grid's first,
// each drawn and presented.
void BM_CollectionPressToFirstFrameWindow(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    const bool cold = state.range(0) == 1;
    Owned53 g(engine::makeWindowBackend({"bench", 540, 960}, nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        g.reset(cold);
        engine::Button& b = g.collectionButton();
        state.ResumeTiming();
        g.engine->press(b);
        g.engine->frame();
        g.engine->frame();
    }
    if (g.engine->currentScreen() != game::kCollectionScreen) state.SkipWithError("no collection screen");
}
BENCHMARK(BM_CollectionPressToFirstFrameWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of a bare SDL2 window of the same size: clear, a rectangle, a small texture, present.
void BM_BareWindowFrame(benchmark::State& state) {
    if (!haveDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* tex = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64) : nullptr;
    if (!tex) {
        state.SkipWithError("no renderer");
        return;
    }
    static Uint32 pixels[64 * 64];
    for (auto& p : pixels) p = 0xFF3080FFu;
    SDL_UpdateTexture(tex, nullptr, pixels, 64 * 4);
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 16, 16, 24, 255);
        SDL_RenderClear(r);
        SDL_Rect box{40, 40, 200, 120};
        SDL_SetRenderDrawColor(r, 200, 120, 40, 200);
        SDL_RenderFillRect(r, &box);
        SDL_RenderCopy(r, tex, nullptr, &box);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
}
BENCHMARK(BM_BareWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
