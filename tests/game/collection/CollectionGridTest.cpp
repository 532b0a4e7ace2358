/*
 * Tests the collection grid from the store to the screen: which look each cell shows, its points
 * bar and count, the filters, and the ways to open a sheet. Most tests write records first and
 * then open the grid, because the cells are filled from the store when the screen loads. A cell
 * keeps its number in the grid order whatever a filter hides, and that number picks the character
 * to open. The last suites check the level table and the screen orders without a screen.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "game/boxes/CompletionLabel.h"
#include "game/collection/CollectionGrid.h"
#include "game/collection/MostrarVantor.h"
#include "game/profile/Levels.h"
#include "game/profile/ScreenOrders.h"
#include "tests/game/collection/CollectionFixture.h"

namespace {

struct CollectionGridTest : testing_support::CollectionFixture {
    void openGrid() {
        // The hub is started first and the grid loaded from it; the frame lets the new screen
        // settle before its name is checked. Calling this again builds the grid anew from the
        // current store.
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
        EXPECT_EQ(c.name(), "Cell" + std::string(game::gridOrder()[k]));
        // Other tests here reach the two looks by position, child 1 for locked and child 2 for
        // owned, so the order of a cell's children matters.
        EXPECT_EQ(c.child(1)->name(), "Bloqueado");
        EXPECT_EQ(c.child(2)->name(), "Desbloqueado");
        EXPECT_NE(c.child(2)->childNamed("Level")->childNamed("LVL"), nullptr);
        // The bar and its count sit in the cell's unnamed groups: their paths still go from the cell.
        EXPECT_EQ(&ctrl().PointsSlider[k]->object(), &the(c.name() + "/PointsSlider"));
        EXPECT_EQ(&ctrl().PointsText[k]->object(), &the(c.name() + "/PointsText"));
    }
    // A path may start at the scroll view or at the cell, and either way it must match one object.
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
    // The numbers cover locked cells, the first and last among them, and values outside 0 to 52.
    // None may write a selection, log or change the screen.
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
    // The bar turns green once points reach the cap: 889 of 890 is not enough, 20 of 20 is. A
    // level with no cap, such as 10 or the unreadable x, shows MAX with a slider maximum of 0 and
    // is green.
    const Case cases[] = {
        {"1", "1", "1/20", 20, false},   {"19", "1", "19/20", 20, false}, {"20", "1", "20/20", 20, true},
        {"25", "1", "25/20", 20, true},  {"40", "10", "40/MAX", 0, true},   {"889", "9", "889/890", 890, false},
        // An upgrade that spent every point leaves the character owned, at 0 of its next cap.
        {"0", "2", "0/30", 30, false},   {"7", "x", "7/MAX", 0, true},
        // The digits grouped as the player reads them.
        {"2720", "10", "2,720/MAX", 0, true},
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
        // The value is not held to the maximum: 25 points against a cap of 20 stay 25.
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
    // Locks are set for every cell before any progress is filled in. Zett's bad points stop only
    // the second pass, so Varna at 0 has its count, while Weldan at 52 looks owned but keeps the
    // design's label.
    EXPECT_TRUE(cell("Weldan").child(2)->activeSelf()) << "the lock pass ran to the end";
    EXPECT_EQ(textOf("CellVarna/PointsText"), "3/20");
    EXPECT_EQ(textOf("CellWeldan/PointsText"), "Locked");
    bool reported = false;
    // The report must name the store key that failed, so the search is for the key and not for a
    // whole message.
    for (const auto& l : t.log.captured()) reported |= l.find("Zett2") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(CollectionGridTest, SelectorOpensTheSheetOfAnOwnedCharacter) {
    own("MajorTavo", "3", "1");
    own("Zett", "0", "3");
    openGrid();
    EXPECT_EQ(t.log.captured().back(), "") << "nothing opened yet: an empty line";
    recordWrites();
    // 45 is MajorTavo's place in the grid order.
    ctrl().Selector(45);
    EXPECT_EQ(writes, std::vector<std::string>{"VantorSeleccionado=MajorTavo"});
    EXPECT_EQ(t.log.captured().back(), "Cambiando Scena");
    // The write and the log line are there at once, while the screen is checked after a frame.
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
    // Three of 53 are owned, so 50 are locked, and the first locked one is number 1 because Varna
    // holds 0. Each last figure is a grid number, not a place among the cells shown.
    const Case cases[] = {{"FilterOwned", 3, 0},  {"FilterLocked", 50, 1},     {"FilterEpico", 9, 20},
                          {"FilterChromatic", 9, 36}, {"FilterPowerPoints", 12, 0}, {"FilterAll", 53, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        press(c.control);
        ASSERT_EQ(grid().shownCells().size(), c.shown);
        EXPECT_EQ(grid().shownCells().front(), c.first);
        std::size_t active = 0;
        // Each active cell adds 1, so the objects themselves are checked against the filter's own
        // list.
        for (auto* cl : ctrl().cells) active += cl->activeSelf();
        EXPECT_EQ(active, c.shown);
    }
    press("FilterOwned");
    t.frames(1);
    const auto& layout = *the("GridContent").get<engine::GridLayout>();
    // The owned cells are Varna, Ysolde and Weldan, so Ysolde comes second: the left padding, one
    // cell width and one gap from the edge.
    EXPECT_EQ(cell("Ysolde").rect.x, layout.padding.left + layout.cellSize.x + layout.spacing.x)
        << "packed into the second column";
    press("CellYsolde");
    EXPECT_EQ(store().getString("VantorSeleccionado", ""), "Ysolde") << "its own number, not its place";
}

TEST_F(CollectionGridTest, ArrowsMoveTheFocusThroughTheCellsAndScrollItIntoView) {
    own("Dravik", "1", "1");  // 2
    own("Ulmira", "1", "1");  // 25
    openGrid();
    auto focusedName = [&] {
        const engine::Component* c = e().dispatcher().focused();
        // With nothing focused the name is a plain word that never starts like a cell, so the
        // search loop below just goes on.
        return c ? c->object().name() : std::string("none");
    };
    auto key = [&](const char* k) {
        e().scriptedInput().key(engine::keyFromName(k));
        t.frames(1);
    };
    // The focused cell lies wholly inside the viewport.
    auto inView = [&] {
        const engine::Object& o = e().dispatcher().focused()->object();
        // World bounds take the scroll into account, which the cell's own rect would not.
        const engine::Rect r = o.worldTransform().bounds({0, 0, o.rect.w, o.rect.h});
        const engine::Object& v = the("GridScroll");
        const engine::Rect vr = v.worldTransform().bounds({0, 0, v.rect.w, v.rect.h});
        // The small margin allows for float rounding at the edges.
        return r.y >= vr.y - 0.01f && r.y + r.h <= vr.y + vr.h + 0.01f;
    };
    // From the Back control, down through the filters into the grid.
    for (int i = 0; i < 6 && focusedName().rfind("Cell", 0) != 0; ++i) key("Down");
    EXPECT_EQ(focusedName(), "CellVarna");
    key("Right");
    EXPECT_EQ(focusedName(), "CellNimbra");
    key("Return");
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "Collection") << "Nimbra is locked";
    // This moves to number 2, the third column, which the way down then keeps.
    key("Right");
    // Down one row at a time to the last, each cell scrolled into view on the way.
    for (std::size_t row = 1; row * 4 + 2 < 53; ++row) {
        key("Down");
        EXPECT_EQ(focusedName(), "Cell" + std::string(game::gridOrder()[row * 4 + 2])) << row;
        EXPECT_TRUE(inView()) << row;
    }
    EXPECT_GT(the("GridScroll").get<engine::ScrollView>()->offset(), 0.0f);
    // And back up to row six, column one: Ulmira.
    for (int i = 0; i < 6; ++i) key("Up");
    // Six rows up from row 12 is row 6, number 26, and one step left is 6 * 4 + 1 = 25.
    key("Left");
    EXPECT_EQ(focusedName(), "CellUlmira");
    EXPECT_TRUE(inView());
    key("Return");
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "VerVantor");
    EXPECT_EQ(store().getString("VantorSeleccionado", ""), "Ulmira");
    // Escape leaves one screen at a time, from the sheet to the grid and from the grid to the hub.
    key("Escape");
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "Collection");
    key("Escape");
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

TEST_F(CollectionGridTest, ArrowsSkipTheCellsAFilterHides) {
    own("Dravik", "1", "1");  // 2
    own("Ulmira", "1", "1");  // 25
    own("Weldan", "1", "1");  // 52
    openGrid();
    press("FilterOwned");
    t.frames(1);
    e().dispatcher().focus(the("CellDravik").get<engine::Button>(), true);
    // With the filter on, the neighbour to the right of 2 is 25 and then 52, since only owned
    // cells can take the focus.
    e().scriptedInput().key(engine::Key::Right);
    t.frames(1);
    EXPECT_EQ(&e().dispatcher().focused()->object(), &cell("Ulmira"));
    e().scriptedInput().key(engine::Key::Right);
    t.frames(1);
    EXPECT_EQ(&e().dispatcher().focused()->object(), &cell("Weldan"));
    e().scriptedInput().key(engine::Key::Space);
    t.frames(2);
    EXPECT_EQ(store().getString("VantorSeleccionado", ""), "Weldan") << "its own number, 52";
}

// Row four (Hubric, grid number 16, first column) starts below the viewport.
TEST_F(CollectionGridTest, APressOnACellScrolledOutOfViewOrADragOpensNothing) {
    own("Hubric", "1", "1");
    openGrid();
    auto& view = *the("GridScroll").get<engine::ScrollView>();
    const engine::Object& v = the("GridScroll");
    // Worked out afresh on each call, because scrolling moves the cell.
    auto centre = [&](const char* key) {
        const engine::Object& c = cell(key);
        return c.worldTransform().apply({c.rect.w / 2, c.rect.h / 2});
    };
    // Press and release fall in different frames, and the frames after the release give a screen
    // change time to happen.
    auto tap = [&](engine::Vec2 p) {
        e().scriptedInput().pointerDown(p, true);
        t.frames(1);
        e().scriptedInput().pointerUp();
        t.frames(2);
    };
    const float viewBottom = v.rect.y + v.rect.h;
    // The tap below proves something only if the cell really starts under the viewport's lower
    // edge.
    ASSERT_GT(cell("Hubric").worldTransform().apply({0, 0}).y, viewBottom);
    tap({centre("Hubric").x, viewBottom + 40});  // where the cell lies, under the clip
    EXPECT_EQ(e().currentScreen(), "Collection");

    // A drag that starts on it scrolls and presses nothing.
    view.scrollTo(900);
    t.frames(1);
    const float before = view.offset();
    const engine::Vec2 at = centre("Hubric");
    // The drag is fed straight to the backend's next frame, so that each frame has its own pointer
    // position.
    t.backend.next.pointerWentDown = true;
    t.backend.next.pointerHeld = true;
    t.backend.next.pointer = at;
    t.frames(1);
    // Five moves of 40 carry the pointer 200 down from the cell's centre, with the button set as
    // held again for every frame.
    for (float dy = 40; dy <= 200; dy += 40) {
        t.backend.next.pointerHeld = true;
        t.backend.next.pointer = {at.x, at.y + dy};
        t.frames(1);
    }
    t.backend.next.pointerWentUp = true;
    t.backend.next.pointer = {at.x, at.y + 200};
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), "Collection");
    // Pulling the content down brings earlier rows back, so the offset gets smaller.
    EXPECT_LT(view.offset(), before);
    // Neither the tap under the clip nor the drag may leave a selection behind.
    EXPECT_FALSE(store().hasKey("VantorSeleccionado"));

    // Any motion left from the drag is ended first, so that the cell stays where the tap will
    // land.
    view.stop();
    view.scrollIntoView(cell("Hubric"));
    t.frames(1);
    tap(centre("Hubric"));
    EXPECT_EQ(e().currentScreen(), "VerVantor") << "in view, it opens";
}

// The line under the count: the coin boxes and coins the rest of this collection takes.
TEST_F(CollectionGridTest, TheEstimateUnderTheCountFollowsTheCollection) {
    namespace b = game::boxes;
    // Only the digits before the words are kept, which drops the opening word and any grouping
    // commas: 1,234 becomes 1234.
    auto boxesIn = [](const std::string& text) {
        std::string digits;
        for (char c : text.substr(0, text.find(" coin boxes")))
            if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        return std::stol(digits);
    };
    openGrid();
    const std::string fresh = textOf("ToComplete");
    EXPECT_EQ(fresh, b::completionText(b::boxesToComplete(b::BoxType::Coin, b::OwnedSet{})));
    EXPECT_EQ(fresh.rfind("About ", 0), 0u) << fresh;
    EXPECT_NE(fresh.find(" coin boxes, "), std::string::npos) << fresh;
    EXPECT_NE(fresh.find(" coins, to complete"), std::string::npos) << fresh;

    // A levelled character with every point spent still counts as owned.
    own("MajorTavo", "0", "3");
    openGrid();
    const std::string less = textOf("ToComplete");
    EXPECT_EQ(less, b::completionText(b::boxesToComplete(b::BoxType::Coin, b::ownedSet(store()))));
    // One more owned character must lower the number of boxes still needed, even though its points
    // are spent.
    EXPECT_LT(boxesIn(less), boxesIn(fresh));

    // One point and level 1 are enough to count as owned, so this completes the set of 53.
    for (auto k : game::gridOrder()) own(std::string(k), "1", "1");
    openGrid();
    EXPECT_EQ(textOf("ToComplete"), "Collection complete");
}

TEST_F(CollectionGridTest, TheHubCountsTheCollection) {
    own("Varna", "1", "1");
    own("Zett", "0", "4");
    // Empty points and level count as not owned, which leaves two.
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
    // Levels are matched as text, so 01 and a 1 after a space have no cost although both could be
    // read as 1. Level 10 has none either, and wherever there is no cost the cap is 0.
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
    for (const auto* order : {&game::gridOrder(), &game::sheetPictureOrder(), &game::hubPictureOrder()}) {
        // The set drops repeats, so a key listed twice in place of another would leave fewer than
        // 53.
        std::set<std::string_view> seen(order->begin(), order->end());
        EXPECT_EQ(seen.size(), 53u);
        for (auto k : *order) EXPECT_NE(game::findRosterEntry(k), nullptr) << k;
    }
    EXPECT_EQ(game::gridOrder()[45], "MajorTavo");
    EXPECT_EQ(game::gridIndex("Weldan"), 52);
    // An unknown key gives a result that tests false, which must stay distinct from 0, a real
    // place in the grid.
    EXPECT_FALSE(game::gridIndex("Nobody"));
}

}  // namespace
