/*
 * Checks the box and wheel simulator against the odds tables, and the estimate of boxes needed to
 * complete a collection against formulas and simulation. Runs use fixed seeds, so a statistical
 * check gives the same verdict each time and not a chance failure. A fit passes with a p-value
 * above 0.001, and deliberately wrong tables must fall below it, which shows the check can tell
 * them apart. One test ties the simulator to the box screen by comparing their draws at the same
 * seed.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "game/boxes/BoxDraw.h"
#include "game/boxes/Completion.h"
#include "game/boxes/Odds.h"
#include "game/simulation/Simulator.h"
#include "game/profile/Profile.h"
#include "tests/support/BoxReveal.h"
#include "tests/support/GameFixture.h"

namespace {

using namespace game::boxes;
using game::DrawGroup;

// Simulates n boxes of each listed type, not n in total. The thread count is part of what
// determines the result, so a test that compares runs has to fix it along with the seed. With
// complete set, n is also the number of collections filled for each type.
SimulationResult run(std::uint64_t n, std::uint64_t seed, unsigned threads, bool complete = false,
                     std::vector<BoxType> types = {BoxType::Basic, BoxType::Ad, BoxType::Coin, BoxType::Gems80,
                                                   BoxType::Gems40}) {
    SimulationSettings s;
    s.count = n;
    s.types = std::move(types);
    s.seed = seed;
    s.threads = threads;
    s.complete = complete;
    return simulate(s);
}

TEST(Simulator, AtAFixedSeedEveryTableFits) {
    const SimulationResult r = run(300'000, 20261223, 4);
    ASSERT_EQ(r.boxes.size(), kBoxTypeCount);
    for (const BoxTally& t : r.boxes) {
        SCOPED_TRACE(std::string(boxInfo(t.type).title));
        EXPECT_EQ(t.boxes, 300'000u);
        // The p-value is the chance of a spread at least this uneven if the table is right, so a
        // very small one means the tallies do not follow it.
        EXPECT_GT(rarityCheck(t, *boxInfo(t.type).roll).fit.pValue, 0.001);
        for (const GroupTable& g : groupTables()) EXPECT_GT(memberCheck(t, g).fit.pValue, 0.001) << game::drawGroupLabel(g.group);
        for (const AmountTally* a : {&t.coins, &t.gems, &t.points, &t.tickets}) {
            const AmountCheck c = amountCheck("amount", *a);
            EXPECT_GT(c.fit.pValue, 0.001) << rangeText(a->range);
            // With this many boxes both ends of each range must have turned up, which catches a
            // range that is one value too short or too long.
            EXPECT_EQ(c.tally.min, a->range.smallest());
            EXPECT_EQ(c.tally.max, a->range.largest());
            EXPECT_NEAR(c.tally.mean(), c.tableMean, 0.01 * c.tableMean);
        }
        const TicketCheck tickets = ticketCheck(t);
        // This box draws 10 tickets every time and the roll stops at 9, so a win is impossible and
        // there is no share to fit.
        if (t.type == BoxType::Gems40) {
            EXPECT_FALSE(tickets.canWin);
            EXPECT_EQ(tickets.wins, 0u);
        } else {
            EXPECT_TRUE(tickets.canWin);
            // Whatever the amount from 1 to 9, exactly one of the nine equally likely rolls
            // matches it.
            EXPECT_DOUBLE_EQ(tickets.table, 1.0 / 9.0);
            EXPECT_GT(tickets.fit.pValue, 0.001);
        }
    }
}

// The counterpart of the test above: the same seed and count, checked against tables that are
// slightly or wholly wrong.
TEST(Simulator, AWrongTableIsCaught) {
    const SimulationResult r = run(300'000, 20261223, 4, false, {BoxType::Basic});
    const BoxTally& t = r.boxes.front();

    // The standard roll with one value moved from the trophy band to the rare one.
    const std::array<RollBand, 7> shifted = {{{DrawGroup::PowerPoints, 0, 73},
                                              {DrawGroup::Super, 74, 84},
                                              {DrawGroup::SuperRaro, 85, 89},
                                              {DrawGroup::Epico, 90, 93},
                                              {DrawGroup::Mitico, 94, 96},
                                              {DrawGroup::Legendario, 97, 98},
                                              {DrawGroup::Chromatic, 99, 99}}};
    // The changed table expects 222,000 trophy draws in 300,000 boxes where the real odds give
    // about 225,000. Even that one-point shift must be rejected. Band ends are inclusive here,
    // while the range {0, 100} excludes its end.
    EXPECT_LT(rarityCheck(t, RollTable{"wrong", {0, 100}, shifted}).fit.pValue, 0.001);
    // The coin box's table against a standard box.
    EXPECT_LT(rarityCheck(t, coinBoxRoll()).fit.pValue, 0.001);

    // The trophy group with its uneven last two bands (10 and 8 values) evened out to 9 and 9.
    const GroupTable& trophy = groupTable(DrawGroup::PowerPoints);
    // Changes a copy, so the real table stays as it is for other tests.
    std::vector<GroupMember> even(trophy.members.begin(), trophy.members.end());
    // Band 10 now runs from 90 to 98 and band 11 from 99 to 107, nine values each. The group still
    // covers 0 to 107, so the fit has to notice the inner border alone.
    even[10].last = 98;
    even[11].first = 99;
    EXPECT_LT(memberCheck(t, GroupTable{DrawGroup::PowerPoints, {0, 108}, "", even}).fit.pValue, 0.001);
}

// The tallies that say whether two runs came out the same.
auto fingerprint(const SimulationResult& r) {
    // Flattens the tallies in a fixed order, so that two results can be compared as plain vectors.
    std::vector<std::uint64_t> v;
    for (const BoxTally& t : r.boxes) {
        v.insert(v.end(), t.groups.begin(), t.groups.end());
        for (const auto& m : t.members) v.insert(v.end(), m.begin(), m.end());
        v.insert(v.end(), {t.coins.sum, t.gems.sum, t.points.sum, t.tickets.sum, t.ticketWins});
    }
    return v;
}

TEST(Simulator, ASeedAndAThreadCountAlwaysGiveTheSameResult) {
    const auto a = fingerprint(run(50'000, 99, 3));
    EXPECT_EQ(a, fingerprint(run(50'000, 99, 3)));
    EXPECT_NE(a, fingerprint(run(50'000, 100, 3)));
    // Another thread count shares the work out differently and so gives other tallies, even at the
    // same seed.
    EXPECT_NE(a, fingerprint(run(50'000, 99, 4)));
    // Every box is counted once, however the boxes are shared out.
    for (const BoxTally& t : run(1'001, 5, 7).boxes) {
        std::uint64_t sum = 0;
        for (auto c : t.groups) sum += c;
        // A box lost or counted twice by any of the seven threads would move this sum.
        EXPECT_EQ(sum, 1'001u);
        EXPECT_EQ(t.coins.n, 1'001u);
    }
}

// The simulator opens boxes through the same draws as the box screen: at one seed, the screen
// and the simulator ask for the same ranges and get the same values, for every box type.
struct SameDraws : testing_support::GameFixture {};

// Runs one box of each type on the screen and one through openBoxes(), both from the same seed,
// and compares every range and value in order. An extra, missing or reordered draw on either side
// shifts all the values after it.
TEST_F(SameDraws, AsTheBoxScreen) {
    game::seedProfile(store(), "Ana");
    store().commitGroup();
    using Draw = std::tuple<int, int, int>;
    for (const BoxInfo& box : boxTypes()) {
        SCOPED_TRACE(std::string(box.title));
        std::vector<Draw> screen, simulator;
        store().setString("Chest", game::chestText(box.type));
        store().commitGroup();
        e().random().seed(31337);
        // Set before the screen loads, since setup already makes the first three draws.
        e().random().observer = [&](int a, int b, int v) { screen.emplace_back(a, b, v); };
        e().loadScreen("Scene1");
        t.frames(1);
        testing_support::endBoxOpening(e());
        // Later amounts are drawn as the stages advance, so the reveal has to be tapped to its end
        // before the lists can match.
        for (int tap = 0; tap < 3; ++tap) {
            e().scriptedInput().pointerDown();
            t.frames(1);
        }
        ASSERT_EQ(e().currentScreen(), "Scene3");
        // The observer refers to this iteration's local vector, which is gone at the end of the
        // loop body.
        e().random().observer = nullptr;

        engine::Random random;
        random.seed(31337);
        random.observer = [&](int a, int b, int v) { simulator.emplace_back(a, b, v); };
        BoxTally tally(box.type);
        openBoxes(box, 1, random, tally);
        EXPECT_EQ(screen, simulator);
        // Without this, two empty lists would count as equal.
        EXPECT_EQ(screen.size(), 7u);
    }
}

// ---- boxes to complete

TEST(Completion, EqualChancesGiveNTimesTheHarmonicNumber) {
    // With n equally likely items, the last k missing ones take n/k draws for the next new one,
    // which sums to n times 1 + 1/2 + ... + 1/n. For n = 5 that is about 11.42 draws.
    for (int n : {1, 2, 5, 12, 53, 200}) {
        double harmonic = 0.0;
        for (int k = 1; k <= n; ++k) harmonic += 1.0 / k;
        const std::vector<double> chances(static_cast<std::size_t>(n), 1.0 / n);
        EXPECT_NEAR(expectedDrawsToCollect(chances), n * harmonic, 1e-7 * n * harmonic) << n;
    }
    // A draw that usually gives nothing: one item of chance p takes 1/p draws.
    EXPECT_NEAR(expectedDrawsToCollect(std::vector<double>{0.001}), 1000.0, 1e-6);
    // Two items of 1/4 and 1/2: 1/a + 1/b - 1/(a+b).
    EXPECT_NEAR(expectedDrawsToCollect(std::vector<double>{0.25, 0.5}), 4.0 + 2.0 - 1.0 / 0.75, 1e-8);
}

TEST(Completion, AgreesWithASimulationOfTheRealTables) {
    // The standard roll serves four box types; the coin box has a table of its own.
    const SimulationResult r = run(12'000, 4242, 4, true, {BoxType::Basic, BoxType::Coin});
    for (const CompletionTally& c : r.completions) {
        const double estimate = boxesToComplete(c.type, OwnedSet{}).boxes;
        EXPECT_NEAR(c.mean(), estimate, 0.01 * estimate) << boxInfo(c.type).title;
        EXPECT_EQ(c.collections, 12'000u);
    }
}

TEST(Completion, OwnedCharactersAndThePrice) {
    OwnedSet owned;
    owned.fill(true);
    CompletionEstimate e = boxesToComplete(BoxType::Coin, owned);
    EXPECT_EQ(e.missing, 0);
    EXPECT_EQ(e.boxes, 0.0);
    EXPECT_EQ(completionText(e), "Collection complete");

    // Only Divara missing: 1 in (1/100 * 49/449) boxes.
    owned[*game::rosterIndex("Divara")] = false;
    e = boxesToComplete(BoxType::Coin, owned);
    // Chromatic is one roll in 100 and Divara has 49 of that group's 449 values, which gives about
    // 916.33 boxes.
    EXPECT_NEAR(e.boxes, 100.0 * 449.0 / 49.0, 1e-6);
    EXPECT_EQ(e.wholeBoxes, 916);
    // The price comes from the whole number of boxes, 916, and not from 916.33.
    EXPECT_EQ(e.cost, 916 * 600);
    EXPECT_EQ(completionText(e), "About 916 coin boxes, 549,600 coins, to complete");

    // The standard table gives Chromatic the same single value in 100, so the count stays 916, and
    // at 40 gems a box the price is 36,640.
    e = boxesToComplete(BoxType::Gems40, owned);
    EXPECT_EQ(completionText(e), "About 916 gem boxes, 36,640 gems, to complete");
    e = boxesToComplete(BoxType::Basic, owned);
    EXPECT_EQ(completionText(e), "About 916 free boxes to complete");
    EXPECT_EQ(e.cost, 0);

    // Owning more never makes the rest take longer.
    OwnedSet none{};
    // Here owned still lacks Divara alone, so both sides have something left to collect.
    EXPECT_GT(boxesToComplete(BoxType::Basic, none).boxes, boxesToComplete(BoxType::Basic, owned).boxes);
}

}  // namespace

namespace {

TEST(Simulator, TheWheelFitsItsTableAndAWrongOneIsCaught) {
    SimulationSettings s;
    s.count = 240'000;
    s.seed = 77;
    s.threads = 3;
    s.wheel = true;
    const SimulationResult r = simulate(s);
    // An ASSERT, because the optional is dereferenced on the next line.
    ASSERT_TRUE(r.wheel.has_value());
    const WheelTally& w = *r.wheel;
    EXPECT_EQ(w.spins, 240'000u);
    EXPECT_EQ(w.unpaid, 0u);
    EXPECT_TRUE(r.boxes.empty());
    for (const TableCheck& c : {segmentCheck(w), currencyCheck(w), turnsCheck(w)})
        EXPECT_GT(c.fit.pValue, 0.001) << c.title;
    for (const AmountTally& a : w.amounts) {
        EXPECT_GT(amountCheck("amount", a).fit.pValue, 0.001) << rangeText(a.range);
        EXPECT_EQ(a.min, a.range.smallest());
        EXPECT_EQ(a.max, a.range.largest());
    }
    // A wheel whose first segment were twice as wide as the others.
    std::vector<double> wrong(w.segments.size(), 1.0 / 13.0);
    wrong[0] = 2.0 / 13.0;
    EXPECT_LT(engine::stats::chiSquareFit(w.segments, wrong).pValue, 0.001);
}

}  // namespace
