#include <gtest/gtest.h>

#include "game/profile/Profile.h"
#include "tests/support/GameFixture.h"

namespace {

struct AboutScreenTest : testing_support::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
    }
    void open() {
        e().loadScreen("About");
        t.frames(2);
        ASSERT_EQ(e().currentScreen(), "About");
    }
};

TEST_F(AboutScreenTest, TheHubLeadsHereAndEscapeLeadsBack) {
    e().start("Scene5");
    t.frames(1);
    ASSERT_EQ(e().currentScreen(), "Scene3");
    t.log.clearCaptured();
    press("AboutButton");
    EXPECT_EQ(e().currentScreen(), "About");
    EXPECT_EQ(t.log.count("Cambiando Scena"), 1u);
    EXPECT_NE(textOf("Version").find("Version "), std::string::npos);
    e().injectKey(engine::Key::Escape);
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

TEST_F(AboutScreenTest, TheShortcutRowHoldsACopyOfEachTemplateWhoseFlagReadsZero) {
    open();
    EXPECT_TRUE(the("Shortcuts/ShortcutShop").shown());
    EXPECT_TRUE(the("Shortcuts/ShortcutCollection").shown());
    EXPECT_LT(the("Shortcuts/ShortcutShop").rect.x, the("Shortcuts/ShortcutCollection").rect.x) << "side by side";

    store().setString("Dravik", "1");
    store().commitGroup();
    open();
    EXPECT_EQ(e().findAll("Shortcuts/ShortcutShop").size(), 0u);
    EXPECT_TRUE(the("Shortcuts/ShortcutCollection").shown());
}

TEST_F(AboutScreenTest, AShortcutCountsIntoTheLogAndGoesToItsScreen) {
    open();
    t.log.clearCaptured();
    press("Shortcuts/ShortcutShop");
    EXPECT_EQ(e().currentScreen(), "Shop");
    EXPECT_TRUE(t.log.contains("0"));
    EXPECT_TRUE(t.log.contains("Cambiando Scena"));
}

TEST_F(AboutScreenTest, TheFirstScreenSaysHelloOnce) {
    store().wipe();
    store().commitGroup();
    e().start("Scene5");
    t.frames(1);
    EXPECT_EQ(t.log.count("Hello"), 1u);
}

}  // namespace
