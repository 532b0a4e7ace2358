/*
 * Turns on the one chest graphic that matches the opened box's type, using the type as an index
 * into the list. When there is no box, no graphic is touched.
 */
#include "game/boxes/visibilidadCofre.h"

#include <array>

#include "engine/core/Engine.h"
#include "game/boxes/BoxTables.h"
#include "game/boxes/OpenedBox.h"

namespace game {

void visibilidadCofre::onCreate() {
    const boxes::BoxInfo* box = OpenedBox::of(object()).box();
    if (!box) return;
    // In box type order, "0" to "4".
    const std::array<engine::Object*, boxes::kBoxTypeCount> graphics = {cofreFree, cofreAd, cofre600,
                                                                       cofreMaster, cofreCaja};
    graphics[static_cast<std::size_t>(box->type)]->setActive(true);
}

}  // namespace game
