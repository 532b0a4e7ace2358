#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/BareBoxLoop.h"
#include "bench/CountNews.h"
#include "engine/core/Random.h"
#include "engine/ui/Widgets.h"
#include "game/boxes/BoxTables.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// One box after another through the real screen: "Chest" stored, "Scene1" built and set up
// (roll, draw, record written), a tap that ends the box's opening, three taps (coins, gems,
// tickets written), the hub loaded.
// Arg 0: the store in memory; 1: a file, as the game has it.
void BM_OpenBoxThroughTheScreen(benchmark::State& state) {
    const bool onFile = state.range(0) == 1;
    const fs::path dir = fs::temp_directory_path() / ("vantor-box-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    testing_support::TestEngine t(onFile ? (dir / "profile.db").string() : ":memory:");
    game::registerScreens(*t.engine);
    game::seedProfile(*t.store, "Bench");
    t.store->commitGroup();
    t.engine->random().seed(42);
    t.engine->start(game::kHubScreen);
    int type = 0;
    for (auto _ : state) {
        t.store->setString("Chest", std::to_string(type));
        type = (type + 1) % 5;
        t.engine->loadScreen(game::kBoxScreen);
        t.engine->frame();
        for (int tap = 0; tap < 4; ++tap) {
            t.engine->scriptedInput().pointerDown();
            t.engine->frame();
        }
        t.log.clearCaptured();
    }
    if (t.engine->currentScreen() != game::kHubScreen) state.SkipWithError("the box did not end on the hub");
    state.SetItemsProcessed(state.iterations());
    t.engine.reset();
    t.store.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenBoxThroughTheScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A box's real path up to what the player first sees: the free box's button pressed in the
// shop, "Chest" written, the box screen built and set up (roll, draw, record committed), and
// the reveal's first frame drawn. Going back to the shop is not timed.
void BM_PressToRevealFirstFrame(benchmark::State& state) {
    testing_support::TestEngine t;
    t.backend.drawEveryFrame = true;  // as the window does: the frame that loads draws the new screen
    game::registerScreens(*t.engine);
    game::seedProfile(*t.store, "Bench");
    t.store->commitGroup();
    t.engine->random().seed(42);
    t.engine->start(game::kShopScreen);
    t.engine->frame();
    auto freeBox = [&]() -> engine::Button* {
        auto found = t.engine->findAll("Box0");
        return found.empty() ? nullptr : found.front()->get<engine::Button>();
    };
    engine::Button* box = freeBox();
    std::size_t news = 0;
    for (auto _ : state) {
        if (!box) {
            state.SkipWithError("no free box button in the shop");
            break;
        }
        const std::size_t before = bench::newsSoFar();
        t.engine->press(*box);
        t.engine->frame();  // the load takes effect and the reveal's first frame is drawn
        news += bench::newsSoFar() - before;
        state.PauseTiming();
        if (t.engine->currentScreen() != game::kBoxScreen) state.SkipWithError("the press opened no box");
        t.engine->loadScreen(game::kShopScreen);
        t.engine->frame();
        t.log.clearCaptured();
        box = freeBox();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    // Allocations of one press, the shop's teardown and the box screen's building included.
    state.counters["news"] = static_cast<double>(news) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_PressToRevealFirstFrame)->Unit(benchmark::kMicrosecond);

// The same random draws and table look-ups as one box, and nothing else.
void BM_DrawsAndTableLookupsOnly(benchmark::State& state) {
    engine::Random random;
    random.seed(42);
    for (auto _ : state) bench::bareBoxLoop(random, 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawsAndTableLookupsOnly);

}  // namespace
