#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/boxes/BoxTables.h"
#include "game/profile/Roster.h"

// What a box can give and how likely, worked out from the box tables alone, so what the player
// is shown is what the roll and the draw do.
namespace game::boxes {

// Chances are exact fractions; they are shown as percentages rounded to the nearest hundredth
// of a percent, each on its own, so that equal chances always read the same.
// One shown unit is a hundredth of a percent: 100 % is 10000 units.
inline constexpr std::int64_t kUnitsPerWhole = 10000;

struct ShownChance {
    Fraction exact;
    std::int64_t units = 0;  // exact rounded to the nearest unit, halves up
    std::string text;        // "6.25%", "75%", "0.11%"
};

struct CharacterOdds {
    std::string_view rosterKey;
    std::string_view displayName;
    ShownChance chance;  // of this character from this box
};

struct RarityOdds {
    DrawGroup group;
    ShownChance chance;
    std::vector<CharacterOdds> characters;  // in the group's table order
};

struct BoxOdds {
    BoxType type;
    std::vector<RarityOdds> rarities;  // in DrawGroup order
    DrawRange coins;
    DrawRange gems;
    DrawRange powerPoints;  // for a character already owned; a new one starts at one point
    DrawRange tickets;      // the amount when tickets are won
    ShownChance ticketChance;
};

BoxOdds boxOdds(BoxType type);

// The nearest whole number of units to a chance, halves up.
std::int64_t shownUnits(Fraction chance);
// Units as a percentage: whole ones bare, others to two decimals: 7500 -> "75%", 260 -> "2.60%".
std::string percentText(std::int64_t units);
// "10–29", or "10" when the range gives one value.
std::string rangeText(DrawRange r);

}  // namespace game::boxes
