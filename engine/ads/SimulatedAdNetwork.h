#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Geometry.h"

namespace engine {
class SceneTree;
}

namespace engine::ads {

enum class AdKind { Banner, Interstitial, Rewarded, RewardedVideo };

// One load as the network received it.
struct RecordedRequest {
    AdKind kind = AdKind::Banner;
    std::string adUnitId;
    AdRequest request;
    double gameTime = 0.0;
    AdSize size{};                             // banners only
    AdPosition position = AdPosition::Bottom;  // banners only
};

// The ad network the game ships: no servers, it fills a load after a latency with a fill rate,
// both in game time, and draws its adverts over the game as objects that live across screens:
// "AdBanner" at the banner's place and size, "AdInterstitial" full-screen and closable with
// "CloseAdButton" after a few seconds, "AdRewarded" full-screen with a countdown that earns the
// reward when it runs out (closing early forgoes it). Its events are raised in step 5 of a frame.
//
// Main thread only. It does its work once attached to an engine; detached, loads go unanswered.
class SimulatedAdNetwork : public AdNetwork {
public:
    struct Settings {
        double fillRate = 1.0;          // share of loads that fill, 0 to 1
        double latencySeconds = 0.5;    // from a load to its answer, game time
        double interstitialCloseDelay = 3.0;
        double rewardedSeconds = 10.0;  // how long the video runs before the reward
        std::uint64_t seed = 1;         // which loads fill, for a fill rate between 0 and 1
        PixelSize screen{540, 960};
        Reward reward{"reward", 1.0};
    };

    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(Settings settings);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // Where its time runs and its adverts are drawn; it keeps a hidden "AdNetwork" object there
    // and lets go of the engine when that object goes.
    void attach(SceneTree& engine);
    bool attached() const;

    void initialize(std::string_view appId) override;
    std::shared_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) override;
    std::shared_ptr<RewardedAd> createRewardedAd(std::string_view adUnitId) override;
    RewardedVideoService& rewardedVideo() override;
    PixelSize screenPixels() const override;

    // For tests and the command line; they apply to loads from then on.
    void setFillRate(double rate);
    void setLatency(double seconds);
    void setScreenPixels(PixelSize size);
    const Settings& settings() const;

    const std::vector<RecordedRequest>& requests() const;
    const std::vector<std::string>& initializations() const;
    // What the game asked for, in order: "load banner UNIT", "destroy interstitial UNIT", ...
    const std::vector<std::string>& history() const;

    // Where a banner of that size sits on the 1080 x 1920 canvas (3 canvas units a point; wider
    // than the canvas is scaled down to fit).
    static Rect bannerRect(AdSize size, AdPosition position);
    // A smart banner's height in points for a screen that many points high.
    static int smartBannerHeight(int screenHeightPoints);

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::shared_ptr<RewardedVideoService> service_;
};

}  // namespace engine::ads
