/*
 * Runs a simulated advert network against a real engine stepped frame by frame, so latencies,
 * close delays and reward countdowns are checked to the exact frame. The fixture attaches the
 * network to a started engine, has advert signals write strings to one shared journal, and finds
 * advert objects in the scene by name. Most tests create an advert, load it, step 30 frames for
 * the answer, show it, then compare the journal and the scene. The last one does without the
 * fixture, because its network and adverts must outlive their engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using namespace engine::ads;
using testing_support::TestEngine;

namespace {

struct SimulatedAdNetworkTest : ::testing::Test {
    TestEngine t;
    // At 60 frames a second these settings mean 30 frames to answer a load, 180 until an
    // interstitial can be closed and 600 until a reward is earned; the frame counts in the tests
    // depend on them.
    SimulatedAdNetwork net{[] {
        SimulatedAdNetwork::Settings s;
        s.latencySeconds = 0.5;
        s.interstitialCloseDelay = 3.0;
        s.rewardedSeconds = 10.0;
        return s;
    }()};
    std::vector<std::string> journal;
    // Declared last and so destroyed first, while the journal its handlers write to still exists.
    std::vector<engine::Connection> keep;

    // The start screen adds nothing of its own, so advert objects found later come from the
    // network.
    void SetUp() override {
        net.attach(*t.engine);
        t.engine->registerScreen("Game", [](engine::Object&) {});
        t.engine->start("Game");
    }
    engine::Engine& e() { return *t.engine; }
    std::vector<engine::Object*> all(const char* name) { return e().findAll(name); }
    // Null for several matches as well as for none, so a non-null result also proves there is no
    // duplicate.
    engine::Object* one(const char* name) {
        auto found = all(name);
        return found.size() == 1 ? found.front() : nullptr;
    }
    // A failed ASSERT leaves only this helper, not the calling test. The frame stepped after the
    // press lets callers check at once that the view has gone.
    void pressClose() {
        engine::Object* close = one("CloseAdButton");
        ASSERT_TRUE(close && close->shown());
        e().press(*close->get<engine::Button>());
        t.frames(1);
    }
    // The tag is copied into each handler, so adverts sharing the journal can be told apart.
    template <class Ad>
    void listen(Ad& ad, const std::string& tag) {
        keep.push_back(ad.loaded.connect([this, tag] { journal.push_back(tag + " loaded"); }));
        keep.push_back(ad.failedToLoad.connect([this, tag](const AdError& err) {
            journal.push_back(tag + " failed " + err.message);
        }));
    }
    // Takes the type shared by single adverts and the application-wide service. Both signals go to
    // the same journal, so its order shows whether the reward came before the close.
    void listenShows(RewardedEvents& ad) {
        keep.push_back(ad.earnedReward.connect([this](const Reward&) { journal.push_back("reward"); }));
        keep.push_back(ad.closed.connect([this] { journal.push_back("closed"); }));
    }
    AdRequest request() { return AdRequest::Builder().addExtra("npa", "1").addTestDevice("SIMULATOR").build(); }
};

TEST_F(SimulatedAdNetworkTest, ALoadIsAnsweredAfterTheLatencyInGameTime) {
    auto ad = net.createInterstitial("unit/i");
    listen(*ad, "i");
    ad->load(request());
    EXPECT_TRUE(journal.empty()) << "never inside the call";
    t.frames(29);  // 29/60 s
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(ad->isLoaded());
    t.frames(1);  // 0.5 s
    EXPECT_EQ(journal, std::vector<std::string>{"i loaded"});
    EXPECT_TRUE(ad->isLoaded());
}

TEST_F(SimulatedAdNetworkTest, TheFillRateDecidesAndTheSeedRepeatsIt) {
    // With the fixture's network, 31 frames outlast the 30-frame latency, so each load is answered
    // before the next begins and the result has one entry per load, in load order.
    auto outcomes = [&](SimulatedAdNetwork& n, TestEngine& te, int loads) {
        std::vector<std::string> seen;
        std::vector<engine::Connection> c;
        std::vector<std::shared_ptr<RewardedAd>> ads;
        for (int i = 0; i < loads; ++i) {
            auto ad = n.createRewardedAd("unit/r");
            c.push_back(ad->loaded.connect([&seen] { seen.push_back("fill"); }));
            c.push_back(ad->failedToLoad.connect([&seen](const AdError&) { seen.push_back("none"); }));
            ad->load(request());
            ads.push_back(ad);
            te.frames(31);
        }
        return seen;
    };
    net.setFillRate(0.0);
    EXPECT_EQ(outcomes(net, t, 3), std::vector<std::string>(3, "none"));
    net.setFillRate(1.0);
    EXPECT_EQ(outcomes(net, t, 3), std::vector<std::string>(3, "fill"));

    SimulatedAdNetwork::Settings half;
    half.fillRate = 0.5;
    half.seed = 42;
    // Each run needs a new engine and network so that the draws start again from the seed. As the
    // seed is fixed, the checks below for both outcomes among 40 loads can't fail by chance.
    auto run = [&] {
        TestEngine te;
        SimulatedAdNetwork n(half);
        n.attach(*te.engine);
        return outcomes(n, te, 40);
    };
    auto first = run();
    EXPECT_EQ(first, run()) << "the same seed fills the same loads";
    EXPECT_NE(std::count(first.begin(), first.end(), "fill"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "none"), 0);
}

TEST_F(SimulatedAdNetworkTest, EveryRequestIsRecordedWithItsExtrasAndMarkers) {
    net.initialize("app~1");
    auto b = net.createBanner("unit/b", kStandardBanner, AdPosition::Top);
    b->load(request());
    // Only 10 of the 30 latency frames pass, so the banner is still unanswered: requests are
    // recorded when made, not when filled. The gap also gives the second record a time of its own,
    // 10/60 s.
    t.frames(10);
    net.rewardedVideo().load(AdRequest::Builder().build(), "unit/shop");
    ASSERT_EQ(net.requests().size(), 2u);
    const RecordedRequest& r = net.requests()[0];
    EXPECT_EQ(r.kind, AdKind::Banner);
    EXPECT_EQ(r.adUnitId, "unit/b");
    EXPECT_EQ(r.size, kStandardBanner);
    EXPECT_EQ(r.position, AdPosition::Top);
    EXPECT_EQ(r.request.extras(), (std::vector<std::pair<std::string, std::string>>{{"npa", "1"}}));
    EXPECT_EQ(r.request.testDevices(), std::vector<std::string>{"SIMULATOR"});
    const RecordedRequest& s = net.requests()[1];
    EXPECT_EQ(s.kind, AdKind::RewardedVideo);
    EXPECT_EQ(s.adUnitId, "unit/shop");
    EXPECT_TRUE(s.request.extras().empty());
    EXPECT_TRUE(s.request.testDevices().empty());
    EXPECT_NEAR(s.gameTime, 10.0 / 60, 1e-9);
    EXPECT_EQ(net.initializations(), std::vector<std::string>{"app~1"});
}

TEST_F(SimulatedAdNetworkTest, ABannerIsAStripAtItsPlaceAndSize) {
    struct Case {
        AdSize size;
        AdPosition position;
        engine::Rect rect;
    };
    // The screen is 1080 by 1920 units, 3 to a point. A 960 by 150 strip at the bottom centre
    // therefore starts at x = (1080 - 960) / 2 = 60 and y = 1920 - 150 = 1770; at the right edge x
    // is 1080 - 960 = 120.
    const Case cases[] = {
        {kStandardBanner, AdPosition::Bottom, {60, 1770, 960, 150}},
        {kStandardBanner, AdPosition::Top, {60, 0, 960, 150}},
        {kMediumRectangle, AdPosition::Center, {90, 585, 900, 750}},
        {kFullBanner, AdPosition::TopLeft, {0, 0, 1080, 1080.0f * 60 / 468}},  // wider than the screen: fits
        {kStandardBanner, AdPosition::TopRight, {120, 0, 960, 150}},
        {kStandardBanner, AdPosition::BottomLeft, {0, 1770, 960, 150}},
        {kStandardBanner, AdPosition::BottomRight, {120, 1770, 960, 150}},
        {kSmartBanner, AdPosition::Bottom, {0, 1770, 1080, 150}},  // a 640-point screen: 50 points
    };
    for (const Case& c : cases) {
        auto b = net.createBanner("unit/b", c.size, c.position);
        b->load(request());
        EXPECT_TRUE(all("AdBanner").empty()) << "drawn once filled";
        t.frames(30);
        engine::Object* strip = one("AdBanner");
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->shown());
        EXPECT_FLOAT_EQ(strip->rect.x, c.rect.x);
        EXPECT_FLOAT_EQ(strip->rect.y, c.rect.y);
        EXPECT_FLOAT_EQ(strip->rect.w, c.rect.w);
        EXPECT_FLOAT_EQ(strip->rect.h, c.rect.h);
        b->hide();
        EXPECT_FALSE(strip->shown());
        b->show();
        EXPECT_TRUE(strip->shown());
        // Each strip must go before the next case, since one() returns null when it finds two.
        b->destroy();
        t.frames(1);
        EXPECT_TRUE(all("AdBanner").empty());
    }
    struct Height {
        int screen;
        int points;
    };
    // The pairs sit on both sides of each step: 400 still belongs to the lowest height and 720 to
    // the middle one.
    for (Height h : {Height{400, 32}, Height{401, 50}, Height{720, 50}, Height{721, 90}})
        EXPECT_EQ(SimulatedAdNetwork::smartBannerHeight(h.screen), h.points) << h.screen;
}

TEST_F(SimulatedAdNetworkTest, ABannerHiddenBeforeItFillsStaysHiddenAndItsHandleTakesItAlong) {
    auto b = net.createBanner("unit/b", kSmartBanner, AdPosition::Bottom);
    b->load(request());
    // There is no strip yet to hide, so the wish has to be remembered until the fill creates one.
    b->hide();
    t.frames(30);
    ASSERT_NE(one("AdBanner"), nullptr);
    EXPECT_FALSE(one("AdBanner")->shown());
    // Dropping the only handle removes the strip without a call to destroy().
    b.reset();
    t.frames(1);
    EXPECT_TRUE(all("AdBanner").empty());
}

TEST_F(SimulatedAdNetworkTest, AnInterstitialIsClosableAfterItsDelayAndClosesOnce) {
    auto ad = net.createInterstitial("unit/i");
    listen(*ad, "i");
    keep.push_back(ad->closed.connect([this] { journal.push_back("closed"); }));
    ad->load(request());
    t.frames(30);
    ad->show();
    EXPECT_FALSE(ad->isLoaded()) << "good for one show";
    t.frames(1);
    engine::Object* view = one("AdInterstitial");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->blocksPointer);
    EXPECT_FALSE(one("CloseAdButton")->shown());
    t.frames(178);  // 179 frames after the show: short of 3 s
    EXPECT_FALSE(one("CloseAdButton")->shown());
    // The 180th frame since the show reaches 3 s; pressClose() itself asserts that the button is
    // now visible.
    t.frames(1);
    pressClose();
    EXPECT_EQ(journal, (std::vector<std::string>{"i loaded", "closed"}));
    EXPECT_TRUE(all("AdInterstitial").empty());
    ad->show();
    t.frames(1);
    EXPECT_TRUE(all("AdInterstitial").empty()) << "nothing loaded, nothing shown";
}

TEST_F(SimulatedAdNetworkTest, ARewardedVideoEarnsWhenItsCountdownRunsOutAndCanBeSkipped) {
    struct Case {
        const char* what;
        bool service;
        int framesBeforeClose;
        std::vector<std::string> events;
    };
    // The countdown is 10 s, or 600 frames: closing after 599 earns nothing, one frame more earns
    // the reward. The one-frame case shows that a rewarded video, unlike an interstitial, can be
    // closed almost at once.
    const Case cases[] = {
        {"watched", false, 600, {"reward", "closed"}},
        {"skipped", false, 599, {"closed"}},
        {"watched, application-wide", true, 600, {"reward", "closed"}},
        {"skipped, application-wide", true, 1, {"closed"}},
    };
    auto perAdvert = net.createRewardedAd("unit/r");
    RewardedVideoService& service = net.rewardedVideo();
    // Both sources are heard throughout, so an event raised by the one not in use would spoil the
    // expected journal.
    listenShows(*perAdvert);
    listenShows(service);
    for (const Case& c : cases) {
        journal.clear();
        if (c.service)
            service.load(request(), "unit/shop");
        else
            perAdvert->load(request());
        t.frames(30);
        ASSERT_TRUE(c.service ? service.isLoaded() : perAdvert->isLoaded()) << c.what;
        if (c.service)
            service.show();
        else
            perAdvert->show();
        t.frames(c.framesBeforeClose);
        ASSERT_NE(one("AdRewarded"), nullptr) << c.what;
        pressClose();
        EXPECT_EQ(journal, c.events) << c.what;
        EXPECT_TRUE(all("AdRewarded").empty()) << c.what;
    }
}

// Covers both moments of destruction: the first advert goes while its answer is pending, the
// second while it is on screen. Neither may add to the journal afterwards.
TEST_F(SimulatedAdNetworkTest, ADestroyedAdvertRaisesNothing) {
    auto loading = net.createInterstitial("unit/a");
    listen(*loading, "a");
    loading->load(request());
    loading->destroy();
    auto shown = net.createRewardedAd("unit/b");
    listen(*shown, "b");
    listenShows(*shown);
    shown->load(request());
    t.frames(30);
    shown->show();
    t.frames(1);
    ASSERT_NE(one("AdRewarded"), nullptr);
    shown->destroy();
    // Well past the 600-frame countdown, so a reward still pending would have shown up by now.
    t.frames(700);
    EXPECT_EQ(journal, std::vector<std::string>{"b loaded"});
    EXPECT_TRUE(all("AdRewarded").empty());
    EXPECT_FALSE(shown->isLoaded());
}

TEST(SimulatedAdNetworkLifetimeTest, AdvertsOutliveTheirEngineSafely) {
    SimulatedAdNetwork net;
    std::shared_ptr<RewardedAd> ad;
    std::shared_ptr<BannerView> banner;
    {
        // The engine lives only in this block and dies with one advert on show and a banner
        // loaded, while the network and both handles live on.
        TestEngine t;
        net.attach(*t.engine);
        ad = net.createRewardedAd("unit/r");
        banner = net.createBanner("unit/b", kSmartBanner, AdPosition::Bottom);
        ad->load(AdRequest::Builder().build());
        banner->load(AdRequest::Builder().build());
        t.frames(30);
        ad->show();
        t.frames(1);
        ASSERT_TRUE(net.attached());
    }
    // Nothing detached the network explicitly; the engine's end alone did it. The calls that
    // follow must simply return, with no engine behind them.
    EXPECT_FALSE(net.attached());
    ad->load(AdRequest::Builder().build());  // goes unanswered
    ad->show();
    banner->hide();
    banner->destroy();
    EXPECT_FALSE(ad->isLoaded());
}

}  // namespace
