/*
 * Plays a box opening with scripted random numbers and reads the summary card that the hub,
 * Scene3, then shows. The fixture seeds and commits a profile, and openThrough runs Scene1 to its
 * end and taps on to the hub. From there the tests compare the card's labels with the script and
 * the store, and check when the card goes away. The last test swaps in wide texts and measures
 * them against the card's edges.
 */
#include <gtest/gtest.h>

#include "engine/backend/Backend.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Profile.h"
#include "tests/support/BoxReveal.h"
#include "tests/support/GameFixture.h"

namespace {

// A box opened through its three taps, then the hub.
struct BoxSummaryTest : testing_support::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
    }
    void put(const std::string& key, const std::string& value) {
        store().setString(key, value);
        store().commitGroup();
    }
    // The numbers are queued before Scene1 loads, so draws made during loading already come from
    // the script. A failed ASSERT_EQ leaves just this helper, not the test that called it.
    void openThrough(const char* chest, std::vector<int> script) {
        put("Chest", chest);
        e().random().script(std::move(script));
        e().loadScreen("Scene1");
        t.frames(1);
        testing_support::endBoxOpening(e());
        for (int i = 0; i < 3; ++i) tap();
        ASSERT_EQ(e().currentScreen(), "Scene3");
    }
    void tap() {
        e().scriptedInput().pointerDown();
        t.frames(1);
    }
    bool shown(const std::string& path) { return the(path).shown(); }
};

TEST_F(BoxSummaryTest, ListsEverythingABoxWithATicketWinCredited) {
    // Starting from 3, the 5 tickets won must leave 8 in the store, which tells adding from
    // overwriting.
    put("tickets", "3");
    // Ad box: legendary Pyrra (new), 120 coins, 7 gems, 5 tickets won.
    openThrough("1", {97, 100, 30, 120, 7, 5, 5});
    ASSERT_TRUE(shown("BoxSummary"));
    EXPECT_EQ(textOf("BoxSummary/Title"), "New Vantor!");
    EXPECT_EQ(textOf("BoxSummary/VantorLine"), "Pyrra joins you (Legendary)");
    EXPECT_EQ(textOf("BoxSummary/CoinsLine"), "+120 coins");
    EXPECT_EQ(textOf("BoxSummary/GemsLine"), "+7 gems");
    EXPECT_TRUE(shown("BoxSummary/TicketsRow/TicketsLine"));
    EXPECT_EQ(textOf("BoxSummary/TicketsRow/TicketsLine"), "+5 tickets");
    EXPECT_EQ(t.backend.audioDev.count("tickets"), 1) << "printed with its sound";
    // The card agrees with the store.
    EXPECT_EQ(store().getString("tickets", ""), "8");
    EXPECT_EQ(store().getString("coins", ""), "120");
    EXPECT_EQ(store().getString("gems", ""), "7");

    tap();
    EXPECT_FALSE(shown("BoxSummary")) << "a tap closes it";
    e().loadScreen("Scene3");
    t.frames(1);
    EXPECT_FALSE(shown("BoxSummary")) << "it shows once";
}

TEST_F(BoxSummaryTest, AnOwnedCharacterShowsItsPointsAndTheCardClosesByItself) {
    // With these keys stored Pyrra counts as owned, so the same draw gives points instead of a new
    // character. The script differs from the winning one in its last number alone, 4 for 5, and
    // that hides the ticket row.
    put("Pyrra2", "4");
    put("Pyrra3", "1");
    // The same legendary Pyrra, now owned: 30 points; 120 coins, 7 gems, no ticket win.
    openThrough("1", {97, 100, 30, 120, 7, 5, 4});
    ASSERT_TRUE(shown("BoxSummary"));
    EXPECT_EQ(textOf("BoxSummary/Title"), "Box opened");
    EXPECT_EQ(textOf("BoxSummary/VantorLine"), "Pyrra (Legendary) +30 power points");
    EXPECT_FALSE(shown("BoxSummary/TicketsRow"));
    // No tap is sent during these 360 frames, so the card must have closed on its own.
    t.frames(60 * 6);
    EXPECT_FALSE(shown("BoxSummary"));
}

TEST_F(BoxSummaryTest, AHubReachedAnotherWayShowsNoCard) {
    e().loadScreen("Scene3");
    t.frames(1);
    EXPECT_FALSE(shown("BoxSummary"));
}

// Measured with the real text drawing: the widest counts a box can give stay inside the card,
// and the left column's text ends before the right column's icon.
TEST_F(BoxSummaryTest, TheWidestCountsStayInsideTheCard) {
    openThrough("1", {97, 100, 30, 120, 7, 5, 5});
    t.frames(60);  // the tickets are printed in
    ASSERT_TRUE(shown("BoxSummary"));
    // The backend owns the canvas, so it has to live as long as the reference is used.
    auto headless = engine::makeHeadlessBackend();
    engine::Canvas& canvas = headless->canvas();
    const engine::Rect card = the("BoxSummary").worldRect();
    // Measures the text after fitting, at the fitted size, because a long text may be drawn
    // changed. Left edge plus width is the right end for text that starts at the label's left.
    auto drawnRight = [&](const std::string& path, const char* text) {
        auto* label = the(path).get<engine::Text>();
        label->setText(text);
        const engine::Rect at = the(path).worldRect();
        const engine::FittedText fit = engine::fitText(canvas, label->text, at.w, label->style);
        return at.x + canvas.measureText(fit.text, fit.style.size, fit.style.bold).x;
    };
    const float coinsEnd = drawnRight("BoxSummary/CoinsLine", "+199 coins");
    EXPECT_LT(coinsEnd, the("BoxSummary/TicketsRow/TicketsLineIcon").worldRect().x - 10);
    for (const char* tickets : {"+9 tickets", "+1 ticket"})
        EXPECT_LE(drawnRight("BoxSummary/TicketsRow/TicketsLine", tickets), card.x + card.w - 30) << tickets;
}

}  // namespace
