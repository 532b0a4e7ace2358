#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boxes/BoxTables.h"
#include "game/boxes/CompletionLabel.h"
#include "game/profile/History.h"
#include "game/profile/Profile.h"
#include "game/stats/Stats.h"
#include "tests/support/GameFixture.h"

namespace {

using game::history::Entry;
using game::stats::summarize;

Entry box(const char* chest, const char* rarity, const char* vantor, long coins, long gems, long tickets) {
    Entry e;
    e.kind = "box";
    e.box = chest;
    e.rarity = rarity;
    e.vantor = vantor;
    e.isNew = true;
    e.coins = coins;
    e.gems = gems;
    e.tickets = tickets;
    return e;
}

TEST(StatsSummary, CountsStreakBestPullAndEarnings) {
    Entry spin;
    spin.kind = "wheel";
    spin.prize = "gems";
    spin.amount = 5;
    Entry cut = box("0", "PowerPoints", "Varna", 12, 0, 0);
    cut.gems.reset();  // the game stopped before the third tap
    cut.tickets.reset();
    const std::vector<Entry> rows = {
        box("0", "PowerPoints", "Zett", 10, 1, 0),  box("2", "Legendario", "Mechta", 50, 3, 2),
        box("2", "Legendario", "Kaktor", 60, 2, 0), box("3", "Epico", "Kessa", 70, 9, 0),
        spin,                                       cut,
    };
    const auto s = summarize(rows);
    EXPECT_EQ(s.boxes, 5);
    EXPECT_EQ(s.spins, 1);
    EXPECT_EQ(s.boxesByType[0], 2);
    EXPECT_EQ(s.boxesByType[2], 2);
    EXPECT_EQ(s.boxesByType[3], 1);
    EXPECT_EQ(s.observed[static_cast<int>(game::DrawGroup::Legendario)], 2);
    // Two standard boxes and two coin boxes and a standard one: 3 * 75 % + 2 * 10 %.
    EXPECT_NEAR(s.expected[0], 3 * 0.75 + 2 * 0.10, 1e-12);
    EXPECT_TRUE(s.everLegendary);
    EXPECT_EQ(s.sinceLegendary, 2);
    // Of the two legendaries from the same box, Mechta (14 of 129) is rarer than Kaktor (25 of 129).
    ASSERT_TRUE(s.bestPull.has_value());
    EXPECT_EQ(s.bestPull->vantor, "Mechta");
    EXPECT_EQ(game::stats::pullText(*s.bestPull), "Mechta (Legendary) from a Coin Box");
    EXPECT_EQ(s.coins, 10 + 50 + 60 + 70 + 12);
    EXPECT_EQ(s.gems, 1 + 3 + 2 + 9 + 5);
    EXPECT_EQ(s.tickets, 2);
    EXPECT_NE(game::stats::historyPaid(cut).find("not all credited"), std::string::npos);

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
        for (int tap = 0; tap < 3; ++tap) {
            e().injectPointerDown();
            t.frames(1);
        }
    }
    press("StatsButton");
    ASSERT_EQ(e().currentScreen(), game::kStatsScreen);
    for (int type = 0; type < 5; ++type) EXPECT_EQ(textOf("BoxCount" + std::to_string(type)), type < 2 ? "3" : "2");
    EXPECT_EQ(textOf("BoxesTotal"), "12 boxes opened");
    const engine::Object& content = the("HistoryContent");
    ASSERT_EQ(content.childCount(), 12u);
    const auto rows = game::history::entries(store());
    EXPECT_EQ(content.child(0)->name(), "Row" + std::to_string(rows.back().id));
    EXPECT_EQ(content.child(11)->name(), "Row" + std::to_string(rows.front().id));
    EXPECT_LT(content.child(0)->rect.y, content.child(1)->rect.y);
    // A page at a time, newest first.
    auto shownRows = [&] {
        std::vector<std::size_t> on;
        for (std::size_t i = 0; i < content.childCount(); ++i)
            if (content.child(i)->shown()) on.push_back(i);
        return on;
    };
    EXPECT_EQ(shownRows(), (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(textOf("HistoryPage"), "1\xE2\x80\x93" "4 of 12");
    press("HistoryOlder");
    press("HistoryOlder");
    press("HistoryOlder");  // no page past the oldest
    EXPECT_EQ(shownRows(), (std::vector<std::size_t>{8, 9, 10, 11}));
    EXPECT_EQ(content.child(8)->rect.y, 0.0f);
    press("HistoryNewer");
    EXPECT_EQ(shownRows(), (std::vector<std::size_t>{4, 5, 6, 7}));

    // The rest of this collection, from the store's own records.
    const game::boxes::OwnedSet owned = game::boxes::ownedSet(store());
    int have = 0;
    for (bool o : owned) have += o ? 1 : 0;
    EXPECT_GT(have, 0);
    for (const auto& row : rows) EXPECT_TRUE(owned[*game::rosterIndex(row.vantor)]) << row.vantor;
    EXPECT_EQ(textOf("ToComplete"), game::boxes::completionText(game::boxes::boxesToComplete(game::boxes::BoxType::Coin, owned)));
    EXPECT_EQ(textOf("ToComplete").rfind("About ", 0), 0u);

    e().injectKey(engine::Key::Escape);
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), game::kHubScreen);
}

}  // namespace
