#pragma once
#include <string>

namespace engine {

// A count as a player reads it, its digits grouped in threes: 1468200 is "1,468,200".
std::string groupedCount(long long n);

}  // namespace engine
