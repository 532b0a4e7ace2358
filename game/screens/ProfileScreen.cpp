#include "engine/ads/AdNetwork.h"
#include "engine/runtime/Engine.h"
#include "game/ads/AdsController.h"
#include "game/content/Portraits.h"
#include "game/links/Links.h"
#include "game/profile/NombreUsuario.h"
#include "game/profile/Roster.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"

namespace game {

using engine::HAlign;
using engine::Rect;
namespace theme = ui::theme;

namespace {
// The ad controller begins on the first screen, so consent is settled on the first start. Later
// copies of this screen bring a copy that removes itself.
void placeAdsController(engine::Object& root) {
    auto& ads = ui::node(root, "AdsController", {}).add<AdsController>();
    ads.testMode = false;
    ads.androidAppId = "vantor-boxes~app";
    ads.androidBannerId = "vantor-boxes/banner";
    ads.androidInterstitialId = "vantor-boxes/interstitial";
    ads.androidRewarededId = "vantor-boxes/rewarded";
    ads.bannerPosition = AdsController::BannerPosition::Bottom;
    ads.bannerSize = AdsController::BannerSize::SmartBanner;
    ads.privacyPolicyURL = kPrivacyPolicyAddress;
}
}  // namespace

void buildProfileScreen(engine::Object& root) {
    ui::backdrop(root);
    auto& ctrl = root.add<nombre_usuario>();
    root.add<hola_mundo>();
    // Without an ad network (tests of other screens) there is nothing to advertise with.
    if (auto* e = root.engine(); e && e->service<engine::ads::AdNetwork>()) placeAdsController(root);

    engine::Object& head = ui::column(root, {40, 190, 1000, 230}, 0);
    ui::fittedLabel(head, "Title", "VANTOR BOXES", 108, theme::kGold, HAlign::Center, true).object().rect = {0, 0, 0,
                                                                                                           160};
    ui::fittedLabel(head, "Tagline", "Open boxes. Collect all 53 Vantors.", 46, theme::kMutedInk).object().rect = {
        0, 0, 0, 70};

    // A fan of characters from several rarities as a welcome; the middle one drawn last, on top.
    struct Pose {
        const char* key;
        Rect r;
    };
    const Pose fan[] = {{"Dravik", {40, 560, 230, 230}},
                        {"Borin", {810, 560, 230, 230}},
                        {"Ottavo", {220, 500, 270, 270}},
                        {"Ysolde", {590, 500, 270, 270}},
                        {"Kaktor", {370, 450, 340, 340}}};
    // Art placed by design, each portrait over its neighbour.
    for (const Pose& p : fan)
        ui::picture(root, std::string("Showcase") + p.key, p.r, portrait(p.key)).object().layout.decoration = true;

    // The card: what to do, the field, the way on and what was wrong with the name, one under
    // another.
    engine::Object& card = ui::layers(root, {80, 880, 920, 700});
    ui::panel(card, "Card", {}, theme::kCard, 48);
    engine::Object& lines = ui::column(card, {}, 20, {60, 40, 60, 30});
    ui::fittedLabel(lines, "Heading", "Create your profile", 64, theme::kInk, HAlign::Center, true).object().rect = {
        0, 0, 0, 90};
    ui::fittedLabel(lines, "Hint", "Choose a name of at least 3 characters", 40, theme::kMutedInk).object().rect = {
        0, 0, 0, 60};

    auto& input = ui::node(lines, "NameInput", {0, 0, 800, 150}).add<engine::TextInput>();
    input.placeholder = "Your name";
    input.style.size = 60;
    input.style.color = engine::Color::rgb(0x1B1838);

    auto& save = ui::button(lines, "SaveButton", {0, 0, 800, 160}, "Save", theme::kGo,
                            [&ctrl] { ctrl.GuardarName(); });
    save.labelSize = 64;

    auto& info = ui::label(lines, "Info", {0, 0, 0, 80}, "", 44, theme::kWarn);
    info.style.fit = engine::TextFit::ShrinkThenEllipsis;
    info.object().layout.expand = 1;

    ctrl.username = &input;
    ctrl.Info = &info;
    // Enter in the name field presses save, as a player expects.
    ctrl.keep(input.submitted.connect([&save] {
        if (auto* e = save.object().engine()) e->press(save);
    }));
    if (auto* e = root.engine()) e->focus(&input);
}

}  // namespace game
