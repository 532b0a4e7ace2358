#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace engine::ads {

// A banner's size in the network's units (density-independent points; a phone is about 360
// wide). A smart banner is as wide as the screen and the network picks its height.
struct AdSize {
    int width = 0;
    int height = 0;
    bool smart = false;
    bool operator==(const AdSize&) const = default;
};
inline constexpr AdSize kStandardBanner{320, 50, false};
inline constexpr AdSize kMediumRectangle{300, 250, false};
inline constexpr AdSize kFullBanner{468, 60, false};
inline constexpr AdSize kLeaderboard{728, 90, false};
inline constexpr AdSize kSmartBanner{0, 0, true};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct PixelSize {
    int width = 0;
    int height = 0;
};

// What an advert is asked for with: extras (key and value) and test-device markers, in the
// order they were added.
class AdRequest {
public:
    class Builder;

    const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
    const std::vector<std::string>& testDevices() const { return testDevices_; }
    std::optional<std::string> extra(std::string_view key) const {
        for (const auto& [k, v] : extras_)
            if (k == key) return v;
        return std::nullopt;
    }

private:
    friend class Builder;
    std::vector<std::pair<std::string, std::string>> extras_;
    std::vector<std::string> testDevices_;
};

class AdRequest::Builder {
public:
    Builder& addExtra(std::string key, std::string value) {
        r_.extras_.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    Builder& addTestDevice(std::string marker) {
        r_.testDevices_.push_back(std::move(marker));
        return *this;
    }
    AdRequest build() const { return r_; }

private:
    AdRequest r_;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

// Every event below is raised on the main thread, from the frame loop, never inside the call
// that caused it. A destroyed advert raises nothing more.

class BannerView {
public:
    virtual ~BannerView() = default;
    // Once loaded, the banner shows at its place without a further call, unless hidden.
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;

    Event<> loaded;
    Event<const AdError&> failedToLoad;
};

// A full-screen advert between two actions; good for one show.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;

    Event<> loaded;
    Event<const AdError&> failedToLoad;
    Event<> closed;  // once after every show
};

// The events of a rewarded video. earnedReward, if it comes, comes before closed of the same
// show; closed comes once after every show.
class RewardedEvents {
public:
    Event<> loaded;
    Event<const AdError&> failedToLoad;
    Event<const Reward&> earnedReward;
    Event<> closed;
};

// A rewarded video for one ad unit; good for one show.
class RewardedAd : public RewardedEvents {
public:
    virtual ~RewardedAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

// The one rewarded-video channel the whole application shares; any ad unit can be loaded in.
class RewardedVideoService : public RewardedEvents {
public:
    virtual ~RewardedVideoService() = default;
    virtual void load(const AdRequest& request, std::string_view adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

// The ad network client. Main thread only.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void initialize(std::string_view appId) = 0;
    virtual std::shared_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewardedAd(std::string_view adUnitId) = 0;
    virtual RewardedVideoService& rewardedVideo() = 0;
    // The device's screen in pixels, which a smart banner fills across.
    virtual PixelSize screenPixels() const = 0;
};

}  // namespace engine::ads
