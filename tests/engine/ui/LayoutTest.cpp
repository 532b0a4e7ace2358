#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Object;
using engine::Rect;
using testing_support::TestEngine;

namespace {

void expectRect(const Rect& got, const Rect& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.w, want.w);
    EXPECT_FLOAT_EQ(got.h, want.h);
}

struct LayoutTest : ::testing::Test {
    TestEngine t;
    Object* box = nullptr;

    // A container of n children named C0.., built as a screen, before its first frame.
    template <class L, class Setup>
    L& build(int n, Setup setup) {
        L* layout = nullptr;
        // The callback refers to build's own argument and locals, so it must not run again once
        // build has returned. start runs it, which is why layout is set by the time it is
        // dereferenced below.
        t.engine->registerScreen("S", [&](Object& root) {
            box = &root.createChild("Box");
            box->rect = {100, 200, 400, 300};
            layout = &box->add<L>();
            setup(*layout);
            for (int i = 0; i < n; ++i) box->createChild("C" + std::to_string(i)).rect = {0, 0, 50, 20 + 10.0f * i};
        });
        t.engine->start("S");
        return *layout;
    }
    Object& c(int i) { return *box->childNamed("C" + std::to_string(i)); }
};

TEST_F(LayoutTest, GridFillsRowsAndHiddenChildrenTakeNoCell) {
    auto& grid = build<engine::GridLayout>(7, [](engine::GridLayout& g) {
        g.columns = 3;
        g.cellSize = {100, 80};
        g.spacing = {10, 5};
        g.padding = {20, 30, 0, 40};
        g.fitContent = true;
    });
    // Placed before the first frame is drawn.
    expectRect(c(0).rect, {20, 30, 100, 80});
    // C4 is in column 1 of row 1: x = 20 + 100 + 10 and y = 30 + 80 + 5.
    expectRect(c(4).rect, {130, 115, 100, 80});
    expectRect(c(6).rect, {20, 200, 100, 80});
    EXPECT_FLOAT_EQ(box->rect.h, 30 + 3 * 80 + 2 * 5 + 40);

    c(1).setActive(false);
    c(5).setActive(false);
    t.frames(1);
    // Shown children close up: C2 takes C1's cell, and the last row goes.
    struct Want {
        int child;
        float x, y;
    };
    for (Want w : {Want{0, 20, 30}, Want{2, 130, 30}, Want{3, 240, 30}, Want{4, 20, 115}, Want{6, 130, 115}}) {
        SCOPED_TRACE(w.child);
        EXPECT_FLOAT_EQ(c(w.child).rect.x, w.x);
        EXPECT_FLOAT_EQ(c(w.child).rect.y, w.y);
    }
    // Five shown children need two rows, so both numbers are 235: the padding of 30 and 40, two
    // cells and one gap.
    EXPECT_FLOAT_EQ(box->rect.h, grid.heightFor(5));
    EXPECT_FLOAT_EQ(grid.heightFor(5), 30 + 2 * 80 + 5 + 40);
}

TEST_F(LayoutTest, StacksKeepSizesAlongAndAlignAcross) {
    struct Case {
        engine::StackLayout::Direction dir;
        engine::StackAlign align;
        Rect second;  // where C1 (50 x 30) goes after C0 (50 x 20), spacing 6, padding 10
    };
    using D = engine::StackLayout::Direction;
    using A = engine::StackAlign;
    auto& stack = build<engine::StackLayout>(3, [](engine::StackLayout& s) {
        s.spacing = 6;
        s.padding = engine::Padding::all(10);
    });
    // Fill comes last: it changes the child's size.
    for (Case k : {Case{D::Vertical, A::Start, {10, 36, 50, 30}}, Case{D::Vertical, A::Center, {175, 36, 50, 30}},
                   Case{D::Vertical, A::End, {340, 36, 50, 30}}, Case{D::Horizontal, A::Start, {66, 10, 50, 30}},
                   Case{D::Horizontal, A::Center, {66, 135, 50, 30}}, Case{D::Vertical, A::Fill, {10, 36, 380, 30}}}) {
        SCOPED_TRACE(static_cast<int>(k.align));
        stack.direction = k.dir;
        stack.align = k.align;
        stack.queueSort();  // settings changed by code ask for a sort
        t.frames(1);
        expectRect(c(1).rect, k.second);
    }
}

TEST_F(LayoutTest, HiddenChildInAStackLeavesNoGap) {
    build<engine::StackLayout>(3, [](engine::StackLayout& s) {
        s.spacing = 5;
        s.fitContent = true;
    });
    EXPECT_FLOAT_EQ(c(2).rect.y, 20 + 5 + 30 + 5);
    // Hiding C1 takes away its height and one of the two gaps, so C2 moves from 60 to 25.
    c(1).setActive(false);
    t.frames(1);
    EXPECT_FLOAT_EQ(c(2).rect.y, 20 + 5);
    EXPECT_FLOAT_EQ(box->rect.h, 20 + 5 + 40);
}

TEST_F(LayoutTest, AnchorsFollowTheParentsSize) {
    Object* fill = nullptr;
    Object* corner = nullptr;
    Object* centre = nullptr;
    t.engine->registerScreen("S", [&](Object& root) {
        box = &root.createChild("Box");
        box->rect = {0, 0, 400, 300};
        fill = &box->createChild("Fill");
        fill->add<engine::Anchor>().fill(20);
        corner = &box->createChild("Corner");
        auto& a = corner->add<engine::Anchor>();
        a.anchors = {1, 1, 1, 1};
        a.offsets = {-110, -60, -10, -10};  // 100 x 50, 10 from the bottom-right corner
        centre = &box->createChild("Centre");
        centre->add<engine::Anchor>().at({0.5f, 0.5f}, {80, 40}, {0, -30});
    });
    t.engine->start("S");
    expectRect(fill->rect, {20, 20, 360, 260});
    expectRect(corner->rect, {290, 240, 100, 50});
    expectRect(centre->rect, {160, 100, 80, 40});
    box->rect.w = 1000;
    box->rect.h = 600;
    box->queueLayout();  // a size set by code asks for its anchors again
    t.frames(1);
    expectRect(fill->rect, {20, 20, 960, 560});
    expectRect(corner->rect, {890, 540, 100, 50});
    expectRect(centre->rect, {460, 250, 80, 40});
}

}  // namespace

namespace {

// Labels of a known width: every byte is half the size wide (RecordingCanvas).
struct ContainerTest : ::testing::Test {
    TestEngine t;
    Object* root = nullptr;

    template <class Build>
    void screen(Build build) {
        t.engine->registerScreen("S", [&](Object& r) {
            root = &r;
            build(r);
        });
        t.engine->start("S");
    }
    static engine::Text& label(Object& parent, const char* name, std::string text, float size = 20) {
        Object& o = parent.createChild(name);
        o.rect = {};
        auto& l = o.add<engine::Text>();
        l.text = std::move(text);
        l.style.size = size;
        return l;
    }
};

}  // namespace

TEST_F(ContainerTest, ControlsReportWhatTheyNeed) {
    screen([](Object& r) {
        label(r, "Plain", "Hello");  // 5 bytes at 20: 50 x 20
        label(r, "Shrinks", "Hello").style.fit = engine::TextFit::Shrink;
        auto& b = r.createChild("Button").add<engine::Button>();
        b.label = "Go";
        b.labelSize = 40;
        b.labelFit = engine::TextFit::None;
        auto& pic = r.createChild("Picture");
        pic.rect = {0, 0, 90, 60};
        pic.add<engine::Image>();
    });
    auto* canvas = &t.backend.canvas();
    auto size = [&](const char* n) { return engine::minimumSize(*root->childNamed(n), canvas); };
    EXPECT_FLOAT_EQ(size("Plain").x, 50);
    EXPECT_FLOAT_EQ(size("Plain").y, 20);
    EXPECT_FLOAT_EQ(size("Shrinks").x, 25);  // down to half its size
    EXPECT_FLOAT_EQ(engine::preferredSize(*root->childNamed("Shrinks"), canvas).x, 50);
    // The label (2 bytes at 40: 40 wide) with room on both sides, and a height from its size.
    EXPECT_GT(size("Button").x, 40 + 20);
    EXPECT_FLOAT_EQ(size("Button").y, 64);
    // A picture needs the size it was built at.
    EXPECT_FLOAT_EQ(size("Picture").x, 90);
    EXPECT_FLOAT_EQ(size("Picture").y, 60);
}

TEST_F(ContainerTest, AStackGivesSpareRoomToWhatExpandsAndSortsOnlyWhenAskedTo) {
    engine::StackLayout* stack = nullptr;
    engine::Text* name = nullptr;
    screen([&](Object& r) {
        Object& row = r.createChild("Row");
        row.rect = {0, 0, 400, 40};
        stack = &row.add<engine::StackLayout>();
        stack->direction = engine::StackLayout::Direction::Horizontal;
        stack->spacing = 10;
        stack->align = engine::StackAlign::Center;
        Object& icon = row.createChild("Icon");
        icon.rect = {0, 0, 30, 30};
        name = &label(row, "Name", "Ana");
        name->style.fit = engine::TextFit::ShrinkThenEllipsis;
        name->object().layout.expand = 1;
        label(row, "Count", "12");
    });
    Object& row = *root->childNamed("Row");
    auto at = [&](const char* n) { return row.childNamed(n)->rect; };
    expectRect(at("Icon"), {0, 5, 30, 30});
    // The name takes what the icon and the count leave: 400 - 30 - 20 - 2 * 10.
    expectRect(at("Name"), {40, 10, 330, 20});
    expectRect(at("Count"), {380, 10, 20, 20});
    const int sorts = stack->sorts();
    t.frames(5);
    EXPECT_EQ(stack->sorts(), sorts);  // nothing changed: no sort
    row.childNamed("Count")->get<engine::Text>()->setText("12345");
    row.childNamed("Icon")->setActive(false);
    t.frames(1);
    EXPECT_EQ(stack->sorts(), sorts + 1);  // two changes, one sort
    expectRect(at("Name"), {0, 10, 340, 20});
    expectRect(at("Count"), {350, 10, 50, 20});
    // A parent that grows sorts it too, when its own container places it.
    t.frames(3);
    EXPECT_EQ(stack->sorts(), sorts + 1);
}

TEST_F(ContainerTest, NestedBoxesFitTheirContentAndCentre) {
    screen([&](Object& r) {
        Object& outer = r.createChild("Outer");
        outer.rect = {0, 0, 600, 400};
        outer.add<engine::CenterBox>();
        Object& card = outer.createChild("Card");
        card.rect = {};
        auto& m = card.add<engine::MarginBox>();
        m.padding = engine::Padding::sides(30, 10);
        Object& col = card.createChild("");
        col.rect = {};
        auto& s = col.add<engine::StackLayout>();
        s.spacing = 4;
        label(col, "Title", "Welcome", 40);  // 140 x 40
        label(col, "Line", "Hi", 20);        // 20 x 20
    });
    Object& card = *root->childNamed("Outer")->childNamed("Card");
    // 140 + 2 * 30 wide, 40 + 4 + 20 + 2 * 10 tall, in the middle of 600 x 400.
    expectRect(card.rect, {200, 158, 200, 84});
    EXPECT_FLOAT_EQ(card.child(0)->rect.w, 140);
    // A longer title grows the card from inside, and it stays centred.
    root->findDescendant("Title")->get<engine::Text>()->setText("Welcome back");
    t.frames(1);
    expectRect(card.rect, {150, 158, 300, 84});
}

TEST_F(ContainerTest, AGridOfSharedColumnsTakesTheTallestOfEachRow) {
    screen([&](Object& r) {
        Object& g = r.createChild("Grid");
        g.rect = {0, 0, 310, 0};
        auto& grid = g.add<engine::GridLayout>();
        grid.columns = 3;
        grid.cellSize = {0, 0};
        grid.spacing = {5, 6};
        grid.fitContent = true;
        for (float h : {20.0f, 40.0f, 30.0f, 10.0f}) {
            Object& c = g.createChild("C");
            c.rect = {0, 0, 10, h};
        }
    });
    Object& g = *root->childNamed("Grid");
    expectRect(g.child(1)->rect, {105, 0, 100, 40});
    expectRect(g.child(3)->rect, {0, 46, 100, 10});
    EXPECT_FLOAT_EQ(g.rect.h, 40 + 6 + 10);
}

TEST_F(ContainerTest, ARowShortOfRoomGivesEachTheSameShareTowardItsWholeText) {
    screen([&](Object& r) {
        Object& row = r.createChild("Row");
        row.rect = {0, 0, 100, 40};
        auto& s = row.add<engine::StackLayout>();
        s.direction = engine::StackLayout::Direction::Horizontal;
        for (const char* t : {"0", "123456789012345678"}) {  // 10 and 180 wide whole, 5 and 90 at half size
            auto& l = label(row, t, t);
            l.style.fit = engine::TextFit::Shrink;
            l.object().layout.expand = 1;
        }
    });
    Object& row = *root->childNamed("Row");
    // Minimums 5 + 90, wholes 10 + 180: the 5 to spare takes each 5 / 95 of its way.
    EXPECT_NEAR(row.child(0)->rect.w, 5 + 5 * 5.0f / 95.0f, 0.01f);
    EXPECT_NEAR(row.child(1)->rect.w, 90 + 90 * 5.0f / 95.0f, 0.01f);
    // With room to spare, each takes its whole text and the rest is shared by the expand shares.
    row.rect.w = 400;
    row.queueLayout();
    t.frames(1);
    EXPECT_FLOAT_EQ(row.child(0)->rect.w, 10 + 105);
    EXPECT_FLOAT_EQ(row.child(1)->rect.w, 180 + 105);
}
