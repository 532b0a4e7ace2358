/*
 * Caches the stored box type and its table entry on the object that asks for them.
 */
#include "game/boxes/OpenedBox.h"

#include "engine/core/Engine.h"
#include "engine/scene/Object.h"
#include "game/profile/Keys.h"

namespace game {

OpenedBox& OpenedBox::of(engine::Object& o) {
    if (auto* b = o.get<OpenedBox>()) return *b;
    return o.add<OpenedBox>();
}

const std::string& OpenedBox::chest() {
    // The optional tells "not read yet" from a stored type that is empty.
    if (!chest_) {
        chest_ = engine().store().getString(keys::kChest, "");
        box_ = boxes::findBox(*chest_);
    }
    return *chest_;
}

const boxes::BoxInfo* OpenedBox::box() {
    // Called for its side effect of filling box_.
    chest();
    return box_;
}

}  // namespace game
