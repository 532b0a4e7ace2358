/*
 * Drives the box-opening screen with a scripted random source, and checks how its animation,
 * sounds and staged images move on with frames and taps. The fixture commits a seeded profile
 * first, then each box test stores a box type, loads the screen and taps through it. What is shown
 * on screen is compared with what the profile store holds. Two tests skip the screen and check the
 * opening times and the progress line by themselves.
 */
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/boxes/LootSystem.h"
#include "game/content/Rarity.h"
#include "game/presentation/RevealDirector.h"
#include "game/profile/Profile.h"
#include "tests/support/GameFixture.h"

namespace {

using game::DrawGroup;

struct RevealTest : testing_support::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
    }
    // The random values are queued before the screen loads, so the draws it makes on loading and
    // in its first frame take them in order. The box type travels through the stored "Chest"
    // string, not as an argument.
    void open(const char* chest, std::vector<int> script) {
        store().setString("Chest", chest);
        store().commitGroup();
        e().random().script(std::move(script));
        e().loadScreen("Scene1");
        t.frames(1);
    }
    void tap() {
        e().scriptedInput().pointerDown();
        t.frames(1);
    }
    bool shown(const std::string& path) { return the(path).shown(); }
    const std::vector<std::string>& sounds() { return t.backend.audioDev.clips; }
    // Counts sixty frames to a second and adds one because the cast drops the fraction: 1.51 s is
    // 90.6 frames, cast to 90, so 91 are run and the opening is over.
    int frames(DrawGroup g) { return static_cast<int>(game::RevealDirector::openingSeconds(game::rarityTier(g)) * 60) + 1; }
};

TEST_F(RevealTest, RarerPullsTakeLongerToOpen) {
    double last = 0.0;
    // Starting from 0.0, the strict comparison also demands that tier 1 takes some time at all.
    for (int tier = 1; tier <= 7; ++tier) {
        const double s = game::RevealDirector::openingSeconds(tier);
        EXPECT_GT(s, last) << tier;
        last = s;
    }
    EXPECT_LT(game::RevealDirector::openingSeconds(7), 3.0) << "never a long wait";
}

TEST_F(RevealTest, TheBoxRattlesBurstsAndThenTheStagesPlayTheirSoundsInOrder) {
    // Free box, a common character (new): 10 points unused, 10 coins, 1 gem, no ticket.
    open("0", {0, 0, 10, 10, 1, 1, 2});
    EXPECT_TRUE(shown("Opening"));
    EXPECT_FALSE(shown("Opening/Beams")) << "beams are for the two rarest";
    t.frames(frames(DrawGroup::PowerPoints) + 60);
    EXPECT_FALSE(shown("Opening")) << "the curtain has lifted";
    ASSERT_NE(e().screenRoot()->get<game::LootSystem>()->drawn(), nullptr);
    EXPECT_TRUE(e().screenRoot()->get<game::LootSystem>()->drawn()->shown());
    tap();
    tap();
    tap();
    EXPECT_EQ(e().currentScreen(), "Scene3") << "still three taps";
    // Each of the three taps plays "myclip". The first is followed by the coins and the second by
    // the gems, while the third has no ticket sound after it because this box gave none. The whole
    // list is compared, so an extra sound fails too.
    std::vector<std::string> expected = {"box_shake", "box_shake", "box_burst", "stinger",
                                         "myclip",    "coins",     "myclip",    "gems", "myclip"};
    EXPECT_EQ(sounds(), expected);
}

TEST_F(RevealTest, ATapWhileTheBoxOpensEndsTheOpeningOnTheCharacter) {
    // Ad box, legendary Pyrra (new).
    open("1", {97, 100, 30, 120, 7, 5, 4});
    EXPECT_TRUE(shown("Opening/Beams"));
    t.frames(10);
    // This tap only ends the opening, so the box takes four taps in all to reach "Scene3" instead
    // of three.
    tap();
    EXPECT_FALSE(shown("Opening")) << "nothing stands between the player and the character";
    EXPECT_TRUE(shown("ClipPyrra"));
    EXPECT_FALSE(shown("img_coins"));
    EXPECT_EQ(store().getString("Pyrra2", ""), "1");
    tap();
    EXPECT_TRUE(shown("img_coins"));
    tap();
    tap();
    EXPECT_EQ(e().currentScreen(), "Scene3");
    EXPECT_EQ(store().getString("coins", ""), "120");
}

TEST(PowerUpProgressTest, PointsAgainstTheNextLevelsCap) {
    // The points are the total after the gain, so in the first case the 24 already includes the
    // 23.
    struct Case {
        int gained;
        const char* points;
        const char* level;
        const char* line;
    };
    const Case cases[] = {
        {23, "24", "2", "+23 \u2192 24/30 to level 3"},
        {10, "19", "1", "+10 \u2192 19/20 to level 2"},
        {10, "20", "1", "+10 \u2192 20/20, level 2 ready"},  // exactly the cap is enough
        {79, "890", "9", "+79 \u2192 890/890, level 10 ready"},
        {30, "412", "10", "+30 \u2192 412 points, max level"},
        {30, "412", "", "+30 \u2192 412 points"},     // a level the costs do not know
        {30, "412", "01", "+30 \u2192 412 points"},
        {30, "x", "3", "+30"},                          // points that are no count: the gain alone
    };
    for (const Case& c : cases) EXPECT_EQ(game::powerUpProgress(c.gained, c.points, c.level), c.line) << c.points << "/" << c.level;
}

TEST_F(RevealTest, APowerUpShowsTheTotalAndTheWayToTheNextLevel) {
    // Dravik owned at level 2 with 1 point; a free box draws it again for 23 points.
    store().setString("Dravik2", "1");
    store().setString("Dravik3", "2");
    open("0", {0, 18, 23});
    ASSERT_TRUE(shown("img_power_points/PowerProgress"));
    EXPECT_EQ(the("img_power_points/PowerProgress").get<engine::Text>()->text, "+23 \u2192 24/30 to level 3");
    EXPECT_EQ(store().getString("Dravik2", ""), "24");
}

TEST_F(RevealTest, ANewCharacterShowsNoProgress) {
    open("0", {0, 18, 23});
    // A new character is stored with 1 point, and the scripted 23 is not added.
    EXPECT_EQ(store().getString("Dravik2", ""), "1");
    EXPECT_FALSE(shown("img_power_points/PowerProgress"));
}

TEST_F(RevealTest, AnUnknownBoxTypeStagesNothing) {
    open("9", {0});
    EXPECT_FALSE(shown("Opening"));
    tap();
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

}  // namespace
