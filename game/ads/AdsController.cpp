/*
 * Takes the game's adverts from consent to display and replacement. Start-up settles the stored
 * on/off setting and the advert ids, then asks for consent; the answer initialises the network and
 * sends the first requests. A request creates a new advert, starts its load and connects its
 * events to handlers here, which ask for a successor after a failure or a closed full-screen
 * advert. Banners and interstitials depend on the stored setting at start-up and on retries, while
 * rewarded videos are requested whatever it says. The consent choice is kept in one flag that is
 * read as a request is built, so changing it means requesting again.
 */
#include "game/ads/AdsController.h"

#include "engine/runtime/Engine.h"
#include "game/profile/Keys.h"

namespace game {

using engine::ads::AdPosition;
using engine::ads::AdSize;

namespace {
constexpr std::string_view kSimulatorDevice = "SIMULATOR";
}

// May be null when no advert service is registered; the callers here test for that and then do
// without.
engine::ads::AdNetwork* AdsController::network() { return engine().service<engine::ads::AdNetwork>(); }

// Only the exact string "Yes" counts as on, so a missing or different value means off.
bool AdsController::adsEnabled() { return engine().store().getString(keys::kAdsEnabled) == "Yes"; }

void AdsController::onStart() {
    // An object that is not the instance stops here, before it can touch the store or ask for
    // consent.
    if (!isInstance()) return;
    auto& store = engine().store();
    // The default is written once, guarded by its own key. After DisableAds stores "No", the next
    // start finds the guard at "Yes" and leaves that "No" alone.
    if (store.getString(keys::kAdsStatusIsSet) != "Yes") {
        store.setString(keys::kAdsStatusIsSet, "Yes");
        store.setString(keys::kAdsEnabled, "Yes");
    }
    // The test ids overwrite the configured ones before consent is asked for, because OnConsent
    // and the requests it makes read these same fields.
    if (testMode) {
        androidAppId = testIdentifiers.appId;
        androidBannerId = testIdentifiers.bannerId;
        androidInterstitialId = testIdentifiers.interstitialId;
        androidRewarededId = testIdentifiers.rewardedId;
    }
    if (privacyPolicyURL.empty()) engine().log().write("Privacy Policy URL is not set");
    GDPRController& consent = GDPRController::instance(engine());
    consent.privacyPolicyURL = privacyPolicyURL;
    consent.GetGDPRConsentState(whileAlive([this](ConsentState s) { OnConsent(s); }));
}

void AdsController::OnConsent(ConsentState state) {
    // Every state other than Personalized counts as not personalized. The flag is set before the
    // requests below, since CreateRequest reads it.
    personalizedAds = state == ConsentState::Personalized;
    if (auto* n = network()) n->initialize(androidAppId);
    if (adsEnabled()) {
        RequestBanner();
        RequestInterstitial();
    }
    RequestRewardedAd();
}

// The npa extra is the inverse of the flag: "0" with personalized adverts, "1" without. The value
// is fixed in the request once built, so a later change of consent reaches only later requests.
engine::ads::AdRequest AdsController::CreateRequest() const {
    return engine::ads::AdRequest::Builder()
        .addExtra("npa", personalizedAds ? "0" : "1")
        .addTestDevice(std::string(kSimulatorDevice))
        .build();
}

// Keeps an advert's connections for as long as somebody else owns the advert: the entry watches it
// without keeping it alive. The request methods store the new advert in its member before calling
// this, so a predecessor with no other owner has already expired and its entry is removed here.
void AdsController::wire(std::shared_ptr<void> advert, std::vector<engine::Connection> connections) {
    // Handlers of adverts that are gone are cut; those of one still on screen stay until it closes.
    std::erase_if(wired_, [](const Wired& w) { return w.advert.expired(); });
    wired_.push_back(Wired{advert, std::move(connections)});
}

// ---- requests ------------------------------------------------------------------------------

void AdsController::RequestBanner() {
    auto* n = network();
    if (!n) return;
    // Size and position are given at creation, which is why changing either one makes a new
    // banner.
    bannerView = n->createBanner(androidBannerId, GetAdSize(bannerSize), GetAdPosition(bannerPosition));
    bannerView->load(CreateRequest());
    std::vector<engine::Connection> c;
    c.push_back(bannerView->failedToLoad.connect([this](const engine::ads::AdError& e) { HandleOnBannerAdFailedToLoad(e); }));
    wire(bannerView, std::move(c));
}

void AdsController::RequestInterstitial() {
    auto* n = network();
    if (!n) return;
    interstitial = n->createInterstitial(androidInterstitialId);
    interstitial->load(CreateRequest());
    std::vector<engine::Connection> c;
    c.push_back(interstitial->failedToLoad.connect(
        [this](const engine::ads::AdError& e) { HandleOnInterstitialAdFailedToLoad(e); }));
    c.push_back(interstitial->loaded.connect([this] { HandleOnInterstitialAdLoaded(); }));
    c.push_back(interstitial->closed.connect([this] { HandleOnInterstitialAdClosed(); }));
    wire(interstitial, std::move(c));
}

void AdsController::RequestRewardedAd() {
    auto* n = network();
    if (!n) return;
    rewardedAd = n->createRewardedAd(androidRewarededId);
    rewardedAd->load(CreateRequest());
    std::vector<engine::Connection> c;
    c.push_back(rewardedAd->failedToLoad.connect([this](const engine::ads::AdError& e) { HandleRewardedAdFailedToLoad(e); }));
    c.push_back(rewardedAd->loaded.connect([this] { HandleRewardedAdLoaded(); }));
    c.push_back(rewardedAd->closed.connect([this] { HandleRewardedAdClosed(); }));
    c.push_back(rewardedAd->earnedReward.connect([this](const engine::ads::Reward& r) { HandleUserEarnedReward(r); }));
    wire(rewardedAd, std::move(c));
}

// SmartBanner leaves the switch for the final return, which also catches a value outside the enum.
// Having no default case lets the compiler warn when a new enumerator is not handled.
AdSize AdsController::GetAdSize(BannerSize size) {
    switch (size) {
        case BannerSize::Banner: return engine::ads::kStandardBanner;
        case BannerSize::MediumRectangle: return engine::ads::kMediumRectangle;
        case BannerSize::IABBanner: return engine::ads::kFullBanner;
        case BannerSize::Leaderboard: return engine::ads::kLeaderboard;
        case BannerSize::SmartBanner: break;
    }
    return engine::ads::kSmartBanner;
}

AdPosition AdsController::GetAdPosition(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top: return AdPosition::Top;
        case BannerPosition::Bottom: return AdPosition::Bottom;
        case BannerPosition::TopLeft: return AdPosition::TopLeft;
        case BannerPosition::TopRight: return AdPosition::TopRight;
        case BannerPosition::BottomLeft: return AdPosition::BottomLeft;
        case BannerPosition::BottomRight: return AdPosition::BottomRight;
        case BannerPosition::Center: return AdPosition::Center;
    }
    return AdPosition::Bottom;
}

// ---- failed loads: again in 30 seconds, for as long as it takes ----------------------------

engine::Routine AdsController::ReRequestBanner() {
    co_await engine::WaitSeconds{kRetrySeconds};
    if (bannerView) bannerView->destroy();
    // With adverts switched off meanwhile, the banner stays gone.
    if (adsEnabled()) RequestBanner();
}

engine::Routine AdsController::ReRequestInterstitial() {
    co_await engine::WaitSeconds{kRetrySeconds};
    if (interstitial) interstitial->destroy();
    if (adsEnabled()) RequestInterstitial();
}

// No look at the setting here: rewarded videos keep being retried with the other adverts switched
// off.
engine::Routine AdsController::ReRequestRewardedAd() {
    co_await engine::WaitSeconds{kRetrySeconds};
    RequestRewardedAd();
}

void AdsController::HandleOnBannerAdFailedToLoad(const engine::ads::AdError&) { startRoutine(ReRequestBanner()); }

void AdsController::HandleOnInterstitialAdFailedToLoad(const engine::ads::AdError&) {
    startRoutine(ReRequestInterstitial());
}

void AdsController::HandleRewardedAdFailedToLoad(const engine::ads::AdError&) { startRoutine(ReRequestRewardedAd()); }

// ---- other events --------------------------------------------------------------------------

void AdsController::HandleOnInterstitialAdLoaded() { OnInterstitialAdLoaded.emit(); }

void AdsController::HandleRewardedAdLoaded() { OnRewardedAdLoaded.emit(); }

// The closed interstitial is given up and the next one requested at once, so it can load well
// before it is wanted.
void AdsController::HandleOnInterstitialAdClosed() {
    interstitial->destroy();
    RequestInterstitial();
}

// Only notes the reward; the game hears of it when the video closes and the callback gets this
// flag.
void AdsController::HandleUserEarnedReward(const engine::ads::Reward&) { rewardedAdWatched = true; }

void AdsController::HandleRewardedAdClosed() {
    // Requested before the callback runs, so with a network present rewardedAd already refers to
    // the next video when the callback looks at it.
    RequestRewardedAd();
    if (rewardedAdCallback) {
        // Taken out first, so a callback that shows the next video keeps its own callback.
        auto callback = std::move(rewardedAdCallback);
        // A moved-from std::function may still hold something, so it is emptied explicitly; the
        // test above relies on that at the next close.
        rewardedAdCallback = nullptr;
        callback(rewardedAdWatched);
    }
    rewardedAdWatched = false;
}

// ---- showing -------------------------------------------------------------------------------

void AdsController::ShowInterstitial() {
    if (adsEnabled() && interstitial && interstitial->isLoaded()) interstitial->show();
}

bool AdsController::IsInterstitialLoaded() { return interstitial && interstitial->isLoaded(); }

// With no loaded video this returns without keeping or calling the callback, so a caller that
// waits for an answer must check IsRewardedAdLoaded first. The callback is stored before show,
// ready for the close event.
void AdsController::ShowRewardedAd(std::function<void(bool)> callback) {
    if (!rewardedAd || !rewardedAd->isLoaded()) return;
    rewardedAdCallback = std::move(callback);
    rewardedAd->show();
}

bool AdsController::IsRewardedAdLoaded() { return rewardedAd && rewardedAd->isLoaded(); }

void AdsController::ShowBanner() {
    if (bannerView) bannerView->show();
}

void AdsController::HideBanner() {
    if (bannerView) bannerView->hide();
}

// The setting goes to the store first, so retries still waiting find adverts off. The rewarded
// video is left as it is.
void AdsController::DisableAds() {
    engine().store().setString(keys::kAdsEnabled, "No");
    if (bannerView) bannerView->destroy();
    if (interstitial) interstitial->destroy();
}

void AdsController::ChangeBannerPosition(BannerPosition position) {
    // Kept even when there is no banner yet, so that the first request uses it.
    bannerPosition = position;
    if (!bannerView) return;
    bannerView->destroy();
    if (adsEnabled()) RequestBanner();
}

void AdsController::ChangeBannerSize(BannerSize size) {
    bannerSize = size;
    if (!bannerView) return;
    bannerView->destroy();
    if (adsEnabled()) RequestBanner();
}

// A fixed size answers from its own width; a smart banner takes the screen's width in pixels, or 0
// without a network.
int AdsController::GetBannerWidth() {
    AdSize s = GetAdSize(bannerSize);
    if (!s.smart) return s.width;
    auto* n = network();
    return n ? n->screenPixels().width : 0;
}

int AdsController::GetBannerHeight() {
    AdSize s = GetAdSize(bannerSize);
    if (!s.smart) return s.height;
    auto* n = network();
    int h = n ? n->screenPixels().height : 0;
    // A smart banner's height goes by the screen's height, with both bounds inclusive: 400 gives
    // 32, 401 to 720 gives 50, 721 gives 90. Without a network the height counts as 0, so the
    // answer is 32.
    if (h <= 400) return 32;
    if (h <= 720) return 50;
    return 90;
}

// ---- consent -------------------------------------------------------------------------------

void AdsController::UpdateGDPRConsentState() {
    GDPRController::instance(engine()).UpdateGDPRConsentState(
        whileAlive([this](ConsentState s) { OnConsentChanged(s); }));
}

void AdsController::OnConsentChanged(ConsentState state) {
    bool p = state == ConsentState::Personalized;
    // Compares the flag, not the state: moving between two states that both mean not personalized
    // keeps the loaded adverts.
    if (p == personalizedAds) return;
    personalizedAds = p;
    if (adsEnabled()) {
        // Adverts already requested carry the old npa value, so they are replaced rather than
        // kept.
        if (bannerView) bannerView->destroy();
        RequestBanner();
        if (interstitial) interstitial->destroy();
        RequestInterstitial();
    }
    RequestRewardedAd();
}

bool AdsController::IsGDPRApplicable() { return GDPRController::instance(engine()).IsGDPRApplicable(); }

}  // namespace game
