#include "game/boxes/detectChest.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsController.h"
#include "game/boxes/ShopPrices.h"
#include "game/profile/Counts.h"
#include "game/profile/Keys.h"

namespace game {

using boxes::BoxType;

// ---- the notice ----------------------------------------------------------------------------

namespace {
// An advert over the shop (the fourth press's) hides the notice: its seconds run once it is gone.
bool underPanel(const engine::Engine& e, const engine::Object& o) {
    // The notice takes no presses, so the card under it is found there; only a panel covers it.
    const engine::Object* cover = e.coverOf(o);
    return cover && cover->blocksPointer;
}

engine::Routine hideAfter(const engine::Engine& e, engine::Object& o, double seconds) {
    while (underPanel(e, o)) co_await engine::WaitSeconds{0.1};
    co_await engine::WaitSeconds{seconds};
    o.setActive(false);
}
}  // namespace

void ShopNotice::say(std::string line) {
    if (text) text->setText(std::move(line));
    hide_.cancel();
    object().setActive(true);
    hide_ = startRoutine(hideAfter(engine(), object(), seconds));
}

std::string ShopNotice::shortfall(std::int32_t missing, std::string_view balanceKey) {
    const bool one = missing == 1;
    const char* unit = balanceKey == keys::kCoins     ? (one ? "coin" : "coins")
                       : balanceKey == keys::kTickets ? (one ? "ticket" : "tickets")
                                                      : (one ? "gem" : "gems");
    return "Need " + std::to_string(missing) + " more " + unit;
}

// ---- the box buttons -----------------------------------------------------------------------

void detectChest::onStart() {
    auto* network = engine().service<engine::ads::AdNetwork>();
    if (!network) return;
    network->initialize(appId);
    rewardedVideo = &network->rewardedVideo();
    keep(rewardedVideo->earnedReward.connect(
        [this](const engine::ads::Reward& r) { HandleRewardBasedVideoRewarded(r); }));
    keep(rewardedVideo->closed.connect([this] { HandleRewardBasedVideoClosed(); }));
    RequestRewardVideo();
}

void detectChest::RequestRewardVideo() {
    if (rewardedVideo) rewardedVideo->load(CreateNewRequest(), rewardedVideoUnitId);
}

// A plain request: the shop's videos carry no consent extra and no test-device marker.
engine::ads::AdRequest detectChest::CreateNewRequest() const { return engine::ads::AdRequest::Builder().build(); }

void detectChest::DetectarChest() {
    auto& store = engine().store();
    // Every count this press writes is read first, so a damaged one stops it before any write.
    // The press counter only paces adverts: one that is not a count starts again from 0
    // rather than stopping every purchase for good.
    const std::string pressText = store.getString(keys::kBoxPresses, "0");
    std::int32_t presses = 0;
    if (auto p = parseCount(pressText); p && checkedAdd(*p, 1)) {
        presses = *p;
    } else {
        engine().log().write("\"" + std::string(keys::kBoxPresses) + "\" held \"" + pressText +
                             "\", which is not a count; it starts again from 0");
    }
    const bool known = boxes::findBox(box) != nullptr;
    const boxes::PaidWith paidWith = known ? boxes::shopPrice(box).paidWith : boxes::PaidWith::Nothing;
    const bool fromBalance = paidWith == boxes::PaidWith::Coins || paidWith == boxes::PaidWith::Gems;
    std::optional<std::int32_t> balance;
    if (fromBalance) balance = readCount(store, boxes::shopPrice(box).balanceKey);

    // The press counts before the price is looked at, so failed purchases count too.
    const std::int32_t n = presses + 1;
    store.setString(keys::kBoxPresses, std::to_string(n));
    if (n == kPressesPerInterstitial) {
        store.setString(keys::kBoxPresses, "0");
        AdsController::instance(engine()).ShowInterstitial();
    }
    engine().log().write(chestText(box));
    if (paidWith == boxes::PaidWith::RewardedVideo) {
        ShowRewardVideo();  // bought in the reward handler
    } else if (fromBalance) {
        buy(box, *balance);
    } else {
        // The basic box, and any type the table does not know, opens free under its own number.
        store.setString(keys::kChest, chestText(box));
        engine().loadScreen(kBoxScreen);
    }
}

void detectChest::buy(BoxType type, std::int32_t balance) {
    const boxes::ShopPrice& price = boxes::shopPrice(type);
    auto& store = engine().store();
    if (balance < price.amount) {
        tell(ShopNotice::shortfall(price.amount - balance, price.balanceKey));
        return;
    }
    if (type == BoxType::Gems80) engine().log().write("entro");
    store.setString(keys::kChest, chestText(type));
    store.setString(price.balanceKey, std::to_string(balance - price.amount));
    engine().loadScreen(kBoxScreen);
}

void detectChest::tell(std::string line) {
    if (notice) notice->say(std::move(line));
}

void detectChest::ShowRewardVideo() {
    if (!rewardedVideo || !rewardedVideo->isLoaded()) {
        tell(ShopNotice::kNoVideo);
        return;
    }
    rewarded_ = false;
    shownVideo_ = true;
    rewardedVideo->show();
}

void detectChest::HandleRewardBasedVideoRewarded(const engine::ads::Reward&) {
    rewarded_ = true;
    engine().store().setString(keys::kChest, chestText(BoxType::Ad));
    engine().loadScreen(kBoxScreen);
}

// Whether or not the reward was earned, the next press should find a video ready. A video closed
// before its reward leaves the player on the shop, told why no box came.
void detectChest::HandleRewardBasedVideoClosed() {
    RequestRewardVideo();
    if (!rewarded_ && shownVideo_) tell(ShopNotice::kVideoSkipped);
    rewarded_ = false;
    shownVideo_ = false;
}

void detectChest::btn_change_scene(const std::string& scene_name) { engine().loadScreen(scene_name); }

// ---- the shop's balances and price tags ----------------------------------------------------

void ShopWallet::onStart() {
    const auto& store = engine().store();
    const std::string coinText = store.getString(keys::kCoins, "");
    const std::string gemText = store.getString(keys::kGems, "");
    coins->setText(shownCount(coinText));
    gems->setText(shownCount(gemText));
    coins_ = parseCount(coinText);
    gems_ = parseCount(gemText);
    for (const boxes::BoxInfo& b : boxes::boxTypes()) showTag(b.type);
}

void ShopWallet::onUpdate() {
    showTag(BoxType::Ad);
    // A video's load or close comes as a posted completion or a routine's wake-up, and the
    // frame either brings runs this again.
    restUntilInput();
}

bool ShopWallet::canPay(BoxType type) const {
    const boxes::ShopPrice& price = boxes::shopPrice(type);
    switch (price.paidWith) {
        case boxes::PaidWith::Nothing: return true;
        case boxes::PaidWith::RewardedVideo: {
            auto* network = engine().service<engine::ads::AdNetwork>();
            return network && network->rewardedVideo().isLoaded();
        }
        case boxes::PaidWith::Coins: return coins_ && *coins_ >= price.amount;
        case boxes::PaidWith::Gems: return gems_ && *gems_ >= price.amount;
    }
    return false;
}

void ShopWallet::showTag(BoxType type) {
    const PriceTag& tag = prices[static_cast<std::size_t>(type)];
    const bool can = canPay(type);
    if (type == BoxType::Ad && videoUnavailable) {
        if (videoUnavailable->object().activeSelf() == can) videoUnavailable->object().setActive(!can);
        if (tag.amount && tag.amount->object().activeSelf() != can) tag.amount->object().setActive(can);
    }
    if (tag.amount) tag.amount->style.color = can ? payable : unpayable;
    if (tag.icon) tag.icon->color = engine::Color{255, 255, 255, can ? std::uint8_t{255} : unpayableIconAlpha};
}

}  // namespace game
