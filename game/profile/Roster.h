#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace game {

// The draw groups of box opening, named as the rarity roll names its outcomes.
enum class DrawGroup { PowerPoints, Super, SuperRaro, Epico, Mitico, Legendario, Chromatic };
inline constexpr std::size_t kDrawGroupCount = 7;

std::string_view drawGroupLabel(DrawGroup g);
// What the player reads for a group: "Common", "Super Rare".
std::string_view drawGroupName(DrawGroup g);
std::optional<DrawGroup> drawGroupFromLabel(std::string_view label);

// Where a character stands in each screen's own order, from 0.
struct ScreenPlaces {
    int grid;          // the collection grid's cells, bars and labels, and Selector's numbers
    int hubPicture;    // the hub's picture slots, the order they are tested and logged in
    int sheetPicture;  // the character sheet's picture slots
};

struct RosterEntry {
    std::string_view key;          // prefix of the record keys; ASCII letters only
    std::string_view displayName;  // record field 0; pictures are matched against it
    std::string_view classLabel;   // record field 1, stored exactly
    int offense;                   // fields 4 to 6, ratings 1 to 5
    int defense;
    int utility;
    DrawGroup group;
    std::string_view superMove;    // field 7: upper case, 1 to 4 words, at most 18 characters
    std::string_view description;  // field 8: 1 to 3 sentences, at most 209 characters
    ScreenPlaces places;
};

inline constexpr std::size_t kRosterSize = 53;

// The roster in seeding order, the canonical order of the characters.
const std::array<RosterEntry, kRosterSize>& roster();
const RosterEntry* findRosterEntry(std::string_view key);
// Seeding position of a key, if it is one.
std::optional<std::size_t> rosterIndex(std::string_view key);

}  // namespace game
