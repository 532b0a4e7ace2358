/*
 * Plays reveal and wheel scripts in the real game under fixed seeds and checks what it prints.
 * Each test splits the output into lines, picks them out by prefix and compares their order or
 * their values. The rewards are not written into the tests: the box test holds the amounts shown
 * against the balances printed, and the wheel test works out the prize from the angle where the
 * disc rests. That prize, looked up in the game's own payout tables, then has to match the label,
 * the icons, the history row and the balances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/wheel/PayoutTable.h"
#include "tests/support/PlayGame.h"

namespace {

using testing_support::after;
namespace wheel = game::wheel;

std::vector<std::string> linesOf(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The lines that start with prefix, in order.
std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    // With a start position of 0, rfind can match only at the beginning of the line, so this is a
    // starts-with test.
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

testing_support::Played play(const testing_support::ScratchDir& dir, const char* script, int seed) {
    return testing_support::playScript(dir.path, testing_support::scriptPath(script), "--seed " + std::to_string(seed));
}

// The real binary plays the scripts headless; each also checks itself line by line.
TEST(RevealScriptsTest, ATapInTheOpeningShowsTheVantorAndThenTheThreeRewards) {
    for (int seed : {3, 4}) {
        SCOPED_TRACE(seed);
        testing_support::ScratchDir dir{"reveal-tap"};
        const auto played = play(dir, "reveal_tap.txt", seed);
        ASSERT_EQ(played.code, 0) << played.err << played.out;
        const auto lines = linesOf(played.out);
        EXPECT_EQ(starting(lines, "reveal "), (std::vector<std::string>{"reveal opening", "reveal vantor", "reveal coins",
                                                                         "reveal gems", "reveal none"}));
        // What the stages showed is what the store holds after.
        std::string coins, gems;
        // A later non-empty value replaces an earlier one, so the last amount shown for each
        // currency is the one compared.
        for (const auto& l : lines) {
            if (auto v = after(l, "cant_coins: x"); !v.empty()) coins = v;
            if (auto v = after(l, "cant_gems: x"); !v.empty()) gems = v;
        }
        const auto balances = starting(lines, "coins=");
        ASSERT_EQ(balances.size(), 2u);
        EXPECT_EQ(balances[0], "coins=0") << "the tap in the opening credited nothing";
        // The first balance is 0, so the second must equal the coins shown exactly, with nothing
        // to subtract.
        EXPECT_EQ(balances[1], "coins=" + coins);
        EXPECT_EQ(starting(lines, "gems=").back(), "gems=" + gems);
    }
}

TEST(RevealScriptsTest, TheFourthPressShowsItsAdvertAndThenTheWholeOpening) {
    testing_support::ScratchDir dir{"reveal-fourth"};
    const auto played = play(dir, "reveal_fourth_press.txt", 3);
    ASSERT_EQ(played.code, 0) << played.err << played.out;
    const auto lines = linesOf(played.out);
    EXPECT_EQ(starting(lines, "reveal "),
              (std::vector<std::string>{"reveal waiting", "reveal waiting", "reveal waiting", "reveal opening",
                                        "reveal vantor", "reveal coins"}));
    // Each list keeps the order of its own lines, but the two are checked apart: the order of
    // advert lines against reveal lines is not tested here.
    EXPECT_EQ(starting(lines, "AdInterstitial "), (std::vector<std::string>{"AdInterstitial shown", "AdInterstitial absent"}));
}

// Stopped by a tap, the disc rests on a segment's middle; that segment is the prize shown, the
// one history row and the balance credited, once; the visit took its ten tickets.
TEST(RevealScriptsTest, TheWheelStoppedByATapPaysTheSegmentItRestsOnOnce) {
    // Counts the seeds that paid in each currency, across the whole loop, for the check after it.
    std::map<std::string, int> paidIn;
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        testing_support::ScratchDir dir{"wheel-skip"};
        const auto played = play(dir, "wheel_skip.txt", seed);
        ASSERT_EQ(played.code, 0) << played.err << played.out;
        const auto lines = linesOf(played.out);

        const auto angles = starting(lines, "WheelDisc: ");
        ASSERT_EQ(angles.size(), 3u);  // turning, stopped, paid
        EXPECT_EQ(angles[1], angles[2]) << "it stopped where it rests";
        EXPECT_NE(angles[0], angles[1]);
        const double rest = std::stod(after(angles[1], "WheelDisc: "));
        // Turns the angle into a count of segments: a disc resting at three times the angle per
        // item gives 3.0, which picks prize 3. The tolerance below is therefore in segments, not
        // in degrees.
        const double segment = rest / wheel::anglePerItem(wheel::wheelPrizes().size());
        ASSERT_NEAR(segment, std::round(segment), 1e-6) << "on a segment's middle";
        // The remainder brings a full turn back to the start: with eight prizes, segment 8 would
        // be prize 0.
        const auto i = static_cast<std::size_t>(std::lround(segment)) % wheel::wheelPrizes().size();
        const std::int32_t code = wheel::wheelPrizes()[i];
        const wheel::Payout* p = wheel::findPayout(code);
        ASSERT_NE(p, nullptr);
        const wheel::CurrencyInfo& won = wheel::currencyInfo(p->currency);

        int amount = -1;
        std::map<std::string, std::string> store;
        std::vector<std::string> rows;
        for (const auto& l : lines) {
            if (auto v = after(l, "Cantidad: "); !v.empty()) amount = std::stoi(v);
            if (l.find(",wheel,") != std::string::npos) rows.push_back(l);
            // A key printed more than once keeps its last value, so the balances compared below
            // are the final ones.
            if (auto eq = l.find('='); eq != std::string::npos) store[l.substr(0, eq)] = l.substr(eq + 1);
        }
        // The amount is drawn from what the payout allows, so the test asks whether it is possible
        // and does not expect one fixed number.
        ASSERT_TRUE(p->amount.yields(amount)) << amount;
        for (const auto& c : wheel::currencies())
            EXPECT_EQ(std::string(c.iconObject) + (c.currency == p->currency ? " shown" : " hidden"),
                      starting(lines, std::string(c.iconObject) + " ").front());
        ASSERT_EQ(rows.size(), 1u) << "one spin, one row";
        // Code, currency and amount must be neighbouring fields, and the commas at both ends keep
        // an amount of 5 from matching 50.
        EXPECT_NE(rows[0].find("," + std::to_string(code) + "," + std::string(won.key) + "," + std::to_string(amount)),
                  std::string::npos)
            << rows[0];
        // Every currency but the one won must end at 0, and the one won at exactly the amount
        // shown, so a second credit or a ticket left over would fail.
        for (const auto& c : wheel::currencies())
            EXPECT_EQ(store.at(std::string(c.key)), c.currency == p->currency ? std::to_string(amount) : "0")
                << "the ten tickets went on the visit; the prize came in once";
        ++paidIn[std::string(won.key)];
    }
    // If every seed paid in the same currency, the checks above would have covered only that one.
    EXPECT_GE(paidIn.size(), 2u) << "the seeds should reach more than one currency";
}

}  // namespace
