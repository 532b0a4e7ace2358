#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

// The code point that starts at byte i, moving i past it. A byte that does not start a valid
// sequence is U+FFFD, one byte long.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i);

// Length of a UTF-8 text in UTF-16 code units: characters outside the Basic Multilingual Plane
// count twice. A byte that does not start a valid sequence counts as one unit.
std::size_t utf16Length(std::string_view utf8);

// Whether cp belongs to the character before it: combining marks, joiners, variation
// selectors, skin tones, tag characters.
bool extendsCharacter(char32_t cp);

// Byte offsets where the characters of a text start, then its length: the places it can be
// cut without splitting a letter from its accent, an emoji sequence or a flag apart.
std::vector<std::size_t> characterStarts(std::string_view utf8);

}  // namespace engine
