/*
 * Hands the engine the builder functions of the game's screens and templates, each under a name,
 * partly through helpers that do their own registering.
 */
#include "game/screens/Screens.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "game/ads/GDPRCanvas.h"

namespace game {

void registerScreens(engine::Engine& engine) {
    engine.registerScreen(kProfileScreen, buildProfileScreen);
    engine.registerScreen(kHubScreen, buildHubScreen);
    engine.registerScreen(kBoxScreen, buildBoxScreen);
    engine.registerScreen(kStatsScreen, buildStatsScreen);
    engine.registerScreen(kShopScreen, buildShopScreen);
    engine.registerScreen(kAboutScreen, buildAboutScreen);
    engine.registerScreen(kWheelScreen, buildWheelScreen);
    registerAboutTemplates(engine);
    engine.registerScreen(kCollectionScreen, buildCollectionScreen);
    engine.registerScreen(kSheetScreen, buildSheetScreen);
    engine.registerScreen(kTrophiesScreen, buildTrophiesScreen);
    registerTrophyBanner(engine);
    // A template builder takes no arguments and returns a new object its caller owns; the screen
    // builders above fill a root handed to them.
    engine.registerTemplate(std::string(GDPRCanvas::kTemplateName), buildConsentDialog);
    // Also installs the save-failure handler, which holds the engine by reference and instantiates
    // the notice by its template name.
    registerSaveNotice(engine);
    engine.registerTemplate(kLinkPanel, buildLinkPanel);
}

}  // namespace game
