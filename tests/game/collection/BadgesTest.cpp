/*
 * Checks how the new and upgrade badges come and go, first on the store alone and then on the hub,
 * the grid and the sheet. The fixture seeds a profile, and its win helper writes a Vantor's record
 * and its box entry together, since the new badge needs both an owned record and the box that won
 * it. The last two suites call the level-up rule and the locked hint as plain functions, with no
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/boxes/BoxTables.h"
#include "game/collection/Badges.h"
#include "game/profile/Clock.h"
#include "game/profile/History.h"
#include "game/profile/Keys.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"
#include "tests/support/GameFixture.h"

namespace {

using game::keys::Field;
using game::keys::recordKey;

struct BadgesTest : testing_support::GameFixture {
    game::Clock clock;
    bool shown(const std::string& path) { return the(path).shown(); }
    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
    }
    void win(const char* key, game::DrawGroup g) {
        store().setString(recordKey(key, Field::PowerPoints), "1");
        store().setString(recordKey(key, Field::Level), "1");
        // The final true marks the box that won the Vantor; the tests pass false with a count for
        // points that came later.
        game::history::recordBox(store(), clock, {game::BoxType::Basic, g, key, true});
        store().commitGroup();
    }
};

TEST_F(BadgesTest, NewFromTheBoxThatWonItUntilItsSheetIsOpened) {
    win("Fenwe", game::DrawGroup::Super);
    win("Dravik", game::DrawGroup::PowerPoints);
    game::history::recordBox(store(), clock, {game::BoxType::Basic, game::DrawGroup::Super, "Fenwe", false, 12});
    // The set holds each key once in alphabetical order, so the order of the wins does not matter.
    EXPECT_EQ(game::newVantors(store()), (std::set<std::string, std::less<>>{"Dravik", "Fenwe"}));
    game::markSeen(store(), "Fenwe");
    EXPECT_EQ(game::newVantors(store()), (std::set<std::string, std::less<>>{"Dravik"}));
    // Points for it later do not make it new again; a Vantor locked again and won anew is.
    game::history::recordBox(store(), clock, {game::BoxType::Basic, game::DrawGroup::Super, "Fenwe", false, 5});
    EXPECT_EQ(game::newVantors(store()).count("Fenwe"), 0u);
    // Both fields go to zero because the grid keeps a Vantor with 0 points at level 2 as owned.
    store().setString(recordKey("Dravik", Field::PowerPoints), "0");
    store().setString(recordKey("Dravik", Field::Level), "0");
    EXPECT_TRUE(game::newVantors(store()).empty()) << "a locked Vantor is no new one";
    win("Fenwe", game::DrawGroup::Super);
    EXPECT_EQ(game::newVantors(store()).count("Fenwe"), 1u);
}

TEST_F(BadgesTest, TheGridAndTheSheetShowAndClearTheBadges) {
    win("Fenwe", game::DrawGroup::Super);
    // At level 1 an upgrade costs 20 points and 20 coins, so these amounts just reach it.
    store().setString(recordKey("Fenwe", Field::PowerPoints), "20");
    store().setString("coins", "20");
    store().commitGroup();
    e().start(game::kHubScreen);
    t.frames(1);
    EXPECT_TRUE(shown("CollectionButton/UpgradeCount"));
    // The escape takes exactly four hex digits, so this is the triangle followed by the count 1.
    EXPECT_EQ(textOf("CollectionButton/UpgradeCount/UpgradeCountText"), "\u25B21");
    press("CollectionButton");
    EXPECT_TRUE(shown("CellFenwe/NewBadge"));
    EXPECT_EQ(textOf("CellFenwe/NewBadge/Text"), "NEW");
    EXPECT_TRUE(shown("CellFenwe/UpgradeBadge"));
    EXPECT_FALSE(shown("CellVarna/NewBadge"));
    EXPECT_FALSE(shown("CellVarna/UpgradeBadge"));
    press("CellFenwe");
    ASSERT_EQ(e().currentScreen(), game::kSheetScreen);
    e().loadScreen(game::kCollectionScreen);
    t.frames(1);
    EXPECT_FALSE(shown("CellFenwe/NewBadge")) << "the sheet was opened";
    // Opening the sheet spent nothing, so the upgrade is still open and its badge stays.
    EXPECT_TRUE(shown("CellFenwe/UpgradeBadge"));
}

TEST_F(BadgesTest, ALockedCellSaysWhichBoxesGiveItWithEnterOrAPress) {
    e().start(game::kCollectionScreen);
    t.frames(1);
    EXPECT_FALSE(shown("LockedHint"));
    e().dispatcher().focus(the("CellKessa").get<engine::Button>(), true);
    e().scriptedInput().key(engine::Key::Return);
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), game::kCollectionScreen);
    ASSERT_TRUE(shown("LockedHint"));
    const auto coin = game::boxes::characterChance(game::boxes::BoxType::Coin, "Kessa");
    // The chance is turned into whole odds: 0.004 would read as 1 in 250.
    EXPECT_EQ(textOf("LockedHintText"), "Every box can give Kessa: best odds in the Coin Box, 1 in " +
                                            std::to_string(std::lround(1.0 / coin.value())));
    t.frames(5 * 60);
    EXPECT_FALSE(shown("LockedHint")) << "a short hint";
}

TEST(LevelUpRule, PointsCoinsAndALevelWithANextOne) {
    struct Case {
        const char *points, *level, *coins;
        bool can;
    };
    // Each amount is tried at its cost and one below it; level 10 has no next level, and text that
    // is not a number gives false.
    const Case cases[] = {{"20", "1", "20", true},   {"19", "1", "500", false}, {"20", "1", "19", false},
                          {"890", "9", "2000", true}, {"9999", "10", "99999", false}, {"20", "0", "20", false},
                          {"x", "1", "20", false},   {"20", "1", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(game::canLevelUp(c.points, c.level, c.coins), c.can) << c.points << " " << c.level << " " << c.coins;
}

TEST(LockedHintText, NamesTheBoxesFromTheTables) {
    // A Common comes likeliest from the boxes on the standard roll, the first of which is named.
    EXPECT_EQ(game::lockedHint("Grusk").rfind("Every box can give Grusk: best odds in the Free Box, 1 in ", 0), 0u);
    // The hint uses the display name, which has a space the key lacks.
    EXPECT_EQ(game::lockedHint("MajorTavo").rfind("Every box can give Major Tavo:", 0), 0u);
    EXPECT_EQ(game::lockedHint("Nobody"), "");
}

}  // namespace
