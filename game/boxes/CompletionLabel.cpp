/*
 * Turns the profile's ownership into flags by roster position and, on start, fills the label with
 * one completion estimate per listed box type.
 */
#include "game/boxes/CompletionLabel.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Ownership.h"
#include "game/profile/Roster.h"

namespace game::boxes {

OwnedSet ownedSet(const engine::ProfileStore& store) {
    OwnedSet owned{};
    for (std::size_t i = 0; i < kRosterSize; ++i) owned[i] = isOwned(store, roster()[i].key);
    return owned;
}

void CompletionLabel::onStart() {
    const OwnedSet owned = ownedSet(engine().store());
    std::string lines;
    for (BoxType t : types) {
        const CompletionEstimate e = boxesToComplete(t, owned);
        // What is missing depends on ownership alone, not on the type, so a full collection needs
        // just this one line.
        if (e.missing == 0) {
            lines = completionText(e);
            break;
        }
        // Appended in two steps: the one expression trips GCC 12's -Wrestrict at -O3.
        if (!lines.empty()) lines += '\n';
        lines += completionText(e);
    }
    text->setText(lines);
}

}  // namespace game::boxes
