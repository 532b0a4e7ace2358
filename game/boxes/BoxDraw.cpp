/*
 * Makes the random draws of a box and leaves their meaning to the tables. The order and number of
 * draws matter: changing either shifts what a seeded generator gives to later draws.
 */
#include "game/boxes/BoxDraw.h"

namespace game::boxes {

std::optional<DrawGroup> rollRarity(const BoxInfo* box, engine::Random& random) {
    const RollTable& table = box ? *box->roll : standardRoll();
    const int d = random.range(table.draw.lo, table.draw.hi);
    // Checked after the draw, so an unrecognised type uses up one roll too.
    if (!box) return std::nullopt;
    return rollOutcome(table, d);
}

CharacterDraw drawCharacter(DrawGroup group, const BoxInfo* box, engine::Random& random) {
    const GroupTable& table = groupTable(group);
    const int d = random.range(table.draw.lo, table.draw.hi);
    const std::int32_t points = drawAmount(box, &BoxInfo::powerPoints, random);
    return CharacterDraw{pickMember(table, d), points};
}

std::int32_t drawAmount(const BoxInfo* box, DrawRange BoxInfo::*which, engine::Random& random) {
    if (!box) return 0;
    const DrawRange r = box->*which;
    return random.range(r.lo, r.hi);
}

TicketDraw drawTickets(const BoxInfo* box, engine::Random& random) {
    TicketDraw t;
    t.amount = drawAmount(box, &BoxInfo::tickets, random);
    const int r = random.range(kTicketRoll.lo, kTicketRoll.hi);
    // A box with tickets {1, 2} has amount 1 and wins on a roll of 1 out of 1 to 9. A null box has
    // amount 0, which no roll equals.
    t.won = t.amount == r;
    return t;
}

}  // namespace game::boxes
