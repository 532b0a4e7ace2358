/*
 * Times two waits from the game: the press that saves a new profile, run inside this process on a
 * file store, and a whole run of the game's program, spawned and waited for as a child. The second
 * first spawns an untimed run whose script makes the profile; the timed runs then open that same
 * file.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/Widgets.h"
#include "game/screens/Screens.h"
#include "tests/support/TestGame.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Within one process each call gives the same folder, so a benchmark removes it only after its
// last use.
fs::path benchDir() {
    fs::path d = fs::temp_directory_path() / ("vantor-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
}

// The save press of profile creation on a file store: 483 writes and their commit.
void BM_ProfileCreationPress(benchmark::State& state) {
    fs::path dir = benchDir();
    testing_support::TestEngine t((dir / "profile.db").string());
    game::registerScreens(*t.engine);
    t.engine->start(game::kProfileScreen);
    for (auto _ : state) {
        state.PauseTiming();
        t.store->wipe();
        t.store->commitGroup();
        t.engine->loadScreen(game::kProfileScreen);
        // The load takes effect in this frame, so the widgets are looked up after it, anew each
        // iteration.
        t.engine->frame();
        auto* input = t.engine->findAll("NameInput").front()->get<engine::TextInput>();
        input->setText("Benchmark");
        auto* save = t.engine->findAll("SaveButton").front()->get<engine::Button>();
        state.ResumeTiming();
        t.engine->press(*save);
    }
    t.engine.reset();
    t.store.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_ProfileCreationPress)->Unit(benchmark::kMicrosecond);

// Gives the child's exit code, or -1 if it could not be spawned or a signal ended it.
int spawnGame(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string bin = fs::path(VANTOR_BENCH_DIR) / "vantor-boxes";
    argv.push_back(bin.data());
    // argv needs writable strings; copy is not resized afterwards, so the pointers stay valid.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole headless process: start, open the store, build the hub, draw its first frame, exit.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    fs::path dir = benchDir();
    std::string profile = (dir / "profile.db").string();
    // A returning player: consent given, profile made.
    std::ofstream(dir / "make.txt") << "press AcceptButton\ntype NameInput Bench\npress SaveButton\n";
    // The temporary stream closes at the end of the statement, so the script is written out before
    // a child reads it.
    std::ofstream(dir / "draw.txt") << "draw\n";
    if (spawnGame({"--headless", "--script", (dir / "make.txt").string(), "--profile", profile}) != 0) {
        state.SkipWithError("could not make the profile");
        return;
    }
    for (auto _ : state) {
        if (spawnGame({"--headless", "--script", (dir / "draw.txt").string(), "--profile", profile}) != 0)
            state.SkipWithError("the game failed");
    }
    fs::remove_all(dir);
}
// The work is done in the child, which this process's own CPU time would miss, hence real time.
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
