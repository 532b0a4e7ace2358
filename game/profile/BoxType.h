#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The box types of the shop, in the order of their stored numbers.
enum class BoxType { Basic, Ad, Coin, Gems80, Gems40 };
inline constexpr std::size_t kBoxTypeCount = 5;

// A box type as stored under "Chest" and in the history: its number, "0" to "4". A number the
// tables do not know is written as it is.
inline std::string chestText(BoxType type) { return std::to_string(static_cast<int>(type)); }

// Compared as exact text: "02" or " 2" is no box type.
inline std::optional<BoxType> boxTypeFromChest(std::string_view chest) {
    if (chest.size() != 1 || chest[0] < '0' || chest[0] >= '0' + static_cast<int>(kBoxTypeCount)) return std::nullopt;
    return static_cast<BoxType>(chest[0] - '0');
}

}  // namespace game
