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
inline constexpr const char* kAboutScreen = "About";
inline constexpr const char* kStatsScreen = "Stats";
inline constexpr const char* kTrophiesScreen = "Trophies";

// Templates of the About screen's shortcut row.
inline constexpr const char* kShortcutShopTemplate = "Shortcut Shop";
inline constexpr const char* kShortcutCollectionTemplate = "Shortcut Collection";

// Link addresses of the design. A real build sets its own.
inline constexpr const char* kPrivacyPolicyAddress = "https://vantor-boxes.example/privacy";
inline constexpr const char* kWebsiteAddress = "https://vantor-boxes.example/";

#ifdef VANTOR_VERSION
inline constexpr const char* kGameVersion = VANTOR_VERSION;
#else
inline constexpr const char* kGameVersion = "unknown";
#endif
// The notice over any screen that says a step could not be saved (a template, kept root).
inline constexpr const char* kSaveNotice = "SaveNotice";

// The panel that shows an address no browser could open (a template, kept root).
inline constexpr const char* kLinkPanel = "LinkPanel";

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
