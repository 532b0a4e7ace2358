/*
 * Works out from the store what the collection has to announce: which characters are new, how many
 * can level up, and where a locked one can be won. Newness rests on two tables: history holds the
 * wins, and seen holds for a character the highest history id at the time its sheet was opened, so
 * markSeen moves the mark that newVantors compares against. The level-up count puts the stored
 * texts through canLevelUp, and LevelUpCount shows the total once, at start.
 */
#include "game/collection/Badges.h"

#include <array>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/Widgets.h"
#include "game/boxes/BoxTables.h"
#include "game/profile/Counts.h"
#include "game/profile/Keys.h"
#include "game/profile/Levels.h"
#include "game/profile/Ownership.h"
#include "game/profile/Roster.h"

namespace game {

// A character without a mark compares against 0, so any of its new rows counts. With a mark of 12,
// row 12 is old and a later row 13 makes it new again.
std::set<std::string, std::less<>> newVantors(const engine::ProfileStore& store) {
    std::set<std::string, std::less<>> out;
    for (const engine::Row& r : store.query("SELECT DISTINCT h.vantor FROM history h WHERE h.new = 1 AND h.id > "
                                            "COALESCE((SELECT box FROM seen WHERE seen.vantor = h.vantor), 0)")) {
        const auto* key = std::get_if<std::string>(&r[0]);
        if (key && isOwned(store, *key)) out.insert(*key);
    }
    return out;
}

void markSeen(engine::ProfileStore& store, std::string_view rosterKey) {
    const std::array<engine::Cell, 1> p{engine::Cell{std::string(rosterKey)}};
    store.execute("INSERT OR REPLACE INTO seen(vantor, box) VALUES(?1, (SELECT COALESCE(MAX(id), 0) FROM history))", p);
}

bool canLevelUp(std::string_view powerPoints, std::string_view level, std::string_view coins) {
    // A level with no next cost or a text that is not a count gives false; having exactly the cost
    // is enough.
    const auto cost = upgradeCost(level);
    const auto p = parseCount(powerPoints);
    const auto c = parseCount(coins);
    return cost && p && c && *p >= cost->points && *c >= cost->coins;
}

int levelUpCount(const engine::ProfileStore& store) {
    const std::string coins = store.getString(keys::kCoins, "");
    int n = 0;
    for (const RosterEntry& e : roster()) {
        const std::string level = store.getString(keys::recordKey(e.key, keys::Field::Level), "");
        if (!upgradeCost(level)) continue;  // locked ("0") or at the highest level
        // Adds 1 or 0. Each character is judged against the whole coin balance, so two can both
        // count when the coins pay for only one.
        n += canLevelUp(store.getString(keys::recordKey(e.key, keys::Field::PowerPoints), ""), level, coins);
    }
    return n;
}

std::string lockedHint(std::string_view rosterKey) {
    const RosterEntry* who = findRosterEntry(rosterKey);
    if (!who) return "";
    const std::string name(who->displayName);
    std::string from;
    std::size_t count = 0;
    const boxes::BoxInfo* best = nullptr;
    boxes::Fraction bestChance{0, 1};
    for (const boxes::BoxInfo& box : boxes::boxTypes()) {
        const boxes::Fraction f = boxes::characterChance(box.type, rosterKey);
        if (f.num <= 0) continue;
        if (count++) from += ", ";
        from += "the " + std::string(box.title);
        // Strictly greater, so on a tie the earlier box in the table keeps the title.
        if (!best || f.value() > bestChance.value()) {
            best = &box;
            bestChance = f;
        }
    }
    if (!best) return name + " is locked: no box gives it.";
    // A best box has a chance above 0, so the division holds; 3 in 100 gives 33.3 and reads "1 in
    // 33".
    const long oneIn = std::lround(1.0 / bestChance.value());
    const std::string odds = "best odds in the " + std::string(best->title) + ", 1 in " + std::to_string(oneIn);
    if (count == boxes::boxTypes().size()) return "Every box can give " + name + ": " + odds;
    return name + " comes from " + from + ": " + odds;
}

void LevelUpCount::onStart() {
    const int n = levelUpCount(engine().store());
    if (badge) badge->setActive(n > 0);
    // The arrow says what the number counts, whatever its colour.
    if (label) label->setText("\u25B2" + std::to_string(n));
}

}  // namespace game
