#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/Game.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    try {
        options = app::parseOptions(args);
    } catch (const std::exception& e) {
        std::cerr << "vantor-boxes: " << e.what() << "\n\n" << app::usage();
        return 2;
    }
    // The game's worker threads (pictures painted side by side, the store, sound) allocate
    // little; an arena each would keep a megabyte of freed memory resident. The simulator's
    // threads keep theirs.
    if (!options.simulate) mallopt(M_ARENA_MAX, 1);
    return app::runGame(options, std::cout, std::cerr);
}
