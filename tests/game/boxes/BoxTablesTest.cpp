/*
 * Checks the tables behind the boxes against the roster, against their own arithmetic and against
 * the texts kept in the store. The tests walk every group and box type, so an entry added to a
 * table is covered without a change here, while the figures written out pin down single chances.
 * The last test covers the rule that decides from two stored texts whether a character is owned.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/store/ProfileStore.h"
#include "game/boxes/BoxTables.h"
#include "game/profile/Ownership.h"
#include "game/profile/Roster.h"

namespace {

using namespace game::boxes;
using game::DrawGroup;

TEST(BoxTablesTest, EveryRosterCharacterIsInTheGroupTheRosterNames) {
    std::set<std::string_view> seen;
    // Character and clip names go into one set, so a clip may not share its name with a character
    // either.
    std::set<std::string> objects;
    for (const GroupTable& t : groupTables()) {
        for (const GroupMember& m : t.members) {
            const game::RosterEntry* e = game::findRosterEntry(m.rosterKey);
            ASSERT_NE(e, nullptr) << m.rosterKey;
            EXPECT_EQ(e->group, t.group) << m.rosterKey;
            EXPECT_TRUE(seen.insert(m.rosterKey).second) << m.rosterKey << " twice";
            EXPECT_TRUE(objects.insert(characterObject(m)).second) << characterObject(m);
            EXPECT_TRUE(objects.insert(clipObject(m)).second) << clipObject(m);
        }
    }
    // Each key was found in the roster and none came twice, so equal counts mean that no roster
    // character was left out.
    EXPECT_EQ(seen.size(), game::kRosterSize);
}

TEST(BoxTablesTest, ObjectNamesAreTheKeyButForTheDesignsTwoSpellings) {
    const auto member = [](std::string_view key) {
        for (const GroupTable& t : groupTables())
            for (const GroupMember& m : t.members)
                if (m.rosterKey == key) return m;
        // An unknown key gives an empty member, whose names then fail the comparison below.
        return GroupMember{};
    };
    struct Case {
        const char* key;
        const char* character;
        const char* clip;
    };
    // The first two follow the plain rule of key and "Clip" plus key. Quillon loses an l in both
    // names, whereas Fusari loses its last letter in the clip name only.
    for (const Case& c : {Case{"Varna", "Varna", "ClipVarna"}, Case{"MajorTavo", "MajorTavo", "ClipMajorTavo"},
                          Case{"Quillon", "Quilon", "ClipQuilon"}, Case{"Fusari", "Fusari", "ClipFusar"}}) {
        EXPECT_EQ(characterObject(member(c.key)), c.character) << c.key;
        EXPECT_EQ(clipObject(member(c.key)), c.clip) << c.key;
    }
}

TEST(BoxTablesTest, ChancesAreExactAndWhole) {
    for (const BoxInfo& box : boxTypes()) {
        SCOPED_TRACE(game::chestText(box.type));
        // Fractions keep the sums exact, so they can be compared with 1 itself, without the
        // tolerance that floating point would need.
        Fraction groups{0, 1}, characters{0, 1};
        for (const GroupTable& t : groupTables()) {
            groups = groups + groupChance(box.type, t.group);
            for (const GroupMember& m : t.members) characters = characters + characterChance(box.type, m.rosterKey);
        }
        EXPECT_EQ(groups, (Fraction{1, 1}));
        EXPECT_EQ(characters, (Fraction{1, 1}));
        EXPECT_EQ(groupChance(box.type, DrawGroup::Chromatic), (Fraction{1, 100}));
    }
    EXPECT_EQ(groupChance(BoxType::Basic, DrawGroup::PowerPoints), (Fraction{3, 4}));
    EXPECT_EQ(groupChance(BoxType::Coin, DrawGroup::Legendario), (Fraction{7, 50}));
    // The uneven bands: 51 and 49 of 449 for the first two chromatic characters.
    EXPECT_EQ(characterChance(BoxType::Ad, "Borin"), (Fraction{51, 44900}));
    // The chromatic group comes up with 1/100 and this character with 49/449 inside it: 1/100 *
    // 49/449 = 49/44900.
    EXPECT_EQ(characterChance(BoxType::Ad, "Voltan"), (Fraction{49, 44900}));
    // The group's chance times the share within it, 1/10 * 8/108, which comes to 1/135.
    EXPECT_EQ(characterChance(BoxType::Coin, "Skidd"), (Fraction{1, 10} * Fraction{8, 108}));
}

TEST(BoxTablesTest, TicketChanceIsOneInNineExceptTheFortyGemBox) {
    for (BoxType t : {BoxType::Basic, BoxType::Ad, BoxType::Coin, BoxType::Gems80})
        EXPECT_EQ(ticketChance(t), (Fraction{1, 9})) << static_cast<int>(t);
    EXPECT_EQ(ticketChance(BoxType::Gems40), (Fraction{0, 1}));
}

TEST(BoxTablesTest, BoxTypesAreStoredAsExactTexts) {
    const char* texts[] = {"0", "1", "2", "3", "4"};
    ASSERT_EQ(boxTypes().size(), std::size(texts));
    for (std::size_t i = 0; i < boxTypes().size(); ++i) {
        const BoxType type = boxTypes()[i].type;
        EXPECT_EQ(static_cast<std::size_t>(type), i) << "the table is in box type order";
        EXPECT_EQ(game::chestText(type), texts[i]);
        EXPECT_EQ(game::boxTypeFromChest(texts[i]), type);
        // Compares addresses: the lookup has to return the table's own entry, not an equal one.
        EXPECT_EQ(findBox(type), &boxTypes()[i]);
    }
    // Apart from the empty text and "5", a lenient number parser such as std::stoi would read each
    // of these as a valid type, "02" as 2 for instance. Only the exact text may match.
    for (const char* chest : {"", "5", "02", " 2", "2 ", "-0", "+1"})
        EXPECT_EQ(game::boxTypeFromChest(chest), std::nullopt) << chest;
    EXPECT_EQ(findBox(std::nullopt), nullptr);
    // The table has five entries, so 7 has to give null and must not be used as an index.
    EXPECT_EQ(findBox(static_cast<BoxType>(7)), nullptr);
    EXPECT_EQ(game::chestText(static_cast<BoxType>(7)), "7") << "a type the tables do not know is written as it is";
    EXPECT_EQ(findBox(game::boxTypeFromChest("2"))->roll, &coinBoxRoll());
    EXPECT_EQ(findBox(game::boxTypeFromChest("4"))->roll, &standardRoll());
}

TEST(OwnershipTest, OwnedWhenPointsOrLevelIsNeitherZeroNorEmpty) {
    struct Case {
        const char* points;
        const char* level;
        bool owned;
    };
    // The texts are compared, not read as numbers, which is why "x" counts as owned. Either field
    // is enough, so a character with 0 points left stays owned through its level.
    const Case cases[] = {
        {"0", "0", false}, {"", "", false}, {"0", "", false}, {"", "0", false},
        {"1", "1", true},  {"0", "3", true},  // every point spent on an upgrade
        {"25", "0", true}, {"", "2", true},  {"x", "0", true},
    };
    engine::ProfileStore store(":memory:", nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(game::isOwnedRecord(c.points, c.level), c.owned) << c.points << "/" << c.level;
        // The points are kept under the key with 2 appended and the level under the key with 3.
        // Each case overwrites both, so nothing carries over from the one before.
        store.setString("Dravik2", c.points);
        store.setString("Dravik3", c.level);
        EXPECT_EQ(game::isOwned(store, "Dravik"), c.owned) << c.points << "/" << c.level;
    }
    EXPECT_FALSE(game::isOwned(store, "Teodan")) << "a record never written";
}

}  // namespace
