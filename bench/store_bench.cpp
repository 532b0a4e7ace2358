#include "engine/store/ProfileStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

class BenchDir {
public:
    BenchDir() {
        std::string tmpl = (fs::temp_directory_path() / "vantor-store-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Roughly the shape of a new profile: one entry per box and a few settings.
std::vector<std::pair<std::string, std::string>> profileWrites() {
    std::vector<std::pair<std::string, std::string>> writes;
    for (int i = 0; i < 483; ++i) {
        writes.emplace_back("box." + std::to_string(1000 + i) + ".state",
                            "{\"opened\":0,\"seen\":false,\"tier\":" + std::to_string(i % 5) + "}");
    }
    return writes;
}

// The profile-creation press: 483 new keys, then the group commit at the end of the handler.
void BM_CreateProfile483(benchmark::State& state) {
    BenchDir dir;
    engine::ProfileStore store(dir.file("profile.db"), nullptr);
    const auto writes = profileWrites();
    for (auto _ : state) {
        state.PauseTiming();
        store.wipe();
        store.commitGroup();
        state.ResumeTiming();
        for (const auto& [k, v] : writes) store.setString(k, v);
        store.commitGroup();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(writes.size()));
}
BENCHMARK(BM_CreateProfile483)->Unit(benchmark::kMicrosecond);

// The same press over an existing profile (every write replaces a key).
void BM_Overwrite483(benchmark::State& state) {
    BenchDir dir;
    engine::ProfileStore store(dir.file("profile.db"), nullptr);
    const auto writes = profileWrites();
    for (const auto& [k, v] : writes) store.setString(k, v);
    store.commitGroup();
    for (auto _ : state) {
        for (const auto& [k, v] : writes) store.setString(k, v);
        store.commitGroup();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(writes.size()));
}
BENCHMARK(BM_Overwrite483)->Unit(benchmark::kMicrosecond);

// A screen start: about ten reads from a full profile, one of them absent.
void BM_ScreenStartRead10(benchmark::State& state) {
    BenchDir dir;
    engine::ProfileStore store(dir.file("profile.db"), nullptr);
    const auto writes = profileWrites();
    for (const auto& [k, v] : writes) store.setString(k, v);
    store.setInt("coins", 1500);
    store.flush();
    const std::vector<std::string> keys = {"box.1000.state", "box.1100.state", "box.1200.state",
                                           "box.1300.state", "box.1400.state", "box.1482.state",
                                           "box.1001.state", "box.1002.state", "settings.absent"};
    for (auto _ : state) {
        for (const auto& k : keys) benchmark::DoNotOptimize(store.getString(k, ""));
        benchmark::DoNotOptimize(store.getInt("coins", 0));
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ScreenStartRead10)->Unit(benchmark::kMicrosecond);

// flush() after a committed press: the checkpoint with its syncs.
void BM_FlushAfterPress(benchmark::State& state) {
    BenchDir dir;
    engine::ProfileStore store(dir.file("profile.db"), nullptr);
    const auto writes = profileWrites();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& [k, v] : writes) store.setString(k, v);
        store.commitGroup();
        state.ResumeTiming();
        store.flush();
    }
}
BENCHMARK(BM_FlushAfterPress)->Unit(benchmark::kMicrosecond);

// Game start: open with the integrity check on a full profile.
void BM_OpenFullProfile(benchmark::State& state) {
    BenchDir dir;
    const std::string path = dir.file("profile.db");
    {
        engine::ProfileStore store(path, nullptr);
        for (const auto& [k, v] : profileWrites()) store.setString(k, v);
    }
    for (auto _ : state) {
        engine::ProfileStore store(path, nullptr);
        benchmark::DoNotOptimize(store.hasKey("box.1000.state"));
    }
}
BENCHMARK(BM_OpenFullProfile)->Unit(benchmark::kMicrosecond);

}  // namespace
