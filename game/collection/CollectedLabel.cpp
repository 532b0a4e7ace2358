/*
 * Counts the owned characters against the roster's size and puts the text in a label once, at
 * start; it does not follow later changes to the store.
 */
#include "game/collection/CollectedLabel.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Ownership.h"
#include "game/profile/Roster.h"

namespace game {

std::string collectedText(const engine::ProfileStore& store) {
    return std::to_string(ownedCount(store)) + "/" + std::to_string(kRosterSize);
}

void CollectedLabel::onStart() {
    if (label) label->setText(collectedText(engine().store()));
}

}  // namespace game
