#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// What the upgrade from one level to the next costs, by the stored text of the level (record
// field 3). The points are also the cap a character's power-points bar counts up to.
struct LevelCost {
    std::string_view level;
    std::int32_t coins;
    std::int32_t points;
};

inline constexpr int kMaxLevel = 10;

inline constexpr std::array<LevelCost, kMaxLevel - 1> kLevelCosts = {{
    {"1", 20, 20},
    {"2", 35, 30},
    {"3", 75, 50},
    {"4", 140, 80},
    {"5", 290, 130},
    {"6", 480, 210},
    {"7", 800, 340},
    {"8", 1250, 550},
    {"9", 2000, 890},
}};

// The cost of the upgrade from this level; none at the highest level ("10") and for any text
// without an entry ("01", "", "x").
constexpr std::optional<LevelCost> upgradeCost(std::string_view level) {
    for (const LevelCost& c : kLevelCosts)
        if (c.level == level) return c;
    return std::nullopt;
}

// The points the bar of a character at this level counts up to: 0 where there is no upgrade.
constexpr std::int32_t levelCap(std::string_view level) {
    auto c = upgradeCost(level);
    return c ? c->points : 0;
}

namespace detail {
constexpr bool levelsRunOneToNine() {
    for (std::size_t i = 0; i < kLevelCosts.size(); ++i) {
        const std::string_view l = kLevelCosts[i].level;
        if (l.size() != 1 || l[0] != static_cast<char>('1' + i)) return false;
        if (kLevelCosts[i].coins <= 0 || kLevelCosts[i].points <= 0) return false;
    }
    return true;
}
constexpr std::int64_t totalCoins() {
    std::int64_t s = 0;
    for (const LevelCost& c : kLevelCosts) s += c.coins;
    return s;
}
constexpr std::int64_t totalPoints() {
    std::int64_t s = 0;
    for (const LevelCost& c : kLevelCosts) s += c.points;
    return s;
}
// The bar's cap is the upgrade's points at every level, and 0 where there is no upgrade.
constexpr bool capsAreThePointsColumn() {
    constexpr std::array<std::int32_t, 9> kCaps = {20, 30, 50, 80, 130, 210, 340, 550, 890};
    for (std::size_t i = 0; i < kLevelCosts.size(); ++i)
        if (levelCap(kLevelCosts[i].level) != kLevelCosts[i].points || kCaps[i] != kLevelCosts[i].points)
            return false;
    return levelCap("10") == 0 && levelCap("") == 0 && levelCap("01") == 0;
}
}  // namespace detail

static_assert(detail::levelsRunOneToNine(), "upgrade costs exist for levels 1 to 9, in order");
static_assert(detail::capsAreThePointsColumn(), "the bar caps are the points column of the cost table");
static_assert(detail::totalCoins() == 5090, "levels 1 to 10 cost 5090 coins in all");
static_assert(detail::totalPoints() == 2300, "levels 1 to 10 cost 2300 power points in all");

}  // namespace game
