#include <array>
#include <string>

#include "engine/core/Engine.h"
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
namespace theme = ui::theme;

namespace {

// The shop's advertising settings.
constexpr const char* kShopAppId = "vantor-boxes~app";
constexpr const char* kShopRewardedVideoUnit = "vantor-boxes/shop-video";

// How a box's card looks here; its name and graphic come from the box table.
struct BoxLook {
    Color card;
    Rect rect;
    bool wide;
};

// In box type order. The coin box, with its better odds, gets the wide card in the middle.
// Everything ends above the strip the advert banner takes at the foot of the screen.
const std::array<BoxLook, boxes::kBoxTypeCount> kLooks = {{
    {Color::rgb(0x1D5A48), {40, 310, 485, 450}, false},
    {Color::rgb(0x1F4A86), {555, 310, 485, 450}, false},
    {Color::rgb(0x7A5214), {40, 790, 1000, 410}, true},
    {Color::rgb(0x55297F), {40, 1230, 485, 450}, false},
    {Color::rgb(0x1B6270), {555, 1230, 485, 450}, false},
}};

const char* priceIcon(boxes::PaidWith p) {
    switch (p) {
        case boxes::PaidWith::Coins: return "coin";
        case boxes::PaidWith::Gems: return "gem";
        case boxes::PaidWith::Nothing:
        case boxes::PaidWith::RewardedVideo: break;
    }
    return nullptr;
}

std::string priceText(const boxes::ShopPrice& p) {
    switch (p.paidWith) {
        case boxes::PaidWith::Nothing: return "Free";
        case boxes::PaidWith::RewardedVideo: return "Watch a video";
        case boxes::PaidWith::Coins:
        case boxes::PaidWith::Gems: break;
    }
    return std::to_string(p.amount);
}

// A rounded pill with an icon and a value label; returns the label.
engine::Text& currencyPill(Object& root, const std::string& name, Rect r, const char* iconName) {
    ui::panel(root, name + "Pill", r, theme::kPill, r.h / 2);
    ui::picture(root, name + "Icon", {r.x + 12, r.y + 10, r.h - 20, r.h - 20}, icon(iconName));
    return ui::label(root, name, {r.x + r.h, r.y, r.w - r.h - 28, r.h}, "", 54, theme::kInk, HAlign::Right, true);
}

// The price pill of a card, in the card's space.
ShopWallet::PriceTag priceTag(Object& card, const boxes::ShopPrice& price, Rect r) {
    ShopWallet::PriceTag tag;
    ui::panel(card, "PricePill", r, theme::kPill, r.h / 2);
    if (const char* name = priceIcon(price.paidWith)) {
        const float s = r.h - 16;
        tag.icon = &ui::picture(card, "PriceIcon", {r.x + 18, r.y + 8, s, s}, icon(name));
        tag.amount = &ui::label(card, "Price", {r.x + s + 24, r.y, r.w - s - 60, r.h}, priceText(price), r.h * 0.6f,
                                theme::kInk, HAlign::Center, true);
    } else {
        tag.amount = &ui::label(card, "Price", r, priceText(price), r.h * 0.5f, theme::kInk, HAlign::Center, true);
    }
    return tag;
}

// What the wide card says under its name, from the same tables as the odds panel.
std::string betterThanTrophy(BoxType type) {
    const boxes::Fraction trophy = boxes::groupChance(type, DrawGroup::PowerPoints).reduced();
    return boxes::percentText(boxes::shownUnits({trophy.den - trophy.num, trophy.den})) + " chance of " +
           std::string(rarityName(DrawGroup::Super)) + " or better";
}

// ---- the odds panel of one box type

constexpr float kPanelLeft = 70.0f;
constexpr float kPanelWidth = 940.0f;

void rewardLine(Object& panel, const std::string& name, Rect r, const char* iconName, const std::string& text) {
    ui::picture(panel, name + "Icon", {r.x, r.y + 4, r.h - 8, r.h - 8}, icon(iconName));
    ui::label(panel, name, {r.x + r.h + 6, r.y, r.w - r.h - 6, r.h}, text, 36, theme::kInk, HAlign::Left, true);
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

    // What comes with the character.
    const float half = kPanelWidth / 2;
    rewardLine(panel, "OddsCoins", {kPanelLeft, 170, half, 58}, "coin", "Coins " + boxes::rangeText(odds.coins));
    rewardLine(panel, "OddsGems", {kPanelLeft + half, 170, half, 58}, "gem", "Gems " + boxes::rangeText(odds.gems));
    rewardLine(panel, "OddsPowerPoints", {kPanelLeft, 236, half, 58}, "power_points",
               "Power points " + boxes::rangeText(odds.powerPoints));
    rewardLine(panel, "OddsTickets", {kPanelLeft + half, 236, half, 58}, "ticket",
               odds.ticketChance.units == 0
                   ? std::string("No tickets")
                   : "Tickets " + boxes::rangeText(odds.tickets) + " (" + odds.ticketChance.text + ")");
    ui::label(panel, "OddsNote", {kPanelLeft, 300, kPanelWidth, 84},
              "Power points go to a Vantor you own; a new Vantor starts with 1. Every chance is rounded to "
              "the nearest 0.01%.",
              29, theme::kMutedInk, HAlign::Left)
        .style.wrap = true;

    // Every rarity, then every character in it, three to a row.
    constexpr int kColumns = 3;
    constexpr float kHeader = 52, kRow = 42, kGap = 12;
    const float column = kPanelWidth / kColumns;
    float y = 398;
    for (const boxes::RarityOdds& r : odds.rarities) {
        const std::string label(drawGroupLabel(r.group));
        const RarityStyle& st = rarityStyle(r.group);
        ui::panel(panel, "RarityBar" + label, {kPanelLeft - 10, y, kPanelWidth + 20, kHeader}, st.dark, kHeader / 2);
        ui::label(panel, "Rarity" + label, {kPanelLeft + 16, y, half, kHeader}, std::string(st.name), 36, st.light,
                  HAlign::Left, true);
        ui::label(panel, "Rarity" + label + "Chance", {kPanelLeft + half, y, half - 16, kHeader}, r.chance.text, 36,
                  theme::kInk, HAlign::Right, true);
        y += kHeader + 4;
        for (std::size_t i = 0; i < r.characters.size(); ++i) {
            const boxes::CharacterOdds& c = r.characters[i];
            const float x = kPanelLeft + 12 + column * static_cast<float>(i % kColumns);
            const float rowY = y + kRow * static_cast<float>(i / kColumns);
            const std::string key(c.rosterKey);
            ui::label(panel, "Vantor" + key, {x, rowY, column * 0.62f, kRow}, std::string(c.displayName), 30,
                      theme::kInk, HAlign::Left);
            ui::label(panel, "Chance" + key, {x + column * 0.6f, rowY, column * 0.4f - 24, kRow}, c.chance.text, 30,
                      theme::kGold, HAlign::Right);
        }
        y += kRow * static_cast<float>((r.characters.size() + kColumns - 1) / kColumns) + kGap;
    }
    // What a whole collection costs from this box, for a player who owns nothing yet.
    ui::label(panel, "OddsComplete", {kPanelLeft, y + 4, kPanelWidth, 56},
              boxes::completionText(boxes::boxesToComplete(odds.type, boxes::OwnedSet{})), 31, theme::kGold,
              HAlign::Center, true);
}

// A box's odds panel, filled when the player first opens it: most visits open none, and each
// holds some 120 objects and a completion estimate to work out.
Object& oddsPanel(Object& root, const boxes::BoxInfo& box) {
    Object& panel = ui::modal(root, "OddsPanel" + std::to_string(static_cast<int>(box.type)));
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
    wallet.coins = &currencyPill(root, "Coins", {90, 180, 430, 100}, "coin");
    wallet.gems = &currencyPill(root, "Gems", {560, 180, 430, 100}, "gem");

    std::array<detectChest*, boxes::kBoxTypeCount> shops{};
    std::array<Object*, boxes::kBoxTypeCount> oddsButtons{};
    for (const boxes::BoxInfo& info : boxes::boxTypes()) {
        const auto i = static_cast<std::size_t>(info.type);
        const BoxLook& look = kLooks[i];
        const boxes::ShopPrice& price = boxes::shopPrice(info.type);
        const Rect& r = look.rect;

        auto& box = ui::button(root, "Box" + std::to_string(i), r, "", look.card, nullptr);
        box.cornerRadius = 44;
        auto& shop = box.object().add<detectChest>();
        shop.chest = static_cast<int>(i);
        shop.appId = kShopAppId;
        shop.rewardedVideoUnitId = kShopRewardedVideoUnit;
        box.addPressHandler([&shop] { shop.DetectarChest(); });
        shops[i] = &shop;

        Object& card = box.object();
        if (look.wide) {
            ui::picture(card, "Picture", {40, 40, 330, 330}, icon(info.picture));
            ui::label(card, "Name", {400, 60, 440, 90}, std::string(info.title), 64, theme::kInk, HAlign::Left, true);
            ui::label(card, "Caption", {400, 150, 560, 60}, betterThanTrophy(info.type), 36, Color::rgb(0xF3DDB0),
                      HAlign::Left);
            wallet.prices[i] = priceTag(card, price, {400, 250, 400, 100});
        } else {
            ui::picture(card, "Picture", {(r.w - 250) / 2, 28, 250, 250}, icon(info.picture));
            ui::label(card, "Name", {0, 282, r.w, 60}, std::string(info.title), 48, theme::kInk, HAlign::Center, true);
            wallet.prices[i] = priceTag(card, price, {60, 352, r.w - 120, 76});
        }
        auto& odds = ui::button(card, "Odds" + std::to_string(i), {r.w - 140, 20, 120, 62}, "Odds", theme::kQuiet,
                                nullptr);
        odds.labelSize = 32;
        odds.cornerRadius = 31;
        oddsButtons[i] = &odds.object();
    }

    ui::backButton(root, [shop = shops[0]] { shop->btn_change_scene(kHubScreen); });

    // The panels come last, so that they cover the cards and their close control is the
    // topmost back control while one is open.
    for (const boxes::BoxInfo& info : boxes::boxTypes()) {
        const auto i = static_cast<std::size_t>(info.type);
        Object& panel = oddsPanel(root, info);
        oddsButtons[i]->get<engine::Button>()->addPressHandler([&panel] { panel.setActive(true); });
    }
}

}  // namespace game
