#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/PlayGame.h"

namespace {

// tests/scripts/trophies.txt checks itself with expect: a first box earns its trophies, their
// banner shows on the hub after the reveal, and the Trophies screen lists them under the banner.
TEST(TrophiesDriverTest, AFirstBoxEarnsTrophiesThatTheTrophiesScreenLists) {
    testing_support::ScratchDir dir{"trophies-driver"};
    const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("trophies.txt"));
    ASSERT_EQ(played.code, 0) << played.err;
    for (const char* shot : {"trophy_banner_hub.png", "trophies_banner.png", "trophies_end.png"})
        EXPECT_TRUE(std::filesystem::exists(dir.path / shot)) << shot;
}

// tests/scripts/badges.txt: NEW and level-up badges in the grid, the hub's count of Vantors that
// can level up, the locked cell's hint, and Open another from the hub's summary card.
TEST(TrophiesDriverTest, BadgesHintsAndTheWayBackToTheShop) {
    testing_support::ScratchDir dir{"badges-driver"};
    const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("badges.txt"));
    ASSERT_EQ(played.code, 0) << played.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path / "badges_grid.png"));
}

}  // namespace
