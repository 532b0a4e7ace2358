#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/ads/GDPRController.h"
#include "game/ads/Singleton.h"

namespace game {

// The identifiers that replace the real ones in test mode.
struct AdTestIdentifiers {
    std::string appId;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedId;
};

// The ad network's published test identifiers.
inline const AdTestIdentifiers kPublishedTestIdentifiers{
    "ca-app-pub-3940256099942544~3347511713",
    "ca-app-pub-3940256099942544/6300978111",
    "ca-app-pub-3940256099942544/1033173712",
    "ca-app-pub-3940256099942544/5224354917",
};

// Shows the game's advertising: keeps a banner, an interstitial and a rewarded video requested,
// personalised or not by the player's consent, which it has before it requests anything.
// "AdsEnabled" other than "Yes" switches banner and interstitial off; rewarded videos stay.
class AdsController : public Singleton<AdsController> {
public:
    static constexpr std::string_view kObjectName = "AdsController";
    static constexpr double kRetrySeconds = 30.0;

    enum class BannerPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
    enum class BannerSize : int { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };
    using OnInterstitialAdLoadedAction = engine::Event<>;
    using OnRewardedAdLoadedAction = engine::Event<>;

    std::shared_ptr<engine::ads::BannerView> bannerView;
    std::shared_ptr<engine::ads::InterstitialAd> interstitial;
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
    // Settings.
    bool testMode = false;
    std::string androidAppId;
    std::string iOSAppId;  // the other phone platform's; not read here
    std::string androidBannerId;
    std::string iphoneBannerId;
    std::string androidInterstitialId;
    std::string iphoneInterstitialId;
    std::string androidRewarededId;
    std::string iphoneRewardedId;
    BannerPosition bannerPosition = BannerPosition::Bottom;
    BannerSize bannerSize = BannerSize::SmartBanner;
    std::string privacyPolicyURL;
    // State.
    bool rewardedAdWatched = false;
    std::function<void(bool)> rewardedAdCallback;
    // Subscribers connect and keep the connection; dropping it unsubscribes.
    OnInterstitialAdLoadedAction OnInterstitialAdLoaded;
    OnRewardedAdLoadedAction OnRewardedAdLoaded;
    bool personalizedAds = false;
    // Setting: what testMode writes over the four identifiers.
    AdTestIdentifiers testIdentifiers = kPublishedTestIdentifiers;

    // The begin sequence: first-run keys, then the consent state, then the adverts.
    void onStart() override;

    void ShowInterstitial();
    bool IsInterstitialLoaded();
    // callback(earned) runs once the video closes; never when nothing was loaded.
    void ShowRewardedAd(std::function<void(bool)> callback);
    bool IsRewardedAdLoaded();
    void ShowBanner();
    void HideBanner();
    void ChangeBannerPosition(BannerPosition position);
    void ChangeBannerSize(BannerSize size);
    int GetBannerWidth();
    int GetBannerHeight();
    void DisableAds();
    void UpdateGDPRConsentState();
    bool IsGDPRApplicable();

private:
    engine::ads::AdNetwork* network();
    bool adsEnabled();
    engine::ads::AdRequest CreateRequest() const;
    void OnConsent(ConsentState state);
    void OnConsentChanged(ConsentState state);

    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardedAd();
    static engine::ads::AdSize GetAdSize(BannerSize size);
    static engine::ads::AdPosition GetAdPosition(BannerPosition position);
    engine::Routine ReRequestBanner();
    engine::Routine ReRequestInterstitial();
    engine::Routine ReRequestRewardedAd();

    void HandleOnBannerAdFailedToLoad(const engine::ads::AdError& error);
    void HandleOnInterstitialAdFailedToLoad(const engine::ads::AdError& error);
    void HandleOnInterstitialAdLoaded();
    void HandleOnInterstitialAdClosed();
    void HandleRewardedAdFailedToLoad(const engine::ads::AdError& error);
    void HandleRewardedAdLoaded();
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const engine::ads::Reward& reward);

    // The handlers of one advert; they go when the advert does.
    struct Wired {
        std::weak_ptr<void> advert;
        std::vector<engine::Connection> connections;
    };
    void wire(std::shared_ptr<void> advert, std::vector<engine::Connection> connections);
    std::vector<Wired> wired_;
};

}  // namespace game
