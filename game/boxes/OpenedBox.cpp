/*
 * Finds or adds the box component on an object and caches the type its stored chest value names.
 */
#include "game/boxes/OpenedBox.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "game/profile/Keys.h"

namespace game {

OpenedBox& OpenedBox::of(engine::Object& o) {
    if (auto* b = o.get<OpenedBox>()) return *b;
    return o.add<OpenedBox>();
}

std::optional<BoxType> OpenedBox::type() {
    if (!read_) {
        type_ = boxTypeFromChest(engine().store().getString(keys::kChest, ""));
        // Set even when no type was recognised, so that result is kept too.
        read_ = true;
    }
    return type_;
}

const boxes::BoxInfo* OpenedBox::box() { return boxes::findBox(type()); }

}  // namespace game
