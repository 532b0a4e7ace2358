/*
 * Turns a draw group into its colours, its name and its tier. The group's numeric value does the
 * work: it picks the row of the colour table and, plus one, is the tier, so reordering the groups
 * means reordering the rows.
 */
#include "game/content/Rarity.h"

#include <array>

namespace game {

namespace {

using engine::Color;

// In DrawGroup order. Chromatic's colour stands for its rainbow where one colour is needed.
constexpr std::array<RarityStyle, kDrawGroupCount> kStyles = {{
    {Color::rgb(0xC8874A), Color::rgb(0xF2C08A), Color::rgb(0x7A4A22)},
    {Color::rgb(0x3CC65A), Color::rgb(0x9BF0A8), Color::rgb(0x1C7A32)},
    {Color::rgb(0x2E8BFF), Color::rgb(0x9CCBFF), Color::rgb(0x1A4FA8)},
    {Color::rgb(0xA64BFF), Color::rgb(0xD8A8FF), Color::rgb(0x5E1FA6)},
    {Color::rgb(0xFF3B47), Color::rgb(0xFF9CA2), Color::rgb(0xA3121C)},
    {Color::rgb(0xFFC21F), Color::rgb(0xFFEC9A), Color::rgb(0xB07A00)},
    {Color::rgb(0xFF5FD0), Color::rgb(0xFFC2F0), Color::rgb(0x8A2E9E)},
}};

}  // namespace

// The index is not checked, so g must be a real group. The returned reference points at constant
// data that lasts for the whole run.
const RarityStyle& rarityStyle(DrawGroup g) { return kStyles[static_cast<std::size_t>(g)]; }
engine::Color rarityColor(DrawGroup g) { return rarityStyle(g).color; }
std::string_view rarityName(DrawGroup g) { return drawGroupName(g); }
int rarityTier(DrawGroup g) { return static_cast<int>(g) + 1; }

}  // namespace game
