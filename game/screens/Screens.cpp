#include "game/screens/Screens.h"

#include "engine/core/Engine.h"

namespace game {

void registerScreens(engine::Engine& engine) {
    engine.registerScreen(kProfileScreen, buildProfileScreen);
    engine.registerScreen(kHubScreen, buildHubScreen);
    engine.registerScreen(kBoxScreen, buildBoxScreen);
}

}  // namespace game
