/*
 * Base for tests that drive the game's screens by object path and check what the player sees and
 * what gets stored. Lookups go through the(), which throws on a bad path, so a wrong name ends the
 * test with a message. The store can be read as a snapshot or watched write by write.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "game/screens/Screens.h"
#include "tests/support/TestGame.h"

namespace testing_support {

// The game's screens on a test engine.
struct GameFixture : ::testing::Test {
    TestEngine t;
    engine::Engine& e() { return *t.engine; }
    engine::ProfileStore& store() { return *t.store; }

    // A derived fixture that provides services to the engine does so before calling this.
    void SetUp() override { game::registerScreens(e()); }

    // Requires exactly one match, so an ambiguous path fails just as a missing one does.
    engine::Object& the(const std::string& path) {
        auto all = e().findAll(path);
        if (all.size() != 1) throw std::runtime_error(path + ": " + std::to_string(all.size()) + " objects");
        return *all.front();
    }
    std::string textOf(const std::string& path) {
        engine::Object& o = the(path);
        if (auto* tx = o.get<engine::Text>()) return tx->text;
        if (auto* in = o.get<engine::TextInput>()) return in->text;
        throw std::runtime_error(path + " has no text");
    }
    // Runs one frame after the press, so that work left for the next frame is done before the test
    // looks.
    void press(const std::string& path) {
        auto* b = the(path).get<engine::Button>();
        if (!b) throw std::runtime_error(path + " is no button");
        e().press(*b);
        t.frames(1);
    }
    void typeName(const std::string& s) { the("NameInput").get<engine::TextInput>()->setText(s); }

    using Entries = std::map<std::string, std::string>;
    Entries entries() {
        Entries m;
        for (auto& [k, v] : store().entries()) m[k] = v;
        return m;
    }
    // From now on every store write lands in `writes` as the entry it changed, "key=value",
    // followed by what note() says (the screen it was made on, say).
    std::vector<std::string> writes;
    // Finds the change by comparing snapshots: if Coins goes from 5 to 7, "Coins=7" is added.
    // Rewriting the same value or removing a key adds nothing, and several changes seen at once
    // come in key order. Entries present at the call are the baseline. The snapshot is shared
    // because the callback outlives this call and std::function must be copyable.
    void recordWrites(std::function<std::string()> note = {}) {
        auto last = std::make_shared<Entries>(entries());
        store().afterWrite = [this, last, note](std::uint64_t) {
            Entries now = entries();
            for (auto& [k, v] : now)
                if (auto it = last->find(k); it == last->end() || it->second != v)
                    writes.push_back(k + "=" + v + (note ? note() : std::string()));
            *last = std::move(now);
        };
    }
};

}  // namespace testing_support
