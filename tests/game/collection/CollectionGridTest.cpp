#include <gtest/gtest.h>

#include <set>

#include "game/collection/CollectionGrid.h"
#include "game/collection/MostrarVantor.h"
#include "game/profile/Levels.h"
#include "game/profile/ScreenOrders.h"
#include "tests/game/collection/CollectionFixture.h"

namespace {

struct CollectionGridTest : testing_support::CollectionFixture {
    void openGrid() {
        e().start("Scene3");
        e().loadScreen("Collection");
        t.frames(1);
        ASSERT_EQ(e().currentScreen(), "Collection");
    }
    game::MostrarVantor& ctrl() { return *e().screenRoot()->get<game::MostrarVantor>(); }
    game::CollectionGrid& grid() { return *e().screenRoot()->get<game::CollectionGrid>(); }
    engine::Object& cell(const std::string& key) { return the("Cell" + key); }
    engine::Slider& bar(const std::string& key) { return *the("Cell" + key + "/PointsSlider").get<engine::Slider>(); }
    engine::Color fill(const std::string& key) {
        return the("Cell" + key + "/PointsSlider/Fill Area/Fill").get<engine::Image>()->color;
    }
};

TEST_F(CollectionGridTest, CellsFollowTheGridOrderWithTheLooksAtChildOneAndTwo) {
    openGrid();
    ASSERT_EQ(ctrl().cells.size(), 53u);
    ASSERT_EQ(ctrl().PointsSlider.size(), 53u);
    ASSERT_EQ(ctrl().PointsText.size(), 53u);
    for (std::size_t k = 0; k < 53; ++k) {
        engine::Object& c = *ctrl().cells[k];
        EXPECT_EQ(c.name(), "Cell" + std::string(game::kGridOrder[k]));
        EXPECT_EQ(c.child(1)->name(), "Bloqueado");
        EXPECT_EQ(c.child(2)->name(), "Desbloqueado");
        EXPECT_NE(c.child(2)->childNamed("Level")->childNamed("LVL"), nullptr);
        EXPECT_EQ(&ctrl().PointsSlider[k]->object(), c.childNamed("PointsSlider"));
        EXPECT_EQ(&ctrl().PointsText[k]->object(), c.childNamed("PointsText"));
    }
    EXPECT_EQ(e().findAll("GridScroll/GridContent/CellZett").size(), 1u);
    EXPECT_EQ(e().findAll("CellZett/PointsText").size(), 1u);
}

TEST_F(CollectionGridTest, AFreshProfileIsAllLockedAndSelectorDoesNothing) {
    openGrid();
    for (std::size_t k = 0; k < 53; ++k) {
        engine::Object& c = *ctrl().cells[k];
        EXPECT_TRUE(c.child(1)->activeSelf()) << k;
        EXPECT_FALSE(c.child(2)->activeSelf()) << k;
        EXPECT_EQ(ctrl().PointsText[k]->text, "Locked") << "the design's label stays";
        EXPECT_EQ(ctrl().PointsSlider[k]->value, 0.0f);
    }
    EXPECT_EQ(textOf("CollectedCount"), "0/53");
    recordWrites();
    for (int n : {-1, 0, 9, 45, 52, 53, 1000}) ctrl().Selector(n);
    t.frames(1);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(e().currentScreen(), "Collection");
    EXPECT_FALSE(t.log.contains("Cambiando Scena"));
}

TEST_F(CollectionGridTest, BarsLabelsAndLevelsOfOwnedCells) {
    struct Case {
        const char* points;
        const char* level;
        const char* label;
        float max;
        bool green;
    };
    const Case cases[] = {
        {"1", "1", "1/20", 20, false},   {"19", "1", "19/20", 20, false}, {"20", "1", "20/20", 20, true},
        {"25", "1", "25/20", 20, true},  {"40", "10", "40/0", 0, true},   {"889", "9", "889/890", 890, false},
        // An upgrade that spent every point leaves the character owned, at 0 of its next cap.
        {"0", "2", "0/30", 30, false},   {"7", "x", "7/0", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.points) + " at level " + c.level);
        own("Zett", c.points, c.level);
        openGrid();
        EXPECT_FALSE(cell("Zett").child(1)->activeSelf());
        EXPECT_TRUE(cell("Zett").child(2)->activeSelf());
        EXPECT_EQ(textOf("CellZett/PointsText"), c.label);
        EXPECT_EQ(textOf("CellZett/Desbloqueado/Level/LVL"), c.level);
        EXPECT_EQ(bar("Zett").maxValue, c.max);
        EXPECT_EQ(bar("Zett").value, std::stof(c.points));
        EXPECT_EQ(fill("Zett") == kGreen, c.green);
        EXPECT_EQ(textOf("CollectedCount"), "1/53");
    }
}

TEST_F(CollectionGridTest, PointsThatDoNotParseStopTheProgressPassAtThatCharacter) {
    own("Varna", "3", "1");   // grid index 0, before
    own("Zett", "abc", "1");  // 9
    own("Weldan", "5", "1");  // 52, after
    openGrid();
    EXPECT_TRUE(cell("Weldan").child(2)->activeSelf()) << "the lock pass ran to the end";
    EXPECT_EQ(textOf("CellVarna/PointsText"), "3/20");
    EXPECT_EQ(textOf("CellWeldan/PointsText"), "Locked");
    bool reported = false;
    for (const auto& l : t.log.captured()) reported |= l.find("Zett2") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(CollectionGridTest, SelectorOpensTheSheetOfAnOwnedCharacter) {
    own("MajorTavo", "3", "1");
    own("Zett", "0", "3");
    openGrid();
    EXPECT_EQ(t.log.captured().back(), "") << "nothing opened yet: an empty line";
    recordWrites();
    ctrl().Selector(45);
    EXPECT_EQ(writes, std::vector<std::string>{"VantorSeleccionado=MajorTavo"});
    EXPECT_EQ(t.log.captured().back(), "Cambiando Scena");
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "VerVantor");

    press("BackButton");
    EXPECT_EQ(e().currentScreen(), "Collection");
    EXPECT_TRUE(t.log.contains("MajorTavo")) << "the grid logs the last character opened";
    press("CellZett");
    EXPECT_EQ(store().getString("VantorSeleccionado", ""), "Zett") << "spent points do not lock it";
    EXPECT_EQ(e().currentScreen(), "VerVantor");
}

TEST_F(CollectionGridTest, FiltersHideCellsButKeepTheirNumbers) {
    own("Varna", "1", "1");    // Trophy
    own("Ysolde", "4", "2");   // Epic, grid index 20
    own("Weldan", "1", "1");   // Epic, 52
    openGrid();
    struct Case {
        const char* control;
        std::size_t shown;
        int first;
    };
    const Case cases[] = {{"FilterOwned", 3, 0},  {"FilterLocked", 50, 1},     {"FilterEpico", 9, 20},
                          {"FilterChromatic", 9, 36}, {"FilterPowerPoints", 12, 0}, {"FilterAll", 53, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        press(c.control);
        ASSERT_EQ(grid().shownCells().size(), c.shown);
        EXPECT_EQ(grid().shownCells().front(), c.first);
        std::size_t active = 0;
        for (auto* cl : ctrl().cells) active += cl->activeSelf();
        EXPECT_EQ(active, c.shown);
    }
    press("FilterOwned");
    EXPECT_EQ(cell("Ysolde").rect.x, grid().cellWidth + grid().spacing) << "packed into the second column";
    press("CellYsolde");
    EXPECT_EQ(store().getString("VantorSeleccionado", ""), "Ysolde") << "its own number, not its place";
}

TEST_F(CollectionGridTest, ArrowsMoveTheFocusEnterOpensEscapeGoesBack) {
    own("Dravik", "1", "1");  // 2
    own("Ulmira", "1", "1");  // 25
    openGrid();
    EXPECT_FALSE(the("FocusRing").activeSelf());
    for (const char* k : {"Right", "Right", "Right", "Left"}) {
        e().injectKey(engine::keyFromName(k));
        t.frames(1);
    }
    EXPECT_EQ(grid().focusedCell(), 1);
    EXPECT_TRUE(the("FocusRing").activeSelf());
    e().injectKey(engine::Key::Return);
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), "Collection") << "Nimbra is locked";
    for (const char* k : {"Right", "Down", "Down", "Down", "Down", "Down", "Down", "Left"}) {
        e().injectKey(engine::keyFromName(k));
        t.frames(1);
    }
    EXPECT_EQ(grid().focusedCell(), 25);
    e().injectKey(engine::Key::Return);
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), "VerVantor");
    EXPECT_EQ(store().getString("VantorSeleccionado", ""), "Ulmira");
    e().injectKey(engine::Key::Escape);
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), "Collection");
    e().injectKey(engine::Key::Escape);
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

TEST_F(CollectionGridTest, TheHubCountsTheCollection) {
    own("Varna", "1", "1");
    own("Zett", "0", "4");
    own("Weldan", "", "");
    e().start("Scene3");
    t.frames(1);
    EXPECT_EQ(textOf("Collected"), "2/53");
}

TEST(LevelTableTest, CostsAndCapsByTheTextOfTheLevel) {
    struct Case {
        const char* level;
        int coins, points, cap;
        bool upgrade;
    };
    const Case cases[] = {{"1", 20, 20, 20, true},      {"5", 290, 130, 130, true}, {"9", 2000, 890, 890, true},
                          {"10", 0, 0, 0, false},       {"01", 0, 0, 0, false},     {"", 0, 0, 0, false},
                          {"0", 0, 0, 0, false},        {" 1", 0, 0, 0, false}};
    for (const Case& c : cases) {
        auto cost = game::upgradeCost(c.level);
        EXPECT_EQ(cost.has_value(), c.upgrade) << c.level;
        if (cost) {
            EXPECT_EQ(cost->coins, c.coins);
            EXPECT_EQ(cost->points, c.points);
        }
        EXPECT_EQ(game::levelCap(c.level), c.cap) << c.level;
    }
}

TEST(GridOrderTest, EveryScreenOrderHoldsEveryRosterKeyOnce) {
    for (const auto* order : {&game::kGridOrder, &game::kSheetPictureOrder, &game::kHubPictureOrder}) {
        std::set<std::string_view> seen(order->begin(), order->end());
        EXPECT_EQ(seen.size(), 53u);
        for (auto k : *order) EXPECT_NE(game::findRosterEntry(k), nullptr) << k;
    }
    EXPECT_EQ(game::kGridOrder[45], "MajorTavo");
    EXPECT_EQ(game::gridIndex("Weldan"), 52);
    EXPECT_FALSE(game::gridIndex("Nobody"));
}

}  // namespace
