#pragma once
#include <memory>

#include "game/profile/ScreenNames.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

// Registers every screen and template of the game. The first screen is kProfileScreen.
void registerScreens(engine::Engine& engine);

// The screen designs, one builder each.
void buildProfileScreen(engine::Object& root);
void buildHubScreen(engine::Object& root);
// The hub's card of what the last box credited.
void buildBoxSummary(engine::Object& root);
void buildBoxScreen(engine::Object& root);
void buildShopScreen(engine::Object& root);
void buildAboutScreen(engine::Object& root);
void buildStatsScreen(engine::Object& root);
void registerAboutTemplates(engine::Engine& engine);
void buildCollectionScreen(engine::Object& root);
void buildSheetScreen(engine::Object& root);
void buildWheelScreen(engine::Object& root);
void buildTrophiesScreen(engine::Object& root);
// The banner of trophies just earned, kept over every screen (a template).
void registerTrophyBanner(engine::Engine& engine);

// The save-failure notice and the engine's handler that shows it.
void registerSaveNotice(engine::Engine& engine);

// The link panel, the template kLinkPanel.
std::unique_ptr<engine::Object> buildLinkPanel();

// The consent dialog, the template "GDPR Canvas".
std::unique_ptr<engine::Object> buildConsentDialog();

}  // namespace game
