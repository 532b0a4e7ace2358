#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PlayGame.h"

namespace {

using testing_support::after;

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(s);
    while (std::getline(in, field, sep)) out.push_back(field);
    // getline gives no field after a final separator, so the empty one is added here: "a,b,"
    // becomes three fields. Without it, a row with an empty last column would come out one short.
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

// The script opens boxes of every type, then prints the Stats screen's counts, the store and the
// history; the three must agree.
TEST(StatsScript, TheStatsScreenAgreesWithTheStoreAndTheHistory) {
    testing_support::ScratchDir dir{"stats-script"};
    const auto p = testing_support::playScript(dir.path, testing_support::scriptPath("stats.txt"));
    ASSERT_EQ(p.code, 0) << p.err;

    std::map<std::string, std::string> shown;  // "BoxCount0" -> "2"
    std::vector<std::string> balances;         // coins, gems, tickets: before, then after
    std::vector<std::vector<std::string>> history;
    std::istringstream out(p.out);
    for (std::string line; std::getline(out, line);) {
        const bool historyRow = !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]));
        if (historyRow)
            history.push_back(split(line, ','));
        else if (auto colon = line.find(": "); colon != std::string::npos)
            shown[line.substr(0, colon)] = line.substr(colon + 2);
        else if (line.find('=') != std::string::npos)
            balances.push_back(line.substr(line.find('=') + 1));
    }
    ASSERT_EQ(balances.size(), 6u);
    ASSERT_EQ(history.size(), 7u);

    std::array<int, 5> byType{};
    std::map<std::string, int> byRarity;
    long coins = 0, gems = 0, tickets = 0;
    for (const auto& row : history) {
        ASSERT_EQ(row.size(), 14u);
        ++byType[std::stoi(row[3])];
        ++byRarity[row[4]];
        coins += std::stol(row[8]);
        gems += std::stol(row[9]);
        tickets += std::stol(row[10]);
    }
    for (int t = 0; t < 5; ++t) EXPECT_EQ(shown["BoxCount" + std::to_string(t)], std::to_string(byType[t])) << t;
    EXPECT_EQ(shown["BoxesTotal"], "7 boxes opened");
    // The history names rarities as the game shows them; the screen's objects by their labels.
    const std::pair<const char*, const char*> rarities[] = {
        {"PowerPoints", "Common"}, {"Super", "Super"},         {"SuperRaro", "Super Rare"}, {"Epico", "Epic"},
        {"Mitico", "Mythic"},      {"Legendario", "Legendary"}, {"Chromatic", "Chromatic"}};
    int named = 0;
    for (const auto& [label, word] : rarities) {
        const std::string numbers = shown[std::string("Rarity") + label + "/Numbers"];
        EXPECT_EQ(numbers.substr(0, numbers.find(" / ")), std::to_string(byRarity[word])) << label;
        named += byRarity[word];
    }
    EXPECT_EQ(named, 7) << "a rarity the game does not show";
    auto plural = [](long n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); };
    EXPECT_EQ(shown["Earned"], "Earned " + plural(coins, "coin") + ", " + plural(gems, "gem") + ", " +
                                   plural(tickets, "ticket"));
    // The store moved by what the history credited less what the shop charged: one coin box
    // (600 coins), one 80-gem and one 40-gem box.
    EXPECT_EQ(std::stol(balances[3]) - std::stol(balances[0]), coins - 600);
    EXPECT_EQ(std::stol(balances[4]) - std::stol(balances[1]), gems - 120);
    EXPECT_EQ(std::stol(balances[5]) - std::stol(balances[2]), tickets);
    EXPECT_NE(p.out.find("screen Scene3"), std::string::npos);
}

}  // namespace
