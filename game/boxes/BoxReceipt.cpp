/*
 * Hands a box's credit from one screen to the next through a single kept object, found by name or
 * made on first use.
 */
#include "game/boxes/BoxReceipt.h"

#include <memory>

#include "engine/runtime/Engine.h"

namespace game {

BoxReceipt& BoxReceipt::of(engine::Engine& engine) {
    for (const auto& root : engine.keptObjects())
        if (root->name() == kObjectName && !root->destroyPending())
            if (auto* r = root->get<BoxReceipt>()) return *r;
    auto& o = engine.addKeptRoot(std::make_unique<engine::Object>(kObjectName));
    return o.add<BoxReceipt>();
}

std::optional<BoxCredit> BoxReceipt::take() {
    std::optional<BoxCredit> out = std::move(pending);
    // Moving from an optional leaves it engaged, so without this a second take() would return an
    // emptied credit.
    pending.reset();
    return out;
}

}  // namespace game
