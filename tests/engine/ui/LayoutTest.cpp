/*
 * Checks where grids, stacks and anchors put children by comparing rectangles with positions
 * worked out by hand. Each test registers a screen around a box of 400 x 300, and starting that
 * screen already places the children. Some tests then change the layout, hide children or resize
 * the box, run one frame and read the rectangles again. Child rectangles are relative to the box,
 * so where the box itself lies plays no part in the expected numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Layout.h"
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
    // In a vertical stack C1 starts at y = 10 + 20 + 6 = 36. Across it, Center gives x = (400 -
    // 50) / 2 = 175, End gives 400 - 10 - 50 = 340, and Fill makes the width 400 - 2 * 10 = 380.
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
        // Centred on the parent's middle, then moved up by 30: x = 200 - 40 and y = 150 - 20 - 30.
        centre->add<engine::Anchor>().at({0.5f, 0.5f}, {80, 40}, {0, -30});
    });
    t.engine->start("S");
    expectRect(fill->rect, {20, 20, 360, 260});
    expectRect(corner->rect, {290, 240, 100, 50});
    expectRect(centre->rect, {160, 100, 80, 40});
    // Only the box is changed; the frame applies the anchors again, so corner moves to x = 1000 -
    // 110 and keeps its 100 x 50.
    box->rect.w = 1000;
    box->rect.h = 600;
    t.frames(1);
    expectRect(fill->rect, {20, 20, 960, 560});
    expectRect(corner->rect, {890, 540, 100, 50});
    expectRect(centre->rect, {460, 250, 80, 40});
}

}  // namespace
