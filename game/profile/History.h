#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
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

// The store keeps the outcome label; a reader gets the word the game shows for it ("Mythic").
std::string shownRarity(const Entry& e);


// Every reader gets only rows that match their checksum: a damaged row is written to log
// (when given) and left out, never shown as data.

// Oldest first.
std::vector<Entry> entries(engine::ProfileStore& store, engine::Log* log = nullptr);
// Pages by key: up to n rows newest first with an id below beforeId; oldest first above afterId;
// newest first after skipping the newest `skip` rows (a jump into the list).
std::vector<Entry> newestBefore(engine::ProfileStore& store, std::int64_t beforeId, std::size_t n,
                                engine::Log* log = nullptr);
std::vector<Entry> oldestAfter(engine::ProfileStore& store, std::int64_t afterId, std::size_t n,
                               engine::Log* log = nullptr);
std::vector<Entry> newestFrom(engine::ProfileStore& store, std::int64_t skip, std::size_t n,
                              engine::Log* log = nullptr);
std::optional<Entry> entry(engine::ProfileStore& store, std::int64_t id, engine::Log* log = nullptr);

// What the whole history holds, kept up to date with each credit: boxes by type and rarity (the
// texts stored), spins, and the sums credited by boxes and spins.
struct Count {
    std::string box;
    std::string rarity;
    std::int64_t n = 0;
};
struct Totals {
    std::vector<Count> boxes;
    std::int64_t spins = 0;
    std::int64_t coins = 0, gems = 0, tickets = 0;
};
Totals totals(engine::ProfileStore& store);
// The last box that gave one of these rarities.
std::optional<std::int64_t> lastBoxOf(engine::ProfileStore& store, std::span<const DrawGroup> rarities);
// The boxes after row id, by type and rarity.
std::vector<Count> boxesAfter(engine::ProfileStore& store, std::int64_t id);
// Each box type and Vantor that gave this rarity, with its first row.
struct Pull {
    std::string box;
    std::string vantor;
    std::int64_t id = 0;
};
std::vector<Pull> firstPulls(engine::ProfileStore& store, DrawGroup rarity);

// The history as CSV (RFC 4180: a header row, CRLF line ends, fields quoted where they must be;
// rarities by the names the game shows),
// written a page of rows at a time to a temporary file beside path and renamed over it at the
// end, so that a failure never leaves half a file and a long history is never all in memory
// (engine::OutputFile: only a regular file is replaced; "-" is standardOutput). Rows that do not
// match their checksum are left out and written to log. Throws std::runtime_error saying what
// could not be written and why.
void exportCsv(engine::ProfileStore& store, const std::string& path, std::ostream* standardOutput = nullptr,
               engine::Log* log = nullptr);
std::string csvText(const std::vector<Entry>& rows);
// The header row, and the rows without it.
std::string csvHeader();
void appendCsvRows(std::string& out, const std::vector<Entry>& rows);

}  // namespace game::history
