#pragma once
#include <iosfwd>

#include "app/Options.h"

namespace app {

inline constexpr const char* kAppName = "Vantor Boxes";
inline constexpr const char* kAppFolder = "vantor-boxes";

// Runs the game as the options say: a window, or a headless script. Returns the exit code.
int runGame(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
