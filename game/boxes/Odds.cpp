/*
 * Turns the box tables into the odds shown to the player. boxOdds collects the exact fraction for
 * each rarity and character, and shown pairs each one with its rounded units and text.
 */
#include "game/boxes/Odds.h"

namespace game::boxes {

namespace {
ShownChance shown(Fraction exact) {
    const std::int64_t units = shownUnits(exact);
    return ShownChance{exact, units, percentText(units)};
}
}  // namespace

std::int64_t shownUnits(Fraction chance) {
    const Fraction f = chance.reduced();
    // Adding half the divisor before the truncating division rounds halves up: 1/32 is 312.5
    // units, and (20000 + 32) / 64 gives 313, shown as "3.13%".
    return (2 * f.num * kUnitsPerWhole + f.den) / (2 * f.den);
}

BoxOdds boxOdds(BoxType type) {
    const BoxInfo& box = boxInfo(type);
    BoxOdds odds{type, {}, box.coins, box.gems, box.powerPoints, box.tickets, shown(ticketChance(type))};
    for (const GroupTable& t : groupTables()) {
        RarityOdds rarity{t.group, shown(groupChance(type, t.group)), {}};
        for (const GroupMember& m : t.members) {
            const RosterEntry* entry = findRosterEntry(m.rosterKey);
            // A key without a roster entry is shown as the key itself.
            rarity.characters.push_back(CharacterOdds{m.rosterKey, entry ? entry->displayName : m.rosterKey,
                                                      shown(characterChance(type, m.rosterKey))});
        }
        odds.rarities.push_back(std::move(rarity));
    }
    return odds;
}

std::string percentText(std::int64_t units) {
    const std::int64_t whole = units / 100, hundredths = units % 100;
    std::string s = std::to_string(whole);
    if (hundredths != 0) {
        s += '.';
        // The tens digit is written even when zero: 205 units must read "2.05%", not "2.5%".
        s += static_cast<char>('0' + hundredths / 10);
        s += static_cast<char>('0' + hundredths % 10);
    }
    return s + "%";
}

std::string rangeText(DrawRange r) {
    if (r.smallest() == r.largest()) return std::to_string(r.smallest());
    return std::to_string(r.smallest()) + "\xE2\x80\x93" + std::to_string(r.largest());
}

}  // namespace game::boxes
