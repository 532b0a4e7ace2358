#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

// Length of a UTF-8 text in UTF-16 code units: characters outside the Basic Multilingual Plane
// count twice. A byte that does not start a valid sequence counts as one unit.
std::size_t utf16Length(std::string_view utf8);

}  // namespace engine
