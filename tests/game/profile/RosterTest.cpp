/*
 * Checks the fixed character table: its size, key format and order, a few known entries, and how
 * many characters fall into each draw group and class. The counts are exact, so adding, moving or
 * relabelling a character means changing them here too.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/profile/Roster.h"

using game::DrawGroup;
using game::roster;

TEST(RosterTest, FiftyThreeDistinctCharactersWithSpacelessKeys) {
    std::set<std::string_view> keys, names;
    for (const auto& e : roster()) {
        keys.insert(e.key);
        names.insert(e.displayName);
        EXPECT_EQ(e.key.find(' '), std::string_view::npos) << e.key;
        // Letters only: the store appends a field digit to the key, as in Dravik2, so a key ending
        // in a digit would blur where the field begins.
        for (char c : e.key) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << e.key;
        for (int r : {e.offense, e.defense, e.utility}) {
            EXPECT_GE(r, 1);
            EXPECT_LE(r, 5);
        }
    }
    EXPECT_EQ(roster().size(), 53u);
    // The sets drop duplicates, so sizes equal to the table's show that no key or name occurs
    // twice.
    EXPECT_EQ(keys.size(), 53u);
    EXPECT_EQ(names.size(), 53u);
}

TEST(RosterTest, SeedingOrderAndTheThreeRenamedCharacters) {
    EXPECT_EQ(roster().front().key, "Dravik");
    EXPECT_EQ(roster().back().key, "Divara");
    EXPECT_EQ(game::findRosterEntry("Zett")->displayName, "3-Zett");
    EXPECT_EQ(game::findRosterEntry("Quorr")->displayName, "Quorr.T");
    EXPECT_EQ(game::findRosterEntry("MajorTavo")->displayName, "Major Tavo");
    const auto* dravik = game::findRosterEntry("Dravik");
    EXPECT_EQ(dravik->offense, 5);
    EXPECT_EQ(dravik->defense, 2);
    EXPECT_EQ(dravik->utility, 2);
    EXPECT_EQ(game::findRosterEntry("Skidd")->classLabel, "ACTION ASSASSIN");
    EXPECT_EQ(game::rosterIndex("Ysolde"), 21u);
    EXPECT_EQ(game::findRosterEntry("Nobody"), nullptr);
}

TEST(RosterTest, GroupAndClassCounts) {
    std::map<DrawGroup, int> groups;
    std::map<std::string_view, int> classes;
    for (const auto& e : roster()) {
        ++groups[e.group];
        ++classes[e.classLabel];
    }
    // The seven counts add up to 53, so each character is in one of these groups.
    EXPECT_EQ(groups[DrawGroup::PowerPoints], 12);
    EXPECT_EQ(groups[DrawGroup::Super], 4);
    EXPECT_EQ(groups[DrawGroup::SuperRaro], 5);
    EXPECT_EQ(groups[DrawGroup::Epico], 9);
    EXPECT_EQ(groups[DrawGroup::Mitico], 8);
    EXPECT_EQ(groups[DrawGroup::Legendario], 6);
    EXPECT_EQ(groups[DrawGroup::Chromatic], 9);
    // Labels are compared exactly, so "Damage Dealer" and "DAMAGE DEALER" are separate classes.
    const std::map<std::string_view, int> want = {
        {"Sharpshooter", 10}, {"Fighter", 13},        {"Heavyweight", 6},     {"Thrower", 3},
        {"Support", 10},      {"Assassin", 5},        {"Damage Dealer", 2},   {"DAMAGE DEALER", 1},
        {"ACTION ASSASSIN", 1}, {"Batter", 1},        {"Tank", 1}};
    EXPECT_EQ(classes, want);
    // Each group's label must lead back to the same group, which also rules out two groups sharing
    // a label. An unknown label gives no value.
    for (std::size_t g = 0; g < game::kDrawGroupCount; ++g) {
        auto label = game::drawGroupLabel(static_cast<DrawGroup>(g));
        EXPECT_EQ(game::drawGroupFromLabel(label), static_cast<DrawGroup>(g));
    }
    EXPECT_EQ(game::drawGroupFromLabel("Rare"), std::nullopt);
}
