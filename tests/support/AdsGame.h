#pragma once
#include "engine/ads/SimulatedAdNetwork.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

// Hands the simulated ad network to the engine, as the app does, and registers the screens.
inline void playOnNetwork(TestEngine& t, engine::ads::SimulatedAdNetwork& net) {
    t.engine->provide<engine::ads::AdNetwork>(&net);
    net.attach(*t.engine);
    game::registerScreens(*t.engine);
}

// A returning player: a profile, consent given. Committed unless more is to be written.
inline void seedReturningPlayer(engine::ProfileStore& store, bool commit = true) {
    game::seedProfile(store, "Ana");
    store.setInt("ConsentState", 1);
    if (commit) store.commitGroup();
}

// The network is a base of its own so that it outlives the engine, as in the game.
struct WithNetwork {
    engine::ads::SimulatedAdNetwork net;
};

// The game's screens on the simulated ad network.
struct AdsGameFixture : WithNetwork, GameFixture {
    void SetUp() override {
        t.engine->provide<engine::ads::AdNetwork>(&net);
        net.attach(*t.engine);
        GameFixture::SetUp();
    }
};

}  // namespace testing_support
