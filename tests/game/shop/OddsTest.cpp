/*
 * Checks the chances the shop quotes against the tables the boxes draw from, first as exact
 * fractions and then as text on screen. One helper recomputes a chance from the raw bands and
 * another judges its rounding, both in integers, so no floating-point error can blur a comparison.
 * The plain tests call the odds and text functions directly. The panel test runs the real shop,
 * opens each box's panel and compares its texts with the same computed odds. A changed table moves
 * both sides of the first test, while the hand-checked figures stay fixed and have to be edited
 * with it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ads/SimulatedAdNetwork.h"
#include "game/boxes/Odds.h"
#include "game/profile/Profile.h"
#include "tests/support/AdsGame.h"

namespace {

using namespace game::boxes;
using game::DrawGroup;

// The chance straight from the bands: the rarity's bands out of the roll, times the
// character's band out of its group's draw.
Fraction fromBands(const BoxInfo& box, const GroupTable& group, const GroupMember* member) {
    // A group may hold several bands, so their widths are summed. A band includes its last value,
    // hence the + 1, while a draw's hi is exclusive, so hi - lo is already its count.
    std::int64_t bands = 0;
    for (const RollBand& b : box.roll->bands)
        if (b.group == group.group) bands += b.last - b.first + 1;
    Fraction f{bands, box.roll->draw.hi - box.roll->draw.lo};
    // A null member asks for the rarity's own chance. With one, the two draws multiply: 75% times
    // 10 in 108 is 0.0694, shown as 6.94%.
    if (member) f = f * Fraction{member->last - member->first + 1, group.draw.hi - group.draw.lo};
    return f.reduced();
}

// Shown as the nearest hundredth of a percent: |units / 10000 - exact| <= 1 / 20000.
bool nearest(const ShownChance& c) {
    const Fraction f = c.exact.reduced();
    // Both sides are multiplied by the denominator to stay in integers. For 1/9, 1111 units give
    // |9999 - 10000| = 1 and 2 <= 9 passes; 1112 units give 8 and 16 > 9 fails. An exact half
    // passes in either direction.
    std::int64_t diff = c.units * f.den - f.num * kUnitsPerWhole;
    if (diff < 0) diff = -diff;
    return 2 * diff <= f.den;
}

TEST(OddsTest, EveryFigureIsTheTablesChanceAndTheyAddUpToExactlyOne) {
    for (const BoxInfo& box : boxTypes()) {
        SCOPED_TRACE(game::chestText(box.type));
        const BoxOdds odds = boxOdds(box.type);
        // Fatal on purpose: g also indexes groupTables() below, so the sizes must agree before the
        // two are read side by side.
        ASSERT_EQ(odds.rarities.size(), game::kDrawGroupCount);
        Fraction rarities{0, 1}, characters{0, 1};
        std::int64_t shownRarities = 0;
        // Starts empty for each box but spans its rarities, so a character listed under two of
        // them fails the insert, and one left out shows in the final size.
        std::set<std::string_view> seen;
        for (std::size_t g = 0; g < odds.rarities.size(); ++g) {
            const RarityOdds& r = odds.rarities[g];
            const GroupTable& table = groupTables()[g];
            ASSERT_EQ(r.group, table.group);
            EXPECT_EQ(r.chance.exact, fromBands(box, table, nullptr));
            EXPECT_TRUE(nearest(r.chance)) << r.chance.text;
            rarities = rarities + r.chance.exact;
            shownRarities += r.chance.units;
            Fraction inGroup{0, 1};
            ASSERT_EQ(r.characters.size(), table.members.size());
            for (std::size_t i = 0; i < r.characters.size(); ++i) {
                const CharacterOdds& c = r.characters[i];
                EXPECT_EQ(c.rosterKey, table.members[i].rosterKey);
                EXPECT_EQ(c.displayName, game::findRosterEntry(c.rosterKey)->displayName);
                EXPECT_EQ(c.chance.exact, fromBands(box, table, &table.members[i])) << c.rosterKey;
                EXPECT_TRUE(nearest(c.chance)) << c.rosterKey << " " << c.chance.text;
                EXPECT_GT(c.chance.units, 0) << "a character a box can give never reads 0%";
                EXPECT_EQ(c.chance.text, percentText(c.chance.units));
                inGroup = inGroup + c.chance.exact;
                EXPECT_TRUE(seen.insert(c.rosterKey).second);
            }
            EXPECT_EQ(inGroup, r.chance.exact);
            characters = characters + inGroup;
        }
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(rarities, (Fraction{1, 1}));
        EXPECT_EQ(characters, (Fraction{1, 1}));
        EXPECT_EQ(seen.size(), game::kRosterSize);
        // Exact chances that add up to one do not guarantee this: three thirds rounded to 3333
        // units each would show 99.99%. So the rounded units are summed separately.
        EXPECT_EQ(shownRarities, kUnitsPerWhole) << "the rarities as shown add up to 100%";

        EXPECT_EQ(odds.coins.lo, box.coins.lo);
        EXPECT_EQ(odds.coins.hi, box.coins.hi);
        EXPECT_EQ(odds.gems.lo, box.gems.lo);
        EXPECT_EQ(odds.gems.hi, box.gems.hi);
        EXPECT_EQ(odds.powerPoints.lo, box.powerPoints.lo);
        EXPECT_EQ(odds.powerPoints.hi, box.powerPoints.hi);
        EXPECT_EQ(odds.tickets.lo, box.tickets.lo);
        EXPECT_EQ(odds.tickets.hi, box.tickets.hi);
        EXPECT_EQ(odds.ticketChance.exact, ticketChance(box.type));
    }
}

TEST(OddsTest, FiguresAPlayerCanCheckByHand) {
    struct Case {
        BoxType box;
        const char* what;  // a rarity label or a roster key
        const char* text;
    };
    // These are literals rather than values taken from the tables. Skidd is 0.10 * 8 / 108 =
    // 0.0074, or 74 units. Borin and Voltan differ (0.1136% and 0.1091%) yet both round to 11
    // units.
    const Case cases[] = {
        {BoxType::Basic, "PowerPoints", "75%"}, {BoxType::Coin, "PowerPoints", "10%"},
        {BoxType::Coin, "Legendario", "14%"},   {BoxType::Gems40, "Chromatic", "1%"},
        {BoxType::Basic, "Varna", "6.25%"},     {BoxType::Basic, "Lirae", "6.94%"},  // 75% of 10 in 108
        {BoxType::Ad, "Brakka", "2.50%"},       {BoxType::Coin, "Skidd", "0.74%"},   // 10% of 8 in 108
        {BoxType::Ad, "Borin", "0.11%"},        {BoxType::Ad, "Voltan", "0.11%"},    // 51 and 49 in 44900
        {BoxType::Coin, "Ottavo", "5%"},
    };
    for (const Case& c : cases) {
        const BoxOdds odds = boxOdds(c.box);
        // Stays in place when no label or key matches, so a misspelt name fails differently from a
        // wrong figure.
        std::string got = "<none>";
        for (const RarityOdds& r : odds.rarities) {
            if (game::drawGroupLabel(r.group) == c.what) got = r.chance.text;
            for (const CharacterOdds& ch : r.characters)
                if (ch.rosterKey == c.what) got = ch.chance.text;
        }
        EXPECT_EQ(got, c.text) << static_cast<int>(c.box) << " " << c.what;
    }
    EXPECT_EQ(boxOdds(BoxType::Basic).ticketChance.text, "11.11%");
    EXPECT_EQ(boxOdds(BoxType::Gems40).ticketChance.units, 0) << "ten tickets lie outside the roll";
}

TEST(OddsTest, PercentAndRangeTexts) {
    struct Units {
        std::int64_t units;
        const char* text;
    };
    // A whole percent drops its decimals; anything else keeps two digits, so 260 units read 2.60%
    // and not 2.6%.
    for (Units u : {Units{10000, "100%"}, Units{7500, "75%"}, Units{625, "6.25%"}, Units{260, "2.60%"},
                    Units{11, "0.11%"}, Units{1, "0.01%"}, Units{0, "0%"}})
        EXPECT_EQ(percentText(u.units), u.text);
    EXPECT_EQ(shownUnits({1, 9}), 1111);
    // 1/20000 is exactly half a unit and goes up to 1; 1/20001 falls just under half and goes to
    // 0.
    EXPECT_EQ(shownUnits({1, 20000}), 1) << "halves up";
    EXPECT_EQ(shownUnits({1, 20001}), 0);
    EXPECT_EQ(shownUnits({2, 3}), 6667);
    // The upper bound is exclusive, so {10, 30} ends at 29. The literal is split because a hex
    // escape takes in each hex digit that follows, and 29 would become part of \x93.
    EXPECT_EQ(rangeText({10, 30}), "10\xE2\x80\x93" "29");
    EXPECT_EQ(rangeText({1, 2}), "1");
    EXPECT_EQ(rangeText({10, 10}), "10");
}

// Each box's odds control opens a panel that shows exactly what the odds module computes.
struct OddsPanelTest : testing_support::AdsGameFixture {
    // The profile is seeded before the engine starts so that the first screen already finds it.
    // The frame at the end lets the shop come up before a test presses anything.
    void SetUp() override {
        AdsGameFixture::SetUp();
        testing_support::seedReturningPlayer(store());
        e().start("Scene5");
        e().loadScreen("Shop");
        t.frames(1);
    }
};

TEST_F(OddsPanelTest, EachPanelListsItsBoxsOddsAndClosesLikeABackControl) {
    for (const BoxInfo& box : boxTypes()) {
        const std::string n = game::chestText(box.type);
        const std::string panel = "OddsPanel" + n;
        SCOPED_TRACE(panel);
        ASSERT_FALSE(the(panel).shown());
        press("Odds" + n);
        ASSERT_TRUE(the(panel).shown());
        // Comparing with a std::string compares the text, not the pointers. Just the pressed box's
        // panel may be open, which also proves that the previous round's panel was closed.
        for (const char* other : {"OddsPanel0", "OddsPanel1", "OddsPanel2", "OddsPanel3", "OddsPanel4"}) {
            EXPECT_EQ(the(other).shown(), other == panel) << other;
        }

        const BoxOdds odds = boxOdds(box.type);
        for (const RarityOdds& r : odds.rarities) {
            const std::string label(game::drawGroupLabel(r.group));
            EXPECT_EQ(textOf(panel + "/Rarity" + label + "Chance"), r.chance.text);
            for (const CharacterOdds& c : r.characters) {
                EXPECT_EQ(textOf(panel + "/Vantor" + std::string(c.rosterKey)), c.displayName);
                EXPECT_EQ(textOf(panel + "/Chance" + std::string(c.rosterKey)), c.chance.text);
            }
        }
        EXPECT_EQ(textOf(panel + "/OddsCoins"), "Coins " + rangeText(odds.coins));
        EXPECT_EQ(textOf(panel + "/OddsGems"), "Gems " + rangeText(odds.gems));
        EXPECT_EQ(textOf(panel + "/OddsPowerPoints"), "Power points " + rangeText(odds.powerPoints));
        // The 11.11% is a literal, so this also fixes the ticket chance for each box that gives
        // tickets. The 40-gem box has a chance of zero and shows words instead of a range.
        EXPECT_EQ(textOf(panel + "/OddsTickets"), box.type == BoxType::Gems40
                                                      ? std::string("No tickets")
                                                      : "Tickets " + rangeText(odds.tickets) + " (11.11%)");

        // One box closes its panel with the button and the others with Escape. Escape also leaves
        // the shop when no panel is open, so the screen is checked afterwards.
        if (box.type == BoxType::Coin) {
            press(panel + "/CloseOddsButton");
        } else {
            e().scriptedInput().key(engine::Key::Escape);
            t.frames(1);
        }
        EXPECT_FALSE(the(panel).shown());
        EXPECT_EQ(e().currentScreen(), "Shop") << "closing the panel stays in the shop";
    }
}

}  // namespace
