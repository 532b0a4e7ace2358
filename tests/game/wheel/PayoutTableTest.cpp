/*
 * Pins the wheel's prize data and the arithmetic of a spin without loading a screen: which code
 * pays what, how segments become angles and seconds, and how scripted draws become an outcome. The
 * expected values are written out here instead of being read from the table, so a change to the
 * prizes has to be made in both places. The draw tests script the random source and watch it
 * through an observer, which checks the ranges asked for and their order as well as the result.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "game/wheel/PayoutTable.h"

namespace {

using namespace game::wheel;

TEST(PayoutTableTest, EachCodePaysItsCurrencyAndRange) {
    struct Case {
        std::int32_t code;
        Currency currency;
        int smallest;
        int largest;
    };
    const Case cases[] = {
        {10, Currency::Gems, 2, 3},      {40, Currency::Gems, 4, 7},      {70, Currency::Gems, 8, 11},
        {100, Currency::Gems, 12, 15},   {20, Currency::Tickets, 2, 3},   {50, Currency::Tickets, 4, 5},
        {80, Currency::Tickets, 6, 7},   {110, Currency::Tickets, 1, 1},  {30, Currency::Coins, 50, 99},
        {60, Currency::Coins, 100, 149}, {90, Currency::Coins, 150, 199}, {120, Currency::Coins, 10, 49},
    };
    for (const Case& c : cases) {
        const Payout* p = findPayout(c.code);
        ASSERT_NE(p, nullptr) << c.code;
        EXPECT_EQ(p->currency, c.currency) << c.code;
        // Both ends are inclusive. Code 30 pays 50 to 99, which the spin test below sees as a draw
        // from 50 up to but not including 100.
        EXPECT_EQ(p->amount.smallest(), c.smallest) << c.code;
        EXPECT_EQ(p->amount.largest(), c.largest) << c.code;
    }
    // The loop shows that the twelve codes exist; the equal size shows there is no thirteenth
    // entry.
    EXPECT_EQ(payoutTable().size(), std::size(cases));
    for (std::int32_t other : {0, 5, 15, 130, -10}) EXPECT_EQ(findPayout(other), nullptr) << other;
}

TEST(PayoutTableTest, CurrenciesCreditTheirKeysAndShowTheirIcons) {
    EXPECT_EQ(currencyInfo(Currency::Gems).key, "gems");
    EXPECT_EQ(currencyInfo(Currency::Gems).iconObject, "Gemas");
    EXPECT_EQ(currencyInfo(Currency::Tickets).key, "tickets");
    EXPECT_EQ(currencyInfo(Currency::Tickets).iconObject, "Tickets");
    EXPECT_EQ(currencyInfo(Currency::Coins).key, "coins");
    EXPECT_EQ(currencyInfo(Currency::Coins).iconObject, "Coins");
}

TEST(PayoutTableTest, OurWheelHoldsEveryCodeOnceWithCurrenciesTakingTurns) {
    const auto wheel = wheelPrizes();
    ASSERT_EQ(wheel.size(), 12u);
    std::set<std::int32_t> codes(wheel.begin(), wheel.end());
    EXPECT_EQ(codes, (std::set<std::int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
    // The modulo closes the circle: segment 11 is compared with segment 0, its neighbour on the
    // wheel.
    for (std::size_t i = 0; i < wheel.size(); ++i)
        EXPECT_NE(findPayout(wheel[i])->currency, findPayout(wheel[(i + 1) % wheel.size()])->currency) << i;
}

TEST(PayoutTableTest, AnglesAndTimes) {
    struct Case {
        std::size_t segments;
        float perItem;
    };
    // The division drops the remainder: 360 / 7 gives 51, and more than 360 segments give 0.
    for (const Case& c : {Case{12, 30}, Case{8, 45}, Case{7, 51}, Case{1, 360}, Case{360, 1}, Case{500, 0}})
        EXPECT_EQ(anglePerItem(c.segments), c.perItem) << c.segments;
    EXPECT_EQ(anglePerItem(7) * 7, 357.0f) << "seven segments cover 357 degrees";
    // Whole turns plus the segment's own angle: 2 x 360 + 7 x 30 = 930.
    EXPECT_EQ(targetAngle(2, 7, 30), 930.0f);
    EXPECT_EQ(targetAngle(1, 0, 30), 360.0f);
    EXPECT_EQ(targetAngle(3, 11, 30), 1410.0f);
    EXPECT_EQ(spinSeconds(1) + kSettleSeconds, 7.0f);
    EXPECT_EQ(spinSeconds(3) + kSettleSeconds, 17.0f);
}

TEST(PayoutTableTest, ASpinDrawsTimeSegmentCurveThenAmount) {
    engine::Random r;
    std::vector<std::vector<int>> draws;
    r.observer = [&](int a, int b, int) { draws.push_back({a, b}); };
    r.script({2, 7, 1, 57});
    const SpinOutcome s = drawSpin(r, wheelPrizes(), 3);
    // Upper bounds are exclusive, and the 3 passed to drawSpin is the number of curves. The amount
    // has to come last, because its range depends on the segment drawn: segment 7 holds code 30,
    // hence 50 to 100.
    EXPECT_EQ(draws, (std::vector<std::vector<int>>{{1, 4}, {0, 12}, {0, 3}, {50, 100}}));
    EXPECT_EQ(s.randomTime, 2);
    EXPECT_EQ(s.itemNumber, 7);
    EXPECT_EQ(s.curveNumber, 1);
    EXPECT_EQ(s.code, wheelPrizes()[7]);
    ASSERT_TRUE(s.prize);
    EXPECT_EQ(s.prize->payout->code, 30);
    EXPECT_EQ(s.prize->amount, 57);
}

TEST(PayoutTableTest, AnUnknownCodeDrawsNoAmount) {
    engine::Random r;
    int n = 0;
    r.observer = [&](int, int, int) { ++n; };
    r.script({1, 1, 0});
    const std::int32_t odd[] = {10, 15};
    const SpinOutcome s = drawSpin(r, odd, 1);
    EXPECT_EQ(s.code, 15);
    EXPECT_FALSE(s.prize);
    EXPECT_EQ(n, 3);
    EXPECT_THROW(drawSpin(r, std::span<const std::int32_t>{}, 1), std::invalid_argument);
}

TEST(PayoutTableTest, ChancesComeFromTheSegments) {
    EXPECT_EQ(segmentChance(wheelPrizes()), (Fraction{1, 12}));
    for (const CurrencyInfo& c : currencies()) EXPECT_EQ(currencyChance(wheelPrizes(), c.currency), (Fraction{1, 3}));
    // The unknown code still takes up a segment. Gems hold two of four, so 1/2; leaving 999 out of
    // the count would give 2/3.
    const std::int32_t lopsided[] = {10, 40, 30, 999};
    EXPECT_EQ(currencyChance(lopsided, Currency::Gems), (Fraction{1, 2}));
    EXPECT_EQ(currencyChance(lopsided, Currency::Tickets), (Fraction{0, 1}));
}

}  // namespace
