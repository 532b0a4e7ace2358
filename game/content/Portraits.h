#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Picture.h"
#include "game/content/Rarity.h"
#include "game/profile/Roster.h"

namespace game {

inline constexpr int kPortraitSize = 256;

// A character's portrait, named exactly its display name and painted on first draw: background
// from the character, emblem from its class, frame from its rarity, initials on top (left out
// while no text rasteriser is installed). Each call makes a new picture.
engine::PictureRef makePortrait(const RosterEntry& entry);

// One shared portrait per key, made on first request; null for a key not in the roster.
// Main thread only, like the pictures themselves.
engine::PictureRef portrait(std::string_view key);
// The shared portraits of these keys in this order; null where a key is not in the roster.
std::vector<engine::PictureRef> portraits(std::span<const std::string_view> keys);
// All of them, in roster order.
std::vector<engine::PictureRef> allPortraits();

// The letters shown on a portrait: first characters of the first two words of the name, or the
// first two of a one-word name, upper case ("3-Zett" -> "3Z", "Major Tavo" -> "MT").
std::string portraitInitials(std::string_view displayName);

}  // namespace game
