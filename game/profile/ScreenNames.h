#pragma once

// The names of the design that every part of the game may use: screens, templates and link
// addresses. The screen registry (game/screens) builds what they name.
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

}  // namespace game
