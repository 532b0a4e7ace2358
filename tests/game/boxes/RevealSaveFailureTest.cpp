#include <gtest/gtest.h>

#include <string>

#include "engine/ui/LayoutCheck.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"
#include "tests/engine/store/StoreTestSupport.h"
#include "tests/support/BoxReveal.h"
#include "tests/support/FaultVfs.h"
#include "tests/support/TestGame.h"

namespace {

// A reveal stage whose save fails stays where it is, tells the player, and credits once when
// tapped again.
TEST(RevealSaveFailureTest, AStageWhoseSaveFailsDoesNotAdvanceAndCreditsOnceOnRetry) {
    store_test::TempDir dir;
    testing_support::TestEngine t(dir.file("p.db"), fault_vfs::options());
    engine::Engine& e = *t.engine;
    game::registerScreens(e);
    game::seedProfile(*t.store, "Ana");
    t.store->setString("Chest", "0");
    t.store->commitGroup();
    auto shown = [&](const std::string& path) {
        auto all = e.findAll(path);
        return all.size() == 1 && all.front()->shown();
    };
    auto tap = [&] {
        e.scriptedInput().pointerDown();
        t.frames(1);
    };
    auto get = [&](const char* key) { return t.store->getString(key, "<absent>"); };
    const std::string coins = get("coins"), gems = get("gems");

    // Trophy Varna, 20 points, 25 coins, 3 gems, a won ticket.
    e.random().script({0, 0, 20, 25, 3, 1, 1});
    e.loadScreen("Scene1");
    t.frames(1);
    testing_support::endBoxOpening(e);
    tap();
    ASSERT_TRUE(shown("img_coins"));

    fault_vfs::failWritesAfter(0);
    tap();
    EXPECT_TRUE(shown("img_coins")) << "the stage stays";
    EXPECT_FALSE(shown("img_gems"));
    EXPECT_EQ(get("coins"), coins);
    ASSERT_TRUE(shown("SaveNotice"));
    auto text = e.findAll("SaveNotice/SaveNoticeLayer/SaveNoticeText");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text.front()->get<engine::Text>()->text, "Your progress could not be saved: the disk is full");
    // The notice's words and OK stay inside its card.
    e.flushLayouts();
    EXPECT_TRUE(engine::checkLayout({e.findAll("SaveNotice").front()}, t.backend.canvas()).empty());

    fault_vfs::failWritesAfter(-1);
    e.press(*e.findAll("SaveNotice/SaveNoticeLayer/SaveNoticeOk").front()->get<engine::Button>());
    t.frames(1);
    EXPECT_FALSE(shown("SaveNotice"));
    tap();
    EXPECT_TRUE(shown("img_gems"));
    EXPECT_EQ(get("coins"), std::to_string(std::stoi(coins) + 25));

    // The last stage: its failed save leaves the player on the reveal, not on the hub.
    fault_vfs::failWritesAfter(0);
    tap();
    t.frames(1);
    EXPECT_EQ(e.currentScreen(), "Scene1");
    EXPECT_EQ(get("gems"), gems);
    fault_vfs::failWritesAfter(-1);
    e.press(*e.findAll("SaveNotice/SaveNoticeLayer/SaveNoticeOk").front()->get<engine::Button>());
    t.frames(1);
    tap();
    t.frames(1);
    EXPECT_EQ(e.currentScreen(), "Scene3");
    EXPECT_EQ(get("gems"), std::to_string(std::stoi(gems) + 3));
    EXPECT_EQ(get("coins"), std::to_string(std::stoi(coins) + 25));
}

}  // namespace
