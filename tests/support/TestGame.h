#pragma once
#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/store/ProfileStore.h"
#include "game/profile/History.h"
#include "tests/support/TestBackend.h"

namespace testing_support {

// An engine on an in-memory store (with the game's tables) and a captured log, the game's screens
// not registered.
struct TestEngine {
    engine::Log log;
    TestBackend backend;
    std::unique_ptr<engine::ProfileStore> store;
    std::unique_ptr<engine::Engine> engine;

    explicit TestEngine(const std::string& storePath = ":memory:", engine::StoreOptions options = {}) {
        log.setEcho(false);
        log.setCapture(true);
        if (options.layouts.empty()) options.layouts = game::history::storeOptions().layouts;
        store = std::make_unique<engine::ProfileStore>(storePath, &log, std::move(options));
        engine = std::make_unique<engine::Engine>(backend, *store, log);
    }
    ~TestEngine() {
        engine.reset();
        store.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame();
    }
};

}  // namespace testing_support
