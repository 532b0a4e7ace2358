/*
 * Recognises an existing profile by its stored username and writes the starting values of a new
 * one. Seeding overwrites the keys it writes without asking hasProfile, so that check belongs to
 * the caller.
 */
#include "game/profile/Profile.h"

#include <string>

#include "engine/store/ProfileStore.h"
#include "game/profile/Keys.h"
#include "game/profile/Roster.h"

namespace game {

bool hasProfile(const engine::ProfileStore& store) { return !store.getString(keys::kUsername, "").empty(); }

void seedProfile(engine::ProfileStore& store, std::string_view name) {
    using keys::Field;
    store.setString(keys::kUsername, name);
    for (auto k : {keys::kTrophy, keys::kTickets, keys::kCoins, keys::kGems, keys::kBoxPresses})
        store.setString(k, "0");
    std::string key;
    for (const RosterEntry& e : roster()) {
        auto put = [&](Field f, std::string_view v) {
            key.assign(e.key);
            // The field number becomes one trailing digit, so level, field 3, of Dravik is stored
            // under "Dravik3". This works only for field numbers 0 to 9.
            key.push_back(static_cast<char>('0' + static_cast<int>(f)));
            store.setString(key, v);
        };
        put(Field::DisplayName, e.displayName);
        put(Field::ClassLabel, e.classLabel);
        put(Field::PowerPoints, "0");
        put(Field::Level, "0");
        put(Field::Offense, std::to_string(e.offense));
        put(Field::Defense, std::to_string(e.defense));
        put(Field::Utility, std::to_string(e.utility));
        put(Field::SuperMove, e.superMove);
        put(Field::Description, e.description);
    }
}

}  // namespace game
