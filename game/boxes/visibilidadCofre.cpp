/*
 * Turns on the one chest graphic that matches the opened box's type, once, at creation; when the
 * box has no type, the graphics stay as the screen set them.
 */
#include "game/boxes/visibilidadCofre.h"

#include <array>

#include "engine/runtime/Engine.h"
#include "game/boxes/OpenedBox.h"

namespace game {

void visibilidadCofre::onCreate() {
    const std::optional<BoxType> type = OpenedBox::of(object()).type();
    if (!type) return;
    // In box type order, "0" to "4".
    const std::array<engine::Object*, kBoxTypeCount> graphics = {cofreFree, cofreAd, cofre600, cofreMaster,
                                                                 cofreCaja};
    graphics[static_cast<std::size_t>(*type)]->setActive(true);
}

}  // namespace game
