#include "engine/store/ProfileStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// What the store's safety costs: a tap's commit synced (FULL) beside NORMAL, and the open-time
// checks (integrity_check and the entry checksums) on a normal and a 7 MB profile. Run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving to compare in one run.
namespace {

namespace fs = std::filesystem;

class Dir {
public:
    Dir() {
        std::string tmpl = (fs::temp_directory_path() / "vantor-safety-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~Dir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// The reveal's gem tap: read and write two counts and commit, as the engine does after it.
void tapCommit(benchmark::State& state, engine::StoreOptions::Sync sync) {
    Dir dir;
    engine::StoreOptions o;
    o.sync = sync;
    engine::ProfileStore store(dir.file("profile.db"), nullptr, o);
    for (int i = 0; i < 100; ++i) store.setString("Character" + std::to_string(i) + "2", "5");
    store.setString("gems", "0");
    store.setString("tickets", "0");
    store.commitGroup();
    int n = 0;
    for (auto _ : state) {
        store.setString("gems", std::to_string(std::stoi(store.getString("gems")) + 3));
        store.setString("tickets", std::to_string(++n));
        store.commitGroup();
    }
}
void BM_TapCommitFull(benchmark::State& state) { tapCommit(state, engine::StoreOptions::Sync::Full); }
void BM_TapCommitNormal(benchmark::State& state) { tapCommit(state, engine::StoreOptions::Sync::Normal); }
BENCHMARK(BM_TapCommitFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapCommitNormal)->Unit(benchmark::kMicrosecond);

// Opening a profile of about `bytes`: lock, header check, integrity_check, layout step, checksums.
void openProfile(benchmark::State& state, std::size_t bytes) {
    Dir dir;
    const std::string path = dir.file("profile.db");
    {
        engine::ProfileStore store(path, nullptr);
        const std::size_t entries = bytes / 1024;
        for (std::size_t i = 0; i < entries; ++i) store.setString("entry." + std::to_string(i), std::string(1000, 'a' + i % 26));
        store.flush();
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    for (auto _ : state) {
        engine::ProfileStore store(path, nullptr);
        benchmark::DoNotOptimize(store.hasKey("entry.0"));
    }
}
void BM_OpenNormalProfile(benchmark::State& state) { openProfile(state, 60 * 1024); }
void BM_Open7MBProfile(benchmark::State& state) { openProfile(state, 7 * 1000 * 1000); }
BENCHMARK(BM_OpenNormalProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open7MBProfile)->Unit(benchmark::kMillisecond);

}  // namespace
