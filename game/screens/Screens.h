#pragma once
#include <memory>

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

// Screen names the game uses.
inline constexpr const char* kProfileScreen = "Scene5";
inline constexpr const char* kHubScreen = "Scene3";
inline constexpr const char* kBoxScreen = "Scene1";
inline constexpr const char* kSheetScreen = "VerVantor";
inline constexpr const char* kShopScreen = "Shop";
inline constexpr const char* kCollectionScreen = "Collection";
inline constexpr const char* kWheelScreen = "Wheel";

// Registers every screen and template of the game. The first screen is kProfileScreen.
void registerScreens(engine::Engine& engine);

// The screen designs, one builder each.
void buildProfileScreen(engine::Object& root);
void buildHubScreen(engine::Object& root);
// The hub's card of what the last box credited.
void buildBoxSummary(engine::Object& root);
void buildBoxScreen(engine::Object& root);
void buildShopScreen(engine::Object& root);

// The consent dialog, the template "GDPR Canvas".
std::unique_ptr<engine::Object> buildConsentDialog();

}  // namespace game
