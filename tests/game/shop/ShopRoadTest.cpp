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

// The real binary plays tests/scripts/shop_road.txt headless, in a folder of its own for its
// screenshots: a new profile buys the free box, then earns the ad box with a video.
TEST(ShopRoadTest, AFreeBoxAndAnAdBoxFromTheShopAddUpInTheStore) {
    testing_support::ScratchDir dir{"shop-road"};
    const auto played =
        testing_support::playScript(dir.path, testing_support::scriptPath("shop_road.txt"), "--seed 5");
    ASSERT_EQ(played.code, 0) << played.err;
    const std::string& out = played.out;
    for (int shot = 1; shot <= 9; ++shot) {
        // The underscore after the number keeps road_1_ from matching a name such as road_10_, and
        // the size test rejects an empty or cut-off image.
        bool found = false;
        for (const auto& f : fs::directory_iterator(dir.path))
            if (f.path().filename().string().rfind("road_" + std::to_string(shot) + "_", 0) == 0)
                found = f.file_size() > 1000;
        EXPECT_TRUE(found) << "screenshot " << shot;
    }

    // The amounts each box showed, what the hub said after it, and the store at the end.
    std::vector<int> coins, gems, hubCoins, hubGems;
    std::map<std::string, std::string> store;
    bool dumping = false;
    std::istringstream lines(out);
    std::string l;
    while (std::getline(lines, l)) {
        if (auto v = after(l, "cant_coins: x"); !v.empty()) coins.push_back(std::stoi(v));
        if (auto v = after(l, "cant_gems: x"); !v.empty()) gems.push_back(std::stoi(v));
        // Balances printed before the first box has shown its coins are skipped, so hubCoins[0] is
        // the balance after the first box.
        if (auto v = after(l, "Coins: "); !v.empty() && !coins.empty()) hubCoins.push_back(std::stoi(v));
        if (auto v = after(l, "Gems: "); !v.empty() && !gems.empty()) hubGems.push_back(std::stoi(v));
        // This line both starts the dump and belongs to it. Lines split at their first equals
        // sign, so a value may hold another one.
        if (l.rfind("AdsEnabled=", 0) == 0) dumping = true;
        if (auto eq = l.find('='); dumping && eq != std::string::npos) store[l.substr(0, eq)] = l.substr(eq + 1);
    }
    ASSERT_EQ(coins.size(), 2u) << out;
    ASSERT_EQ(gems.size(), 2u);
    ASSERT_EQ(hubCoins.size(), 2u);
    ASSERT_EQ(hubGems.size(), 2u);

    using game::boxes::BoxType;
    const auto& basic = game::boxes::boxInfo(BoxType::Basic);
    const auto& ad = game::boxes::boxInfo(BoxType::Ad);
    EXPECT_TRUE(basic.coins.yields(coins[0])) << coins[0];
    EXPECT_TRUE(basic.gems.yields(gems[0])) << gems[0];
    EXPECT_TRUE(ad.coins.yields(coins[1])) << coins[1];
    EXPECT_TRUE(ad.gems.yields(gems[1])) << gems[1];
    // Holds because the new profile starts at zero: boxes of 40 and 25 coins must give hub
    // balances of 40 and 65.
    EXPECT_EQ(hubCoins, (std::vector<int>{coins[0], coins[0] + coins[1]})) << "the hub shows the new balances";
    EXPECT_EQ(hubGems, (std::vector<int>{gems[0], gems[0] + gems[1]}));

    EXPECT_EQ(store.at("coins"), std::to_string(coins[0] + coins[1]));
    EXPECT_EQ(store.at("gems"), std::to_string(gems[0] + gems[1]));
    EXPECT_EQ(store.at("Chest"), "1") << "the last box was the ad box";
    EXPECT_EQ(store.at("cantidadCajas"), "2");
    const int tickets = std::stoi(store.at("tickets"));
    // The first box may add one ticket to what the second paid, so the sum is 0, 1, an ad box
    // amount, or one more than such an amount.
    EXPECT_TRUE(tickets == 0 || tickets == 1 || ad.tickets.yields(tickets) || ad.tickets.yields(tickets - 1))
        << tickets;
    // The first box unlocked a character; the second unlocked another or credited the same.
    int owned = 0, levels = 0;
    for (const auto& e : game::roster()) {
        const std::string key(e.key);
        // The bool adds one for each character whose record is not "0". A roster key absent from
        // the dump makes at() throw, which fails the test.
        owned += store.at(key + "2") != "0";
        levels += std::stoi(store.at(key + "3"));
    }
    EXPECT_TRUE(owned == 1 || owned == 2) << owned;
    EXPECT_EQ(levels, owned);
}

// tests/scripts/shop_unaffordable.txt: a box the player cannot pay says what is missing, and
// the press counts all the same; a spin the tickets do not cover says so on the hub.
TEST(ShopRoad, AnUnaffordablePressSaysWhatIsMissing) {
    testing_support::ScratchDir dir{"shop-unaffordable"};
    const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("shop_unaffordable.txt"));
    ASSERT_EQ(played.code, 0) << played.err;
    EXPECT_NE(played.out.find("ShopNotice: Need 500 more coins\n"), std::string::npos);
    EXPECT_NE(played.out.find("cantidadCajas=2\n"), std::string::npos);
    EXPECT_NE(played.out.find("HubNotice: Need 7 more tickets: boxes and the wheel give them\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.path / "shop_unaffordable.png"));
}

}  // namespace
