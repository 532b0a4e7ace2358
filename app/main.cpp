#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/Game.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// In the page the game's loop returns to the browser after each frame, which ends main's stack:
// every frame then runs from the bottom of it again. runGame keeps the game (engine, store,
// window) in its locals, so there it runs on a stack of its own that no frame reaches.
using RunFn = int (*)(void*);
EM_JS(int, runOnOwnStack, (RunFn run, void* arg, char* top), {
    var outer = stackSave();
    stackRestore(top);
    try {
        return getWasmTableEntry(run)(arg);
    } finally {
        stackRestore(outer);
    }
});
#endif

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
#ifdef M_ARENA_MAX
    if (!options.simulate) mallopt(M_ARENA_MAX, 1);
#endif
#ifdef __EMSCRIPTEN__
    // Both live as long as the page.
    constexpr std::size_t kStack = 5 << 20;
    char* stack = static_cast<char*>(std::aligned_alloc(16, kStack));
    auto* kept = new app::Options(std::move(options));
    return runOnOwnStack([](void* o) { return app::runGame(*static_cast<app::Options*>(o), std::cout, std::cerr); },
                         kept, stack + kStack);
#else
    return app::runGame(options, std::cout, std::cerr);
#endif
}
