#pragma once
#include <string_view>

#include "engine/core/Geometry.h"
#include "game/profile/Roster.h"

namespace game {

// How a draw group looks to the player; every screen and picture takes it from here. Its name,
// what the player reads, is the roster's (drawGroupName).
struct RarityStyle {
    engine::Color color;    // the group's colour
    engine::Color light;    // highlight of it
    engine::Color dark;     // shade of it
};

const RarityStyle& rarityStyle(DrawGroup g);
engine::Color rarityColor(DrawGroup g);
std::string_view rarityName(DrawGroup g);
// 1 for the commonest group up to kDrawGroupCount for the rarest.
int rarityTier(DrawGroup g);

}  // namespace game
