#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Random.h"
#include "game/boxes/BoxTables.h"

// The draws of one box, in the order the box screen makes them, with no screen and no store:
// the screen calls these, and so does the odds simulator, so what it measures is what players get.
// A null box is an unrecognised box type.
namespace game::boxes {

// The rarity roll. The roll is drawn first, also when the box type is unrecognised.
std::optional<DrawGroup> rollRarity(const BoxInfo* box, engine::Random& random);

struct CharacterDraw {
    const GroupMember* member;  // never null: the bands of a group cover its whole range
    std::int32_t points;        // what an owned character gains
};

// The character roll within a group, then the power-point amount (drawn also when the
// character turns out to be new and gets one point instead).
CharacterDraw drawCharacter(DrawGroup group, const BoxInfo* box, engine::Random& random);

// One amount of the box: 0, with no draw, for an unrecognised type.
std::int32_t drawAmount(const BoxInfo* box, DrawRange BoxInfo::*which, engine::Random& random);

struct TicketDraw {
    std::int32_t amount = 0;
    bool won = false;
};

// The ticket amount, then the roll it must equal.
TicketDraw drawTickets(const BoxInfo* box, engine::Random& random);

}  // namespace game::boxes
