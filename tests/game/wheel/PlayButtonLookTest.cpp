/*
 * Checks how the hub's spin button shows the price of ten tickets and what a press does above and
 * below it. A test stores a balance, loads the hub so the button takes its look from it, then
 * reads colours and captions or presses and looks at the store, the log and the current screen.
 */
#include <gtest/gtest.h>

#include "game/content/Icons.h"
#include "game/profile/Profile.h"
#include "game/wheel/PlayButtonLook.h"
#include "tests/support/GameFixture.h"

namespace {

struct PlayButtonLookTest : testing_support::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Rita");
        store().commitGroup();
    }
    // Takes the balance as text so that a case can store something that is no number. The screen
    // is loaded again after the commit, and one frame runs before a test looks at it.
    void hubWith(const char* tickets) {
        store().setString("tickets", tickets);
        store().commitGroup();
        e().loadScreen("Scene3");
        t.frames(1);
    }
    // Looked up on each call, because loading a screen builds its objects again; don't keep the
    // reference across hubWith.
    game::PlayButtonLook& look() { return *the("PlayButton").get<game::PlayButtonLook>(); }
};

TEST_F(PlayButtonLookTest, SaysWhatASpinCostsAndLooksUnavailableBelowIt) {
    e().start("Scene3");
    struct Case {
        const char* stored;
        bool available;
    };
    for (const Case& c : {Case{"9", false}, Case{"10", true}, Case{"250", true}, Case{"0", false},
                          Case{"", false}, Case{"abc", false}, Case{"-20", false}}) {
        SCOPED_TRACE(c.stored);
        hubWith(c.stored);
        EXPECT_EQ(textOf("PlayCaption"), "Spin");
        EXPECT_EQ(textOf("PlayPrice"), "10");
        EXPECT_EQ(the("PlayPriceIcon").get<engine::Image>()->picture, game::icon("ticket"));
        EXPECT_EQ(look().available(), c.available);
        const auto* button = the("PlayButton").get<engine::Button>();
        EXPECT_EQ(button->color == look().availableColor, c.available);
        EXPECT_EQ(the("PlayPrice").get<engine::Text>()->style.color == look().availableInk, c.available);
        EXPECT_EQ(the("PlayPriceIcon").get<engine::Image>()->color.a == 255, c.available);
    }
}

TEST_F(PlayButtonLookTest, APressWithoutTheTicketsWritesAndShowsNothing) {
    e().start("Scene3");
    hubWith("9");
    // Starts after hubWith, so the setup's own writes are not counted.
    recordWrites();
    t.log.clearCaptured();
    press("PlayButton");
    t.frames(2);
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(t.log.captured().empty());
    EXPECT_EQ(e().currentScreen(), "Scene3");
    EXPECT_FALSE(look().available());
    EXPECT_FALSE(the("ConfirmPanel").shown());

    // Tickets that arrive while the hub is up count from the next press on.
    store().setString("tickets", "12");
    store().commitGroup();
    press("PlayButton");
    // 12 - 10 = 2: the press goes by the balance in the store at that moment, not by the one the
    // hub was loaded with.
    EXPECT_EQ(store().getString("tickets", ""), "2");
}

TEST_F(PlayButtonLookTest, TheHubReadsTheBalanceAgainWhenItIsBackFromTheWheel) {
    e().start("Scene3");
    hubWith("10");
    EXPECT_TRUE(look().available());
    press("PlayButton");
    t.frames(1);
    ASSERT_EQ(e().currentScreen(), "Wheel");
    e().loadScreen("Scene3");
    t.frames(1);
    EXPECT_FALSE(look().available()) << "the spin took all ten";
    EXPECT_EQ(textOf("Tickets"), "0");
}

}  // namespace
