// Makes a profile with a long history through the game's own draws and records: each box is
// rolled and drawn as the box screen does (game/boxes/BoxDraw), its row recorded and credited
// by game/profile/History as the reveal's taps do, and every tenth entry is a spin of the wheel
// drawn and recorded as the wheel does. The balances and the Vantors' records end as the play
// would leave them. One group per thousand entries, as a long session would commit them.
// Usage: vantor_make_history PROFILE ENTRIES [SEED]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/ProfileStore.h"
#include "game/boxes/BoxDraw.h"
#include "game/boxes/BoxTables.h"
#include "game/profile/Clock.h"
#include "game/profile/History.h"
#include "game/profile/Keys.h"
#include "game/profile/Profile.h"
#include "game/wheel/PayoutTable.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROFILE ENTRIES [SEED]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const long long wanted = std::atoll(argv[2]);
    engine::Log log;
    engine::ProfileStore store(path, &log, game::history::storeOptions());
    if (store.getString(game::keys::kUsername).empty()) game::seedProfile(store, "Bench");
    store.commitGroup();

    engine::Random random;
    random.seed(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
    game::Clock clock;
    // A box every few seconds of play, the last one now.
    auto when = std::chrono::system_clock::now() - std::chrono::seconds(4 * wanted);
    std::map<std::string, std::int64_t> points;  // the Vantors drawn and their points
    std::int64_t coins = 0, gems = 0, tickets = 0;
    const auto boxes = game::boxes::boxTypes();
    for (long long i = 0; i < wanted; ++i) {
        when += std::chrono::seconds(4);
        clock.set(when);
        if (i % 10 == 9) {
            const game::wheel::SpinOutcome spin = game::wheel::drawSpin(random, game::wheel::wheelPrizes(), 3);
            if (spin.prize) {
                const auto& c = game::wheel::currencyInfo(spin.prize->payout->currency);
                game::history::recordSpin(store, clock, spin.code, c.key, spin.prize->amount);
                (c.key == game::keys::kCoins ? coins : c.key == game::keys::kGems ? gems : tickets) += spin.prize->amount;
            } else {
                game::history::recordSpin(store, clock, spin.code, "", 0);
            }
        } else {
            const game::boxes::BoxInfo& box = boxes[static_cast<std::size_t>(i) % boxes.size()];
            const game::DrawGroup group = *game::boxes::rollRarity(&box, random);
            const game::boxes::CharacterDraw c = game::boxes::drawCharacter(group, &box, random);
            const std::string key(c.member->rosterKey);
            const bool isNew = !points.count(key);
            points[key] += isNew ? 1 : c.points;
            const std::int64_t row = game::history::recordBox(store, clock, {box.type, group, key, isNew, c.points});
            const std::int32_t boxCoins = game::boxes::drawAmount(&box, &game::boxes::BoxInfo::coins, random);
            const std::int32_t boxGems = game::boxes::drawAmount(&box, &game::boxes::BoxInfo::gems, random);
            const game::boxes::TicketDraw won = game::boxes::drawTickets(&box, random);
            game::history::recordCoins(store, row, boxCoins);
            game::history::recordGems(store, row, boxGems);
            game::history::recordTickets(store, row, won.won ? won.amount : 0);
            coins += boxCoins;
            gems += boxGems;
            tickets += won.won ? won.amount : 0;
        }
        if (i % 1000 == 999) store.commitGroup();
    }
    // Balances and records as the credits left them, within what a count holds.
    auto count = [](std::int64_t n) { return std::to_string(n > INT32_MAX ? INT32_MAX : n); };
    store.setString(game::keys::kCoins, count(coins));
    store.setString(game::keys::kGems, count(gems));
    store.setString(game::keys::kTickets, count(tickets));
    for (const auto& [key, p] : points) {
        store.setString(game::keys::recordKey(key, game::keys::Field::PowerPoints), count(p));
        store.setString(game::keys::recordKey(key, game::keys::Field::Level), "1");
    }
    store.commitGroup();
    store.flush();
    std::printf("%s: %lld history entries added\n", path.c_str(), wanted);
    return 0;
}
