/*
 * Decides from two stored texts whether a character has been won, and counts the won ones by
 * running that test over the roster.
 */
#include "game/profile/Ownership.h"

#include "engine/store/ProfileStore.h"
#include "game/profile/Keys.h"
#include "game/profile/Roster.h"

namespace game {

namespace {
// No number is parsed: "12" marks, while "0" and the "" read for a missing key do not.
bool marks(std::string_view field) { return !field.empty() && field != "0"; }
}  // namespace

bool isOwnedRecord(std::string_view powerPoints, std::string_view level) {
    return marks(powerPoints) || marks(level);
}

bool isOwned(const engine::ProfileStore& store, std::string_view rosterKey) {
    return isOwnedRecord(store.getString(keys::recordKey(rosterKey, keys::Field::PowerPoints), ""),
                         store.getString(keys::recordKey(rosterKey, keys::Field::Level), ""));
}

int ownedCount(const engine::ProfileStore& store) {
    int n = 0;
    for (const RosterEntry& e : roster()) n += isOwned(store, e.key);
    return n;
}

}  // namespace game
