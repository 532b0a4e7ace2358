#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Statistics.h"
#include "game/boxes/BoxTables.h"

// Opens boxes by the thousand through the box screen's own draws (BoxDraw.h), touching no
// store, and checks what came out against the tables.
namespace game::boxes {

// Every value one amount took.
struct AmountTally {
    DrawRange range;                     // what the table allows
    std::vector<std::uint64_t> counts;   // by value, from range.smallest()
    std::uint64_t outside = 0;           // values the table cannot give
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::uint64_t sum = 0;
    std::uint64_t n = 0;

    explicit AmountTally(DrawRange r = {});
    void add(std::int32_t v);
    void merge(const AmountTally& o);
    double mean() const { return n ? static_cast<double>(sum) / static_cast<double>(n) : 0.0; }
};

struct BoxTally {
    BoxType type = BoxType::Basic;
    std::uint64_t boxes = 0;
    std::array<std::uint64_t, kDrawGroupCount> groups{};
    std::array<std::vector<std::uint64_t>, kDrawGroupCount> members;  // in each group's table order
    AmountTally points, coins, gems;
    AmountTally tickets;  // the amount drawn, won or not
    std::uint64_t ticketWins = 0;

    explicit BoxTally(BoxType t = BoxType::Basic);
    void merge(const BoxTally& o);
};

// Boxes opened until every character was owned, over many fresh collections.
struct CompletionTally {
    BoxType type = BoxType::Basic;
    std::uint64_t collections = 0;
    double sum = 0.0;
    double sumOfSquares = 0.0;
    std::uint64_t fewest = 0;
    std::uint64_t most = 0;

    void add(std::uint64_t boxes);
    void merge(const CompletionTally& o);
    double mean() const;
    double standardError() const;
};

// Spins of the prize wheel through its own draws (game/wheel/PayoutTable.h).
struct WheelTally {
    std::uint64_t spins = 0;
    std::vector<std::uint64_t> segments;             // by segment, around the wheel
    std::array<std::uint64_t, 3> turns{};            // the random time, 1 to 3
    std::vector<AmountTally> amounts;                // by payout, in payout table order
    std::uint64_t unpaid = 0;                        // spins whose code pays nothing

    WheelTally();
    void merge(const WheelTally& o);
};

struct SimulationSettings {
    std::uint64_t count = 0;  // boxes of each type; with `complete`, collections of each type
    std::vector<BoxType> types;
    std::uint64_t seed = 0;
    unsigned threads = 1;
    bool complete = false;
    bool wheel = false;  // also `count` spins of the wheel
    // Called on the calling thread now and then while the threads run: (done, total).
    std::function<void(std::uint64_t, std::uint64_t)> progress;
};

struct SimulationResult {
    std::vector<BoxTally> boxes;             // one per type asked, with `complete` off
    std::vector<CompletionTally> completions;  // one per type asked, with `complete` on
    std::optional<WheelTally> wheel;
};

// Each thread draws from its own source, seeded from the seed and its index, and takes a fixed
// share of every type: a seed and a thread count always give the same result.
SimulationResult simulate(const SimulationSettings& settings);

// One thread's work, box by box, in the order the box screen draws.
void openBoxes(const BoxInfo& box, std::uint64_t n, engine::Random& random, BoxTally& into);
// One thread's spins. The curve a spin eases along does not change what it pays; the simulator
// draws it from a single curve.
void spinWheel(std::uint64_t n, engine::Random& random, WheelTally& into);
// Boxes until a fresh collection owns every character.
std::uint64_t collectAll(const BoxInfo& box, engine::Random& random);

// The seed of thread `index` of a run.
std::uint64_t threadSeed(std::uint64_t seed, unsigned index);

// ---- checks against the tables

struct CheckRow {
    std::string name;
    double table = 0.0;     // the table's chance
    double observed = 0.0;  // the share of draws that gave it
    std::uint64_t count = 0;
};

struct TableCheck {
    std::string title;
    DrawGroup group = DrawGroup::PowerPoints;  // for a group's characters
    std::vector<CheckRow> rows;
    engine::stats::ChiSquareFit fit;
};

struct AmountCheck {
    std::string name;
    DrawRange range;
    AmountTally tally;
    double tableMean = 0.0;
    engine::stats::ChiSquareFit fit;  // every value equally likely
};

struct TicketCheck {
    bool canWin = false;  // false for a box whose amount never matches the roll
    std::uint64_t wins = 0;
    std::uint64_t boxes = 0;
    double table = 0.0;
    double observed = 0.0;
    engine::stats::ChiSquareFit fit;  // won or not against the table's chance
};

// The rarities against a roll table (normally the box's own).
TableCheck rarityCheck(const BoxTally& tally, const RollTable& table);
// A group's characters, among the boxes that rolled the group, against its table.
TableCheck memberCheck(const BoxTally& tally, const GroupTable& table);
AmountCheck amountCheck(std::string name, const AmountTally& tally);
TicketCheck ticketCheck(const BoxTally& tally);
// The segments against one in n each, and the random time against one in three each.
TableCheck segmentCheck(const WheelTally& tally);
TableCheck turnsCheck(const WheelTally& tally);
// Each currency's share of spins against the wheel's table.
TableCheck currencyCheck(const WheelTally& tally);

}  // namespace game::boxes
