#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Random.h"
#include "game/boxes/BoxTables.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// One box after another through the real screen: "Chest" stored, "Scene1" built and set up
// (roll, draw, record written), three taps (coins, gems, tickets written), the hub loaded.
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
        for (int tap = 0; tap < 3; ++tap) {
            t.engine->injectPointerDown();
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

// The same random draws and table look-ups as one box, and nothing else.
void BM_DrawsAndTableLookupsOnly(benchmark::State& state) {
    using namespace game::boxes;
    engine::Random random;
    random.seed(42);
    int type = 0;
    for (auto _ : state) {
        const BoxInfo& box = *findBox(boxTypes()[static_cast<std::size_t>(type)].chest);
        type = (type + 1) % 5;
        const int d = random.range(0, 100);
        const GroupTable& group = groupTable(*rollOutcome(*box.roll, d));
        const int m = random.range(group.draw.lo, group.draw.hi);
        const int points = random.range(box.powerPoints.lo, box.powerPoints.hi);
        const GroupMember& member = *pickMember(group, m);
        benchmark::DoNotOptimize(game::rosterIndex(member.rosterKey));
        const int coins = random.range(box.coins.lo, box.coins.hi);
        const int gems = random.range(box.gems.lo, box.gems.hi);
        const int tickets = random.range(box.tickets.lo, box.tickets.hi);
        const int r = random.range(kTicketRoll.lo, kTicketRoll.hi);
        benchmark::DoNotOptimize(points + coins + gems + (tickets == r ? tickets : 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawsAndTableLookupsOnly);

}  // namespace
