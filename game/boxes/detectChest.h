#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/core/Geometry.h"
#include "game/boxes/BoxTables.h"
#include "game/profile/ScreenNames.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// A short line over the shop that answers a press that bought nothing (what is missing, why
// there is no video, why no box came of one), and goes by itself after a few seconds. It takes
// no presses: the shop stays playable under it.
class ShopNotice : public engine::Component {
public:
    static constexpr const char* kNoVideo = "No video right now, try again soon";
    static constexpr const char* kVideoSkipped = "No reward: the video was not watched to the end";

    // Screen design: the notice's object carries its text; it starts hidden.
    engine::Text* text = nullptr;
    double seconds = 3.0;

    // Shows line for `seconds` of game time from now; a new line replaces one still shown.
    void say(std::string line);

    // "Need 500 more coins", "Need 1 more gem", "Need 3 more tickets": what a balance lacks for
    // a price.
    static std::string shortfall(std::int32_t missing, std::string_view balanceKey);

private:
    engine::RoutineHandle hide_;
};

// One box button of the shop: counts the press towards the interstitial, takes the price (or,
// for the ad box, plays the application-wide rewarded video), stores the box type under "Chest"
// and opens the box screen.
//
// Its handlers on the rewarded-video service are connections it keeps: the service lives for
// the whole run, the controller only as long as the shop, so they are cut when it goes.
class detectChest : public engine::Component {
public:
    // Screen design.
    boxes::BoxType box = boxes::BoxType::Basic;  // the box type this button sells
    std::string appId;               // the shop's application identifier
    std::string rewardedVideoUnitId;  // the shop's rewarded-video ad unit
    // Taken when it begins; null without an ad network.
    engine::ads::RewardedVideoService* rewardedVideo = nullptr;
    // Screen design: where a press that buys nothing says why; none says nothing.
    ShopNotice* notice = nullptr;

    static constexpr const char* kBoxScreen = game::kBoxScreen;
    static constexpr std::int32_t kPressesPerInterstitial = 4;

    // The begin sequence: initialise the network, attach the two handlers, request a video.
    void onStart() override;

    void DetectarChest();
    // Shows the service's video when one is loaded; otherwise nothing.
    void ShowRewardVideo();
    void btn_change_scene(const std::string& scene_name);

private:
    void RequestRewardVideo();
    engine::ads::AdRequest CreateNewRequest() const;
    void HandleRewardBasedVideoRewarded(const engine::ads::Reward& reward);
    void HandleRewardBasedVideoClosed();
    // A box paid from a balance: charged and opened when the balance covers the price,
    // otherwise the notice says what is missing.
    void buy(boxes::BoxType type, std::int32_t balance);
    void tell(std::string line);

    bool shownVideo_ = false;  // this button put the video now on screen
    bool rewarded_ = false;    // and it earned its reward
};

// The shop's balances and price tags: shows the player's coins and gems, and dims every price
// the player cannot pay right now. The boxes stay pressable; this only shows.
class ShopWallet : public engine::PerFrameComponent {
public:
    struct PriceTag {
        engine::Text* amount = nullptr;
        engine::Image* icon = nullptr;  // none for a price without one
    };

    // Screen design.
    engine::Text* coins = nullptr;
    engine::Text* gems = nullptr;
    std::array<PriceTag, boxes::kBoxTypeCount> prices{};  // in box type order
    // On the video box in place of its price while no video is loaded, so the greyed box
    // says why.
    engine::Text* videoUnavailable = nullptr;
    engine::Color payable = engine::Color::rgb(0xFFFFFF);
    engine::Color unpayable = engine::Color::rgb(0x8A8799);
    std::uint8_t unpayableIconAlpha = 110;

    void onStart() override;
    // The video's tag follows its loading.
    void onUpdate() override;

    // Whether a press would buy the box now.
    bool canPay(boxes::BoxType type) const;

private:
    void showTag(boxes::BoxType type);

    // Balances as read when the shop opened; none when the stored text is not a count.
    std::optional<std::int32_t> coins_;
    std::optional<std::int32_t> gems_;
};

}  // namespace game
