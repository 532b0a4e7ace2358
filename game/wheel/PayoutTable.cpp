/*
 * Holds the wheel's currencies, payouts and segment order as constant tables, and computes spins
 * and odds from them. drawSpin makes the random draws of a spin in a fixed order and looks up what
 * the winning code pays; the chance functions count segments through the same lookup, so the odds
 * shown follow the table that pays. The segment layout is checked at compile time.
 */
#include "game/wheel/PayoutTable.h"

#include <array>
#include <stdexcept>

#include "engine/core/Random.h"

namespace game::wheel {

namespace {

using C = Currency;

// Rows must follow the enum's order, because currencyInfo uses the enum value as the index.
constexpr std::array<CurrencyInfo, kCurrencyCount> kCurrencies = {{
    {C::Gems, "gems", "Gemas", "gem", "Gems", "gem"},
    {C::Tickets, "tickets", "Tickets", "ticket", "Tickets", "ticket"},
    {C::Coins, "coins", "Coins", "coin", "Coins", "coin"},
}};

// The upper end of a range is excluded: {2, 4} pays 2 or 3, and {1, 2} always pays 1.
constexpr std::array<Payout, 12> kPayouts = {{
    {10, C::Gems, {2, 4}},
    {40, C::Gems, {4, 8}},
    {70, C::Gems, {8, 12}},
    {100, C::Gems, {12, 16}},
    {20, C::Tickets, {2, 4}},
    {50, C::Tickets, {4, 6}},
    {80, C::Tickets, {6, 8}},
    {110, C::Tickets, {1, 2}},
    {30, C::Coins, {50, 100}},
    {60, C::Coins, {100, 150}},
    {90, C::Coins, {150, 200}},
    {120, C::Coins, {10, 50}},
}};

// Gems, coins and tickets take turns around the wheel, and big prizes sit between small ones.
constexpr std::array<std::int32_t, 12> kWheel = {10, 60, 80, 100, 120, 20, 70, 30, 110, 40, 90, 50};

// constexpr so that the layout check below can use it. The pointer refers to a table that lives as
// long as the program.
constexpr const Payout* lookup(std::int32_t code) {
    for (const Payout& p : kPayouts)
        if (p.code == code) return &p;
    return nullptr;
}

constexpr bool wheelAlternates() {
    for (std::size_t i = 0; i < kWheel.size(); ++i) {
        const Payout* here = lookup(kWheel[i]);
        // The modulo makes the last segment and the first neighbours too: 50 pays tickets and 10
        // pays gems.
        const Payout* next = lookup(kWheel[(i + 1) % kWheel.size()]);
        if (!here || !next || here->currency == next->currency) return false;
        // Twelve known codes without a repeat, against a table of twelve, means that each code is
        // on the wheel once.
        for (std::size_t j = 0; j < i; ++j)
            if (kWheel[j] == kWheel[i]) return false;
    }
    return true;
}
static_assert(wheelAlternates(), "every code once, no two neighbours of one currency");

}  // namespace

std::span<const CurrencyInfo> currencies() { return kCurrencies; }
const CurrencyInfo& currencyInfo(Currency c) { return kCurrencies[static_cast<std::size_t>(c)]; }

std::span<const Payout> payoutTable() { return kPayouts; }
const Payout* findPayout(std::int32_t code) { return lookup(code); }

std::span<const std::int32_t> wheelPrizes() { return kWheel; }

float anglePerItem(std::size_t segments) {
    // Needs at least one segment, as zero would divide by zero. When the count doesn't divide 360
    // the steps fall short of a full turn: 7 * 51 is 357.
    return static_cast<float>(360 / static_cast<int>(segments));
}

float spinSeconds(int randomTime) { return static_cast<float>(kSecondsPerTurn * randomTime); }

float targetAngle(int randomTime, int itemNumber, float perItem) {
    // With randomTime 2, item 3 and 30 degrees per item the target is 720 + 90 = 810: two full
    // turns, then segment 3 at the pointer.
    return static_cast<float>(360 * randomTime) + perItem * static_cast<float>(itemNumber);
}

int drawRandomTime(engine::Random& random) { return random.range(kRandomTimeDraw.lo, kRandomTimeDraw.hi); }

int drawItemNumber(engine::Random& random, std::size_t segments) {
    // The upper end is excluded, so the result is a valid index: 0 to 11 for twelve segments.
    return random.range(0, static_cast<int>(segments));
}

int drawCurveNumber(engine::Random& random, std::size_t curves) {
    return random.range(0, static_cast<int>(curves));
}

std::optional<Prize> drawPrize(std::int32_t code, engine::Random& random) {
    const Payout* p = findPayout(code);
    // Returns before touching the generator, so a code without a payout uses up no random number.
    if (!p) return std::nullopt;
    return Prize{p, random.range(p->amount.lo, p->amount.hi)};
}

SpinOutcome drawSpin(engine::Random& random, std::span<const std::int32_t> prizes, std::size_t curveCount) {
    // Checked before the first draw, so a rejected call leaves the generator as it was.
    if (prizes.empty() || curveCount == 0) throw std::invalid_argument("a wheel needs segments and curves");
    SpinOutcome out;
    // Reordering these draws would change the spin that a given generator state produces. The
    // amount has to come last, since its range depends on the code: item 3 is code 100, which pays
    // 12 to 15 gems.
    out.randomTime = drawRandomTime(random);
    out.itemNumber = drawItemNumber(random, prizes.size());
    out.curveNumber = drawCurveNumber(random, curveCount);
    out.code = prizes[static_cast<std::size_t>(out.itemNumber)];
    out.prize = drawPrize(out.code, random);
    return out;
}

Fraction segmentChance(std::span<const std::int32_t> prizes) {
    // prizes must not be empty, as its size is the denominator.
    return Fraction{1, static_cast<std::int64_t>(prizes.size())}.reduced();
}

Fraction currencyChance(std::span<const std::int32_t> prizes, Currency c) {
    std::int64_t n = 0;
    for (std::int32_t code : prizes)
        if (const Payout* p = findPayout(code); p && p->currency == c) ++n;
    // Codes without a payout stay in the denominator, so they lower each currency's chance. On
    // this wheel 4 of 12 segments pay in gems, which reduces to 1 in 3.
    return Fraction{n, static_cast<std::int64_t>(prizes.size())}.reduced();
}

}  // namespace game::wheel
