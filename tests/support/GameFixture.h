#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Widgets.h"
#include "game/screens/Screens.h"
#include "tests/support/TestGame.h"

namespace testing_support {

// The game's screens on a test engine.
struct GameFixture : ::testing::Test {
    TestEngine t;
    engine::Engine& e() { return *t.engine; }
    engine::ProfileStore& store() { return *t.store; }

    void SetUp() override { game::registerScreens(e()); }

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
    void press(const std::string& path) {
        auto* b = the(path).get<engine::Button>();
        if (!b) throw std::runtime_error(path + " is no button");
        e().press(*b);
        t.frames(1);
    }
    void typeName(const std::string& s) { the("NameInput").get<engine::TextInput>()->setText(s); }
};

}  // namespace testing_support
