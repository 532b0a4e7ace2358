#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "game/boxes/BoxTables.h"
#include "game/boxes/CompletionLabel.h"
#include "game/profile/History.h"
#include "game/profile/Profile.h"
#include "game/stats/Stats.h"
#include "tests/support/BoxReveal.h"
#include "tests/support/GameFixture.h"

namespace {

using game::history::Entry;
using game::stats::summarize;

Entry box(const char* chest, const char* rarity, const char* vantor, long coins, long gems, long tickets) {
    Entry e;
    e.kind = "box";
    e.box = chest;
    e.rarity = rarity;
    e.boxType = game::boxTypeFromChest(chest);
    e.group = game::drawGroupFromLabel(rarity);
    e.vantor = vantor;
    e.isNew = true;
    e.coins = coins;
    e.gems = gems;
    e.tickets = tickets;
    return e;
}

// The player's zone for one test, put back after it.
struct LocalZone {
    std::string before;
    bool had = false;
    explicit LocalZone(const char* tz) {
        if (const char* b = std::getenv("TZ")) {
            before = b;
            had = true;
        }
        set(tz);
    }
    ~LocalZone() {
        if (had)
            set(before.c_str());
        else {
            unsetenv("TZ");
            tzset();
        }
    }
    static void set(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
};

TEST(StatsHistoryText, PrizesInWordsAndTimesInLocalTime) {
    Entry spin;
    spin.kind = "wheel";
    spin.time = "2026-12-23T14:05:09Z";
    spin.prizeCode = 20;
    spin.prize = "tickets";
    spin.amount = 1;
    Entry coins = spin;
    coins.prize = "coins";
    coins.amount = 12;
    Entry nothing = spin;
    nothing.prize.clear();
    nothing.amount.reset();
    Entry b = box("2", "Mitico", "Kessa", 12, 1, 1);
    b.time = "2026-12-31T23:30:00Z";

    {
        LocalZone utc("UTC0");
        EXPECT_EQ(game::stats::historyWhat(spin), "Wheel \xC2\xB7 1 ticket");
        EXPECT_EQ(game::stats::historyPaid(spin), "Dec 23 2026, 14:05 \xC2\xB7 +1 ticket");
        EXPECT_EQ(game::stats::historyWhat(coins), "Wheel \xC2\xB7 12 coins");
        EXPECT_EQ(game::stats::historyWhat(nothing), "Wheel \xC2\xB7 no prize");
        EXPECT_EQ(game::stats::historyPaid(nothing), "Dec 23 2026, 14:05");
        EXPECT_EQ(game::stats::historyWhat(b), "Coin Box \xC2\xB7 Mythic \xC2\xB7 Kessa (new)");
        EXPECT_EQ(game::stats::historyPaid(b), "Dec 31 2026, 23:30 \xC2\xB7 +12 coins +1 gem +1 ticket");
    }
    {
        LocalZone east("CET-1");  // an hour ahead, into the new year
        EXPECT_EQ(game::stats::historyPaid(spin), "Dec 23 2026, 15:05 \xC2\xB7 +1 ticket");
        EXPECT_EQ(game::stats::localTimeText(b.time), "Jan 1 2027, 00:30");
    }
    {
        LocalZone west("EST5");
        EXPECT_EQ(game::stats::localTimeText(spin.time), "Dec 23 2026, 09:05");
    }
    for (const char* odd : {"", "yesterday", "2026-12-23 14:05:09"}) EXPECT_EQ(game::stats::localTimeText(odd), odd);
    for (const Entry& e : {spin, coins, nothing}) {
        EXPECT_EQ(game::stats::historyWhat(e).find("prize 20"), std::string::npos);
        EXPECT_EQ(game::stats::historyPaid(e).find("UTC"), std::string::npos);
    }
}

TEST(StatsSummary, CountsStreakBestPullAndEarnings) {
    Entry spin;
    spin.kind = "wheel";
    spin.prize = "gems";
    spin.amount = 5;
    Entry cut = box("0", "PowerPoints", "Varna", 12, 0, 0);
    cut.gems.reset();  // the game stopped before the third tap
    cut.tickets.reset();
    // Oldest first, and the order matters: the streak is counted from the last legendary to the
    // end.
    const std::vector<Entry> rows = {
        box("0", "PowerPoints", "Zett", 10, 1, 0),  box("2", "Legendario", "Mechta", 50, 3, 2),
        box("2", "Legendario", "Kaktor", 60, 2, 0), box("3", "Epico", "Kessa", 70, 9, 0),
        spin,                                       cut,
    };
    const auto s = summarize(rows);
    // The wheel spin is counted apart, so six rows give five boxes.
    EXPECT_EQ(s.boxes, 5);
    EXPECT_EQ(s.spins, 1);
    EXPECT_EQ(s.boxesByType[0], 2);
    EXPECT_EQ(s.boxesByType[2], 2);
    EXPECT_EQ(s.boxesByType[3], 1);
    EXPECT_EQ(s.observed[static_cast<int>(game::DrawGroup::Legendario)], 2);
    // Two standard boxes and two coin boxes and a standard one: 3 * 75 % + 2 * 10 %.
    EXPECT_NEAR(s.expected[0], 3 * 0.75 + 2 * 0.10, 1e-12);
    EXPECT_TRUE(s.everLegendary);
    // Kessa's box and the interrupted one follow the last legendary; the spin between them does
    // not lengthen the streak.
    EXPECT_EQ(s.sinceLegendary, 2);
    // Of the two legendaries from the same box, Mechta (14 of 129) is rarer than Kaktor (25 of 129).
    ASSERT_TRUE(s.bestPull.has_value());
    EXPECT_EQ(s.bestPull->vantor, "Mechta");
    EXPECT_EQ(game::stats::pullText(*s.bestPull), "Mechta (Legendary) from a Coin Box");
    // The interrupted box still adds its 12 coins, while its unset gems and tickets add nothing.
    // The wheel's 5 gems join those from boxes, for 20 in all.
    EXPECT_EQ(s.coins, 10 + 50 + 60 + 70 + 12);
    EXPECT_EQ(s.gems, 1 + 3 + 2 + 9 + 5);
    EXPECT_EQ(s.tickets, 2);
    EXPECT_NE(game::stats::historyPaid(cut).find("not all credited"), std::string::npos);

    // With no rows there is no best pull, so callers must test the optional before using it.
    const auto none = summarize({});
    EXPECT_FALSE(none.bestPull.has_value());
    EXPECT_FALSE(none.everLegendary);
}

struct StatsScreenTest : testing_support::GameFixture {};

TEST_F(StatsScreenTest, ShowsTheHistoryNewestFirstAndEscapeGoesBack) {
    game::seedProfile(store(), "Ana");
    store().commitGroup();
    e().start(game::kHubScreen);
    e().random().seed(8);
    for (int i = 0; i < 12; ++i) {
        store().setString("Chest", std::to_string(i % 5));
        store().commitGroup();
        e().loadScreen(game::kBoxScreen);
        t.frames(1);
        testing_support::endBoxOpening(e());
        for (int tap = 0; tap < 3; ++tap) {
            e().scriptedInput().pointerDown();
            t.frames(1);
        }
    }
    press("StatsButton");
    ASSERT_EQ(e().currentScreen(), game::kStatsScreen);
    for (int type = 0; type < 5; ++type) EXPECT_EQ(textOf("BoxCount" + std::to_string(type)), type < 2 ? "3" : "2");
    EXPECT_EQ(textOf("BoxesTotal"), "12 boxes opened");
    const auto rows = game::history::entries(store());
    EXPECT_EQ(textOf("HistoryCount"), "12 entries");
    auto& view = *the("HistoryView").get<engine::ScrollView>();
    // The rows in view, top to bottom, by the history row each shows.
    auto shownIds = [&] {
        std::vector<std::pair<float, std::string>> on;
        const engine::Object& content = the("HistoryContent");
        for (std::size_t i = 0; i < content.childCount(); ++i) {
            const engine::Object& r = *content.child(i);
            if (r.shown() && r.rect.y + r.rect.h > view.offset() && r.rect.y < view.offset() + view.object().rect.h)
                on.emplace_back(r.rect.y, r.name());
        }
        std::sort(on.begin(), on.end());
        std::vector<std::string> names;
        for (auto& [y, n] : on) names.push_back(n);
        return names;
    };
    auto id = [&](std::size_t fromNewest) { return "Row" + std::to_string(rows[rows.size() - 1 - fromNewest].id); };
    // Newest first; the view holds four rows and a part of a fifth.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{id(0), id(1), id(2), id(3), id(4)}));
    EXPECT_EQ(textOf("HistoryContent/" + id(0) + "/What"), game::stats::historyWhat(rows.back()));
    // To the oldest: the same few row objects show it.
    const std::size_t built = the("HistoryContent").childCount();
    EXPECT_LE(built, 6u);
    e().scriptedInput().key(engine::Key::End);
    t.frames(1);
    EXPECT_EQ(view.offset(), view.maxOffset());
    EXPECT_EQ(shownIds().back(), id(11));
    EXPECT_EQ(textOf("HistoryContent/" + id(11) + "/Paid"), game::stats::historyPaid(rows.front()));
    EXPECT_EQ(the("HistoryContent").childCount(), built);
    e().scriptedInput().key(engine::Key::Home);
    t.frames(1);
    EXPECT_EQ(shownIds().front(), id(0));

    // The rest of this collection, from the store's own records.
    const game::boxes::OwnedSet owned = game::boxes::ownedSet(store());
    int have = 0;
    for (bool o : owned) have += o ? 1 : 0;
    EXPECT_GT(have, 0);
    for (const auto& row : rows) EXPECT_TRUE(owned[*game::rosterIndex(row.vantor)]) << row.vantor;
    EXPECT_EQ(textOf("ToComplete"), game::boxes::completionText(game::boxes::boxesToComplete(game::boxes::BoxType::Coin, owned)));
    EXPECT_EQ(textOf("ToComplete").rfind("About ", 0), 0u);

    e().scriptedInput().key(engine::Key::Escape);
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), game::kHubScreen);
}

TEST_F(StatsScreenTest, ALongHistoryBuildsOnlyTheRowsInView) {
    game::seedProfile(store(), "Ana");
    constexpr int kRows = 5000;
    for (int i = 0; i < kRows; ++i) {
        const auto row = game::history::recordBox(store(), game::Clock{}, {game::BoxType::Coin, game::DrawGroup::Epico, "Kessa", false, i});
        game::history::recordCoins(store(), row, i);
    }
    store().commitGroup();
    e().start(game::kStatsScreen);
    t.frames(1);
    auto& list = *the("HistoryView").get<game::stats::HistoryList>();
    auto& view = *the("HistoryView").get<engine::ScrollView>();
    EXPECT_EQ(list.rowCount(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(textOf("HistoryCount"), "5,000 entries");
    const std::size_t built = list.builtRows();
    EXPECT_LE(built, 6u);
    EXPECT_FLOAT_EQ(the("HistoryContent").rect.h, 84.0f * kRows);
    // Row p from the newest was the box that paid kRows - 1 - p points; checked at each stop.
    for (float at : {0.0f, 84.0f * 2500 + 30, 84.0f * 777, 1e9f, 41.0f}) {
        SCOPED_TRACE(at);
        view.scrollTo(at);
        t.frames(1);
        const std::size_t first = list.firstInView();
        const engine::Object& content = the("HistoryContent");
        int inView = 0;
        for (std::size_t i = 0; i < content.childCount(); ++i) {
            const engine::Object& r = *content.child(i);
            if (!r.shown()) continue;
            const auto pos = static_cast<std::size_t>(r.rect.y / 84.0f);
            EXPECT_GE(pos, first);
            EXPECT_LT(pos, first + built);
            const std::string what = r.child(0)->get<engine::Text>()->text;
            EXPECT_NE(what.find("+" + std::to_string(kRows - 1 - static_cast<int>(pos)) + " points"), std::string::npos)
                << what;
            ++inView;
        }
        EXPECT_GE(inView, 5);
        EXPECT_EQ(list.builtRows(), built);
    }
    // A fling coasts through the list, and the rows keep up with it frame by frame.
    view.scrollTo(0);
    view.fling(30000);
    for (int f = 0; f < 30; ++f) {
        t.frames(1);
        const std::size_t first = list.firstInView();
        bool covered = false;
        const engine::Object& content = the("HistoryContent");
        for (std::size_t i = 0; i < content.childCount(); ++i)
            covered |= content.child(i)->shown() && content.child(i)->rect.y == 84.0f * static_cast<float>(first);
        EXPECT_TRUE(covered) << f;
    }
    EXPECT_GT(view.offset(), 84.0f * 50) << "it went far";
}

TEST_F(StatsScreenTest, AnEmptyHistorySaysWhereEntriesComeFrom) {
    game::seedProfile(store(), "Ana");
    store().commitGroup();
    e().start(game::kStatsScreen);
    t.frames(1);
    // The message stands inside the content in place of rows, and the count is left blank instead
    // of reading zero.
    EXPECT_TRUE(the("HistoryContent/Empty").shown());
    EXPECT_EQ(textOf("HistoryCount"), "");
    EXPECT_EQ(the("HistoryView").get<game::stats::HistoryList>()->builtRows(), 0u);
}

}  // namespace
