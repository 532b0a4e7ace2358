#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "game/profile/Roster.h"

// The screens' orders of the roster, made from the places in the roster table.
namespace game {

// The collection grid's order: of its cells, bars and labels, and of the numbers its cells
// pass to Selector. Filters hide cells but never renumber them.
const std::array<std::string_view, kRosterSize>& gridOrder();
// The hub's order of the character pictures: the order of its slots and of its picture test.
const std::array<std::string_view, kRosterSize>& hubPictureOrder();
// The character sheet's order of its pictures.
const std::array<std::string_view, kRosterSize>& sheetPictureOrder();

// The grid index of a roster key, if it has one.
std::optional<int> gridIndex(std::string_view key);

}  // namespace game
