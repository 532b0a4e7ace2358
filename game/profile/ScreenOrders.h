#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "game/profile/Roster.h"

namespace game {

// The collection grid's order: of its cells, bars and labels, and of the numbers its cells
// pass to Selector. Filters hide cells but never renumber them.
inline constexpr std::array<std::string_view, kRosterSize> kGridOrder = {
    "Varna",  "Nimbra", "Dravik",  "Grusk",  "Wenna",  "Quillon", "Fusari", "Teodan", "Clemko",
    "Zett",   "Lirae",  "Brakka",  "Sotto",  "Mandu",  "Fenwe",   "Ottavo", "Hubric", "Calvia",
    "Dusko",  "Perrin", "Ysolde",  "Gretha", "Holvar", "Kessa",   "Ninwe",  "Ulmira", "Skarn",
    "Oriel",  "Faziel", "Juvra",   "Quorr",  "Verdel", "Kaktor",  "Raszek", "Velmir", "Dunira",
    "Borin",  "Voltan", "Skidd",   "Rovik",  "Amsel",  "Blubo",   "Pyrra",  "Taxine", "Glacio",
    "MajorTavo", "Sparka", "Tamsk", "Mechta", "Bojer", "Cindro",  "Divara", "Weldan"};

// The hub's order of the character pictures: the order of its slots and of its picture test.
inline constexpr std::array<std::string_view, kRosterSize> kHubPictureOrder = {
    "Varna",  "Nimbra",  "Dravik", "Grusk",  "Wenna",  "Quillon", "Fusari", "Teodan",
    "Clemko", "Zett",    "Lirae",  "Skidd",  "Brakka", "Sotto",   "Mandu",  "Fenwe",
    "Ottavo", "Hubric",  "Calvia", "Dusko",  "Perrin", "Ysolde",  "Gretha", "Holvar",
    "Kessa",  "Ninwe",   "Ulmira", "Rovik",  "Tamsk",  "Skarn",   "Oriel",  "Faziel",
    "Juvra",  "Quorr",   "Verdel", "Amsel",  "Blubo",  "Kaktor",  "Raszek", "Velmir",
    "Dunira", "Pyrra",   "Mechta", "Borin",  "Voltan", "Taxine",  "Glacio", "MajorTavo",
    "Sparka", "Bojer",   "Cindro", "Divara", "Weldan"};

// The character sheet's order of its pictures: the order in which they are tested.
inline constexpr std::array<std::string_view, kRosterSize> kSheetPictureOrder = {
    "Varna",  "Nimbra", "Dravik", "Grusk",  "Wenna",  "Quillon", "Fusari", "Teodan", "Clemko",
    "Zett",   "Lirae",  "Brakka", "Sotto",  "Mandu",  "Fenwe",   "Ottavo", "Hubric", "Calvia",
    "Dusko",  "Perrin", "Ysolde", "Gretha", "Holvar", "Kessa",   "Ninwe",  "Ulmira", "Rovik",
    "Tamsk",  "Skarn",  "Oriel",  "Faziel", "Juvra",  "Quorr",   "Verdel", "Kaktor", "Raszek",
    "Velmir", "Dunira", "Borin",  "Voltan", "Skidd",  "Amsel",   "Blubo",  "Pyrra",  "Mechta",
    "Taxine", "Glacio", "MajorTavo", "Sparka", "Bojer", "Cindro", "Divara", "Weldan"};

// The grid index of a roster key, if it has one.
constexpr std::optional<int> gridIndex(std::string_view key) {
    for (std::size_t i = 0; i < kGridOrder.size(); ++i)
        if (kGridOrder[i] == key) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace game
