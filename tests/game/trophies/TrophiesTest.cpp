#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/profile/Clock.h"
#include "game/profile/History.h"
#include "game/profile/Keys.h"
#include "game/profile/Profile.h"
#include "game/profile/ScreenOrders.h"
#include "game/screens/Screens.h"
#include "game/trophies/Trophies.h"
#include "game/trophies/TrophyBanner.h"
#include "tests/support/GameFixture.h"
#include "tests/support/PlayGame.h"

namespace {

namespace trophies = game::trophies;
using trophies::Moment;

game::Clock::TimePoint at(const char* utc) { return *game::Clock::parseUtc(utc); }

struct TrophiesTest : testing_support::GameFixture {
    game::Clock clock;
    void SetUp() override {
        GameFixture::SetUp();
        clock.set(at("2027-01-02T12:00:00Z"));
        e().provide<game::Clock>(&clock);
        game::seedProfile(store(), "Ana");
        store().commitGroup();
    }
    void own(std::string_view key, const char* level = "1") {
        store().setString(game::keys::recordKey(key, game::keys::Field::PowerPoints), "1");
        store().setString(game::keys::recordKey(key, game::keys::Field::Level), level);
    }
    void boxes(int n) {
        for (int i = 0; i < n; ++i) game::history::recordBox(store(), clock, {game::BoxType::Basic, game::DrawGroup::PowerPoints, "Dravik"});
    }
    std::vector<std::string> award(Moment m) {
        std::vector<std::string> ids;
        for (const auto* t : trophies::award(store(), clock, m)) ids.emplace_back(t->id);
        store().commitGroup();
        return ids;
    }
    std::vector<std::string> earnedIds() {
        std::vector<std::string> ids;
        for (const auto& [id, time] : trophies::earned(store())) ids.push_back(id);
        return ids;
    }
};

TEST(TrophyTable, EveryMilestoneOnceWithWordsForIt) {
    std::set<std::string_view> ids;
    std::set<game::DrawGroup> firsts;
    std::set<std::pair<int, int>> goals;  // goal, amount
    for (const trophies::Trophy& t : trophies::table()) {
        EXPECT_TRUE(ids.insert(t.id).second) << t.id;
        EXPECT_TRUE(goals.insert({static_cast<int>(t.goal), t.goal == trophies::Goal::Rarity
                                                                 ? 100 + static_cast<int>(t.group)
                                                                 : t.amount})
                        .second)
            << t.id << " counts what another counts";
        EXPECT_FALSE(trophies::title(t).empty()) << t.id;
        EXPECT_FALSE(trophies::earnedBy(t).empty()) << t.id;
        EXPECT_EQ(trophies::find(t.id), &t);
        if (t.goal == trophies::Goal::Rarity) firsts.insert(t.group);
    }
    EXPECT_EQ(firsts.size(), game::kDrawGroupCount) << "the first Vantor of each rarity";
    using G = trophies::Goal;
    for (auto [goal, amount] : std::vector<std::pair<G, int>>{
             {G::Collected, 10}, {G::Collected, 25}, {G::Collected, 40}, {G::Collected, 53}, {G::Level, 5},
             {G::Level, 10}, {G::Spins, 1}, {G::Boxes, 100}, {G::Boxes, 1}})
        EXPECT_TRUE(goals.count({static_cast<int>(goal), amount})) << static_cast<int>(goal) << " " << amount;
    EXPECT_EQ(trophies::title(*trophies::find("rarity_Chromatic")), "First Chromatic");
    EXPECT_EQ(trophies::earnedBy(*trophies::find("rarity_Epico")), "Win an Epic Vantor");
    EXPECT_EQ(trophies::earnedBy(*trophies::find("collected_53")), "Collect all 53 Vantors");
}

TEST_F(TrophiesTest, EachIsEarnedOnceDatedByTheClockAndCounted) {
    EXPECT_TRUE(award(Moment::Visit).empty()) << "a fresh profile has earned nothing";
    EXPECT_EQ(store().getString("trophy", ""), "0");

    own("Dravik");
    boxes(1);
    EXPECT_EQ(award(Moment::Box), (std::vector<std::string>{"first_box", "rarity_PowerPoints"}));
    EXPECT_EQ(store().getString("trophy", ""), "2");
    EXPECT_EQ(trophies::earned(store()).at("first_box"), "2027-01-02T12:00:00Z");

    clock.set(at("2027-03-04T12:00:00Z"));
    EXPECT_TRUE(award(Moment::Visit).empty()) << "never twice";
    EXPECT_EQ(trophies::earned(store()).at("first_box"), "2027-01-02T12:00:00Z");
    EXPECT_EQ(trophies::dateText("2027-03-04T12:00:00Z"), "4 Mar 2027");
    EXPECT_EQ(trophies::dateText("not a time"), "not a time");
}

TEST_F(TrophiesTest, AMomentChecksWhatItCanMoveAndAVisitChecksEverything) {
    // 25 Vantors owned, one of them at level 5, and a spin: nothing was checked yet.
    for (std::size_t i = 0; i < 25; ++i) own(game::gridOrder()[i], i == 0 ? "5" : "1");
    game::history::recordSpin(store(), clock, 20, "gems", 2);
    store().commitGroup();

    EXPECT_EQ(award(Moment::Spin), (std::vector<std::string>{"spins_1"}));
    EXPECT_EQ(award(Moment::Upgrade), (std::vector<std::string>{"level_2", "level_5"}));
    const auto box = award(Moment::Box);
    EXPECT_NE(std::find(box.begin(), box.end(), "collected_25"), box.end());
    EXPECT_EQ(std::find(box.begin(), box.end(), "collected_40"), box.end());
    EXPECT_EQ(std::find(box.begin(), box.end(), "first_box"), box.end()) << "no box was opened";

    boxes(100);
    EXPECT_EQ(award(Moment::Visit), (std::vector<std::string>{"first_box", "boxes_25", "boxes_100"}));
    EXPECT_EQ(store().getString("trophy", ""), std::to_string(trophies::earned(store()).size()));

    // A level that does not read is no level; a locked Vantor's level does not count.
    store().setString(game::keys::recordKey(game::gridOrder()[30], game::keys::Field::Level), "x");
    store().setString(game::keys::recordKey(game::gridOrder()[40], game::keys::Field::Level), "10");
    store().setString(game::keys::recordKey(game::gridOrder()[40], game::keys::Field::PowerPoints), "0");
    store().setString(game::keys::recordKey(game::gridOrder()[40], game::keys::Field::Level), "0");
    EXPECT_TRUE(award(Moment::Upgrade).empty());
}

TEST_F(TrophiesTest, AWipeClearsThemAll) {
    own("Dravik");
    boxes(1);
    award(Moment::Box);
    ASSERT_FALSE(earnedIds().empty());
    store().wipe();
    store().commitGroup();
    EXPECT_TRUE(earnedIds().empty());
    EXPECT_EQ(store().getString("trophy", "absent"), "absent");
}

TEST_F(TrophiesTest, TheBannerShowsWhatWasSavedOnTheScreenWhereItHappened) {
    e().start(game::kHubScreen);
    t.frames(1);
    own("Dravik");
    boxes(1);
    store().commitGroup();
    e().guard("earning", [&] { trophies::earn(e(), Moment::Box); });
    t.frames(2);
    ASSERT_NE(trophies::TrophyBanner::find(e()), nullptr);
    EXPECT_TRUE(the("TrophyBannerCard").activeSelf());
    EXPECT_EQ(textOf("TrophyBannerHeading"), "2 trophies earned!");
    EXPECT_EQ(textOf("TrophyBannerText"), "First box  \u00B7  First Common");
    // It stays across a screen change, then goes by itself; it never takes a press.
    e().loadScreen(game::kTrophiesScreen);
    t.frames(60);
    EXPECT_TRUE(the("TrophyBannerCard").activeSelf());
    EXPECT_EQ(e().coverOf(the("BackButton")), nullptr);
    t.frames(4 * 60);
    EXPECT_FALSE(the("TrophyBannerCard").activeSelf());
    EXPECT_FALSE(the("TrophyBanner").activeSelf()) << "nothing left running";

    // A step whose writes are not saved announces nothing.
    own("Brakka");
    store().commitGroup();
    trophies::earn(e(), Moment::Box);
    store().rollbackGroup();
    t.frames(2);
    EXPECT_FALSE(the("TrophyBannerCard").activeSelf());
    EXPECT_TRUE(trophies::earned(store()).count("rarity_Super") == 0);
}

TEST_F(TrophiesTest, TheTrophiesScreenListsEveryTrophyAndLeadsBackToTheHub) {
    own("Dravik");
    boxes(1);
    store().commitGroup();
    e().start(game::kHubScreen);
    t.frames(1);
    EXPECT_EQ(textOf("Trophies"), "2") << "the hub earns what was reached and shows the count";
    press("TrophiesButton");
    ASSERT_EQ(e().currentScreen(), game::kTrophiesScreen);
    EXPECT_EQ(textOf("TrophyCount"), "2 of " + std::to_string(trophies::table().size()) + " earned");
    EXPECT_EQ(textOf("Trophy_first_box/Detail"), "Earned 2 Jan 2027");
    EXPECT_EQ(textOf("Trophy_first_box/Status"), "\u2713 Earned");
    EXPECT_EQ(textOf("Trophy_collected_40/Detail"), "Collect 40 Vantors");
    EXPECT_EQ(textOf("Trophy_collected_40/Status"), "Locked");
    for (const trophies::Trophy& tr : trophies::table()) the("Trophy_" + std::string(tr.id));
    e().scriptedInput().key(engine::Key::Escape);
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), game::kHubScreen);
}

// A profile from before trophies keeps its history, and the Vantors it won count as seen.
TEST(TrophyLayout, AnOlderProfileGetsTheNewTablesAndKeepsEverything) {
    testing_support::ScratchDir dir{"trophy-layout"};
    const std::string path = (dir.path / "p.db").string();
    static constexpr engine::Migration kFirst[] = {
        {1, "box and wheel history",
         "CREATE TABLE history("
         "id INTEGER PRIMARY KEY, time TEXT NOT NULL, kind TEXT NOT NULL,"
         "box TEXT, rarity TEXT, vantor TEXT, new INTEGER, points INTEGER,"
         "coins INTEGER, gems INTEGER, tickets INTEGER,"
         "prize_code INTEGER, prize TEXT, amount INTEGER)"},
    };
    static constexpr const char* kTables[] = {"history"};
    {
        engine::StoreOptions old;
        old.layouts.push_back({"history", kFirst, kTables});
        engine::ProfileStore store(path, nullptr, old);
        game::seedProfile(store, "Ana");
        // The rows as that version wrote them.
        for (const char* row : {"'0', 'PowerPoints', 'Dravik', 1, NULL", "'0', 'PowerPoints', 'Dravik', 0, 3",
                                "'2', 'Epico', 'Kessa', 1, NULL"})
            store.execute(std::string("INSERT INTO history(time, kind, box, rarity, vantor, new, points) "
                                      "VALUES('2026-12-23T14:05:09Z', 'box', ") + row + ")");
        store.commitGroup();
    }
    engine::ProfileStore store(path, nullptr, game::history::storeOptions());
    EXPECT_EQ(game::history::entries(store).size(), 3u);
    EXPECT_EQ(store.getString("username", ""), "Ana");
    EXPECT_TRUE(trophies::earned(store).empty());
    const auto seen = store.query("SELECT vantor, box FROM seen ORDER BY vantor");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::get<std::string>(seen[0][0]), "Dravik");
    EXPECT_EQ(std::get<std::int64_t>(seen[0][1]), 1);
    EXPECT_EQ(std::get<std::string>(seen[1][0]), "Kessa");
    EXPECT_EQ(std::get<std::int64_t>(seen[1][1]), 3);
}

}  // namespace

namespace {

TEST_F(TrophiesTest, WithMotionReducedTheBannerShowsInPlace) {
    store().setString("reduceMotion", "1");
    own("Dravik");
    boxes(1);
    store().commitGroup();
    e().start(game::kHubScreen);
    t.frames(2);  // the hub earns them; the banner is made, then shows
    engine::Object& card = the("TrophyBannerCard");
    ASSERT_TRUE(card.activeSelf());
    const auto* banner = game::trophies::TrophyBanner::find(e());
    EXPECT_EQ(card.rect.x, banner->home.x);
    EXPECT_EQ(card.rect.y, banner->home.y);
}

}  // namespace
