#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "game/ads/AdsController.h"
#include "game/collection/Badges.h"
#include "game/collection/CollectedLabel.h"
#include "game/content/Icons.h"
#include "game/content/Portraits.h"
#include "game/hub/BoxSummary.h"
#include "game/hub/CargarDatos.h"
#include "game/presentation/ClickSound.h"
#include "game/presentation/Links.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"
#include "game/wheel/PlayButtonLook.h"

namespace game {

using engine::HAlign;
using engine::Object;
using engine::Rect;
namespace theme = ui::theme;

namespace {
// A rounded pill with an icon and a value label; returns the label.
engine::Text& currencyPill(engine::Object& root, const std::string& name, Rect r, const char* iconName) {
    ui::panel(root, name + "Pill", r, theme::kPill, r.h / 2);
    ui::picture(root, name + "Icon", {r.x + 14, r.y + 10, r.h - 20, r.h - 20}, icon(iconName));
    return ui::label(root, name, {r.x + r.h, r.y, r.w - r.h - 24, r.h}, "0", 56, theme::kInk,
                     HAlign::Right, true);
}
// The full pedestal while a character stands on it, the small inviting one until then. It
// starts after the controller, which shows the character when one is chosen.
class PedestalLook : public engine::Component {
public:
    engine::Object* full = nullptr;
    engine::Object* empty = nullptr;
    engine::Object* character = nullptr;
    void onStart() override {
        const bool chosen = character && character->activeSelf();
        if (full) full->setActive(chosen);
        if (empty) empty->setActive(!chosen);
    }
};
}  // namespace

void buildHubScreen(engine::Object& root) {
    ui::backdrop(root);
    addMusic(root);
    auto& ctrl = root.add<CargarDatos>();

    // Profile bar.
    ui::panel(root, "TopBar", {30, 40, 1020, 200}, theme::kCard, 40);
    // A long name gets smaller, then ends in an ellipsis: it never leaves the card.
    auto& name =
        ui::label(root, "PlayerName", {80, 60, 560, 90}, "Player", 64, theme::kInk, HAlign::Left, true);
    name.style.fit = engine::TextFit::ShrinkThenEllipsis;
    name.style.minSize = 40;
    ui::label(root, "PlayerCaption", {80, 150, 560, 60}, "Vantor collector", 38, theme::kMutedInk,
              HAlign::Left);
    ctrl.player_name = root.childNamed("PlayerName")->get<engine::Text>();

    // Balances.
    ctrl.tickets = &currencyPill(root, "Tickets", {30, 280, 320, 110}, "ticket");
    ctrl.coins = &currencyPill(root, "Coins", {380, 280, 320, 110}, "coin");
    ctrl.gems = &currencyPill(root, "Gems", {730, 280, 320, 110}, "gem");


    // The chosen character stands on a pedestal. Until one is chosen a smaller, empty one
    // invites the player to the collection (below), and a press on it goes there.
    auto& pedestal = ui::panel(root, "Pedestal", {150, 430, 780, 780}, engine::Color::rgb(0x000000, 70), 390);
    auto& pj = ui::picture(root, "Pj", {215, 495, 650, 650}, nullptr);
    pj.object().setActive(false);
    ctrl.Pj = &pj.object();
    // How much of the roster is collected, beside the pedestal.
    ui::panel(root, "CollectedPill", {800, 1100, 250, 120}, theme::kPill, 40);
    ui::label(root, "CollectedCaption", {800, 1108, 250, 44}, "Collected", 32, theme::kMutedInk);
    root.add<CollectedLabel>().label =
        &ui::label(root, "Collected", {800, 1150, 250, 64}, "", 54, theme::kGold, HAlign::Center, true);
    const auto& order = kHubPictureOrder;
    for (std::size_t i = 0; i < order.size(); ++i) ctrl.pictures[i] = portrait(order[i]);

    // Where to go.
    auto& shop = ui::button(root, "ShopButton", {90, 1250, 620, 170}, "Box Shop", theme::kPrimary,
                            [&ctrl] { ctrl.btn_change_scene(kShopScreen); });
    shop.labelSize = 72;
    shop.icon = icon("box_free", 126);  // painted at the size it is shown
    auto& statsButton = ui::button(root, "StatsButton", {740, 1250, 250, 170}, "Stats", theme::kQuiet,
                                   [&ctrl] { ctrl.btn_change_scene(kStatsScreen); });
    statsButton.labelSize = 56;
    auto& collection = ui::button(root, "CollectionButton", {90, 1445, 435, 140}, "Collection", theme::kSecondary,
                                  [&ctrl] { ctrl.btn_change_scene(kCollectionScreen); });
    // How many Vantors can level up now, on the control's corner: an arrow and the number.
    Object& upCount = ui::node(collection.object(), "UpgradeCount", {345, -24, 110, 64});
    ui::panel(upCount, "Pill", {0, 0, 110, 64}, theme::kGo, 32);
    auto& levelUps = collection.object().add<LevelUpCount>();
    levelUps.badge = &upCount;
    levelUps.label = &ui::label(upCount, "UpgradeCountText", {0, 0, 110, 64}, "", 36, theme::kInk, HAlign::Center, true);
    // The wheel: "Spin" and its price in tickets, dimmed while the tickets do not cover it.
    auto& play = ui::button(root, "PlayButton", {555, 1445, 435, 140}, "", theme::kGo,
                            [&ctrl] { ctrl.btn_play(kWheelScreen); });
    auto& playLook = play.object().add<PlayButtonLook>();
    play.addPressHandler([&playLook] { playLook.refresh(); });
    playLook.button = &play;
    playLook.availableColor = theme::kGo;
    playLook.unavailableColor = theme::kQuiet;
    playLook.availableInk = theme::kInk;
    playLook.unavailableInk = engine::Color::rgb(0x9A97B0);
    playLook.caption = &ui::label(play.object(), "PlayCaption", {30, 0, 190, 140}, "Spin", 64, theme::kInk,
                                  HAlign::Left, true);
    ui::panel(play.object(), "PlayPricePill", {215, 25, 190, 90}, theme::kPill, 45);
    playLook.priceIcon = &ui::picture(play.object(), "PlayPriceIcon", {228, 35, 70, 70}, icon("ticket"));
    playLook.price = &ui::label(play.object(), "PlayPrice", {298, 25, 92, 90},
                                std::to_string(CargarDatos::kPlayPrice), 54, theme::kInk, HAlign::Center, true);

    // Drawn over the pedestal's place, but after the way to the shop in the Tab order.
    auto& empty = ui::button(root, "EmptyPedestal", {270, 550, 540, 540}, "", theme::kQuiet,
                             [&ctrl] { ctrl.btn_change_scene(kCollectionScreen); });
    empty.cornerRadius = 270;
    empty.drawBackground = false;  // a plain disc with a gold rim, not a raised button
    ui::panel(empty.object(), "Rim", {0, 0, 540, 540}, engine::Color::rgb(0xFFC845, 170), 270);
    ui::panel(empty.object(), "Disc", {8, 8, 524, 524}, engine::Color::rgb(0x221C4E), 262);
    ui::label(empty.object(), "Plus", {170, 90, 200, 170}, "+", 160, theme::kGold, HAlign::Center, true);
    ui::label(empty.object(), "PjHint", {60, 270, 420, 180}, "Choose a Vantor in your Collection to stand here", 42,
              theme::kMutedInk, HAlign::Center)
        .style.wrap = true;
    // E hides and shows the hint, for players who know their way.
    root.add<Prueba>().Object = empty.object().childNamed("PjHint");
    auto& look = root.add<PedestalLook>();
    look.full = &pedestal.object();
    look.empty = &empty.object();
    look.character = &pj.object();

    // Sound on or off (after the way to the shop, so Tab reaches the shop first), in the corner the round pedestal leaves free.
    ui::muteButton(root, {950, 420, 100, 100});

    // The trophy count says what it counts, like the collection's pill, and opens the list of
    // trophies. It comes after the way to the shop in the Tab order.
    auto& trophies = ui::button(root, "TrophiesButton", {660, 62, 350, 130}, "", theme::kPill,
                                [&ctrl] { ctrl.btn_change_scene(kTrophiesScreen); });
    trophies.cornerRadius = 44;
    ui::picture(trophies.object(), "TrophiesIcon", {20, 20, 90, 90}, icon("trophy"));
    ui::label(trophies.object(), "TrophiesCaption", {120, 6, 210, 44}, "Trophies", 32, theme::kMutedInk,
              HAlign::Right);
    ctrl.trophy = &ui::label(trophies.object(), "Trophies", {120, 44, 210, 80}, "0", 56, theme::kInk, HAlign::Right,
                             true);

    // The bottom row, centred, stands well clear of the banner's strip.
    auto& del = ui::button(root, "DeleteButton", {90, 1620, 330, 76}, "Delete profile", theme::kQuiet,
                           nullptr);
    del.labelSize = 34;
    del.cornerRadius = 38;
    // Players in the consent region can change their choice at any time.
    auto& privacy = ui::button(root, "PrivacyOptionsButton", {440, 1620, 300, 76}, "Privacy", theme::kQuiet,
                               [&ctrl] { AdsController::instance(ctrl.engine()).UpdateGDPRConsentState(); });
    privacy.labelSize = 34;
    privacy.cornerRadius = 38;
    auto& about = ui::button(root, "AboutButton", {760, 1620, 230, 76}, "About", theme::kQuiet, nullptr);
    about.labelSize = 34;
    about.cornerRadius = 38;
    about.padShortcut = engine::PadButton::Start;  // Start opens it, and closes it again there
    auto& toAbout = about.object().add<ChangeScene>();
    about.addPressHandler([&toAbout] { toAbout.btn_change_scene(kAboutScreen); });
    auto& example = ui::label(root, "Example", {660, 200, 350, 36}, "", 28, theme::kMutedInk);
    ctrl.ejemploText = &example;

    // Wiping is behind a confirmation.
    engine::Object& confirm = ui::modal(root, "ConfirmPanel");
    ui::panel(confirm, "ConfirmCard", {90, 640, 900, 640}, engine::Color::rgb(0x1B1838), 48);
    ui::label(confirm, "ConfirmTitle", {130, 690, 820, 100}, "Delete this profile?", 64, theme::kInk,
              HAlign::Center, true);
    ui::label(confirm, "ConfirmText", {150, 800, 780, 200},
              "Every Vantor, coin, gem and ticket will be gone for good.", 44, theme::kMutedInk)
        .style.wrap = true;
    ui::button(confirm, "ConfirmDeleteButton", {150, 1040, 370, 160}, "Delete", theme::kDanger,
               [&ctrl] { ctrl.DeleteAll(); });
    auto& keep = ui::button(confirm, "CancelDeleteButton", {560, 1040, 370, 160}, "Keep", theme::kSecondary,
                            [&confirm] { confirm.setActive(false); });
    keep.backControl = true;
    del.addPressHandler([&confirm] { confirm.setActive(true); });

    buildBoxSummary(root);
}

void buildBoxSummary(engine::Object& root) {
    // What the last box credited, over the pedestal and clear of the collection count; it never
    // takes a press from the controls.
    engine::Object& card = ui::node(root, "BoxSummary", {100, 440, 840, 640});
    auto& summary = card.add<BoxSummaryCard>();
    auto& voice = card.add<engine::AudioSource>();
    voice.playOnEnable = false;
    summary.voice = &voice;
    ui::panel(card, "SummaryShade", {0, 0, 840, 640}, engine::Color::rgb(0x0B0920), 44);
    summary.stripe = &ui::panel(card, "SummaryStripe", {0, 0, 840, 22}, theme::kGold, 11);
    summary.title = &ui::label(card, "Title", {40, 40, 760, 90}, "", 64, theme::kGold, HAlign::Center, true);
    summary.portrait = &ui::picture(card, "Portrait", {40, 150, 260, 260}, nullptr);
    auto& vantor = ui::label(card, "VantorLine", {330, 150, 480, 260}, "", 44, theme::kInk, HAlign::Left, true);
    vantor.style.wrap = true;
    summary.vantor = &vantor;
    // Two columns of icon and count; the widest counts a box gives ("+199 coins", "+9 tickets")
    // fit, and anything wider shrinks rather than leave the card.
    auto row = [&](engine::Object& parent, const char* name, float y, const char* iconName) -> engine::Text& {
        ui::picture(parent, std::string(name) + "Icon", {60, y, 80, 80}, icon(iconName));
        auto& count = ui::label(parent, name, {156, y, 260, 80}, "", 48, theme::kInk, HAlign::Left, true);
        count.style.fit = engine::TextFit::Shrink;
        return count;
    };
    summary.coins = &row(card, "CoinsLine", 440, "coin");
    summary.gems = &row(card, "GemsLine", 530, "gem");
    engine::Object& tickets = ui::node(card, "TicketsRow", {384, 0, 456, 640});
    summary.ticketsRow = &tickets;
    summary.tickets = &row(tickets, "TicketsLine", 440, "ticket");
    // Straight back to the shop for the next box; a tap anywhere else closes the card.
    auto& again = ui::button(card, "OpenAnotherButton", {440, 528, 360, 80}, "Open another", theme::kPrimary,
                             [&summary] { summary.openAnother(); });
    again.labelSize = 40;
    again.cornerRadius = 40;
    summary.shopScreen = kShopScreen;
    ui::inputHint(card, "Hint", {40, 610, 760, 28}, "Tap anywhere else to continue", "Press {a} to continue", 24,
                  theme::kMutedInk, HAlign::Center);
}

}  // namespace game
