/*
 * Plays a scripted session with a fixed seed and reads its printed output line by line. Amounts
 * from the summary card lines are added to running totals, and the balance lines that follow are
 * compared with those totals. The order of the output therefore matters: a box's card has to be
 * printed before its balances. The totals start at zero, so the played profile must too.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PlayGame.h"

namespace {

using testing_support::after;

// Drops the sign, then stoi reads digits up to the space.
int amount(const std::string& line) {  // "+23 coins" -> 23
    return line.empty() ? 0 : std::stoi(line.substr(1));
}

// The real binary opens three free boxes; each summary card's amounts, added up, must be the
// balances the store holds after that box, tickets included.
TEST(BoxSummaryDriverTest, TheCardsAddUpToTheStoredBalances) {
    testing_support::ScratchDir dir{"box-summary"};
    const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("box_summary.txt"), "--seed 18");
    ASSERT_EQ(played.code, 0) << played.err;
    int coins = 0, gems = 0, tickets = 0, boxes = 0, ticketWins = 0;
    bool ticketsShown = false;
    std::istringstream lines(played.out);
    std::string l;
    while (std::getline(lines, l)) {
        if (auto v = after(l, "BoxSummary/CoinsLine: "); !v.empty()) coins += amount(v), ++boxes;
        if (auto v = after(l, "BoxSummary/GemsLine: "); !v.empty()) gems += amount(v);
        if (l == "BoxSummary/TicketsRow shown") ticketsShown = true;
        if (l == "BoxSummary/TicketsRow hidden") ticketsShown = false;
        // The line counts only while the latest TicketsRow line said shown, so text printed under
        // a hidden row adds nothing.
        if (auto v = after(l, "BoxSummary/TicketsRow/TicketsLine: "); !v.empty() && ticketsShown)
            tickets += amount(v), ++ticketWins;
        if (auto v = after(l, "coins="); !v.empty()) {
            EXPECT_EQ(std::stoi(v), coins) << "after box " << boxes;
        }
        if (auto v = after(l, "gems="); !v.empty()) {
            EXPECT_EQ(std::stoi(v), gems) << "after box " << boxes;
        }
        if (auto v = after(l, "tickets="); !v.empty()) {
            EXPECT_EQ(std::stoi(v), tickets) << "after box " << boxes;
        }
    }
    EXPECT_EQ(boxes, 3);
    EXPECT_GE(ticketWins, 1) << "the seed was chosen for a ticket win";
}

}  // namespace
