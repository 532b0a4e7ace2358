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
    return app::runGame(options, std::cout, std::cerr);
}
