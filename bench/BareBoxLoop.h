#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/Random.h"
#include "game/boxes/BoxTables.h"
#include "game/profile/Roster.h"

namespace bench {

// The same random draws and table look-ups as n boxes, cycling through the box types, and
// nothing else: what the simulator is measured against.
inline void bareBoxLoop(engine::Random& random, std::uint64_t n) {
    using namespace game::boxes;
    int type = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        const BoxInfo& box = *findBox(static_cast<BoxType>(type));
        type = (type + 1) % 5;
        const int d = random.range(0, 100);
        const GroupTable& group = groupTable(*rollOutcome(*box.roll, d));
        const int m = random.range(group.draw.lo, group.draw.hi);
        const int points = random.range(box.powerPoints.lo, box.powerPoints.hi);
        const GroupMember& member = *pickMember(group, m);
        benchmark::DoNotOptimize(game::rosterIndex(member.rosterKey));
        const int coins = random.range(box.coins.lo, box.coins.hi);
        const int gems = random.range(box.gems.lo, box.gems.hi);
        const int tickets = random.range(box.tickets.lo, box.tickets.hi);
        const int r = random.range(kTicketRoll.lo, kTicketRoll.hi);
        benchmark::DoNotOptimize(points + coins + gems + (tickets == r ? tickets : 0));
    }
}

}  // namespace bench
