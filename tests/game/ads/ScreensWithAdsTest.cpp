/*
 * Runs the game from Scene5 against a simulated ad network and checks the consent dialog, the ad
 * requests and the banner. Tests with a returning player write a profile and a ConsentState and
 * commit them before the start, so the first screen already finds them. The results are then read
 * from the network's request list, the store and the object tree.
 */
#include <gtest/gtest.h>

#include "engine/ads/SimulatedAdNetwork.h"
#include "game/ads/AdsController.h"
#include "game/profile/Profile.h"
#include "tests/support/AdsGame.h"

using engine::ads::AdKind;
using engine::ads::SimulatedAdNetwork;

namespace {

// The game's screens with the simulated network, as the game runs them. No HTTP client: the
// lookup gives no answer and the dialog asks.
struct ScreensWithAdsTest : testing_support::AdsGameFixture {
    // Exactly one object may carry the name, so a missing object and a duplicate both count as not
    // shown.
    bool shown(const std::string& name) {
        auto found = e().findAll(name);
        return found.size() == 1 && found.front()->shown();
    }
    std::size_t requested(AdKind k) const {
        std::size_t n = 0;
        for (const auto& r : net.requests()) n += r.kind == k;
        return n;
    }
};

TEST_F(ScreensWithAdsTest, TheFirstStartAsksForConsentAndThenShowsTheBanner) {
    e().start("Scene5");
    EXPECT_TRUE(shown("GDPRDialog")) << "on the first screen, before its first frame";
    EXPECT_EQ(textOf("GameName"), "Vantor Boxes");
    press("AcceptButton");
    // The default of -1 tells a choice that was never written from a stored one.
    EXPECT_EQ(store().getInt("ConsentState", -1), 1);
    typeName("Rita");
    press("SaveButton");
    ASSERT_EQ(e().currentScreen(), "Scene3");
    t.frames(60);
    ASSERT_TRUE(shown("AdBanner"));
    EXPECT_EQ(net.requests().front().adUnitId, "vantor-boxes/banner");
    EXPECT_EQ(net.initializations(), std::vector<std::string>{"vantor-boxes~app"});
    EXPECT_FALSE(t.log.contains("Privacy Policy URL is not set"));
}

TEST_F(ScreensWithAdsTest, AReturningPlayerIsForwardedAndAdsBeginAtOnce) {
    game::seedProfile(store(), "Rita");
    store().setInt("ConsentState", 2);
    store().commitGroup();
    e().start("Scene5");
    EXPECT_EQ(e().currentScreen(), "Scene3");
    // Counted before any frame is run, so the requests went out during the start itself.
    EXPECT_EQ(net.requests().size(), 3u);
    // State 2 is what DeclineButton stores, and it goes out with the request as npa=1.
    EXPECT_EQ(net.requests().front().request.extra("npa"), "1");
    EXPECT_TRUE(e().findAll("GDPRDialog").empty()) << "a stored choice is not asked again";
}

TEST_F(ScreensWithAdsTest, ThePrivacyControlOnTheHubAsksAgain) {
    game::seedProfile(store(), "Rita");
    store().setInt("ConsentState", 1);
    store().commitGroup();
    e().start("Scene5");
    t.frames(60);
    press("PrivacyOptionsButton");
    ASSERT_TRUE(shown("GDPRDialog"));
    press("DeclineButton");
    EXPECT_EQ(store().getInt("ConsentState", -1), 2);
    // One banner request belongs to the start with state 1, the second to the changed choice.
    EXPECT_EQ(requested(AdKind::Banner), 2u);
    EXPECT_EQ(net.requests().back().request.extra("npa"), "1");
}

TEST_F(ScreensWithAdsTest, TheHubLeavesTheBannersStripFree) {
    game::seedProfile(store(), "Rita");
    store().setInt("ConsentState", 1);
    store().commitGroup();
    e().start("Scene5");
    t.frames(60);
    const engine::Rect strip = the("AdBanner").rect;
    // The loop below compares bottom edges with strip.y, which says something only if the strip
    // lies low on the screen.
    ASSERT_GT(strip.y, 1700.0f);
    int controls = 0;
    e().screenRoot()->forEach([&](engine::Object& o) {
        if (!o.get<engine::Button>() || !o.shown()) return;
        ++controls;
        EXPECT_LE(o.worldRect().y + o.worldRect().h, strip.y) << o.path();
    });
    // Without a minimum the loop would also pass on a hub that shows no buttons.
    EXPECT_GT(controls, 4);
}

TEST_F(ScreensWithAdsTest, AWipeBringsACopyThatRemovesItself) {
    game::seedProfile(store(), "Rita");
    store().setInt("ConsentState", 1);
    store().commitGroup();
    e().start("Scene5");
    game::AdsController* first = game::AdsController::existing(e());
    ASSERT_NE(first, nullptr);
    press("DeleteButton");
    press("ConfirmDeleteButton");
    ASSERT_EQ(e().currentScreen(), "Scene5");
    t.frames(1);
    EXPECT_EQ(e().findAll("AdsController").size(), 1u);
    // The survivor must be the very object from before the wipe, not a replacement.
    EXPECT_EQ(game::AdsController::existing(e()), first);
    EXPECT_EQ(net.requests().size(), 3u);
}

}  // namespace
