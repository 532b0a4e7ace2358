/*
 * Drives an ad controller through a simulated network and checks what it requests, shows and
 * destroys as the stored switch, the consent state and the load results change. A test usually
 * writes the profile store first, then opens the screen that builds the controller, then advances
 * game time in frames, since loads, failures and retries come due there. Results are read back
 * from the network's record of requests and calls, from the objects on screen and from the store.
 * Without a stored consent state the dialog comes up and requests wait for its answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsController.h"
#include "game/ads/GDPRController.h"
#include "game/screens/Screens.h"
#include "tests/support/TestGame.h"

using engine::ads::AdKind;
using engine::ads::AdPosition;
using engine::ads::RecordedRequest;
using engine::ads::SimulatedAdNetwork;
using game::AdsController;
using game::ConsentState;

namespace {

using Position = AdsController::BannerPosition;
using Size = AdsController::BannerSize;

// A screen carrying a configured ad controller, on the simulated network (answers after one
// second of game time). No HTTP client: a query without a stored state goes to the dialog.
struct AdsControllerTest : ::testing::Test {
    // Declared before t, so it is destroyed after the engine that was given a pointer to it. The
    // smart banner measures tested below follow from this screen: 540 wide, and 90 high because
    // 960 is above 720.
    SimulatedAdNetwork net{[] {
        SimulatedAdNetwork::Settings s;
        s.latencySeconds = 1.0;
        s.screen = {540, 960};
        return s;
    }()};
    testing_support::TestEngine t;
    int built = 0;

    // Registers the screens without starting one, so a test can still set the store and the fill
    // rate before a controller exists.
    void SetUp() override {
        e().provide<engine::ads::AdNetwork>(&net);
        net.attach(e());
        game::registerScreens(e());
        // The builder runs on each load of the screen, so built also counts a copy that later
        // removes itself.
        e().registerScreen("Ads", [this](engine::Object& root) {
            ++built;
            auto& ads = root.createChild("AdsController").add<AdsController>();
            ads.androidAppId = "app~real";
            ads.androidBannerId = "unit/banner";
            ads.androidInterstitialId = "unit/interstitial";
            ads.androidRewarededId = "unit/rewarded";
            ads.privacyPolicyURL = "https://vantor.example/privacy";
        });
        e().registerScreen("Other", [](engine::Object&) {});
    }
    engine::Engine& e() { return *t.engine; }
    engine::ProfileStore& store() { return *t.store; }
    // Makes a controller when there is none, so tests that want the configured one call open()
    // first.
    AdsController& ads() { return AdsController::instance(e()); }

    void setConsent(int state) {
        store().setInt("ConsentState", state);
        store().commitGroup();
    }
    void open() {
        e().start("Ads");
        t.frames(1);
    }
    // Sixty frames make a second, and the added 0.5 rounds to the nearest frame before the cast
    // cuts off. After open() has run frame 1, seconds(1) ends in frame 61, just past frame 60,
    // where the first loads are answered.
    void seconds(double s) { t.frames(static_cast<int>(s * 60 + 0.5)); }
    // A failed ASSERT here leaves this helper but not the calling test, which carries on. The name
    // must match exactly one visible object.
    void press(const char* name) {
        auto found = e().findAll(name);
        ASSERT_EQ(found.size(), 1u) << name;
        ASSERT_TRUE(found.front()->shown()) << name;
        e().press(*found.front()->get<engine::Button>());
        t.frames(1);
    }
    // False for a missing or hidden object and also for two of the same name, so a doubled banner
    // fails the check too.
    bool shown(const char* name) {
        auto found = e().findAll(name);
        return found.size() == 1 && found.front()->shown();
    }
    // Keeps the order of the requests, so comparing with a vector checks the sequence as well as
    // the number.
    std::vector<AdKind> kinds() const {
        std::vector<AdKind> k;
        for (const RecordedRequest& r : net.requests()) k.push_back(r.kind);
        return k;
    }
    std::size_t count(AdKind k) const { return std::ranges::count(kinds(), k); }
    // Matches a whole history entry, call and ad unit together, such as "destroy banner
    // unit/banner".
    std::size_t count(const std::string& call) const { return std::ranges::count(net.history(), call); }
};

// In the order the controller asks for them; the vector comparisons depend on it.
const std::vector<AdKind> kAllThree{AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded};

TEST_F(AdsControllerTest, TheFirstRunSwitchesAdsOnAndRequestsOnlyAfterTheConsentAnswer) {
    open();
    EXPECT_EQ(store().getString("AdsStatusIsSet"), "Yes");
    EXPECT_EQ(store().getString("AdsEnabled"), "Yes");
    EXPECT_EQ(game::GDPRController::instance(e()).privacyPolicyURL, "https://vantor.example/privacy");
    EXPECT_FALSE(t.log.contains("Privacy Policy URL is not set"));
    ASSERT_TRUE(shown("GDPRDialog"));
    // Lets 300 frames pass with the dialog open, so a request that merely came late would be
    // caught as well.
    seconds(5);
    EXPECT_TRUE(net.requests().empty()) << "nothing before the answer";
    EXPECT_TRUE(net.initializations().empty());

    press("AcceptButton");
    EXPECT_EQ(net.initializations(), std::vector<std::string>{"app~real"});
    EXPECT_EQ(kinds(), kAllThree);
    const char* units[] = {"unit/banner", "unit/interstitial", "unit/rewarded"};
    // The loop reads three entries by index. A shorter request list has already failed the kinds()
    // check, but that EXPECT does not stop the test.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(net.requests()[i].adUnitId, units[i]);
        EXPECT_EQ(net.requests()[i].request.extra("npa"), "0");
    }
    // The requests went out inside press(), so one more second covers the simulated latency.
    seconds(1);
    EXPECT_TRUE(shown("AdBanner"));
    EXPECT_TRUE(ads().IsInterstitialLoaded());
    EXPECT_TRUE(ads().IsRewardedAdLoaded());
}

// Each case gets its own engine and network, because a controller outlives its screen and would
// carry its state into the next case. The switch counts as on for exactly "Yes": "yes" and an
// absent value leave just the rewarded video. While AdsStatusIsSet is absent the run counts as the
// first one, so a stored "No" is overwritten with "Yes".
TEST_F(AdsControllerTest, TheStoredSwitchDecidesWhatIsRequested) {
    struct Case {
        const char* statusIsSet;  // null: absent
        const char* enabled;
        const char* enabledAfter;
        std::vector<AdKind> requested;
    };
    const Case cases[] = {
        {"Yes", "No", "No", {AdKind::Rewarded}},
        {nullptr, "No", "Yes", kAllThree},
        {"Yes", "Yes", "Yes", kAllThree},
        {"Yes", nullptr, "", {AdKind::Rewarded}},
        {"Yes", "yes", "yes", {AdKind::Rewarded}},
    };
    for (const Case& c : cases) {
        SimulatedAdNetwork n;  // outlives the engine, as in the game
        testing_support::TestEngine te;
        te.engine->provide<engine::ads::AdNetwork>(&n);
        n.attach(*te.engine);
        game::registerScreens(*te.engine);
        if (c.statusIsSet) te.store->setString("AdsStatusIsSet", c.statusIsSet);
        if (c.enabled) te.store->setString("AdsEnabled", c.enabled);
        // With a consent state stored, the requests are not held back by the dialog.
        te.store->setInt("ConsentState", 1);
        te.store->commitGroup();
        te.engine->registerScreen("Ads", [](engine::Object& root) { root.createChild("AdsController").add<AdsController>(); });
        te.engine->start("Ads");
        te.frames(1);
        EXPECT_EQ(te.store->getString("AdsStatusIsSet"), "Yes");
        EXPECT_EQ(te.store->getString("AdsEnabled"), c.enabledAfter);
        std::vector<AdKind> got;
        for (const RecordedRequest& r : n.requests()) got.push_back(r.kind);
        EXPECT_EQ(got, c.requested) << (c.statusIsSet ? c.statusIsSet : "-") << "/" << (c.enabled ? c.enabled : "-");
        EXPECT_TRUE(te.log.contains("Privacy Policy URL is not set"));
    }
}

// Only state 1 gives npa "0"; 0, 2 and the unnamed value 5 all give "1", so an unexpected stored
// number falls on the side of non-personalized ads.
TEST_F(AdsControllerTest, EveryRequestSaysNpaByConsentAndMarksTheSimulator) {
    struct Case {
        int consent;
        const char* npa;
    };
    for (Case c : {Case{0, "1"}, Case{1, "0"}, Case{2, "1"}, Case{5, "1"}}) {
        SimulatedAdNetwork n;  // outlives the engine, as in the game
        testing_support::TestEngine te;
        te.engine->provide<engine::ads::AdNetwork>(&n);
        n.attach(*te.engine);
        te.store->setInt("ConsentState", c.consent);
        te.store->commitGroup();
        te.engine->registerScreen("Ads", [](engine::Object& root) { root.createChild("AdsController").add<AdsController>(); });
        te.engine->start("Ads");
        // No frame has run since start(), so the requests must have been made inside it. ASSERT is
        // used because an empty list would let the loop below pass without checking a thing.
        ASSERT_EQ(n.requests().size(), 3u) << "a stored state is answered at once";
        for (const RecordedRequest& r : n.requests()) {
            // Compares the whole list of extras, so an additional entry would fail as well as a
            // wrong value.
            EXPECT_EQ(r.request.extras(), (std::vector<std::pair<std::string, std::string>>{{"npa", c.npa}})) << c.consent;
            EXPECT_EQ(r.request.testDevices(), std::vector<std::string>{"SIMULATOR"});
        }
    }
}

// The real app id is set too, to show that testMode takes precedence over it. The builder sets the
// fields after add(), which works because the controller reads them later, when it begins.
TEST_F(AdsControllerTest, TestModeUsesTheTestIdentifiers) {
    setConsent(1);
    e().registerScreen("Test", [](engine::Object& root) {
        auto& a = root.createChild("AdsController").add<AdsController>();
        a.testMode = true;
        a.androidAppId = "app~real";
        a.testIdentifiers = {"app~test", "banner/test", "interstitial/test", "rewarded/test"};
    });
    e().start("Test");
    EXPECT_EQ(net.initializations(), std::vector<std::string>{"app~test"});
    ASSERT_EQ(net.requests().size(), 3u);
    EXPECT_EQ(net.requests()[0].adUnitId, "banner/test");
    EXPECT_EQ(net.requests()[1].adUnitId, "interstitial/test");
    EXPECT_EQ(net.requests()[2].adUnitId, "rewarded/test");
    EXPECT_EQ(AdsController().testIdentifiers.appId, game::kPublishedTestIdentifiers.appId) << "the default setting";
}

// Counts in frames to pin the retry down exactly: failure in frame 60 plus 30 s of 60 frames gives
// frame 1860. One whole round then takes 31 s, one for the load to fail and thirty to wait.
TEST_F(AdsControllerTest, AFailedLoadIsRequestedAgainEveryThirtySeconds) {
    setConsent(1);
    net.setFillRate(0.0);
    open();  // requested before the first frame, failed in frame 60 (1 s)
    ASSERT_EQ(kinds(), kAllThree);
    t.frames(1858);  // frame 1859: one short of thirty seconds after the failures
    EXPECT_EQ(net.requests().size(), 3u);
    // Frame 1860, in which all three retries are due.
    t.frames(1);
    EXPECT_EQ(net.requests().size(), 6u);
    EXPECT_EQ(count(AdKind::Banner), 2u);
    EXPECT_EQ(count(AdKind::Interstitial), 2u);
    EXPECT_EQ(count(AdKind::Rewarded), 2u);
    // The failed banner and interstitial go before their successors are asked for; the failed
    // rewarded video is left.
    const auto& h = net.history();
    // Gives the index of an entry, or the size of the history when it is absent. A banner that was
    // not destroyed would therefore fail the comparison below instead of passing by accident.
    auto at = [&](const std::string& s) { return std::find(h.begin(), h.end(), s) - h.begin(); };
    // The search starts three entries in to step over the first banner load and find the one made
    // by the retry.
    EXPECT_LT(at("destroy banner unit/banner"), std::find(h.begin() + 3, h.end(), "load banner unit/banner") - h.begin());
    EXPECT_EQ(count("destroy interstitial unit/interstitial"), 1u);
    EXPECT_EQ(count("destroy rewarded unit/rewarded"), 0u);
    seconds(31);
    EXPECT_EQ(net.requests().size(), 9u) << "and again, for as long as it fails";
    // The third round is already out and still fails, which is why a fourth one follows and brings
    // the count from 9 to 12. That fourth round is filled.
    net.setFillRate(1.0);
    seconds(31);
    EXPECT_EQ(net.requests().size(), 12u);
    seconds(120);
    EXPECT_EQ(net.requests().size(), 12u) << "filled: no more retries";
    EXPECT_TRUE(shown("AdBanner"));
}

// The retries are already waiting when ads are switched off in frame 121, so the switch has to be
// looked at when they fall due in frame 1860. The test ends in frame 1921, before a further round
// could start.
TEST_F(AdsControllerTest, WithAdsSwitchedOffARetryRequestsOnlyTheRewardedVideo) {
    setConsent(1);
    net.setFillRate(0.0);
    open();
    seconds(2);
    ads().DisableAds();
    seconds(30);
    EXPECT_EQ(count(AdKind::Banner), 1u);
    EXPECT_EQ(count(AdKind::Interstitial), 1u);
    EXPECT_EQ(count(AdKind::Rewarded), 2u);
}

// Shows the video twice, once to the end and once skipped after three of its ten seconds. The
// callback gets its answer on closing, true or false, and is then cleared so that it cannot be
// called again for a later video.
TEST_F(AdsControllerTest, TheRewardedCallbackHearsWhetherTheRewardWasEarned) {
    setConsent(1);
    open();
    std::vector<bool> got;
    auto record = [&](bool earned) { got.push_back(earned); };
    ads().ShowRewardedAd(record);  // nothing loaded yet
    EXPECT_FALSE(ads().IsRewardedAdLoaded());
    seconds(1);
    ASSERT_TRUE(ads().IsRewardedAdLoaded());
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(shown("AdRewarded")) << "the early call was dropped, not remembered";

    ads().ShowRewardedAd(record);
    seconds(10);  // the whole countdown
    EXPECT_TRUE(ads().rewardedAdWatched);
    EXPECT_TRUE(got.empty()) << "only once it closes";
    press("CloseAdButton");
    EXPECT_EQ(got, std::vector<bool>{true});
    EXPECT_FALSE(ads().rewardedAdWatched);
    EXPECT_EQ(count(AdKind::Rewarded), 2u) << "the next one is requested on closing";

    // Gives the video requested on closing its one second to load; showing it earlier would be
    // dropped like the first call.
    seconds(1);
    ads().ShowRewardedAd(record);
    seconds(3);
    press("CloseAdButton");  // skipped
    EXPECT_EQ(got, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ads().rewardedAdCallback);
}

// The loaded signal reaches its listeners in the order they connected, and a and b come before
// "rewarded" because the interstitial was requested first. Disconnecting b leaves a in place for
// the replacement.
TEST_F(AdsControllerTest, AnInterstitialShowsOnlyWhileAdsAreOnAndIsReplacedWhenClosed) {
    setConsent(1);
    open();
    std::vector<std::string> heard;
    engine::Connection a = ads().OnInterstitialAdLoaded.connect([&] { heard.push_back("a"); });
    engine::Connection b = ads().OnInterstitialAdLoaded.connect([&] { heard.push_back("b"); });
    engine::Connection r = ads().OnRewardedAdLoaded.connect([&] { heard.push_back("rewarded"); });
    seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "rewarded"}));

    ads().ShowInterstitial();
    t.frames(1);
    ASSERT_TRUE(shown("AdInterstitial"));
    seconds(3);
    press("CloseAdButton");
    EXPECT_EQ(count("destroy interstitial unit/interstitial"), 1u);
    EXPECT_EQ(count(AdKind::Interstitial), 2u) << "at once, no wait";
    b.disconnect();
    seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "rewarded", "a"}));

    // Written straight to the store instead of through DisableAds(), which would also destroy the
    // loaded interstitial. This way the refusal can come only from the switch being read when
    // ShowInterstitial() is called.
    store().setString("AdsEnabled", "No");
    store().commitGroup();
    ASSERT_TRUE(ads().IsInterstitialLoaded());
    ads().ShowInterstitial();
    t.frames(1);
    EXPECT_FALSE(shown("AdInterstitial")) << "loaded, but ads are off";
}

// After DisableAds() the show calls must cope with a banner and an interstitial that are gone.
// Size and position changes are still remembered, but they request no banner. The rewarded video
// loaded before stays usable.
TEST_F(AdsControllerTest, DisablingAdsRemovesBannerAndInterstitialAndLeavesRewardedVideos) {
    setConsent(1);
    open();
    seconds(1);
    ASSERT_TRUE(shown("AdBanner"));
    ads().DisableAds();
    t.frames(1);
    EXPECT_EQ(store().getString("AdsEnabled"), "No");
    EXPECT_TRUE(e().findAll("AdBanner").empty());
    EXPECT_FALSE(ads().IsInterstitialLoaded());
    ads().ShowInterstitial();
    ads().ShowBanner();
    t.frames(1);
    EXPECT_FALSE(shown("AdInterstitial"));
    EXPECT_TRUE(e().findAll("AdBanner").empty());

    const std::size_t before = net.requests().size();
    ads().ChangeBannerSize(Size::Banner);
    ads().ChangeBannerPosition(Position::Top);
    EXPECT_EQ(net.requests().size(), before) << "banner changes request nothing while ads are off";
    EXPECT_EQ(ads().bannerSize, Size::Banner);

    bool earned = false;
    ads().ShowRewardedAd([&](bool e) { earned = e; });
    seconds(10);
    press("CloseAdButton");
    EXPECT_TRUE(earned);
}

// Casts plain numbers to the enums to cover values outside them too: an unknown size becomes a
// smart banner and an unknown position becomes the bottom. Each change requests a new banner at
// once, so the last recorded request belongs to the case being checked.
TEST_F(AdsControllerTest, BannerSizesAndPlacesMapToTheNetworks) {
    setConsent(1);
    open();
    struct SizeCase {
        int value;
        engine::ads::AdSize size;
        int width;  // GetBannerWidth on a 540-pixel-wide screen
        int height;
    };
    // Fixed sizes are reported as they are, even when wider than the screen, as 728 on 540 shows.
    // A smart banner takes the screen's width.
    const SizeCase sizes[] = {
        {0, engine::ads::kStandardBanner, 320, 50}, {1, engine::ads::kMediumRectangle, 300, 250},
        {2, engine::ads::kFullBanner, 468, 60},     {3, engine::ads::kLeaderboard, 728, 90},
        {4, engine::ads::kSmartBanner, 540, 90},    {5, engine::ads::kSmartBanner, 540, 90},
        {-1, engine::ads::kSmartBanner, 540, 90},
    };
    for (const SizeCase& c : sizes) {
        ads().ChangeBannerSize(static_cast<Size>(c.value));
        EXPECT_EQ(net.requests().back().kind, AdKind::Banner);
        EXPECT_EQ(net.requests().back().size, c.size) << c.value;
        EXPECT_EQ(ads().GetBannerWidth(), c.width) << c.value;
        EXPECT_EQ(ads().GetBannerHeight(), c.height) << c.value;
    }
    struct PlaceCase {
        int value;
        AdPosition position;
    };
    const PlaceCase places[] = {
        {0, AdPosition::Top},        {1, AdPosition::Bottom},      {2, AdPosition::TopLeft},
        {3, AdPosition::TopRight},   {4, AdPosition::BottomLeft},  {5, AdPosition::BottomRight},
        {6, AdPosition::Center},     {7, AdPosition::Bottom},      {-1, AdPosition::Bottom},
    };
    for (const PlaceCase& c : places) {
        // Counted afresh for each case, so each change must destroy exactly one banner.
        const std::size_t destroyed = count("destroy banner unit/banner");
        ads().ChangeBannerPosition(static_cast<Position>(c.value));
        EXPECT_EQ(count("destroy banner unit/banner"), destroyed + 1) << "the old one goes first";
        EXPECT_EQ(net.requests().back().position, c.position) << c.value;
    }
    // No frame ran during the two loops, so the loads of the replaced banners were still
    // unanswered when those were destroyed. Once the latency has passed, just the last one may
    // appear.
    seconds(1);
    EXPECT_EQ(e().findAll("AdBanner").size(), 1u) << "only the latest banner is on screen";

    ads().ChangeBannerSize(Size::SmartBanner);
    struct Height {
        int pixels;
        int height;
    };
    // The cases sit on both sides of the two limits: up to 400 pixels of screen height gives 32,
    // up to 720 gives 50, and anything above gives 90.
    for (Height h : {Height{400, 32}, Height{401, 50}, Height{720, 50}, Height{721, 90}}) {
        net.setScreenPixels({320, h.pixels});
        EXPECT_EQ(ads().GetBannerHeight(), h.height) << h.pixels;
        EXPECT_EQ(ads().GetBannerWidth(), 320);
    }
}

// With the switch stored as off no banner is ever requested, so all four banner calls run without
// one to act on.
TEST_F(AdsControllerTest, BannerControlsBeforeAnyBannerOnlyStoreTheValue) {
    // AdsStatusIsSet has to be stored along with the "No", or the controller would take this for a
    // first run and switch ads on.
    store().setString("AdsStatusIsSet", "Yes");
    store().setString("AdsEnabled", "No");
    setConsent(1);
    open();
    ads().ChangeBannerPosition(Position::Top);
    ads().ChangeBannerSize(Size::Leaderboard);
    ads().ShowBanner();
    ads().HideBanner();
    EXPECT_EQ(ads().bannerPosition, Position::Top);
    EXPECT_EQ(ads().bannerSize, Size::Leaderboard);
    EXPECT_EQ(kinds(), std::vector<AdKind>{AdKind::Rewarded});
    EXPECT_FALSE(ads().IsInterstitialLoaded());
}

// No frame runs between the calls and the checks, so hiding and showing must take effect at once.
TEST_F(AdsControllerTest, ShowAndHideMoveTheCurrentBanner) {
    setConsent(1);
    open();
    seconds(1);
    ads().HideBanner();
    EXPECT_FALSE(shown("AdBanner"));
    ads().ShowBanner();
    EXPECT_TRUE(shown("AdBanner"));
}

// Asking again opens the dialog even though a state is stored. Only a different answer destroys
// the old banner and interstitial and requests anew, because the ads already loaded carry the
// former npa value.
TEST_F(AdsControllerTest, AConsentChangeReRequestsOnlyWhenTheStateChanges) {
    setConsent(1);
    open();
    seconds(1);
    ASSERT_EQ(net.requests().size(), 3u);

    ads().UpdateGDPRConsentState();
    ASSERT_TRUE(shown("GDPRDialog"));
    press("AcceptButton");
    EXPECT_EQ(net.requests().size(), 3u) << "the same state: nothing again";
    EXPECT_TRUE(ads().personalizedAds);

    ads().UpdateGDPRConsentState();
    press("DeclineButton");
    EXPECT_EQ(store().getInt("ConsentState", -1), 2);
    EXPECT_FALSE(ads().personalizedAds);
    ASSERT_EQ(net.requests().size(), 6u);
    std::vector<AdKind> k = kinds();
    // Skips the three requests of the opening, leaving those caused by the change from 1 to 2.
    EXPECT_EQ(std::vector<AdKind>(k.begin() + 3, k.end()), kAllThree);
    for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(net.requests()[i].request.extra("npa"), "1");
    EXPECT_EQ(count("destroy banner unit/banner"), 1u);
    EXPECT_EQ(count("destroy interstitial unit/interstitial"), 1u);
    seconds(1);
    EXPECT_EQ(e().findAll("AdBanner").size(), 1u);

    // The state goes back from 2 to 1 here, a real change, so the missing banner and interstitial
    // requests are due to the switch alone.
    ads().DisableAds();
    ads().UpdateGDPRConsentState();
    press("AcceptButton");
    k = kinds();
    EXPECT_EQ(std::vector<AdKind>(k.begin() + 6, k.end()), std::vector<AdKind>{AdKind::Rewarded})
        << "with ads off only the rewarded video is asked for again";
    EXPECT_EQ(net.requests().back().request.extra("npa"), "0");
}

// The controller outlives its screen, so loading "Ads" a second time builds a second one, which
// has to give way without requesting or resetting anything. A fill rate of zero keeps retries
// pending across the screen changes.
TEST_F(AdsControllerTest, AnotherCopyRemovesItselfAndTheFirstKeepsItsState) {
    setConsent(1);
    net.setFillRate(0.0);
    open();
    AdsController* first = &ads();
    auto banner = first->bannerView;
    seconds(5);  // failed; retries pending
    e().loadScreen("Other");
    t.frames(1);
    e().loadScreen("Ads");
    t.frames(2);  // the copy goes at the end of the frame after the one that built it
    EXPECT_EQ(built, 2);
    EXPECT_EQ(e().findAll("AdsController").size(), 1u);
    EXPECT_EQ(&ads(), first);
    EXPECT_EQ(ads().bannerView, banner);
    EXPECT_EQ(net.requests().size(), 3u) << "the copy began nothing";
    // Ends in frame 1924, past the retries due in frame 1860. Three more requests mean one set of
    // timers; a copy with its own would add to them.
    seconds(27);
    EXPECT_EQ(net.requests().size(), 6u) << "the first one's retries still run, once";
}

// The made controller has no configuration, hence the logged message about the policy address, but
// it requests all three ads and survives a screen change like a configured one.
TEST_F(AdsControllerTest, TheAccessorMakesOneWhenNoScreenCarriesIt) {
    setConsent(1);
    e().start("Other");
    AdsController& made = ads();
    t.frames(1);
    auto found = e().findAll("AdsController");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->get<AdsController>(), &made);
    EXPECT_EQ(kinds(), kAllThree) << "it begins like any other";
    e().loadScreen("Other");
    t.frames(1);
    EXPECT_EQ(&ads(), &made);
    EXPECT_TRUE(t.log.contains("Privacy Policy URL is not set"));
    // Stays true although a consent state is stored: the answer does not depend on that state.
    EXPECT_TRUE(ads().IsGDPRApplicable());
}

}  // namespace
