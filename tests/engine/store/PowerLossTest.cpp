#include "engine/store/ProfileStore.h"
#include "tests/engine/store/StoreTestSupport.h"
#include "tests/support/FaultVfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

using engine::ProfileStore;
using engine::StoreOptions;

namespace {

namespace fs = std::filesystem;

struct Trial {
    int returned = 0;   // commits that returned before the cut
    bool lost = false;  // one of them is not in the file afterwards
    bool whole = true;  // the file reopened without being set aside
};

// Commits groups (a counter and one value each, some large enough to span pages, now and
// then a checkpoint), cuts the power at a random write, and reopens.
Trial runTrial(const std::string& path, StoreOptions::Sync sync, std::uint32_t seed) {
    std::mt19937 gen(seed);
    Trial t;
    const int cutAfterWrites = std::uniform_int_distribution<int>(1, 120)(gen);
    {
        ProfileStore store(path, nullptr, fault_vfs::options(sync));
        for (int i = 1; i <= 400; ++i) {
            store.setString("n", std::to_string(i));
            store.setString("v" + std::to_string(i), std::string(static_cast<std::size_t>(gen() % 9000), 'a' + i % 26));
            if (fault_vfs::writeCount() >= static_cast<std::uint64_t>(cutAfterWrites)) {
                fault_vfs::crash();  // mid-group: this group never returned
                break;
            }
            store.commitGroup();
            t.returned = i;
            if (gen() % 7 == 0) store.flush();
            if (fault_vfs::writeCount() >= static_cast<std::uint64_t>(cutAfterWrites)) {
                fault_vfs::crash();
                break;
            }
        }
        fault_vfs::crash();
    }  // closing after the cut reaches nothing
    fault_vfs::applyPowerLoss(seed);

    ProfileStore reopened(path, nullptr);
    t.whole = !reopened.setAsidePath().has_value();
    const int n = std::stoi(reopened.getString("n", "0"));
    if (n < t.returned) t.lost = true;
    for (int i = 1; i <= std::min(n, t.returned); ++i) {
        if (!reopened.hasKey("v" + std::to_string(i))) t.lost = true;
    }
    return t;
}

TEST(PowerLossTest, EveryCommitThatReturnedSurvivesACutAndTheFileReopensWhole) {
    fault_vfs::install();
    // Memory-backed when there is one: the cut is simulated, and real syncs only cost time.
    const char* tmp = std::getenv("TMPDIR");
    const std::string oldTmp = tmp ? tmp : "";
    if (fs::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    store_test::TempDir dir;
    if (tmp) setenv("TMPDIR", oldTmp.c_str(), 1); else unsetenv("TMPDIR");
    int lostWithNormal = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (auto sync : {StoreOptions::Sync::Full, StoreOptions::Sync::Normal}) {
            const std::string path = dir.file("p" + std::to_string(seed) + (sync == StoreOptions::Sync::Full ? "f" : "n") + ".db");
            const Trial t = runTrial(path, sync, seed);
            EXPECT_TRUE(t.whole);
            if (sync == StoreOptions::Sync::Full) {
                EXPECT_FALSE(t.lost) << t.returned << " commits returned";
            } else {
                lostWithNormal += t.lost;
            }
        }
    }
    // The same cuts do cost NORMAL returned commits: the simulation reaches what FULL protects.
    EXPECT_GT(lostWithNormal, 0);
    RecordProperty("lost_with_normal", lostWithNormal);
}

}  // namespace
