#pragma once
#include <string>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view kUsername = "username";
inline constexpr std::string_view kTrophy = "trophy";
inline constexpr std::string_view kTickets = "tickets";
inline constexpr std::string_view kCoins = "coins";
inline constexpr std::string_view kGems = "gems";
inline constexpr std::string_view kBoxPresses = "cantidadCajas";
inline constexpr std::string_view kChest = "Chest";
inline constexpr std::string_view kSelectedVantor = "VantorSeleccionado";
inline constexpr std::string_view kChosenVantor = "VantorEscogido";
inline constexpr std::string_view kExample = "ej";
// Bare flags the grid filler reads; nothing writes them.
inline constexpr std::string_view kGridFlagFirst = "Dravik";
inline constexpr std::string_view kGridFlagSecond = "borin";
inline constexpr std::string_view kMuted = "muted";  // 1: the player turned sound off
// Tenths of full volume, 0 to 10, as set on the About screen.
inline constexpr std::string_view kMusicVolume = "musicVolume";
inline constexpr std::string_view kEffectsVolume = "effectsVolume";
// "1": backdrops hold still and the reveal and the wheel keep their motion short.
inline constexpr std::string_view kReduceMotion = "reduceMotion";

inline constexpr std::string_view kAdsStatusIsSet = "AdsStatusIsSet";
inline constexpr std::string_view kAdsEnabled = "AdsEnabled";
inline constexpr std::string_view kGdprApplicable = "GDPRApplicable";
inline constexpr std::string_view kConsentState = "ConsentState";

// The fields of a character record, stored under the roster key followed by the digit.
enum class Field : int {
    DisplayName = 0,
    ClassLabel = 1,
    PowerPoints = 2,
    Level = 3,
    Offense = 4,
    Defense = 5,
    Utility = 6,
    SuperMove = 7,
    Description = 8,
};

inline std::string recordKey(std::string_view rosterKey, Field f) {
    std::string k(rosterKey);
    k.push_back(static_cast<char>('0' + static_cast<int>(f)));
    return k;
}

}  // namespace game::keys
