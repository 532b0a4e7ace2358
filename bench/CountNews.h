#pragma once
#include <cstddef>

namespace bench {

// How many times operator new ran in this process so far (SQLite's and SDL's own mallocs are
// not counted).
std::size_t newsSoFar();

}  // namespace bench
