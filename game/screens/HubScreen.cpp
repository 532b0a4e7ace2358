#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "game/ads/AdsController.h"
#include "game/collection/Badges.h"
#include "game/collection/CollectedLabel.h"
#include "game/content/Icons.h"
#include "game/content/Portraits.h"
#include "game/hub/BoxSummary.h"
#include "game/hub/CargarDatos.h"
#include "game/presentation/ClickSound.h"
#include "game/links/Links.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"
#include "game/wheel/PlayButtonLook.h"

namespace game {

using engine::HAlign;
using engine::Object;
using engine::Rect;
namespace theme = ui::theme;

namespace {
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
    using engine::Padding;
    using engine::StackAlign;
    ui::backdrop(root);
    addMusic(root);
    auto& ctrl = root.add<CargarDatos>();

    // Balances, a third of the row each; a count too long for its pill shrinks before it would
    // reach the icon.
    engine::Object& balances = ui::row(root, {30, 280, 1020, 110}, 30, {}, StackAlign::Fill);
    ctrl.tickets = &ui::countPill(balances, "TicketsPill", "TicketsIcon", "Tickets", {0, 0, 0, 110}, icon("ticket"), 56, true);
    ctrl.coins = &ui::countPill(balances, "CoinsPill", "CoinsIcon", "Coins", {0, 0, 0, 110}, icon("coin"), 56, true);
    ctrl.gems = &ui::countPill(balances, "GemsPill", "GemsIcon", "Gems", {0, 0, 0, 110}, icon("gem"), 56, true);

    // The chosen character stands on a pedestal (art placed by design). Until one is chosen a
    // smaller, empty one invites the player to the collection (below), and a press on it goes there.
    auto& pedestal = ui::panel(root, "Pedestal", {170, 440, 740, 740}, engine::Color::rgb(0x000000, 70), 370);
    auto& pj = ui::picture(root, "Pj", {230, 500, 620, 620}, nullptr);
    pj.object().setActive(false);
    ctrl.Pj = &pj.object();
    // How much of the roster is collected, in the corner the round pedestal leaves free.
    engine::Object& collected = ui::layers(root, {860, 1080, 190, 130});
    ui::panel(collected, "CollectedPill", {}, theme::kPill, 40);
    engine::Object& collectedLines = ui::column(collected, {}, 0, {10, 10, 10, 10});
    ui::fittedLabel(collectedLines, "CollectedCaption", "Collected", 32, theme::kMutedInk).object().rect.h = 44;
    root.add<CollectedLabel>().label = &ui::fittedLabel(collectedLines, "Collected", "", 54, theme::kGold,
                                                        HAlign::Center, true);
    ctrl.pictures = portraitSlots(hubPictureOrder());

    // Where to go: two rows, the shop the widest.
    engine::Object& goRow = ui::row(root, {90, 1250, 900, 170}, 30, {}, StackAlign::Fill);
    auto& shop = ui::button(goRow, "ShopButton", {0, 0, 560, 170}, "Box Shop", theme::kPrimary,
                            [&ctrl] { ctrl.btn_change_scene(kShopScreen); });
    shop.object().layout.expand = 1;
    shop.labelSize = 72;
    shop.icon = icon("box_free", 126);  // painted at the size it is shown
    auto& statsButton = ui::button(goRow, "StatsButton", {0, 0, 250, 170}, "Stats", theme::kQuiet,
                                   [&ctrl] { ctrl.btn_change_scene(kStatsScreen); });
    statsButton.labelSize = 56;
    engine::Object& playRow = ui::row(root, {90, 1445, 900, 140}, 30, {}, StackAlign::Fill);
    auto& collection = ui::button(playRow, "CollectionButton", {0, 0, 435, 140}, "Collection", theme::kSecondary,
                                  [&ctrl] { ctrl.btn_change_scene(kCollectionScreen); });
    collection.object().layout.expand = 1;
    // How many Vantors can level up now, on the control's corner: an arrow and the number.
    Object& upCount = ui::node(collection.object(), "UpgradeCount", {345, -24, 110, 64});
    ui::panel(upCount, "Pill", {0, 0, 110, 64}, theme::kGo, 32);
    auto& levelUps = collection.object().add<LevelUpCount>();
    levelUps.badge = &upCount;
    levelUps.label = &ui::label(upCount, "UpgradeCountText", {0, 0, 110, 64}, "", 36, theme::kInk, HAlign::Center, true);
    // The wheel: "Spin" and its price in tickets, dimmed while the tickets do not cover it.
    auto& play = ui::button(playRow, "PlayButton", {0, 0, 435, 140}, "", theme::kGo,
                            [&ctrl] { ctrl.btn_play(kWheelScreen); });
    play.object().layout.expand = 1;
    auto& playInside = play.object().add<engine::StackLayout>();
    playInside.direction = engine::StackLayout::Direction::Horizontal;
    playInside.padding = {30, 25, 30, 25};
    playInside.spacing = 10;
    playInside.align = StackAlign::Fill;
    auto& playLook = play.object().add<PlayButtonLook>();
    play.addPressHandler([&playLook] { playLook.refresh(); });
    playLook.button = &play;
    playLook.availableColor = theme::kGo;
    playLook.unavailableColor = theme::kQuiet;
    playLook.availableInk = theme::kInk;
    playLook.unavailableInk = engine::Color::rgb(0x9A97B0);
    playLook.caption = &ui::fittedLabel(play.object(), "PlayCaption", "Spin", 64, theme::kInk, HAlign::Left, true);
    playLook.caption->object().layout.expand = 1;
    engine::Object& price = ui::layers(play.object(), {0, 0, 190, 90});
    ui::panel(price, "PlayPricePill", {}, theme::kPill, 45);
    engine::Object& priceRow = ui::row(price, {}, 4, {13, 10, 14, 10});
    playLook.priceIcon = &ui::picture(priceRow, "PlayPriceIcon", {0, 0, 70, 70}, icon("ticket"));
    playLook.price = &ui::fittedLabel(priceRow, "PlayPrice", std::to_string(boxes::kSpinPrice), 54, theme::kInk,
                                      HAlign::Center, true);
    playLook.price->object().layout.expand = 1;

    // Drawn over the pedestal's place, but after the way to the shop in the Tab order.
    auto& empty = ui::button(root, "EmptyPedestal", {290, 560, 500, 500}, "", theme::kQuiet,
                             [&ctrl] { ctrl.btn_change_scene(kCollectionScreen); });
    empty.cornerRadius = 250;
    empty.drawBackground = false;  // a plain disc with a gold rim, not a raised button
    ui::panel(empty.object(), "Rim", {0, 0, 500, 500}, engine::Color::rgb(0xFFC845, 170), 250);
    ui::panel(empty.object(), "Disc", {8, 8, 484, 484}, engine::Color::rgb(0x221C4E), 242);
    ui::label(empty.object(), "Plus", {150, 70, 200, 170}, "+", 160, theme::kGold, HAlign::Center, true);
    ui::label(empty.object(), "PjHint", {60, 250, 380, 180}, "Choose a Vantor in your Collection to stand here", 40,
              theme::kMutedInk, HAlign::Center)
        .style.wrap = true;
    // E hides and shows the hint, for players who know their way.
    root.add<Prueba>().Object = empty.object().childNamed("PjHint");
    auto& look = root.add<PedestalLook>();
    look.full = &pedestal.object();
    look.empty = &empty.object();
    look.character = &pj.object();


    // Profile bar: the name takes what the trophy count leaves it.
    engine::Object& bar = ui::layers(root, {30, 40, 1020, 200});
    ui::panel(bar, "TopBar", {}, theme::kCard, 40);
    engine::Object& barRow = ui::row(bar, {}, 24, {50, 20, 20, 20});
    engine::Object& who = ui::column(barRow, {}, 0);
    who.layout.expand = 1;
    // A long name gets smaller, then ends in an ellipsis: it never leaves the card.
    ctrl.player_name = &ui::fittedLabel(who, "PlayerName", "Player", 64, theme::kInk, HAlign::Left, true, 40);
    ctrl.player_name->object().rect.h = 90;
    ui::fittedLabel(who, "PlayerCaption", "Vantor collector", 38, theme::kMutedInk, HAlign::Left).object().rect.h = 60;
    // The trophy count says what it counts, like the collection's pill, and opens the list of
    // trophies. The bar is made here so that it comes after the way to the shop in the Tab order.

    // Sound on or off in the bar, clear of the box summary card where it slides in over the
    // pedestal (after the way to the shop, so Tab reaches the shop first).
    ui::muteButton(barRow, {0, 0, 100, 100});
    auto& trophies = ui::button(barRow, "TrophiesButton", {0, 0, 350, 130}, "", theme::kPill,
                                [&ctrl] { ctrl.btn_change_scene(kTrophiesScreen); });
    trophies.cornerRadius = 44;
    auto& trophiesInside = trophies.object().add<engine::StackLayout>();
    trophiesInside.direction = engine::StackLayout::Direction::Horizontal;
    trophiesInside.padding = {20, 6, 20, 6};
    trophiesInside.spacing = 10;
    trophiesInside.align = StackAlign::Center;
    ui::picture(trophies.object(), "TrophiesIcon", {0, 0, 90, 90}, icon("trophy"));
    engine::Object& trophyLines = ui::column(trophies.object(), {}, 0);
    trophyLines.layout.expand = 1;
    ui::fittedLabel(trophyLines, "TrophiesCaption", "Trophies", 32, theme::kMutedInk, HAlign::Right).object().rect.h = 44;
    ctrl.trophy = &ui::fittedLabel(trophyLines, "Trophies", "0", 56, theme::kInk, HAlign::Right, true);
    ctrl.trophy->object().rect.h = 74;

    // The bottom row, centred, stands well clear of the banner's strip.
    engine::Object& more = ui::row(root, {90, 1620, 900, 76}, 20, {}, StackAlign::Fill);
    auto& del = ui::button(more, "DeleteButton", {0, 0, 330, 76}, "Delete profile", theme::kQuiet, nullptr);
    del.labelSize = 34;
    del.cornerRadius = 38;
    // Players in the consent region can change their choice at any time.
    auto& privacy = ui::button(more, "PrivacyOptionsButton", {0, 0, 300, 76}, "Privacy", theme::kQuiet,
                               [&ctrl] { AdsController::instance(ctrl.engine()).UpdateGDPRConsentState(); });
    privacy.labelSize = 34;
    privacy.cornerRadius = 38;
    auto& about = ui::button(more, "AboutButton", {0, 0, 210, 76}, "About", theme::kQuiet, nullptr);
    about.labelSize = 34;
    about.cornerRadius = 38;
    about.padShortcut = engine::PadButton::Start;  // Start opens it, and closes it again there
    for (engine::Button* b : {&del, &privacy, &about}) b->object().layout.expand = 1;
    auto& toAbout = about.object().add<ChangeScene>();
    about.addPressHandler([&toAbout] { toAbout.btn_change_scene(kAboutScreen); });
    auto& example = ui::label(root, "Example", {660, 200, 350, 36}, "", 28, theme::kMutedInk);
    example.style.fit = engine::TextFit::ShrinkThenEllipsis;
    ctrl.ejemploText = &example;

    // Wiping is behind a confirmation, a card in the middle that is as tall as its words.
    engine::Object& confirm = ui::modal(root, "ConfirmPanel");
    confirm.add<engine::CenterBox>();
    engine::Object& card = ui::layers(confirm, {0, 0, 900, 0});
    ui::panel(card, "ConfirmCard", {}, engine::Color::rgb(0x1B1838), 48);
    engine::Object& words = ui::column(card, {}, 30, {50, 50, 50, 60});
    ui::fittedLabel(words, "ConfirmTitle", "Delete this profile?", 64, theme::kInk, HAlign::Center, true)
        .object()
        .rect.h = 100;
    ui::label(words, "ConfirmText", {}, "Every Vantor, coin, gem and ticket will be gone for good.", 44,
              theme::kMutedInk)
        .style.wrap = true;
    engine::Object& answers = ui::row(words, {0, 0, 0, 160}, 40, {}, StackAlign::Fill);
    ui::button(answers, "ConfirmDeleteButton", {0, 0, 0, 160}, "Delete", theme::kDanger, [&ctrl] { ctrl.DeleteAll(); })
        .object()
        .layout.expand = 1;
    auto& keep = ui::button(answers, "CancelDeleteButton", {0, 0, 0, 160}, "Keep", theme::kSecondary,
                            [&confirm] { confirm.setActive(false); });
    keep.object().layout.expand = 1;
    keep.backControl = true;
    del.addPressHandler([&confirm] { confirm.setActive(true); });

    buildBoxSummary(root);
    // A spin the tickets do not cover says what is missing, over the hub for a few seconds.
    ctrl.notice = &ui::notice(root, "HubNotice");
}

void buildBoxSummary(engine::Object& root) {
    // What the last box credited, over the pedestal and clear of the collection count; it never
    // takes a press from the controls.
    engine::Object& card = ui::node(root, "BoxSummary", {100, 440, 840, 640});
    card.layout.overlay = true;  // over the pedestal while it shows, like a dialog
    auto& summary = card.add<BoxSummaryCard>();
    auto& voice = card.add<engine::AudioSource>();
    voice.playOnEnable = false;
    summary.voice = &voice;
    ui::panel(card, "SummaryShade", {0, 0, 840, 640}, engine::Color::rgb(0x0B0920), 44);
    summary.stripe = &ui::panel(card, "SummaryStripe", {0, 0, 840, 22}, theme::kGold, 11);
    // The card's words in one column: the title, the portrait beside what it earned, the counts
    // beside the way back to the shop, and the hint.
    engine::Object& lines = ui::column(card, {0, 0, 840, 640}, 15, {40, 40, 40, 0});
    summary.title = &ui::fittedLabel(lines, "Title", "", 64, theme::kGold, HAlign::Center, true);
    summary.title->object().layout.minSize.y = 90;
    engine::Object& who = ui::row(lines, {0, 0, 0, 260}, 30, {}, engine::StackAlign::Fill);
    summary.portrait = &ui::picture(who, "Portrait", {0, 0, 260, 260}, nullptr);
    auto& vantor = ui::label(who, "VantorLine", {0, 0, 0, 260}, "", 44, theme::kInk, HAlign::Left, true);
    vantor.style.wrap = true;
    vantor.object().layout.expand = 1;
    summary.vantor = &vantor;
    // Icon and count; the widest counts a box gives ("+199 coins", "+9 tickets") fit, and anything
    // wider shrinks rather than leave the card.
    auto line = [&](engine::Object& parent, const char* name, const char* iconName) -> engine::Text& {
        engine::Object& r = ui::row(parent, {0, 0, 0, 80}, 16, {20, 0, 0, 0}, engine::StackAlign::Fill);
        ui::picture(r, std::string(name) + "Icon", {0, 0, 80, 80}, icon(iconName));
        auto& count = ui::fittedLabel(r, name, "", 48, theme::kInk, HAlign::Left, true);
        count.style.fit = engine::TextFit::Shrink;
        count.object().layout.expand = 1;
        return count;
    };
    engine::Object& paid = ui::row(lines, {0, 0, 0, 170}, 0, {}, engine::StackAlign::Fill);
    engine::Object& counts = ui::column(paid, {0, 0, 380, 0}, 10);
    summary.coins = &line(counts, "CoinsLine", "coin");
    summary.gems = &line(counts, "GemsLine", "gem");
    // Beside the counts: the tickets' line (printed in over it, see below), then the button.
    engine::Object& side = ui::column(paid, {}, 10, {20, 0, 0, 0}, engine::StackAlign::Start);
    side.layout.expand = 1;
    ui::node(side, "", {0, 0, 0, 80});
    // Straight back to the shop for the next box; a tap anywhere else closes the card.
    auto& again = ui::button(side, "OpenAnotherButton", {0, 0, 360, 80}, "Open another", theme::kPrimary,
                             [&summary] { summary.openAnother(); });
    again.labelSize = 40;
    again.cornerRadius = 40;
    summary.shopScreen = kShopScreen;
    ui::inputHint(lines, "Hint", {0, 0, 0, 28}, "Tap anywhere else to continue", "Press {a} to continue", 24,
                  theme::kMutedInk, HAlign::Center);
    // The won tickets slide in from the card's edge to the line beside the coins, so the row that
    // slides stays where it was placed and holds its line as a column.
    engine::Object& tickets = ui::node(card, "TicketsRow", {384, 0, 456, 640});
    summary.ticketsRow = &tickets;
    engine::Object& ticketLine = ui::column(tickets, {0, 0, 456, 640}, 0, {40, 40 + 90 + 15 + 260 + 15, 0, 0});
    summary.tickets = &line(ticketLine, "TicketsLine", "ticket");
}

}  // namespace game
