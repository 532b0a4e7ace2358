#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Picture.h"
#include "game/content/Rarity.h"
#include "game/profile/Roster.h"

namespace game {

inline constexpr int kPortraitSize = 256;

// A character's portrait, named exactly its display name and painted on first draw: a face of
// its own (head, hair, eyes, mouth, palette), the accessory and corner badge of its class, and the
// frame of its rarity. Each call makes a new picture.
// shown: the size it is shown at, in canvas units; 0, or anything from kPortraitSize up, paints
// it at kPortraitSize, and a smaller size is averaged down from that, so a grid of small cells
// keeps small pixels, textures and cache entries.
engine::PictureRef makePortrait(const RosterEntry& entry, int shown = 0);

// One shared portrait per key and painted size, made on first request; null for a key not in
// the roster. Main thread only, like the pictures themselves.
engine::PictureRef portrait(std::string_view key, int shown = 0);
// The shared portraits of these keys in this order; null where a key is not in the roster.
std::vector<engine::PictureRef> portraits(std::span<const std::string_view> keys, int shown = 0);
// All of them, in roster order.
std::vector<engine::PictureRef> allPortraits();

// A screen's picture of one character, found by its roster key.
struct PortraitSlot {
    std::string_view key;
    engine::PictureRef picture;
};
// The shared portraits of these keys, each with its key, in this order.
template <std::size_t N>
std::array<PortraitSlot, N> portraitSlots(const std::array<std::string_view, N>& keys, int shown = 0) {
    std::array<PortraitSlot, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = PortraitSlot{keys[i], portrait(keys[i], shown)};
    return out;
}

}  // namespace game
