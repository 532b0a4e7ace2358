#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Object;
using engine::Vec2;
using testing_support::TestEngine;

namespace {

// A list whose viewport is 400 high at y 200..600, onto rows of 100 stacked from its top, named
// Row0, Row1...; fill gives row i what it holds.
engine::ScrollView& addList(Object& root, int rows, const std::function<void(Object&, int)>& fill) {
    Object& list = root.createChild("List");
    list.rect = {100, 200, 600, 400};
    Object& items = list.createChild("Items");
    items.rect = {0, 0, 600, 0};
    auto& stack = items.add<engine::StackLayout>();
    stack.fitContent = true;
    stack.align = engine::StackAlign::Fill;
    for (int i = 0; i < rows; ++i) {
        Object& row = items.createChild("Row" + std::to_string(i));
        row.rect.h = 100;
        fill(row, i);
    }
    auto& view = list.add<engine::ScrollView>();
    view.content = &items;
    return view;
}

// 20 rows: those from Row4 on start below the viewport.
struct ScrollViewTest : ::testing::Test {
    TestEngine t;
    std::vector<std::string> pressed;
    engine::ScrollView* view = nullptr;

    void SetUp() override {
        t.engine->registerScreen("List", [&](Object& root) {
            view = &addList(root, 20, [this](Object& row, int i) {
                row.add<engine::Button>().addPressHandler([this, i] { pressed.push_back("Row" + std::to_string(i)); });
            });
            // A control below the viewport, where Row4 would be drawn were it not clipped.
            Object& below = root.createChild("Below");
            below.rect = {100, 700, 600, 100};
            below.add<engine::Button>().addPressHandler([this] { pressed.push_back("Below"); });
        });
        t.engine->start("List");
    }

    void down(Vec2 p) {
        t.backend.next.pointerWentDown = true;
        t.backend.next.pointerHeld = true;
        t.backend.next.pointer = p;
        t.frames(1);
    }
    void move(Vec2 p) {
        t.backend.next.pointerHeld = true;
        t.backend.next.pointer = p;
        t.frames(1);
    }
    void up(Vec2 p) {
        t.backend.next.pointerWentUp = true;
        t.backend.next.pointer = p;
        t.frames(1);
    }
    void click(Vec2 p) {
        down(p);
        up(p);
    }
};

TEST_F(ScrollViewTest, APressOnARowScrolledOutOfViewDoesNothing) {
    EXPECT_FLOAT_EQ(view->maxOffset(), 1600);
    click({300, 250});
    click({300, 580});  // Row3, still inside
    click({300, 650});  // Row4 lies here, but below the viewport's clip
    EXPECT_EQ(pressed, (std::vector<std::string>{"Row0", "Row3"}));

    view->scrollTo(450);
    t.frames(1);
    pressed.clear();
    click({300, 230});  // Row4 (400..500 in the list) is at -50..50 of the view
    click({300, 199});  // just above the viewport: Row4's top half is clipped away
    click({300, 750});  // what lies outside the viewport still takes presses
    EXPECT_EQ(pressed, (std::vector<std::string>{"Row4", "Below"}));
}

TEST_F(ScrollViewTest, ADragScrollsAndPressesNothingEvenBackOnItsStart) {
    down({300, 450});  // on Row2
    move({300, 430});
    move({300, 350});
    EXPECT_FLOAT_EQ(view->offset(), 100);
    move({300, 450});  // back where it began
    up({300, 450});
    EXPECT_TRUE(pressed.empty());
    EXPECT_NEAR(view->offset(), 0, 1e-3);
    EXPECT_FALSE(t.engine->screenRoot()->findDescendant("Row2")->get<engine::Button>()->held());
    // A small wobble is still a press.
    down({300, 450});
    move({300, 440});
    up({300, 440});
    EXPECT_EQ(pressed, std::vector<std::string>{"Row2"});
}

TEST_F(ScrollViewTest, AFlingCoastsSlowsAndStopsAtTheEnd) {
    down({300, 580});
    for (float y = 560; y >= 240; y -= 40) move({300, y});  // 40 units a frame, upwards
    up({300, 240});
    const float released = view->offset();
    t.frames(1);
    const float coasted = view->offset();
    EXPECT_GT(coasted, released);  // it keeps going after the release
    t.frames(10);
    EXPECT_GT(view->offset() - coasted, 0);
    t.frames(600);
    EXPECT_EQ(view->speed(), 0.0f);  // it comes to rest
    const float rest = view->offset();
    t.frames(5);
    EXPECT_EQ(view->offset(), rest);

    // Hard enough to reach the end: it stops there, not past it.
    view->fling(1e6f);
    t.frames(3);
    EXPECT_FLOAT_EQ(view->offset(), view->maxOffset());
    EXPECT_EQ(view->speed(), 0.0f);
    view->fling(-1e6f);
    t.frames(3);
    EXPECT_FLOAT_EQ(view->offset(), 0);
}

TEST_F(ScrollViewTest, WheelAndKeysScrollWithinTheEnds) {
    t.backend.next.pointer = {300, 300};
    t.backend.next.pointerHovers = true;
    t.backend.next.wheel = -2;  // towards the player: down the list
    t.frames(1);
    EXPECT_FLOAT_EQ(view->offset(), 2 * view->lineStep);
    t.backend.next.pointer = {300, 900};  // away from the list the wheel does nothing
    t.backend.next.wheel = -2;
    t.frames(1);
    EXPECT_FLOAT_EQ(view->offset(), 2 * view->lineStep);

    struct Case {
        engine::Key key;
        float offset;
    };
    for (Case c : {Case{engine::Key::End, 1600}, Case{engine::Key::PageDown, 1600}, Case{engine::Key::PageUp, 1240},
                   Case{engine::Key::Home, 0}, Case{engine::Key::Up, 0}}) {
        SCOPED_TRACE(std::string(engine::keyName(c.key)));
        EXPECT_TRUE(view->handleKey(c.key));
        EXPECT_FLOAT_EQ(view->offset(), c.offset);
    }
    // The keys reach it through the frame too: the only list on the screen.
    t.engine->scriptedInput().key(engine::Key::End);
    t.frames(1);
    EXPECT_FLOAT_EQ(view->offset(), 1600);
    EXPECT_FLOAT_EQ(t.engine->screenRoot()->findDescendant("Items")->rect.y, -1600);
}

TEST_F(ScrollViewTest, TheBarShowsThePositionAndHidesWhenAllFits) {
    Object* bar = t.engine->screenRoot()->findDescendant("ScrollBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->shown());
    EXPECT_FLOAT_EQ(bar->rect.y, 0);
    EXPECT_FLOAT_EQ(bar->rect.h, 400 * 400 / 2000.0f);
    view->scrollTo(1600);
    EXPECT_FLOAT_EQ(bar->rect.y + bar->rect.h, 400);
    for (int i = 4; i < 20; ++i) t.engine->screenRoot()->findDescendant("Row" + std::to_string(i))->setActive(false);
    t.frames(1);
    EXPECT_FALSE(bar->shown());
    EXPECT_FLOAT_EQ(view->offset(), 0);  // the content shrank: back within the ends
}

}  // namespace

namespace {

// What a frame drew of the rows (their labels), in order.
std::vector<std::string> drawnTexts(TestEngine& t) {
    t.backend.canvasRec.calls.clear();
    t.engine->drawNow();
    std::vector<std::string> out;
    for (const std::string& c : t.backend.canvasRec.calls)
        if (c.rfind("text ", 0) == 0) out.push_back(c.substr(5));
    return out;
}

}  // namespace

// Rows wholly outside the viewport are not drawn at all; one partly in view, or one whose own
// child reaches into view, is; what is not under a clip is always drawn.
TEST(ScrollViewDrawing, DrawsOnlyWhatReachesItsViewport) {
    TestEngine t;
    engine::ScrollView* view = nullptr;
    t.engine->registerScreen("List", [&](Object& root) {
        view = &addList(root, 12, [](Object& row, int i) {
            Object& label = row.createChild("Label");
            label.rect = {0, 0, 600, 100};
            label.add<engine::Text>().text = "Row" + std::to_string(i);
            if (i == 9) {
                // Far below its row, its tag hangs up into the view at the top.
                Object& tag = row.createChild("Tag");
                tag.rect = {0, -880, 600, 60};
                tag.add<engine::Text>().text = "Tag9";
            }
        });
        Object& below = root.createChild("Below");
        below.rect = {100, 1700, 600, 100};
        below.add<engine::Text>().text = "Below";
    });
    t.engine->start("List");
    t.frames(1);

    struct Case {
        float offset;
        std::vector<std::string> drawn;
    };
    // Row i spans 200 + 100 i - offset down the canvas; the viewport is 200..600.
    const Case cases[] = {
        // Row4 only touches the bottom edge: within the few units a widget may draw outside its
        // rect, so it is drawn; Row5 is a whole row away. Row9 is drawn for its tag only.
        {0.0f, {"Row0", "Row1", "Row2", "Row3", "Row4", "Tag9", "Below"}},
        // Row1 and Row5 half in view.
        {150.0f, {"Row1", "Row2", "Row3", "Row4", "Row5", "Below"}},
        {800.0f, {"Row7", "Row8", "Row9", "Row10", "Row11", "Below"}},
    };
    for (const Case& c : cases) {
        view->scrollTo(c.offset);
        EXPECT_EQ(drawnTexts(t), c.drawn) << "offset " << c.offset;
    }
}

// The content moves by whole pixels of the target, however far the view scrolls or coasts, so a
// window can move last frame's pixels of it; the offset itself stays as asked.
TEST_F(ScrollViewTest, TheContentMovesByWholePixels) {
    t.backend.canvasRec.pixels = 0.5f;  // a window half the canvas's size
    const Object& items = *t.engine->screenRoot()->findDescendant("Items");
    view->scrollTo(25.0f);
    EXPECT_FLOAT_EQ(view->offset(), 25.0f);
    EXPECT_FLOAT_EQ(items.rect.y, -26.0f);
    view->fling(1234.0f);
    for (int i = 0; i < 40 && view->speed() != 0.0f; ++i) {
        t.frames(1);
        const float px = items.rect.y * 0.5f;
        EXPECT_FLOAT_EQ(px, std::round(px)) << "frame " << i;
        EXPECT_LE(std::fabs(items.rect.y + view->offset()), 1.0f) << "frame " << i;
    }
    EXPECT_GT(view->offset(), 100.0f);
}
