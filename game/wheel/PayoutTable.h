#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "game/boxes/BoxTables.h"

namespace engine {
class Random;
}

// Every number of the prize wheel, as data: what each prize code pays, the segments of our wheel,
// and the draws of one spin in the order a spin makes them. The wheel screen, its odds panel and
// the odds simulator all read it; nothing here touches a screen or the store.
namespace game::wheel {

using boxes::DrawRange;
using boxes::Fraction;

enum class Currency { Gems, Tickets, Coins };
inline constexpr std::size_t kCurrencyCount = 3;

struct CurrencyInfo {
    Currency currency;
    std::string_view key;         // the store key credited
    std::string_view iconObject;  // the prize panel's icon shown for it
    std::string_view picture;     // the generated icon drawn for it
    std::string_view name;        // what the player calls it
    std::string_view one;         // one of it: "1 ticket"
};

// In Currency order.
std::span<const CurrencyInfo> currencies();
const CurrencyInfo& currencyInfo(Currency c);

struct Payout {
    std::int32_t code;
    Currency currency;
    DrawRange amount;
};

// The twelve codes 10, 20, ..., 120; any other code pays nothing.
std::span<const Payout> payoutTable();
const Payout* findPayout(std::int32_t code);

// Our wheel: the code of each segment, in order around it. Segment i stands under the pointer
// when the wheel's angle is i times anglePerItem.
std::span<const std::int32_t> wheelPrizes();

// ---- one spin ---------------------------------------------------------------------------------

inline constexpr DrawRange kRandomTimeDraw{1, 4};
inline constexpr int kSecondsPerTurn = 5;
// The wheel stands still this long before it pays.
inline constexpr float kSettleSeconds = 2.0f;

// 360 divided by the segment count, as an integer division: 7 segments give 51, not 51.43.
float anglePerItem(std::size_t segments);
// The curve's length: 5, 10 or 15 seconds.
float spinSeconds(int randomTime);
// One full turn per 5 seconds of curve, then the winning segment's angle.
float targetAngle(int randomTime, int itemNumber, float anglePerItem);

// The draws, in the order a spin makes them: randomTime, itemNumber, the curve, the amount.
int drawRandomTime(engine::Random& random);
int drawItemNumber(engine::Random& random, std::size_t segments);
int drawCurveNumber(engine::Random& random, std::size_t curves);

struct Prize {
    const Payout* payout;
    std::int32_t amount;
};
// The prize of a code: the amount is drawn for a code in the table; no draw and no prize otherwise.
std::optional<Prize> drawPrize(std::int32_t code, engine::Random& random);

struct SpinOutcome {
    int randomTime = 0;
    int itemNumber = 0;
    int curveNumber = 0;
    std::int32_t code = 0;
    std::optional<Prize> prize;
};
// A whole spin's draws on a wheel of these codes with curveCount curves, as the wheel makes them.
// Both must be at least one.
SpinOutcome drawSpin(engine::Random& random, std::span<const std::int32_t> prizes, std::size_t curveCount);

// ---- exact chances, for showing the odds ------------------------------------------------------

// One segment of n: 1 in n.
Fraction segmentChance(std::span<const std::int32_t> prizes);
// The segments whose code pays in c, together.
Fraction currencyChance(std::span<const std::int32_t> prizes, Currency c);

}  // namespace game::wheel
