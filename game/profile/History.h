#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/ProfileStore.h"
#include "game/profile/BoxType.h"
#include "game/profile/Clock.h"
#include "game/profile/Roster.h"

// Every box opened and every spin of the wheel, in a table of its own in the profile database.
// Each field is written in the same group as the credit it records, so the history and the
// balances never disagree, whatever tap the game was stopped at.
namespace game::history {

// The store options of every game profile: the layout of the game's tables (the history, the
// trophies, the Vantors seen).
engine::StoreOptions storeOptions();

struct BoxDrawn {
    BoxType box;
    DrawGroup rarity;
    std::string_view rosterKey;
    bool isNew = false;
    std::int32_t points = 0;     // credited to an owned character
};

// At the draw, beside the character record's write, dated by clock. Returns the row, for the
// credits to come.
std::int64_t recordBox(engine::ProfileStore& store, const Clock& clock, const BoxDrawn& box);
// Beside the write of "coins".
void recordCoins(engine::ProfileStore& store, std::int64_t row, std::int32_t coins);
// Beside the write of "gems".
void recordGems(engine::ProfileStore& store, std::int64_t row, std::int32_t gems);
// Beside the write of "tickets" when won; 0 when the box won none.
void recordTickets(engine::ProfileStore& store, std::int64_t row, std::int32_t tickets);
// A spin of the wheel, beside the write of its prize; an empty key when it paid nothing.
std::int64_t recordSpin(engine::ProfileStore& store, const Clock& clock, std::int32_t code,
                        std::string_view currencyKey, std::int32_t amount);

struct Entry {
    std::int64_t id = 0;
    std::string time;   // UTC, 2026-12-23T14:05:09Z
    std::string kind;   // "box" or "wheel"
    // A box: what the draw gave, and each credit once it is made.
    std::string box;     // as stored: the box type's number
    std::string rarity;  // as stored: the outcome label
    // The two read back, once; none when the stored text names no box type or no group.
    std::optional<BoxType> boxType;
    std::optional<DrawGroup> group;
    std::string vantor;  // roster key
    std::optional<bool> isNew;
    std::optional<std::int64_t> points, coins, gems, tickets;
    // A spin: the prize code, the store key credited and the amount.
    std::optional<std::int64_t> prizeCode;
    std::string prize;
    std::optional<std::int64_t> amount;
};

// Oldest first.
std::vector<Entry> entries(engine::ProfileStore& store);

// The history as CSV (RFC 4180: a header row, CRLF line ends, fields quoted where they must be;
// rarities by the names the game shows),
// written to a temporary file beside path and renamed over it at the end, so that a failure
// never leaves half a file (engine::OutputFile: only a regular file is replaced; "-" is
// standardOutput). Throws std::runtime_error saying what could not be written and why.
void exportCsv(engine::ProfileStore& store, const std::string& path, std::ostream* standardOutput = nullptr);
std::string csvText(const std::vector<Entry>& rows);

}  // namespace game::history
