/*
 * Plays the shop through its buttons on a simulated ad network and checks what each press stores,
 * shows and leads to. A press first moves the press counter, which asks for an interstitial on the
 * fourth, and then tries the purchase. Paid and free boxes settle at once, while the ad box waits
 * for a video's reward. Tests prepare the store, start the game, open the shop, press, and then
 * read the store, the network's history, the log and the current screen. Waiting means running
 * frames at 60 to the second. Tests that need an untouched history for each case build their own
 * network and engine instead of using the fixture's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "game/ads/AdsController.h"
#include "game/boxes/ShopPrices.h"
#include "game/boxes/detectChest.h"
#include "game/profile/Profile.h"
#include "tests/support/AdsGame.h"
#include "tests/support/BoxReveal.h"

using engine::ads::AdKind;
using engine::ads::SimulatedAdNetwork;
using game::boxes::BoxType;

namespace {


constexpr const char* kShopVideo = "vantor-boxes/shop-video";
// These are compared with whole entries of the network's history, so a change in the wording of an
// entry makes the counts drop to zero.
constexpr const char* kShowInterstitial = "show interstitial vantor-boxes/interstitial";
constexpr const char* kShowShopVideo = "show rewarded video vantor-boxes/shop-video";
constexpr const char* kLoadShopVideo = "load rewarded video vantor-boxes/shop-video";

// The game's screens on the simulated network (answers after half a second of game time), a
// profile with consent given, the ad controller begun on the first screen as in the game.
struct ShopTest : testing_support::AdsGameFixture {
    // Seeds the profile but does not start the engine, so a test can still register a screen or
    // change the store before startGame.
    void SetUp() override {
        AdsGameFixture::SetUp();
        testing_support::seedReturningPlayer(store());
    }
    // The recording hook captures the fixture, so it is dropped here in case a test ended before
    // removing it itself.
    void TearDown() override { store().afterWrite = nullptr; }

    // Starts the game (forwarded to the hub) and lets its adverts load.
    void startGame() {
        // A failed ASSERT in this helper, or in openShop, leaves just the helper; the calling test
        // carries on.
        e().start("Scene5");
        ASSERT_EQ(e().currentScreen(), "Scene3");
        seconds(1);
    }
    // The shop, with its video loaded unless the network fills nothing.
    void openShop() {
        e().loadScreen("Shop");
        t.frames(1);
        ASSERT_EQ(e().currentScreen(), "Shop");
        // The network answers after half a second, so a full second is enough for the video
        // requested on opening to be ready.
        seconds(1);
    }
    // Adding 0.5 rounds to the nearest frame instead of cutting off: 10.1 seconds make 606 frames
    // even if the product lands a hair below.
    void seconds(double s) { t.frames(static_cast<int>(s * 60 + 0.5)); }
    void put(const std::string& key, const std::string& value) {
        store().setString(key, value);
        store().commitGroup();
    }
    // The default tells a key that was never written from one stored as an empty string.
    std::string get(const std::string& key) { return store().getString(key, "<absent>"); }
    void pressBox(int i) { press("Box" + std::to_string(i)); }
    // Also false when the path matches nothing or more than one object, so it can ask about
    // adverts that may not exist yet.
    bool shown(const std::string& path) {
        auto found = e().findAll(path);
        return found.size() == 1 && found.front()->shown();
    }
    std::size_t count(const std::string& call) const { return std::ranges::count(net.history(), call); }
    // Counts since the captured log was last cleared, not since the last press.
    std::size_t failures() const {
        return std::ranges::count_if(t.log.captured(), [](const std::string& l) { return l.rfind("Failure", 0) == 0; });
    }
    engine::ads::RewardedVideoService& service() { return net.rewardedVideo(); }
    // The wallet belongs to the current screen's root. Fetch it again after a screen change, and
    // call this just where the root has one.
    game::ShopWallet& wallet() { return *e().screenRoot()->get<game::ShopWallet>(); }

    // Each write with the screen it was made on.
    void recordWritesWithScreen() {
        // The suffix is worked out at the moment of each write, so it shows whether the screen had
        // already changed by then.
        recordWrites([this] { return " on " + e().currentScreen(); });
    }
};

TEST_F(ShopTest, PaidBoxesTakeTheirPriceWhenCoveredAndNothingWhenOneShort) {
    struct Case {
        int box;
        const char* key;
        const char* have;
        const char* left;  // null: nothing bought
        const char* notice = "";  // what the shop says when nothing is bought
    };
    // The rows sit on both sides of the price: exactly covered, one short, far short, and with
    // change (1234 - 600 = 634). One short also checks the singular wording, as in "1 more coin".
    const Case cases[] = {
        {2, "coins", "600", "0"},   {2, "coins", "599", nullptr, "Need 1 more coin"},
        {2, "coins", "100", nullptr, "Need 500 more coins"},     {2, "coins", "1234", "634"},
        {3, "gems", "80", "0"},     {3, "gems", "79", nullptr, "Need 1 more gem"},
        {3, "gems", "0", nullptr, "Need 80 more gems"},          {4, "gems", "40", "0"},
        {4, "gems", "39", nullptr, "Need 1 more gem"},
    };
    startGame();
    for (const Case& c : cases) {
        SCOPED_TRACE("box " + std::to_string(c.box) + " with " + c.have + " " + c.key);
        // Both balances are filled first and the tested one is then overwritten. In the other
        // order the check that the other balance is untouched would mean nothing.
        put("coins", "5000");
        put("gems", "5000");
        put(c.key, c.have);
        put("cantidadCajas", "0");
        // A mark no purchase writes, so an unchanged value proves that no box was stored.
        put("Chest", "-");
        openShop();
        // Cleared after the shop has opened, so the log checks below see just what the press
        // caused.
        t.log.clearCaptured();
        pressBox(c.box);
        EXPECT_EQ(get("cantidadCajas"), "1");
        EXPECT_TRUE(t.log.contains(std::to_string(c.box)));
        EXPECT_EQ(failures(), 0u);
        if (c.left) {
            EXPECT_EQ(get("Chest"), std::to_string(c.box));
            EXPECT_EQ(get(c.key), c.left);
            EXPECT_EQ(e().currentScreen(), "Scene1");
        } else {
            EXPECT_EQ(get("Chest"), "-");
            EXPECT_EQ(get(c.key), c.have);
            EXPECT_EQ(e().currentScreen(), "Shop");
            EXPECT_TRUE(shown("ShopNotice"));
            EXPECT_EQ(textOf("ShopNotice"), c.notice);
            // It goes by itself after a few seconds, and takes no presses meanwhile.
            seconds(2.5);
            // Present at 2.5 seconds and gone by 3.5: this brackets the notice's time without
            // tying the test to an exact figure.
            EXPECT_TRUE(shown("ShopNotice"));
            seconds(1);
            EXPECT_FALSE(shown("ShopNotice"));
        }
        // One side is made a std::string so that the texts are compared; two plain character
        // pointers would compare addresses.
        EXPECT_EQ(get(c.key == std::string("coins") ? "gems" : "coins"), "5000") << "the other balance is untouched";
        EXPECT_EQ(t.log.contains("entro"), c.box == 3 && c.left != nullptr);
    }
}

TEST_F(ShopTest, ABalanceThatIsNoCountBuysNothingAndLeavesAFailureLine) {
    startGame();
    put("coins", "lots");
    openShop();
    put("Chest", "-");
    pressBox(2);
    // Every count the press writes is read before any is written: a damaged one writes nothing.
    EXPECT_EQ(get("cantidadCajas"), "0");
    EXPECT_EQ(get("Chest"), "-");
    EXPECT_EQ(get("coins"), "lots");
    EXPECT_EQ(e().currentScreen(), "Shop");
    // The log is not cleared in this test, so this is the total for the run, the opening of the
    // shop included.
    EXPECT_EQ(failures(), 1u);
}

// The press counter only paces adverts: when it is not a count it starts again, and the box
// buttons keep working instead of failing for good.
TEST_F(ShopTest, APressCounterThatIsNoCountStartsAgainAndPurchasesWork) {
    startGame();
    // A word, an empty value, the largest 32-bit int, which one more press would overflow, and a
    // leading space. After each one the press counts as the first, giving 1.
    for (const char* damaged : {"x", "", "2147483647", " 3"}) {
        SCOPED_TRACE(std::string("cantidadCajas=\"") + damaged + "\"");
        // Refilled each round because the purchase takes 600 coins.
        put("coins", "5000");
        put("cantidadCajas", damaged);
        openShop();
        t.log.clearCaptured();
        pressBox(2);
        EXPECT_EQ(e().currentScreen(), "Scene1") << "the purchase went through";
        EXPECT_EQ(get("cantidadCajas"), "1");
        EXPECT_EQ(failures(), 0u);
    }
}

TEST_F(ShopTest, TheBasicBoxAndAnyOtherTypeAreFreeAndStoredAsTheyAre) {
    e().registerScreen("OddShop", [](engine::Object& root) {
        auto& b = root.createChild("Box7").add<engine::Button>();
        auto& shop = b.object().add<game::detectChest>();
        shop.box = static_cast<game::BoxType>(7);  // a type the tables do not know
        // The component sits on the same object as the button, so the captured reference lasts as
        // long as the handler that uses it.
        b.addPressHandler([&shop] { shop.DetectarChest(); });
    });
    startGame();
    struct Case {
        const char* screen;
        int box;
        const char* chest;
    };
    // The free box is pressed in the real shop and the unknown type on the screen registered
    // above. Both take the same path: the number is stored, nothing is charged and the box screen
    // opens.
    for (const Case& c : {Case{"Shop", 0, "0"}, Case{"OddShop", 7, "7"}}) {
        put("Chest", "-");
        e().loadScreen(c.screen);
        t.frames(1);
        pressBox(c.box);
        EXPECT_EQ(get("Chest"), c.chest);
        EXPECT_EQ(e().currentScreen(), "Scene1");
        EXPECT_EQ(get("coins"), "0");
        EXPECT_EQ(get("gems"), "0");
    }
}

TEST_F(ShopTest, TheAdBoxOpensOnlyOnceTheRewardIsEarned) {
    startGame();
    put("Chest", "-");
    openShop();
    // For the ad box, being able to pay means that a video is loaded. The box then shows its price
    // label and hides the unavailable text.
    ASSERT_TRUE(wallet().canPay(BoxType::Ad));
    EXPECT_FALSE(shown("Box1/VideoUnavailable"));
    EXPECT_TRUE(shown("Box1/Price"));
    pressBox(1);
    ASSERT_TRUE(shown("AdRewarded"));
    EXPECT_EQ(count(kShowShopVideo), 1u);
    // The press is counted when the video starts, not when its reward arrives.
    EXPECT_EQ(get("cantidadCajas"), "1");
    // The reward comes after ten seconds of video. Stopping at 9.5 and then at 10.1 puts it
    // between the two checks.
    seconds(9.5);
    EXPECT_EQ(get("Chest"), "-") << "nothing before the reward";
    EXPECT_EQ(e().currentScreen(), "Shop");
    seconds(0.6);
    EXPECT_EQ(get("Chest"), "1");
    EXPECT_EQ(e().currentScreen(), "Scene1");
    EXPECT_EQ(get("coins"), "0");
    // The video still lies over the box screen after the reward. Closing it must not buy a second
    // box, which the log count below confirms.
    press("CloseAdButton");
    EXPECT_FALSE(shown("AdRewarded"));
    EXPECT_EQ(e().currentScreen(), "Scene1");
    EXPECT_EQ(t.log.count("Cofre AD"), 1u) << "one box";
    EXPECT_EQ(failures(), 0u);
}

TEST_F(ShopTest, AVideoClosedEarlyBuysNothingAndTheNextOneIsRequested) {
    startGame();
    put("Chest", "-");
    openShop();
    // Opening the shop has already requested a video, so the new request is measured against this
    // count and not against zero.
    const std::size_t loads = count(kLoadShopVideo);
    pressBox(1);
    seconds(3);
    EXPECT_FALSE(shown("ShopNotice"));
    press("CloseAdButton");  // skipped before the reward
    t.frames(1);
    EXPECT_EQ(get("Chest"), "-");
    EXPECT_EQ(e().currentScreen(), "Shop");
    EXPECT_TRUE(shown("ShopNotice"));
    EXPECT_EQ(textOf("ShopNotice"), "No reward: the video was not watched to the end");
    EXPECT_GT(count(kLoadShopVideo), loads);
    // The replacement was requested on closing and takes half a second to arrive, so the box
    // cannot be paid for now but can a second later.
    EXPECT_FALSE(wallet().canPay(BoxType::Ad)) << "the next video is on its way";
    seconds(1);
    EXPECT_TRUE(wallet().canPay(BoxType::Ad));
    pressBox(1);
    EXPECT_TRUE(shown("AdRewarded"));
    EXPECT_EQ(count(kShowShopVideo), 2u);
}

TEST_F(ShopTest, WithNoVideoLoadedTheAdBoxOnlyCounts) {
    startGame();
    // Set after the hub's adverts have loaded but before the shop asks for its video, so it is the
    // shop's own request that goes unfilled.
    net.setFillRate(0.0);
    put("Chest", "-");
    openShop();
    EXPECT_FALSE(wallet().canPay(BoxType::Ad));
    // Taken after the shop's failed request, so a repeat during the minute below would raise it.
    const std::size_t loads = count(kLoadShopVideo);
    t.log.clearCaptured();
    pressBox(1);
    EXPECT_EQ(get("cantidadCajas"), "1");
    EXPECT_TRUE(t.log.contains("1"));
    EXPECT_TRUE(e().findAll("AdRewarded").empty());
    EXPECT_EQ(get("Chest"), "-");
    EXPECT_EQ(e().currentScreen(), "Shop");
    // The press says why, and so does the greyed box.
    EXPECT_TRUE(shown("ShopNotice"));
    EXPECT_EQ(textOf("ShopNotice"), "No video right now, try again soon");
    EXPECT_TRUE(shown("Box1/VideoUnavailable"));
    EXPECT_EQ(textOf("Box1/VideoUnavailable"), "No video right now, try again soon");
    EXPECT_FALSE(shown("Box1/Price"));
    seconds(60);
    EXPECT_EQ(count(kLoadShopVideo), loads) << "a failed load is not retried by the shop";
}

TEST_F(ShopTest, TheFourthPressAsksForAnInterstitialWhateverItBuys) {
    struct Case {
        int fourth;
        const char* screenAfter;
    };
    for (const Case& c : {Case{2, "Shop"}, Case{1, "Shop"}, Case{0, "Scene1"}}) {
        SCOPED_TRACE("fourth press on box " + std::to_string(c.fourth));
        // Each case starts with an empty history and a fresh profile. The network is declared
        // before the engine, so it is destroyed after the engine that uses it.
        SimulatedAdNetwork n;
        testing_support::TestEngine te;
        testing_support::playOnNetwork(te, n);
        testing_support::seedReturningPlayer(*te.store);
        te.engine->start("Scene5");
        te.frames(60);
        te.engine->loadScreen("Shop");
        te.frames(60);
        // Hides the fixture's helper of the same name, which would press in the fixture's engine.
        // The frame lets a screen change happen before the checks.
        auto pressBox = [&](int i) {
            te.engine->press(*te.engine->findAll("Box" + std::to_string(i)).front()->get<engine::Button>());
            te.frames(1);
        };
        auto shows = [&](const char* what) { return std::ranges::count(n.history(), std::string(what)); };

        for (int i = 1; i <= 3; ++i) {
            pressBox(2);  // no coins: a failed purchase still counts
            EXPECT_EQ(te.store->getString("cantidadCajas"), std::to_string(i));
        }
        EXPECT_EQ(shows(kShowInterstitial), 0);
        // The counter goes from 3 to 4, which asks for the interstitial and sets it back to 0
        // whether or not the box is bought.
        pressBox(c.fourth);
        EXPECT_EQ(shows(kShowInterstitial), 1);
        EXPECT_EQ(te.store->getString("cantidadCajas"), "0");
        EXPECT_EQ(te.engine->currentScreen(), c.screenAfter);
        if (c.fourth == 1) {
            const auto& h = n.history();
            auto interstitial = std::ranges::find(h, std::string(kShowInterstitial));
            auto video = std::ranges::find(h, std::string(kShowShopVideo));
            ASSERT_NE(video, h.end()) << "the video still shows";
            // Iterators into the history compare by position. A missing interstitial would give
            // end(), which lies after the video, so the check would fail then too.
            EXPECT_LT(interstitial, video) << "the interstitial is asked for first";
        }
        // The free box has led to its own screen, so the shop is loaded again for the fifth press.
        if (te.engine->currentScreen() != "Shop") {
            te.engine->loadScreen("Shop");
            te.frames(1);
        }
        pressBox(2);
        EXPECT_EQ(te.store->getString("cantidadCajas"), "1") << "the fifth press";
        EXPECT_EQ(shows(kShowInterstitial), 1);
    }
}

// The fourth press's advert comes over the notice; the notice's seconds start once it is closed.
TEST_F(ShopTest, ANoticeUnderTheFourthPressesAdvertWaitsForIt) {
    startGame();
    put("coins", "100");
    // Makes the next press the fourth, so the notice and the interstitial come from the same
    // press.
    put("cantidadCajas", "3");
    openShop();
    pressBox(2);
    ASSERT_TRUE(shown("AdInterstitial"));
    EXPECT_EQ(textOf("ShopNotice"), "Need 500 more coins");
    // Longer than a notice normally lasts, so its being there shows that its time has not been
    // running. After the advert closes, the usual 2.5 and 3.5 second checks apply.
    seconds(5);
    EXPECT_TRUE(shown("ShopNotice")) << "still waiting under the advert";
    press("CloseAdButton");
    seconds(2.5);
    EXPECT_TRUE(shown("ShopNotice"));
    seconds(1);
    EXPECT_FALSE(shown("ShopNotice"));
}

TEST_F(ShopTest, WithAdsSwitchedOffTheFourthPressShowsNothingAndTheAdBoxStillWorks) {
    for (bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart ? "stored off" : "switched off during the run");
        SimulatedAdNetwork n;
        testing_support::TestEngine te;
        testing_support::playOnNetwork(te, n);
        testing_support::seedReturningPlayer(*te.store, false);
        // The first case stores the setting before the engine starts. The second lets the adverts
        // load and turns them off afterwards, so both ways of being off are covered.
        if (fromTheStart) {
            te.store->setString("AdsStatusIsSet", "Yes");
            te.store->setString("AdsEnabled", "No");
        }
        te.store->setString("cantidadCajas", "3");
        te.store->commitGroup();
        te.engine->start("Scene5");
        te.frames(60);
        if (!fromTheStart) {
            // Proves that an interstitial was ready, so its absence later is due to the switch and
            // not to an empty slot.
            ASSERT_TRUE(game::AdsController::instance(*te.engine).IsInterstitialLoaded());
            game::AdsController::instance(*te.engine).DisableAds();
            te.store->commitGroup();
        }
        te.engine->loadScreen("Shop");
        te.frames(60);
        te.engine->press(*te.engine->findAll("Box1").front()->get<engine::Button>());
        te.frames(1);
        // The counter still wraps from 3 to 0, although no interstitial is shown for it.
        EXPECT_EQ(te.store->getString("cantidadCajas"), "0");
        EXPECT_EQ(std::ranges::count(n.history(), std::string(kShowInterstitial)), 0);
        EXPECT_EQ(std::ranges::count(n.history(), std::string(kShowShopVideo)), 1);
        // One frame past the ten seconds the reward takes.
        te.frames(10 * 60 + 1);
        EXPECT_EQ(te.store->getString("Chest"), "1");
        EXPECT_EQ(te.engine->currentScreen(), "Scene1");
    }
}

TEST_F(ShopTest, APaidPurchaseWritesTheCounterThenTheBoxThenTheBalanceThenLeaves) {
    startGame();
    struct Case {
        int box;
        const char* presses;
        std::vector<std::string> writes;
    };
    // A fourth press writes the counter twice, 4 and then 0, before the purchase. The balances end
    // at 700 - 600 = 100 coins and 80 - 80 = 0 gems.
    const Case cases[] = {
        {2, "3", {"cantidadCajas=4 on Shop", "cantidadCajas=0 on Shop", "Chest=2 on Shop", "coins=100 on Shop"}},
        {3, "0", {"cantidadCajas=1 on Shop", "Chest=3 on Shop", "gems=0 on Shop"}},
    };
    for (const Case& c : cases) {
        put("coins", "700");
        put("gems", "80");
        put("cantidadCajas", c.presses);
        put("Chest", "-");
        openShop();
        writes.clear();
        recordWritesWithScreen();
        // Pressed directly and with the recorder removed before a frame runs, so writes made later
        // by the box screen cannot enter the list.
        e().press(*the("Box" + std::to_string(c.box)).get<engine::Button>());
        store().afterWrite = nullptr;
        EXPECT_EQ(writes, c.writes);
        t.frames(1);
        EXPECT_EQ(e().currentScreen(), "Scene1") << "the screen changes after the last write";
    }
}

TEST_F(ShopTest, TheShopShowsEveryBoxWithItsPriceAndTheBalances) {
    startGame();
    // Chosen to split the boxes: 650 coins cover 600, and 50 gems cover the 40-gem box but not the
    // 80-gem one. That gives the single false in payable.
    put("coins", "650");
    put("gems", "50");
    openShop();
    EXPECT_EQ(textOf("Shop/Coins"), "650");
    EXPECT_EQ(textOf("Shop/Gems"), "50");
    const char* graphics[] = {"box_free", "box_ad", "box_coins", "box_gems80", "box_gems40"};
    const char* prices[] = {"Free", "Watch a video", "600", "80", "40"};
    const bool payable[] = {true, true, true, false, true};
    for (int i = 0; i < 5; ++i) {
        const std::string box = "Box" + std::to_string(i);
        SCOPED_TRACE(box);
        auto* shop = the(box).get<game::detectChest>();
        ASSERT_NE(shop, nullptr);
        // The button's number, the box type's value and the index into the price table have to
        // stay the same, since this loop uses i for all three.
        EXPECT_EQ(shop->box, static_cast<game::BoxType>(i));
        EXPECT_EQ(the(box + "/Picture").get<engine::Image>()->picture->name(), graphics[i]);
        EXPECT_EQ(textOf(box + "/Price"), prices[i]);
        const auto& price = game::boxes::kShopPrices[static_cast<std::size_t>(i)];
        if (price.amount > 0) {
            EXPECT_EQ(textOf(box + "/Price"), std::to_string(price.amount)) << "the charged price";
        }
        EXPECT_EQ(the(box + "/Price").get<engine::Text>()->style.color,
                  payable[i] ? wallet().payable : wallet().unpayable);
        EXPECT_TRUE(the("Odds" + std::to_string(i)).get<engine::Button>());
    }

    // Nothing but the backdrop and the panels' dimming reaches into the advert's strip. The
    // panels fill when first opened, so open each once.
    for (int i = 0; i < 5; ++i) {
        press("Odds" + std::to_string(i));
        press("OddsPanel" + std::to_string(i) + "/CloseOddsButton");
    }
    int checked = 0;
    e().screenRoot()->forEach([&](engine::Object& o) {
        const engine::Rect r = o.worldRect();
        // Objects without components are skipped, and so is anything at least as large as the
        // canvas, which leaves out the backdrop and the dimming.
        if (o.components().empty() || (r.w >= engine::kCanvasWidth && r.h >= engine::kCanvasHeight)) return;
        ++checked;
        // The lower edge has to stop 170 units short of the canvas height.
        EXPECT_LE(r.y + r.h, engine::kCanvasHeight - 170) << o.path();
    });
    // Guards against an empty walk: with few or no objects measured, the limit above would hold
    // without proving anything.
    EXPECT_GT(checked, 100);
}

TEST_F(ShopTest, BackAndEscapeLeadToTheHub) {
    startGame();
    openShop();
    press("BackButton");
    EXPECT_EQ(e().currentScreen(), "Scene3");
    openShop();
    // A scripted key takes effect in the next frame, so one has to run before the screen is
    // checked.
    e().scriptedInput().key(engine::Key::Escape);
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

// The mended fault: the service lives for the whole run, the shop's controllers do not.
TEST_F(ShopTest, ARewardDeliveredAfterTheShopIsGoneCallsNothing) {
    startGame();
    put("Chest", "-");
    openShop();
    EXPECT_GT(service().earnedReward.handlerCount(), 0u);
    int delivered = 0;
    // Shows that the reward really was delivered. Without it, an unbought box could simply mean
    // that the video never paid out.
    engine::Connection probe = service().earnedReward.connect([&](const engine::ads::Reward&) { ++delivered; });
    pressBox(1);
    ASSERT_TRUE(shown("AdRewarded"));
    press("BackButton");  // the video stays on top; the shop goes under it
    ASSERT_EQ(e().currentScreen(), "Scene3");
    EXPECT_EQ(service().earnedReward.handlerCount(), 1u) << "only the probe";
    EXPECT_EQ(service().closed.handlerCount(), 0u);
    // Counted after leaving, so a request made when the video closes would have to come from a
    // shop that is no longer there.
    const std::size_t loads = count(kLoadShopVideo);
    seconds(11);
    ASSERT_EQ(delivered, 1) << "the reward did come";
    press("CloseAdButton");
    EXPECT_EQ(get("Chest"), "-");
    EXPECT_EQ(e().currentScreen(), "Scene3");
    EXPECT_EQ(count(kLoadShopVideo), loads);
    EXPECT_EQ(failures(), 0u);

    openShop();
    EXPECT_GT(count(kLoadShopVideo), loads) << "the next visit asks for the next video";
}

TEST_F(ShopTest, ARewardWhileTheShopIsOpenCompletesThePurchaseOnceAfterManyVisits) {
    startGame();
    openShop();
    // Measured on the first visit rather than written as a number, so the test holds however many
    // listeners one shop connects.
    const std::size_t perVisit = service().earnedReward.handlerCount();
    for (int visit = 0; visit < 3; ++visit) {
        press("BackButton");
        openShop();
    }
    EXPECT_EQ(service().earnedReward.handlerCount(), perVisit) << "none left from earlier visits";
    EXPECT_EQ(service().closed.handlerCount(), perVisit);
    put("Chest", "-");
    pressBox(1);
    seconds(10.1);
    EXPECT_EQ(get("Chest"), "1");
    EXPECT_EQ(e().currentScreen(), "Scene1");
    EXPECT_EQ(t.log.count("Cofre AD"), 1u) << "one box screen";
    press("CloseAdButton");
    // The box opens as any other: three taps, then the hub.
    testing_support::endBoxOpening(e());
    // Each tap gets a frame of its own, so that three separate presses are seen.
    for (int tap = 0; tap < 3; ++tap) {
        e().scriptedInput().pointerDown();
        t.frames(1);
    }
    EXPECT_EQ(e().currentScreen(), "Scene3");
    // By the time the hub is back, the coins from the box are in the store.
    EXPECT_NE(get("coins"), "0");
    EXPECT_EQ(failures(), 0u);
}

}  // namespace
