/*
 * Drives keyboard focus through whole engine frames and checks where it lands and what a key then
 * does. Each key is queued on the scripted input and takes effect in the next frame; the
 * dispatcher then tells which control has the focus. Buttons record their presses by name, and a
 * small component notes a tap on the screen, so a test can see that a key did one and not the
 * other. The last test uses a scrolling list of its own to check that the view follows the focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Key;
using engine::Object;
using testing_support::TestEngine;

namespace {

// Three buttons in a row, one under them, a name field, and a modal panel with its own button.
struct FocusTest : ::testing::Test {
    TestEngine t;
    std::vector<std::string> pressed;
    Object* modal = nullptr;
    bool tapped = false;

    void SetUp() override {
        t.engine->registerScreen("S", [&](Object& root) {
            auto button = [&](Object& parent, const std::string& name, engine::Rect r) -> engine::Button& {
                Object& o = parent.createChild(name);
                o.rect = r;
                auto& b = o.add<engine::Button>();
                // Captures the name by value: the handler runs long after the referenced string is
                // gone.
                b.addPressHandler([this, name] { pressed.push_back(name); });
                return b;
            };
            button(root, "Left", {100, 100, 200, 100});
            button(root, "Middle", {400, 100, 200, 100});
            button(root, "Right", {700, 100, 200, 100});
            button(root, "Under", {400, 400, 200, 100});
            // Lies straight below "Right" and beside "Under", where Tab and the arrows would land
            // if greyed-out controls counted.
            button(root, "Greyed", {700, 400, 200, 100}).interactable = false;
            Object& field = root.createChild("Field");
            field.rect = {100, 700, 800, 100};
            field.add<engine::TextInput>();
            modal = &root.createChild("Modal");
            modal->rect = {0, 0, 1080, 1920};
            modal->blocksPointer = true;
            modal->setActive(false);
            button(*modal, "Close", {400, 1000, 200, 100});
            struct TapWatch : engine::PerFrameComponent {
                bool* seen;
                void onUpdate() override {
                    // Only ever set to true, so a tap in any earlier frame still shows when the
                    // test checks it.
                    if (engine().input().tappedScreen()) *seen = true;
                }
            };
            root.add<TapWatch>().seen = &tapped;
        });
        t.engine->start("S");
    }
    void key(Key k, bool shift = false) {
        t.engine->scriptedInput().key(k, shift);
        t.frames(1);
    }
    std::string focusedName() const {
        // Null while nothing is focused, which the tests see as an empty name.
        auto* c = t.engine->dispatcher().focused();
        return c ? c->object().name() : "";
    }
};

TEST_F(FocusTest, TabVisitsReachableControlsInOrderAndEnterPressesTheFocusedOne) {
    std::vector<std::string> seen;
    // Five controls can be reached, so the sixth Tab shows the wrap.
    for (int i = 0; i < 6; ++i) {
        key(Key::Tab);
        seen.push_back(focusedName());
    }
    // The greyed-out button is skipped, the modal's button is hidden, and Tab wraps.
    EXPECT_EQ(seen, (std::vector<std::string>{"Left", "Middle", "Right", "Under", "Field", "Left"}));
    key(Key::Tab, /*shift=*/true);
    EXPECT_EQ(focusedName(), "Field");
    key(Key::Tab, true);
    EXPECT_EQ(focusedName(), "Under");
    auto* under = t.engine->screenRoot()->childNamed("Under")->get<engine::Button>();
    EXPECT_TRUE(under->focusRingShown());
    key(Key::Return);
    key(Key::Space);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Under", "Under"}));
    // Enter and Space were used up by the button and must not also count as a tap on the screen.
    EXPECT_FALSE(tapped);

    // An open modal panel takes the focus to its own controls only.
    modal->setActive(true);
    key(Key::Tab);
    EXPECT_EQ(focusedName(), "Close");
    // With a single control inside the panel, Tab wraps onto that same one.
    key(Key::Tab);
    EXPECT_EQ(focusedName(), "Close");
}

TEST_F(FocusTest, ArrowsMoveToTheNearestControlThatWay) {
    struct Step {
        Key key;
        const char* to;
    };
    key(Key::Right);  // nothing focused yet: the first control
    EXPECT_EQ(focusedName(), "Left");
    // The third Right has nothing further that way and stays. Down from "Right" passes over the
    // greyed-out button to "Under". Left from "Under" finds nothing in its own row and goes up to
    // "Left", because "Middle" starts at the same x and so is not to the left.
    for (Step s : {Step{Key::Right, "Middle"}, Step{Key::Right, "Right"}, Step{Key::Right, "Right"},
                   Step{Key::Down, "Under"}, Step{Key::Down, "Field"}, Step{Key::Up, "Under"},
                   Step{Key::Left, "Left"}, Step{Key::Up, "Left"}}) {
        key(s.key);
        EXPECT_EQ(focusedName(), s.to) << engine::keyName(s.key);
    }
}

TEST_F(FocusTest, EnterWithNothingFocusedTapsTheScreenAndAMouseHidesTheRing) {
    key(Key::Return);
    EXPECT_TRUE(tapped);
    EXPECT_TRUE(pressed.empty());
    key(Key::Tab);
    auto* left = t.engine->screenRoot()->childNamed("Left")->get<engine::Button>();
    EXPECT_TRUE(left->focusRingShown());
    t.backend.next.pointerWentDown = true;
    t.backend.next.pointerHeld = true;
    // An empty spot: the buttons shown end at y 500 and the field at 800. The ring goes because a
    // pointer was used, not because another control was hit.
    t.backend.next.pointer = {50, 1500};
    t.frames(1);
    EXPECT_FALSE(left->focusRingShown());
    // Hover: a mouse over a control, not a finger.
    t.backend.next.pointerWentUp = true;
    // Inside "Left", which spans 100 to 300 across and 100 to 200 down.
    t.backend.next.pointer = {150, 150};
    t.backend.next.pointerHovers = true;
    t.frames(1);
    EXPECT_TRUE(left->hovered());
    // The same spot without the hover flag: position alone must not count as hovering.
    t.backend.next.pointer = {150, 150};
    t.backend.next.pointerHovers = false;
    t.frames(1);
    EXPECT_FALSE(left->hovered());
}

TEST_F(FocusTest, TypingGoesToAFocusedFieldAndSpaceDoesNotPressThere) {
    // With nothing focused, going backwards starts at the last control.
    key(Key::Tab, true);  // back from the start: the field
    ASSERT_EQ(focusedName(), "Field");
    EXPECT_EQ(t.engine->focused(), t.engine->screenRoot()->childNamed("Field")->get<engine::TextInput>());
    // The typed space arrives both as text and as a key in the same frame. The text must end with
    // exactly one space, and the key must neither press nor tap.
    t.engine->scriptedInput().text("ab ");
    key(Key::Space);
    EXPECT_EQ(t.engine->focused()->text, "ab ");
    EXPECT_TRUE(pressed.empty());
    EXPECT_FALSE(tapped);
}

TEST(FocusScrollTest, FocusMovingIntoAListScrollsItIntoView) {
    TestEngine t;
    engine::ScrollView* view = nullptr;
    t.engine->registerScreen("S", [&](Object& root) {
        Object& list = root.createChild("List");
        list.rect = {0, 0, 600, 300};
        Object& items = list.createChild("Items");
        items.rect.w = 600;
        auto& grid = items.add<engine::GridLayout>();
        // Ten rows of 100 make the content 1000 high in a viewport of 300.
        grid.cellSize = {600, 100};
        grid.fitContent = true;
        for (int i = 0; i < 10; ++i) items.createChild("Row" + std::to_string(i)).add<engine::Button>();
        view = &list.add<engine::ScrollView>();
        view->content = &items;
    });
    t.engine->start("S");
    // The first Down focuses Row0, so five reach Row4. The comma keeps both calls in the loop
    // body, giving each key its own frame.
    for (int i = 0; i < 5; ++i) t.engine->scriptedInput().key(Key::Down), t.frames(1);
    EXPECT_EQ(t.engine->dispatcher().focused()->object().name(), "Row4");
    EXPECT_FLOAT_EQ(view->offset(), 200);  // Row4's bottom at the viewport's bottom
    // Scrolls without moving the focus, as the next Up goes from Row4 to Row3. Row3's bottom is at
    // 400, so the offset becomes 400 - 300 = 100.
    t.engine->scriptedInput().key(Key::Home);
    t.frames(1);
    EXPECT_FLOAT_EQ(view->offset(), 0);
    t.engine->scriptedInput().key(Key::Up);
    t.frames(1);
    EXPECT_EQ(t.engine->dispatcher().focused()->object().name(), "Row3");
    EXPECT_FLOAT_EQ(view->offset(), 100);
}

}  // namespace
