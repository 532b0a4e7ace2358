#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <memory>
#include <stdexcept>

#include "engine/backend/Backend.h"
#include "engine/backend/BackendStats.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/PictureCache.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Profile.h"
#include "game/profile/Roster.h"
#include "game/screens/Screens.h"

namespace {

// A hub on a profile that owns all 53 characters, on the given backend, after one visit to the
// grid and back: what a second visit finds.
struct Owned53 {
    engine::Log log;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<engine::ProfileStore> store;
    std::unique_ptr<engine::Engine> engine;
    bool window = false;
    std::vector<engine::PictureRef> gridPictures;

    Owned53(std::unique_ptr<engine::Backend> b, bool inWindow) : backend(std::move(b)), window(inWindow) {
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
        engine->frame();
        visit();
        // The pictures the grid shows, to forget for a first visit.
        for (engine::Object* o : engine->allObjects())
            if (auto* img = o->get<engine::Image>(); img && img->picture) gridPictures.push_back(img->picture);
        backToHub();
    }
    ~Owned53() {
        engine.reset();
        store.reset();
    }
    engine::Button& collectionButton() {
        return *engine->findAll("CollectionButton").front()->get<engine::Button>();
    }
    // The press and what follows up to the grid's first frame drawn: headless, the frame that
    // builds it and one drawing; in the window, the frame of the press, which builds the grid and
    // presents its first frame.
    void visit() {
        engine->press(collectionButton());
        engine->frame();
        if (!window) engine->drawNow();
    }
    void backToHub() {
        engine->loadScreen(game::kHubScreen);
        engine->frame();
        engine->frame();
        if (!window) engine->drawNow();
    }
};

// What the visit finds of the grid's pictures (the portraits, mostly): 0 the textures made on the
// last visit (a second visit); 1 nothing, painted afresh (the very first run); 2 nothing but the
// picture cache on disk (a later run's first visit, as the game keeps it).
enum Visit { kSecond = 0, kFirstPainted = 1, kFirstFromDisk = 2 };

struct DiskPictures {
    std::string dir;
    std::unique_ptr<engine::PictureCache> cache;
    DiskPictures() {
        char tmpl[] = "/tmp/vantor-collection-bench-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
        dir = tmpl;
        cache = std::make_unique<engine::PictureCache>(dir, "bench");
        engine::PictureCache::setActive(cache.get());
    }
    ~DiskPictures() {
        engine::PictureCache::setActive(nullptr);
        std::filesystem::remove_all(dir);
    }
};


void pressToFirstFrame(benchmark::State& state, bool window) {
    const auto visit = static_cast<Visit>(state.range(0));
    std::unique_ptr<DiskPictures> disk;
    if (visit == kFirstFromDisk) disk = std::make_unique<DiskPictures>();
    Owned53 g(window ? engine::makeWindowBackend({"bench", 540, 960}, nullptr)
                     : engine::makeHeadlessBackend(540, 960, nullptr),
              window);
    for (auto _ : state) {
        state.PauseTiming();
        g.backToHub();
        if (visit != kSecond)
            for (const auto& p : g.gridPictures) {
                p->releasePixels();
                p->backendCache.reset();
            }
        state.ResumeTiming();
        g.visit();
    }
    if (g.engine->currentScreen() != game::kCollectionScreen) state.SkipWithError("no collection screen");
}

// Headless, CPU only.
void BM_CollectionPressToFirstFrameHeadless(benchmark::State& state) { pressToFirstFrame(state, false); }
BENCHMARK(BM_CollectionPressToFirstFrameHeadless)->Arg(kSecond)->Arg(kFirstPainted)->Arg(kFirstFromDisk)
    ->Unit(benchmark::kMillisecond);

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// In the window: wall time, and the CPU of the whole process (the GL driver's threads too).
void BM_CollectionPressToFirstFrameWindow(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    pressToFirstFrame(state, true);
}
BENCHMARK(BM_CollectionPressToFirstFrameWindow)->Arg(kSecond)->Arg(kFirstPainted)->Arg(kFirstFromDisk)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One frame of the grid scrolling in the window, as a drag moves it: 24 units a frame, down to
// the end and back up. frames_per_s is the rate the window keeps.
void BM_CollectionScrollWindow(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    Owned53 g(engine::makeWindowBackend({"bench", 540, 960}, nullptr), true);
    g.visit();
    g.engine->frame();
    auto* view = g.engine->findAll("GridScroll").front()->get<engine::ScrollView>();
    float step = 24.0f;
    for (auto _ : state) {
        if (view->offset() + step > view->maxOffset() || view->offset() + step < 0.0f) step = -step;
        view->scrollBy(step);
        g.engine->frame();
    }
    const auto st = engine::canvasStats(*g.backend);
    state.counters["replayed"] = static_cast<double>(st.commandsReplayed);
    state.counters["built"] = static_cast<double>(st.layersBuilt);
    state.counters["reused"] = static_cast<double>(st.layersReused);
    state.counters["scrolled"] = static_cast<double>(st.layersScrolled);
    state.counters["drawn"] = static_cast<double>(st.framesDrawn);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CollectionScrollWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One frame of a bare SDL2 window of the same size: clear, a rectangle, a small texture, present.
// Arg 1 presents in step with the display, as the game's window and bench/bare_window.c do.
void BM_BareWindowFrame(benchmark::State& state) {
    if (!haveDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    const Uint32 vsync = state.range(0) ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | vsync) : nullptr;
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
BENCHMARK(BM_BareWindowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
