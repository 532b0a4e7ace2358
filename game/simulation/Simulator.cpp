/*
 * Plays many box openings and wheel spins over several threads, then compares what came out with
 * the chances in the tables. simulate() gives each worker its own random source and its own slot
 * in a vector of results; the worker fills local tallies through openBoxes(), collectAll() and
 * spinWheel() and moves or copies them into that slot. The calling thread joins the workers before
 * it merges the slots, so the tallies need no locks. The check functions take a finished tally and
 * build rows of expected and observed shares. They pass counts and chances to the chi-square fit
 * as two parallel lists, so both must be in the same order.
 */
#include "game/simulation/Simulator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "game/boxes/BoxDraw.h"
#include "game/wheel/PayoutTable.h"

namespace game::boxes {

namespace {

// Progress is counted in chunks so that the threads share no cache line per box.
constexpr std::uint64_t kProgressChunk = 1 << 14;

// Each step can be undone (an xor with a shifted copy, a multiplication by an odd number modulo
// 2^64), so two different inputs never give the same output. threadSeed() relies on this. Unsigned
// overflow is part of the mixing.
std::uint64_t splitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Pointer subtraction, so m must point into this very table's members and not at a copy.
std::size_t memberIndex(const GroupTable& table, const GroupMember* m) {
    return static_cast<std::size_t>(m - table.members.data());
}

// Where each group's characters start in one bit mask of the whole roster.
std::array<unsigned, kDrawGroupCount> groupOffsets() {
    std::array<unsigned, kDrawGroupCount> off{};
    // A running total of the group sizes: groups of 3, 5 and 4 members would start at bits 0, 3
    // and 8.
    unsigned next = 0;
    for (const GroupTable& t : groupTables()) {
        off[static_cast<std::size_t>(t.group)] = next;
        next += static_cast<unsigned>(t.members.size());
    }
    return off;
}

// The share of thread `index` out of `total`.
std::uint64_t shareOf(std::uint64_t total, unsigned threads, unsigned index) {
    // The remainder goes to the first threads, one each: 10 over 4 threads gives 3, 3, 2 and 2.
    // The shares add up to total exactly; with fewer units than threads, the last ones get 0.
    return total / threads + (index < total % threads ? 1 : 0);
}

}  // namespace

// ---- tallies

AmountTally::AmountTally(DrawRange r) : range(r), counts(static_cast<std::size_t>(r.outcomes()), 0) {}

// A value outside the range has no slot in counts, but it still enters min, max, sum and n. The
// slots plus outside therefore add up to n.
void AmountTally::add(std::int32_t v) {
    if (range.yields(v)) {
        ++counts[static_cast<std::size_t>(v - range.smallest())];
    } else {
        ++outside;
    }
    // min and max start at 0, which is no drawn value. Without the test on n, a first value of 5
    // would leave min at 0.
    if (n == 0 || v < min) min = v;
    if (n == 0 || v > max) max = v;
    sum += static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    ++n;
}

// Slots are added by position, so both tallies must be built from the same range. An empty o is
// skipped because its min and max are placeholders that could displace real extremes.
void AmountTally::merge(const AmountTally& o) {
    if (o.n == 0) return;
    for (std::size_t i = 0; i < counts.size() && i < o.counts.size(); ++i) counts[i] += o.counts[i];
    outside += o.outside;
    min = n ? std::min(min, o.min) : o.min;
    max = n ? std::max(max, o.max) : o.max;
    sum += o.sum;
    n += o.n;
}

// Each amount takes its range from the box's own table, and each member list gets its full length
// here, so openBoxes() can index without growing anything.
BoxTally::BoxTally(BoxType t)
    : type(t),
      points(boxInfo(t).powerPoints),
      coins(boxInfo(t).coins),
      gems(boxInfo(t).gems),
      tickets(boxInfo(t).tickets) {
    for (const GroupTable& g : groupTables()) members[static_cast<std::size_t>(g.group)].assign(g.members.size(), 0);
}

// The member lists are walked at this tally's lengths with no check on o's. That holds because the
// constructor sizes them from the same group tables.
void BoxTally::merge(const BoxTally& o) {
    boxes += o.boxes;
    for (std::size_t g = 0; g < kDrawGroupCount; ++g) {
        groups[g] += o.groups[g];
        for (std::size_t m = 0; m < members[g].size(); ++m) members[g][m] += o.members[g][m];
    }
    points.merge(o.points);
    coins.merge(o.coins);
    gems.merge(o.gems);
    tickets.merge(o.tickets);
    ticketWins += o.ticketWins;
}

// Just the sums of x and x² are kept, so two tallies merge by addition without the single results.
// The extremes are updated before collections rises, since zero collections marks the first value.
void CompletionTally::add(std::uint64_t boxes) {
    fewest = collections ? std::min(fewest, boxes) : boxes;
    most = collections ? std::max(most, boxes) : boxes;
    ++collections;
    const double b = static_cast<double>(boxes);
    sum += b;
    sumOfSquares += b * b;
}

void CompletionTally::merge(const CompletionTally& o) {
    // A thread with a share of 0 delivers an empty tally, whose fewest of 0 would otherwise win
    // the minimum.
    if (o.collections == 0) return;
    fewest = collections ? std::min(fewest, o.fewest) : o.fewest;
    most = collections ? std::max(most, o.most) : o.most;
    collections += o.collections;
    sum += o.sum;
    sumOfSquares += o.sumOfSquares;
}

double CompletionTally::mean() const { return collections ? sum / static_cast<double>(collections) : 0.0; }

double CompletionTally::standardError() const {
    // One result shows no spread, and n - 1 would be a division by zero.
    if (collections < 2) return 0.0;
    const double n = static_cast<double>(collections);
    // Sample variance from the two sums. For results 2 and 4, sum is 6 and sumOfSquares 20: (20 -
    // 36 / 2) / 1 = 2, so the standard error is sqrt(2 / 2) = 1. Rounding can push the difference
    // slightly below zero when the results are nearly equal, hence the floor before the square
    // root.
    const double variance = std::max(0.0, (sumOfSquares - sum * sum / n) / (n - 1.0));
    return std::sqrt(variance / n);
}

// One slot per segment and one amount tally per payout row, in table order, because spinWheel()
// finds the tally by the row's position.
WheelTally::WheelTally() : segments(wheel::wheelPrizes().size(), 0) {
    for (const wheel::Payout& p : wheel::payoutTable()) amounts.emplace_back(p.amount);
}

void WheelTally::merge(const WheelTally& o) {
    spins += o.spins;
    for (std::size_t i = 0; i < segments.size(); ++i) segments[i] += o.segments[i];
    for (std::size_t i = 0; i < turns.size(); ++i) turns[i] += o.turns[i];
    for (std::size_t i = 0; i < amounts.size(); ++i) amounts[i].merge(o.amounts[i]);
    unpaid += o.unpaid;
}

// ---- the draws

void spinWheel(std::uint64_t n, engine::Random& random, WheelTally& into) {
    const auto prizes = wheel::wheelPrizes();
    const auto table = wheel::payoutTable();
    for (std::uint64_t i = 0; i < n; ++i) {
        const wheel::SpinOutcome spin = wheel::drawSpin(random, prizes, 1);
        ++into.segments[static_cast<std::size_t>(spin.itemNumber)];
        // Turned into a slot counted from zero: with lo at 1, a random time of 3 lands in slot 2.
        // A time with no slot is left out of turns but still counts as a spin.
        const int turn = spin.randomTime - wheel::kRandomTimeDraw.lo;
        if (turn >= 0 && static_cast<std::size_t>(turn) < into.turns.size()) ++into.turns[static_cast<std::size_t>(turn)];
        if (spin.prize) {
            // The prize points at its row inside the payout table, so the distance from the
            // table's start is the index into amounts.
            into.amounts[static_cast<std::size_t>(spin.prize->payout - table.data())].add(spin.prize->amount);
        } else {
            ++into.unpaid;
        }
    }
    into.spins += n;
}

void openBoxes(const BoxInfo& box, std::uint64_t n, engine::Random& random, BoxTally& into) {
    for (std::uint64_t i = 0; i < n; ++i) {
        // The calls below share one random source, so their order decides which numbers each
        // receives. Swapping two of them changes the result for a given seed. The roll is
        // dereferenced unchecked, so the box must have a band for each value its roll can give.
        const DrawGroup group = *rollRarity(&box, random);
        const CharacterDraw character = drawCharacter(group, &box, random);
        // Drawn at the first tap, credited at the second and third.
        const std::int32_t coins = drawAmount(&box, &BoxInfo::coins, random);
        const std::int32_t gems = drawAmount(&box, &BoxInfo::gems, random);
        const TicketDraw tickets = drawTickets(&box, random);

        const auto g = static_cast<std::size_t>(group);
        ++into.groups[g];
        ++into.members[g][memberIndex(groupTable(group), character.member)];
        into.points.add(character.points);
        into.coins.add(coins);
        into.gems.add(gems);
        into.tickets.add(tickets.amount);
        into.ticketWins += tickets.won ? 1 : 0;
    }
    into.boxes += n;
}

std::uint64_t collectAll(const BoxInfo& box, engine::Random& random) {
    static const std::array<unsigned, kDrawGroupCount> kOffsets = groupOffsets();
    // One low bit per character, so a roster of 3 would give binary 111. The shift needs
    // kRosterSize to be below 64.
    constexpr std::uint64_t kAll = (std::uint64_t{1} << kRosterSize) - 1;
    std::uint64_t owned = 0, boxes = 0;
    // Ends only once each character has come up, so each needs a chance above zero in this box.
    while (owned != kAll) {
        const DrawGroup group = *rollRarity(&box, random);
        const CharacterDraw character = drawCharacter(group, &box, random);
        // A group starting at bit 3 and member 2 set bit 5. A duplicate sets a bit that is already
        // set, so it adds a box and nothing else.
        owned |= std::uint64_t{1} << (kOffsets[static_cast<std::size_t>(group)] +
                                      memberIndex(groupTable(group), character.member));
        ++boxes;
    }
    return boxes;
}

std::uint64_t threadSeed(std::uint64_t seed, unsigned index) {
    // For one seed, different indexes give different thread seeds, because both mixing steps and
    // the xor keep distinct values distinct.
    return splitMix64(seed ^ splitMix64(index + 1));
}

SimulationResult simulate(const SimulationSettings& s) {
    // Zero threads would make shareOf() divide by zero and leave no worker to run.
    const unsigned threads = std::max(1u, s.threads);
    std::vector<SimulationResult> parts(threads);
    std::atomic<std::uint64_t> done{0};
    // Progress units, not boxes: a count of 1000 with two types and the wheel makes 3000. With
    // `complete`, a unit is a whole collection, however many boxes it took.
    const std::uint64_t total = s.count * (s.types.size() + (s.wheel ? 1 : 0));

    auto work = [&](unsigned index) {
        engine::Random random;
        random.seed(threadSeed(s.seed, index));
        SimulationResult& mine = parts[index];
        const std::uint64_t share = shareOf(s.count, threads, index);
        for (BoxType type : s.types) {
            const BoxInfo& box = boxInfo(type);
            if (s.complete) {
                CompletionTally c;
                c.type = type;
                for (std::uint64_t i = 0; i < share; ++i) {
                    c.add(collectAll(box, random));
                    // Relaxed order is enough, as the counter feeds the progress display and
                    // guards no other data.
                    done.fetch_add(1, std::memory_order_relaxed);
                }
                mine.completions.push_back(c);
            } else {
                BoxTally t(type);
                // A share of 40000 runs as 16384, 16384 and 7232. The source carries on from chunk
                // to chunk, so the chunk size does not affect the draws.
                for (std::uint64_t left = share; left > 0;) {
                    const std::uint64_t n = std::min(left, kProgressChunk);
                    openBoxes(box, n, random, t);
                    left -= n;
                    done.fetch_add(n, std::memory_order_relaxed);
                }
                // Pushed in the order of s.types, even when the share is 0, because the merge
                // below reads each part at index k without a check.
                mine.boxes.push_back(std::move(t));
            }
        }
        if (s.wheel) {
            WheelTally w;
            for (std::uint64_t left = share; left > 0;) {
                const std::uint64_t n = std::min(left, kProgressChunk);
                spinWheel(n, random, w);
                left -= n;
                done.fetch_add(n, std::memory_order_relaxed);
            }
            mine.wheel = std::move(w);
        }
    };

    std::vector<std::thread> pool;
    std::atomic<unsigned> running{threads};
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back([&, i] {
            work(i);
            running.fetch_sub(1, std::memory_order_release);
        });
    // The callback runs on this thread, between sleeps, so it never holds up a worker. The release
    // and acquire on running make the finished counts visible once it reaches zero.
    while (running.load(std::memory_order_acquire) > 0) {
        if (s.progress) s.progress(done.load(std::memory_order_relaxed), total);
        std::this_thread::sleep_for(std::chrono::milliseconds(s.progress ? 200 : 5));
    }
    for (std::thread& t : pool) t.join();
    // The last poll may have come before the last chunks were counted, so the end is reported
    // separately.
    if (s.progress) s.progress(total, total);

    // Merged in thread order, so the sums come out the same every time.
    SimulationResult result;
    for (std::size_t k = 0; k < s.types.size(); ++k) {
        if (s.complete) {
            CompletionTally c;
            c.type = s.types[k];
            for (const SimulationResult& p : parts) c.merge(p.completions[k]);
            result.completions.push_back(c);
        } else {
            BoxTally t(s.types[k]);
            for (const SimulationResult& p : parts) t.merge(p.boxes[k]);
            result.boxes.push_back(std::move(t));
        }
    }
    if (s.wheel) {
        WheelTally w;
        for (const SimulationResult& p : parts) w.merge(*p.wheel);
        result.wheel = std::move(w);
    }
    return result;
}

// ---- checks

namespace {

double rollChance(const RollTable& table, DrawGroup g) {
    // A group may own several bands: sizes 40 and 32 out of 100 outcomes give 0.72. A group
    // without a band gets 0.
    std::int64_t values = 0;
    for (const RollBand& b : table.bands)
        if (b.group == g) values += b.size();
    return static_cast<double>(values) / static_cast<double>(table.draw.outcomes());
}

double share(std::uint64_t part, std::uint64_t whole) {
    return whole ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

}  // namespace

TableCheck rarityCheck(const BoxTally& tally, const RollTable& table) {
    TableCheck check;
    check.title = "Rarity";
    std::vector<double> chances;
    for (const GroupTable& g : groupTables()) {
        const auto i = static_cast<std::size_t>(g.group);
        const double p = rollChance(table, g.group);
        check.rows.push_back({std::string(drawGroupLabel(g.group)), p, share(tally.groups[i], tally.boxes),
                              tally.groups[i]});
        chances.push_back(p);
    }
    // The counts are in the order of the group numbers and the chances in that of groupTables(),
    // so the two orders must agree.
    check.fit = engine::stats::chiSquareFit(tally.groups, chances);
    return check;
}

TableCheck memberCheck(const BoxTally& tally, const GroupTable& table) {
    TableCheck check;
    check.title = std::string(drawGroupLabel(table.group));
    check.group = table.group;
    const auto g = static_cast<std::size_t>(table.group);
    const std::vector<std::uint64_t>& counts = tally.members[g];
    std::vector<double> chances;
    for (const GroupMember& m : table.members) {
        const double p = memberChance(table, m).value();
        // Shares are taken within the group: 50 draws of a character among 200 boxes that rolled
        // the group read 0.25, however many boxes were opened.
        const std::uint64_t c = counts[memberIndex(table, &m)];
        check.rows.push_back({std::string(m.rosterKey), p, share(c, tally.groups[g]), c});
        chances.push_back(p);
    }
    check.fit = engine::stats::chiSquareFit(counts, chances);
    return check;
}

AmountCheck amountCheck(std::string name, const AmountTally& tally) {
    AmountCheck check{std::move(name), tally.range, tally, 0.0, {}};
    // The midpoint is the mean when evenly spaced values are equally likely: 1 to 6 gives 3.5.
    check.tableMean = (tally.range.smallest() + tally.range.largest()) / 2.0;
    const std::vector<double> even(tally.counts.size(), 1.0 / static_cast<double>(tally.counts.size()));
    check.fit = engine::stats::chiSquareFit(tally.counts, even);
    // Values outside the range are in no slot, so the fit above has not seen them. One is enough
    // to force the p-value to 0.
    if (tally.outside > 0) {
        check.fit.impossible += tally.outside;
        check.fit.pValue = 0.0;
    }
    return check;
}

TableCheck segmentCheck(const WheelTally& tally) {
    TableCheck check;
    check.title = "Segments";
    const auto prizes = wheel::wheelPrizes();
    const double p = wheel::segmentChance(prizes).value();
    // Rows go by position, so segments with the same prize code stay separate.
    for (std::size_t i = 0; i < prizes.size(); ++i)
        check.rows.push_back({std::to_string(prizes[i]), p, share(tally.segments[i], tally.spins), tally.segments[i]});
    check.fit = engine::stats::chiSquareFit(tally.segments, std::vector<double>(prizes.size(), p));
    return check;
}

TableCheck turnsCheck(const WheelTally& tally) {
    TableCheck check;
    check.title = "Turns";
    const double p = 1.0 / static_cast<double>(wheel::kRandomTimeDraw.outcomes());
    for (std::size_t i = 0; i < tally.turns.size(); ++i)
        check.rows.push_back({std::to_string(wheel::kRandomTimeDraw.lo + static_cast<int>(i)), p,
                              share(tally.turns[i], tally.spins), tally.turns[i]});
    check.fit = engine::stats::chiSquareFit(tally.turns, std::vector<double>(tally.turns.size(), p));
    return check;
}

TableCheck currencyCheck(const WheelTally& tally) {
    TableCheck check;
    check.title = "Currencies";
    std::vector<std::uint64_t> counts;
    std::vector<double> chances;
    const auto table = wheel::payoutTable();
    // Several payout rows can pay one currency, so their draws are added up first. Unpaid spins
    // are in the divisor but in no row, so the observed shares can sum to less than one.
    for (const wheel::CurrencyInfo& c : wheel::currencies()) {
        std::uint64_t n = 0;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].currency == c.currency) n += tally.amounts[i].n;
        const double p = wheel::currencyChance(wheel::wheelPrizes(), c.currency).value();
        check.rows.push_back({std::string(c.name), p, share(n, tally.spins), n});
        counts.push_back(n);
        chances.push_back(p);
    }
    check.fit = engine::stats::chiSquareFit(counts, chances);
    return check;
}

TicketCheck ticketCheck(const BoxTally& tally) {
    TicketCheck check;
    const Fraction chance = ticketChance(tally.type);
    check.canWin = chance.num != 0;
    check.wins = tally.ticketWins;
    check.boxes = tally.boxes;
    check.table = chance.value();
    check.observed = share(tally.ticketWins, tally.boxes);
    // Won and lost as two cells: 30 wins in 1000 boxes give 30 and 970. The unsigned subtraction
    // needs wins to stay within boxes, which holds because openBoxes() adds at most one win per
    // box.
    const std::array<std::uint64_t, 2> counts{tally.ticketWins, tally.boxes - tally.ticketWins};
    const std::array<double, 2> chances{check.table, 1.0 - check.table};
    check.fit = engine::stats::chiSquareFit(counts, chances);
    return check;
}

}  // namespace game::boxes
