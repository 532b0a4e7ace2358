#include "game/profile/NombreUsuario.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Keys.h"
#include "game/profile/Profile.h"
#include "game/profile/ScreenNames.h"

namespace game {

namespace {

// Unicode's white space, and the marks that take no room either: a name of only these shows
// as nothing on the hub.
bool blank(char32_t c) {
    switch (c) {
        case 0x0085: case 0x00A0: case 0x1680: case 0x180E: case 0x2028: case 0x2029: case 0x202F:
        case 0x205F: case 0x2060: case 0x3000: case 0xFEFF: return true;
        default: break;
    }
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || (c >= 0x2000 && c <= 0x200D);
}

bool onlyBlank(std::string_view name) {
    for (std::size_t i = 0; i < name.size();)
        if (!blank(engine::nextCodePoint(name, i))) return false;
    return true;
}

}  // namespace

void nombre_usuario::onCreate() {
    if (hasProfile(engine().store())) {
        engine().loadScreen(kHubScreen);
        return;
    }
    engine().log().write("null");
}

void nombre_usuario::GuardarName() {
    std::string name = username->text;
    // Kept exactly as typed once it passes: only a name that is all white space counts as empty.
    if (engine::utf16Length(name) < 3 || onlyBlank(name)) {
        username->setText("");
        Info->setText(kShortNameMessage);
        // The player types again at once, wherever the press came from.
        engine().focus(username);
        return;
    }
    Info->setText("");
    seedProfile(engine().store(), name);
    engine().loadScreen(kHubScreen);
}

void nombre_usuario::btn_change_scene(const std::string& scene_name) { engine().loadScreen(scene_name); }

void nombre_usuario::DeleteAll() {}

}  // namespace game
