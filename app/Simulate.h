#pragma once
#include <iosfwd>

#include "app/Options.h"

namespace app {

// --simulate: runs the odds simulator as the options say and prints its report to out (the
// progress line, on a terminal, to err). Returns the exit code.
int runSimulation(const Options& options, std::ostream& out, std::ostream& err, bool progressLine);

}  // namespace app
