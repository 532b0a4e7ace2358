#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "game/boxes/BoxTables.h"
#include "game/profile/Keys.h"

// What each box costs in the shop, and what a spin of the wheel costs. The controllers charge by
// these and the screens' price tags read them, so the two cannot disagree.
namespace game::boxes {

enum class PaidWith { Nothing, RewardedVideo, Coins, Gems };

struct ShopPrice {
    BoxType type;
    PaidWith paidWith;
    std::string_view balanceKey;  // the store key charged; empty when no balance is charged
    std::int32_t amount;          // taken from that balance
};

// In box type order, "0" to "4".
inline constexpr std::array<ShopPrice, kBoxTypeCount> kShopPrices = {{
    {BoxType::Basic, PaidWith::Nothing, "", 0},
    {BoxType::Ad, PaidWith::RewardedVideo, "", 0},
    {BoxType::Coin, PaidWith::Coins, keys::kCoins, 600},
    {BoxType::Gems80, PaidWith::Gems, keys::kGems, 80},
    {BoxType::Gems40, PaidWith::Gems, keys::kGems, 40},
}};

constexpr const ShopPrice& shopPrice(BoxType type) { return kShopPrices[static_cast<std::size_t>(type)]; }

// A visit's spin of the prize wheel, in tickets: the hub charges it and its Spin control shows it.
inline constexpr std::string_view kSpinBalanceKey = keys::kTickets;
inline constexpr std::int32_t kSpinPrice = 10;

}  // namespace game::boxes
