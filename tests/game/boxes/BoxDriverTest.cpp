#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/boxes/BoxTables.h"
#include "tests/support/PlayGame.h"
#include "game/profile/Roster.h"

namespace fs = std::filesystem;

namespace {

using testing_support::after;

// What one box showed, and the balances the script printed after it.
struct Opened {
    int type = -1;
    bool credited = false;  // the badge was shown: points for an owned character
    bool home = false;      // back on the hub
    int points = 0, coins = 0, gems = 0;
    std::map<std::string, int> balances;
};

// The real binary plays tests/scripts/boxes.txt headless; the numbers it prints must add up.
TEST(BoxDriverTest, BoxesOfEveryTypeFromTheStoredChestAddUpInTheStore) {
    testing_support::ScratchDir dir{"boxes-driver"};
    const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("boxes.txt"));
    ASSERT_EQ(played.code, 0) << played.err;
    const std::string& out = played.out;

    const char* graphics[] = {"cofreFree", "cofreAd", "cofre600", "cofreMaster", "cofreCaja"};
    std::vector<Opened> boxes;
    std::map<std::string, std::string> finalStore;
    std::istringstream lines(out);
    std::string l;
    while (std::getline(lines, l)) {
        if (l == "screen Scene1") {
            boxes.emplace_back();
            continue;
        }
        if (boxes.empty()) continue;
        Opened& b = boxes.back();
        for (int i = 0; i < 5; ++i)
            if (l == std::string(graphics[i]) + " shown") b.type = i;
        if (l == "img_power_points shown") b.credited = true;
        if (auto v = after(l, "cant_power_points: +"); !v.empty()) b.points = std::stoi(v);
        if (auto v = after(l, "cant_coins: x"); !v.empty()) b.coins = std::stoi(v);
        if (auto v = after(l, "cant_gems: x"); !v.empty()) b.gems = std::stoi(v);
        if (l == "screen Scene3") b.home = true;
        for (const char* k : {"coins", "gems", "tickets"})
            if (auto v = after(l, std::string(k) + "="); !v.empty() && b.home) b.balances[k] = std::stoi(v);
        // The closing dump of the store: every key=value line after the last box.
        if (auto eq = l.find('='); eq != std::string::npos && b.type == -1) finalStore[l.substr(0, eq)] = l.substr(eq + 1);
    }
    // Fifteen boxes, three of each type, then one of an unrecognised type.
    ASSERT_EQ(boxes.size(), 16u) << out;

    std::map<std::string, int> last = {{"coins", 0}, {"gems", 0}, {"tickets", 0}};
    int unlocks = 0, credited = 0;
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
        const Opened& b = boxes[i];
        SCOPED_TRACE("box " + std::to_string(i) + " of type " + std::to_string(b.type));
        ASSERT_EQ(b.type, static_cast<int>(i % 5));
        const auto& info = game::boxes::boxTypes()[static_cast<std::size_t>(b.type)];
        EXPECT_TRUE(info.coins.yields(b.coins)) << b.coins;
        EXPECT_TRUE(info.gems.yields(b.gems)) << b.gems;
        EXPECT_EQ(b.balances.at("coins") - last["coins"], b.coins);
        EXPECT_EQ(b.balances.at("gems") - last["gems"], b.gems);
        const int tickets = b.balances.at("tickets") - last["tickets"];
        EXPECT_TRUE(tickets == 0 || (info.tickets.yields(tickets) && b.type != 4)) << tickets;
        if (b.credited) {
            EXPECT_TRUE(info.powerPoints.yields(b.points)) << b.points;
            credited += b.points;
        } else {
            ++unlocks;
        }
        last = b.balances;
    }
    EXPECT_EQ(boxes.back().type, -1) << "no box graphic for an unrecognised type";
    EXPECT_EQ(boxes.back().balances, last) << "nothing credited";

    // Each unlock gave one point and level 1; each credit its points, the level untouched.
    int owned = 0, points = 0, levels = 0;
    for (const auto& e : game::roster()) {
        const std::string key(e.key);
        points += std::stoi(finalStore.at(key + "2"));
        levels += std::stoi(finalStore.at(key + "3"));
        owned += finalStore.at(key + "2") != "0";
    }
    EXPECT_EQ(owned, unlocks);
    EXPECT_EQ(levels, unlocks);
    EXPECT_EQ(points, unlocks + credited);
    EXPECT_EQ(finalStore.at("coins"), std::to_string(last["coins"]));
    EXPECT_EQ(finalStore.at("Chest"), "7");
}

}  // namespace
