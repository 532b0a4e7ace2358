#include <array>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/ui/Builders.h"
#include "game/boxes/BoxTables.h"
#include "game/boxes/Completion.h"
#include "game/boxes/Odds.h"
#include "game/boxes/ShopPrices.h"
#include "game/boxes/detectChest.h"
#include "game/content/Icons.h"
#include "game/content/Rarity.h"
#include "game/presentation/ClickSound.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"

namespace game {

using boxes::BoxType;
using engine::Color;
using engine::HAlign;
using engine::Object;
using engine::Rect;
using engine::Vec2;
using Direction = engine::StackLayout::Direction;
namespace theme = ui::theme;

namespace {

// The shop's advertising settings.
constexpr const char* kShopAppId = "vantor-boxes~app";
constexpr const char* kShopRewardedVideoUnit = "vantor-boxes/shop-video";

// How a box's card looks here; its name and graphic come from the box table.
struct BoxLook {
    Color card;
    // A wide card takes a whole row and is added straight to the vertical stack instead of to a
    // row of two.
    bool wide;
};

// In box type order, two cards to a row. The coin box, with its better odds, gets a wide card
// of its own in the middle.
const std::array<BoxLook, boxes::kBoxTypeCount> kLooks = {{
    {Color::rgb(0x1D5A48), false},
    {Color::rgb(0x1F4A86), false},
    {Color::rgb(0x7A5214), true},
    {Color::rgb(0x55297F), false},
    {Color::rgb(0x1B6270), false},
}};
// The sizes fill kCardsArea exactly. Across, 485 + 30 + 485 is 1000, the width of a wide card;
// down, 450 + 30 + 410 + 30 + 450 is 1370. Changing one size or the gap means adjusting the
// others.
constexpr Vec2 kCardSize{485, 450};
constexpr Vec2 kWideCardSize{1000, 410};
constexpr float kCardGap = 30;
// Everything ends above the strip the advert banner takes at the foot of the screen.
constexpr Rect kCardsArea{40, 310, 1000, 1370};

// Null means that the price is words and not an amount; priceTag picks its layout by this.
const char* priceIcon(boxes::PaidWith p) {
    switch (p) {
        case boxes::PaidWith::Coins: return "coin";
        case boxes::PaidWith::Gems: return "gem";
        case boxes::PaidWith::Nothing:
        case boxes::PaidWith::RewardedVideo: break;
    }
    return nullptr;
}

// Gives words for the free box and the video box and the bare number for coins and gems, whose
// currency the icon shows. A new way of paying needs a case both here and in priceIcon.
std::string priceText(const boxes::ShopPrice& p) {
    switch (p.paidWith) {
        case boxes::PaidWith::Nothing: return "Free";
        case boxes::PaidWith::RewardedVideo: return "Watch a video";
        case boxes::PaidWith::Coins:
        case boxes::PaidWith::Gems: break;
    }
    return std::to_string(p.amount);
}

// The price pill of a card: its icon, when the price has one, beside the amount, which shrinks
// before it would leave the pill. tagGroup is where words in its place (an unavailable video)
// go.
ShopWallet::PriceTag priceTag(Object& parent, const boxes::ShopPrice& price, Rect r, Object*& tagGroup) {
    ShopWallet::PriceTag tag;
    Object& pill = ui::layers(parent, r);
    tagGroup = &pill;
    ui::panel(pill, "PricePill", {}, theme::kPill, r.h / 2);
    if (const char* name = priceIcon(price.paidWith)) {
        const float s = r.h - 16;
        Object& line = ui::row(pill, {}, 6, {18, 8, s * 0.7f, 8});
        tag.icon = &ui::picture(line, "PriceIcon", {0, 0, s, s}, icon(name));
        tag.amount = &ui::fittedLabel(line, "Price", priceText(price), r.h * 0.6f, theme::kInk, HAlign::Center, true);
        tag.amount->object().layout.expand = 1;
    } else {
        tag.amount = &ui::fittedLabel(pill, "Price", priceText(price), r.h * 0.5f, theme::kInk, HAlign::Center, true);
    }
    return tag;
}

// What the wide card says under its name, from the same tables as the odds panel.
std::string betterThanTrophy(BoxType type) {
    // Takes the chance of the PowerPoints group and turns it round: if that were 3/5, the fraction
    // passed on would be 2/5, or 40%. The wording "or better" holds as long as PowerPoints is the
    // lowest group and Super the next one up.
    const boxes::Fraction trophy = boxes::groupChance(type, DrawGroup::PowerPoints).reduced();
    return boxes::percentText(boxes::shownUnits({trophy.den - trophy.num, trophy.den})) + " chance of " +
           std::string(rarityName(DrawGroup::Super)) + " or better";
}

// ---- the odds panel of one box type

constexpr float kPanelLeft = 70.0f;
constexpr float kPanelWidth = 940.0f;

// Half the panel's width, as the rewards stand two to a row. Four rewards make two rows, and 58 +
// 8 + 58 is the 124 given to the grid.
constexpr Vec2 kRewardLine{kPanelWidth / 2, 58};

// One cell of the rewards grid: an icon and its line.
void rewardLine(Object& grid, const std::string& name, const char* iconName, const std::string& text) {
    Object& line = ui::node(grid, "", {});
    const float h = kRewardLine.y;
    ui::picture(line, name + "Icon", {0, 4, h - 8, h - 8}, icon(iconName));
    ui::label(line, name, {h + 6, 0, kRewardLine.x - h - 6, h}, text, 36, theme::kInk, HAlign::Left, true).style.fit =
        engine::TextFit::ShrinkThenEllipsis;
}

void fillOddsPanel(Object& panel, const boxes::BoxInfo& box, const boxes::BoxOdds& odds) {
    ui::panel(panel, "OddsCard", {30, 30, 1020, 1720}, Color::rgb(0x1B1838), 48);
    ui::label(panel, "OddsTitle", {kPanelLeft, 50, 740, 100}, std::string(box.title) + " odds", 62, theme::kGold,
              HAlign::Left, true);
    auto& close = ui::button(panel, "CloseOddsButton", {830, 52, 180, 96}, "Close", theme::kQuiet,
                             [&panel] { panel.setActive(false); });
    close.labelSize = 42;
    close.cornerRadius = 48;
    close.backControl = true;

    // What comes with the character, two to a row.
    Object& rewards = engine::addGrid(panel, {kPanelLeft, 170, kPanelWidth, 124}, 2, kRewardLine, {0, 8}).object();
    rewardLine(rewards, "OddsCoins", "coin", "Coins " + boxes::rangeText(odds.coins));
    rewardLine(rewards, "OddsGems", "gem", "Gems " + boxes::rangeText(odds.gems));
    rewardLine(rewards, "OddsPowerPoints", "power_points", "Power points " + boxes::rangeText(odds.powerPoints));
    rewardLine(rewards, "OddsTickets", "ticket",
               odds.ticketChance.units == 0
                   ? std::string("No tickets")
                   : "Tickets " + boxes::rangeText(odds.tickets) + " (" + odds.ticketChance.text + ")");
    ui::label(panel, "OddsNote", {kPanelLeft, 300, kPanelWidth, 84},
              "Power points go to a Vantor you own; a new Vantor starts with 1. Every chance is rounded to "
              "the nearest 0.01%.",
              29, theme::kMutedInk, HAlign::Left)
        .style.wrap = true;

    // Every rarity, then every character in it, three to a row; then what a whole collection
    // costs from this box, for a player who owns nothing yet.
    constexpr int kColumns = 3;
    constexpr float kHeader = 52, kRow = 42, kGap = 12, kSectionWidth = kPanelWidth + 20;
    const float half = kPanelWidth / 2;
    const float column = kPanelWidth / kColumns;
    Object& list = engine::addStack(panel, {kPanelLeft - 10, 398, kSectionWidth, 0}, Direction::Vertical, kGap).object();
    for (const boxes::RarityOdds& r : odds.rarities) {
        const std::string label(drawGroupLabel(r.group));
        const RarityStyle& st = rarityStyle(r.group);
        const float rows = static_cast<float>((r.characters.size() + kColumns - 1) / kColumns);
        Object& section = ui::node(list, "", {0, 0, kSectionWidth, kHeader + 4 + kRow * rows});
        ui::panel(section, "RarityBar" + label, {0, 0, kSectionWidth, kHeader}, st.dark, kHeader / 2);
        ui::label(section, "Rarity" + label, {26, 0, half, kHeader}, std::string(rarityName(r.group)), 36, st.light, HAlign::Left,
                  true);
        ui::label(section, "Rarity" + label + "Chance", {10 + half, 0, half - 16, kHeader}, r.chance.text, 36,
                  theme::kInk, HAlign::Right, true);
        Object& grid =
            engine::addGrid(section, {22, kHeader + 4, kPanelWidth, kRow * rows}, kColumns, {column, kRow}).object();
        for (const boxes::CharacterOdds& c : r.characters) {
            Object& cell = ui::node(grid, "", {});
            const std::string key(c.rosterKey);
            ui::label(cell, "Vantor" + key, {0, 0, column * 0.62f, kRow}, std::string(c.displayName), 30, theme::kInk,
                      HAlign::Left);
            ui::label(cell, "Chance" + key, {column * 0.6f, 0, column * 0.4f - 24, kRow}, c.chance.text, 30,
                      theme::kGold, HAlign::Right);
        }
    }
    Object& footer = ui::node(list, "", {0, 0, kSectionWidth, 60});
    ui::label(footer, "OddsComplete", {10, 4, kPanelWidth, 56},
              boxes::completionText(boxes::boxesToComplete(odds.type, boxes::OwnedSet{})), 31, theme::kGold,
              HAlign::Center, true)
        .style.fit = engine::TextFit::ShrinkThenEllipsis;
}

// A box's odds panel, filled when the player first opens it: most visits open none, and each
// holds some 120 objects and a completion estimate to work out.
Object& oddsPanel(Object& root, const boxes::BoxInfo& box) {
    Object& panel = ui::modal(root, "OddsPanel" + std::to_string(static_cast<int>(box.type)));
    // The function is kept until the panel is first shown, long after this call returns. It holds
    // box by reference, so the entry passed in must live as long as the screen.
    ui::buildOnShow(panel, [&box](Object& p) { fillOddsPanel(p, box, boxes::boxOdds(box.type)); });
    return panel;
}

}  // namespace

void buildShopScreen(Object& root) {
    ui::backdrop(root);
    addMusic(root);
    auto& wallet = root.add<ShopWallet>();
    wallet.payable = theme::kInk;
    wallet.unpayable = Color::rgb(0x9A97B0, 150);
    wallet.unpayableIconAlpha = 110;

    ui::label(root, "Title", {250, 40, 580, 110}, "BOX SHOP", 80, theme::kGold, HAlign::Center, true);
    // The balances share a row; a long count shrinks before it reaches its icon.
    Object& balances = ui::row(root, {90, 180, 900, 100}, 40, {}, engine::StackAlign::Fill);
    wallet.coins = &ui::countPill(balances, "CoinsPill", "CoinsIcon", "Coins", {0, 0, 0, 100}, icon("coin"), 54, true);
    wallet.gems = &ui::countPill(balances, "GemsPill", "GemsIcon", "Gems", {0, 0, 0, 100}, icon("gem"), 54, true);

    std::array<detectChest*, boxes::kBoxTypeCount> shops{};
    std::array<Object*, boxes::kBoxTypeCount> oddsButtons{};
    Object& cards = engine::addStack(root, kCardsArea, Direction::Vertical, kCardGap).object();
    Object* row = nullptr;
    for (const boxes::BoxInfo& info : boxes::boxTypes()) {
        const auto i = static_cast<std::size_t>(info.type);
        const BoxLook& look = kLooks[i];
        const boxes::ShopPrice& price = boxes::shopPrice(info.type);
        const Vec2 size = look.wide ? kWideCardSize : kCardSize;
        if (look.wide)
            row = nullptr;
        else if (!row || row->childCount() == 2)
            row = &engine::addStack(cards, {0, 0, kCardsArea.w, kCardSize.y}, Direction::Horizontal, kCardGap).object();

        auto& box = ui::button(look.wide ? cards : *row, "Box" + std::to_string(i), {0, 0, size.x, size.y}, "", look.card,
                               nullptr);
        box.cornerRadius = 44;
        auto& shop = box.object().add<detectChest>();
        shop.box = info.type;
        shop.appId = kShopAppId;
        shop.rewardedVideoUnitId = kShopRewardedVideoUnit;
        box.addPressHandler([&shop] { shop.DetectarChest(); });
        shops[i] = &shop;

        // The card's contents fill it; Odds sits in its top corner, by its hints.
        Object& card = box.object();
        card.add<engine::MarginBox>().padding = {16, 18, 16, 18};
        Object* tagGroup = nullptr;
        if (look.wide) {
            Object& content = ui::row(card, {}, 30, {24, 22, 24, 22});
            ui::picture(content, "Picture", {0, 0, 330, 330}, icon(info.picture, 330));
            Object& words = ui::column(content, {}, 10, {0, 30, 0, 30}, engine::StackAlign::Start);
            words.layout.expand = 1;
            ui::fittedLabel(words, "Name", std::string(info.title), 64, theme::kInk, HAlign::Left, true).object().rect = {
                0, 0, 560, 90};
            ui::fittedLabel(words, "Caption", betterThanTrophy(info.type), 36, Color::rgb(0xF3DDB0), HAlign::Left)
                .object()
                .rect = {0, 0, 560, 60};
            ui::node(words, "", {0, 0, 0, 20});
            wallet.prices[i] = priceTag(words, price, {0, 0, 400, 100}, tagGroup);
        } else {
            Object& content = ui::column(card, {}, 8, {44, 22, 44, 4}, engine::StackAlign::Fill);
            // Clear of the Odds control in the corner.
            ui::picture(content, "Picture", {0, 0, 224, 224}, icon(info.picture, 224)).object().layout.x =
                engine::Place::Center;
            ui::fittedLabel(content, "Name", std::string(info.title), 48, theme::kInk, HAlign::Center, true)
                .object()
                .rect.h = 60;
            wallet.prices[i] = priceTag(content, price, {0, 0, 0, 76}, tagGroup);
        }
        if (price.paidWith == boxes::PaidWith::RewardedVideo) {
            auto& why = ui::label(*tagGroup, "VideoUnavailable", {}, ShopNotice::kNoVideo, 27, wallet.unpayable,
                                  HAlign::Center, true);
            why.style.wrap = true;
            why.object().setActive(false);
            wallet.videoUnavailable = &why;
        }
        auto& odds = ui::button(card, "Odds" + std::to_string(i), {0, 0, 112, 58}, "Odds", theme::kQuiet, nullptr);
        odds.object().layout.x = engine::Place::End;
        odds.object().layout.y = engine::Place::Start;
        odds.labelSize = 32;
        odds.cornerRadius = 31;
        oddsButtons[i] = &odds.object();
    }

    ui::backButton(root, [shop = shops[0]] { shop->btn_change_scene(kHubScreen); });

    // What a press that bought nothing says, over the cards for a few seconds.
    ShopNotice& notice = ui::notice(root, "ShopNotice");
    for (detectChest* shop : shops) shop->notice = &notice;

    // The panels come last, so that they cover the cards and their close control is the
    // topmost back control while one is open.
    for (const boxes::BoxInfo& info : boxes::boxTypes()) {
        const auto i = static_cast<std::size_t>(info.type);
        Object& panel = oddsPanel(root, info);
        oddsButtons[i]->get<engine::Button>()->addPressHandler([&panel] { panel.setActive(true); });
    }
}

}  // namespace game
