/*
 * Takes the player's name and creates the profile from it. When a profile already exists, creation
 * skips straight to the hub; otherwise GuardarName checks the name, seeds the store and then loads
 * the hub.
 */
#include "game/profile/NombreUsuario.h"

#include "engine/core/Engine.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Keys.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"

namespace game {

void nombre_usuario::onCreate() {
    if (hasProfile(engine().store())) {
        engine().loadScreen(kHubScreen);
        return;
    }
    engine().log().write("null");
}

void nombre_usuario::GuardarName() {
    std::string name = username->text;
    // Counted in UTF-16 units, so an emoji outside the basic plane counts as two and needs just
    // one more letter to pass.
    if (engine::utf16Length(name) < 3) {
        username->setText("");
        Info->setText(kShortNameMessage);
        return;
    }
    Info->setText("");
    seedProfile(engine().store(), name);
    engine().loadScreen(kHubScreen);
}

void nombre_usuario::btn_change_scene(const std::string& scene_name) { engine().loadScreen(scene_name); }

void nombre_usuario::DeleteAll() {}

}  // namespace game
