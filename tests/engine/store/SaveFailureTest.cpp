#include "engine/runtime/Engine.h"
#include "engine/store/ProfileStore.h"
#include "tests/engine/store/StoreTestSupport.h"
#include "tests/support/FaultVfs.h"
#include "tests/support/TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A handler whose save fails is undone: its writes are rolled back, the screen it asked for
// is not loaded, and the game is told why; the same press then works once the disk has room.
TEST(SaveFailureTest, AFailedCommitUndoesTheStepAndItsScreenChange) {
    store_test::TempDir dir;
    testing_support::TestEngine t(dir.file("p.db"), fault_vfs::options());
    engine::Engine& e = *t.engine;
    std::vector<std::string> told;
    e.onSaveFailed([&](const std::string& cause) { told.push_back(cause); });
    e.registerScreen("A", [](engine::Object&) {});
    e.registerScreen("B", [](engine::Object&) {});
    e.start("A");
    t.store->setString("coins", "10");
    t.store->commitGroup();

    auto buy = [&] {
        return e.guard("buy", [&] {
            t.store->setString("coins", std::to_string(std::stoi(t.store->getString("coins")) - 5));
            t.store->setString("box", "1");
            e.loadScreen("B");
        });
    };
    fault_vfs::failWritesAfter(0);
    EXPECT_FALSE(buy());
    fault_vfs::failWritesAfter(-1);
    t.frames(1);
    EXPECT_EQ(e.currentScreen(), "A");
    EXPECT_EQ(told, std::vector<std::string>{"the disk is full"});
    EXPECT_EQ(t.store->getString("coins"), "10");
    EXPECT_FALSE(t.store->hasKey("box"));

    EXPECT_TRUE(buy());
    t.frames(1);
    EXPECT_EQ(e.currentScreen(), "B");
    EXPECT_EQ(t.store->getString("coins"), "5");
    EXPECT_EQ(told.size(), 1u);
}

}  // namespace
