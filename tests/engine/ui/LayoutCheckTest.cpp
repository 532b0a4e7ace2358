/*
 * Builds small screens with known faults and checks the exact problems the layout check reports,
 * and in which order. Coordinates are chosen so that texts leave their boxes or meet other
 * controls by a known amount, next to similar cases that must stay silent. Because the whole list
 * is compared, an extra report fails a test just as a missing one does. A separate test covers the
 * grouping of digits in counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Counts.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Object;
using testing_support::TestEngine;

namespace {

// Needs a started screen, since it walks the live objects from the screen root.
std::vector<std::string> problems(TestEngine& t) {
    std::vector<std::string> out;
    for (const auto& p : engine::checkLayout({t.engine->screenRoot()}, t.backend.canvas())) out.push_back(p.line());
    return out;
}

// The fixed size of 20 makes widths easy to predict: the sizes here come to 10 for each letter.
engine::Text& label(Object& parent, const char* name, engine::Rect r, std::string text) {
    Object& o = parent.createChild(name);
    o.rect = r;
    auto& l = o.add<engine::Text>();
    l.text = std::move(text);
    l.style.size = 20;
    return l;
}

TEST(LayoutCheck, FindsTextsPastTheirBoxAndControlsThatRunIntoEachOther) {
    TestEngine t;
    t.engine->registerScreen("S", [](Object& r) {
        // "Balance" is 70 wide: past its 50.
        label(r, "Wide", {0, 0, 50, 30}, "Balance");
        // Fits when it shrinks.
        label(r, "Fits", {0, 100, 50, 30}, "Balance").style.fit = engine::TextFit::ShrinkThenEllipsis;
        // A button under the text beside it.
        label(r, "Over", {200, 0, 100, 30}, "Coins");
        // Starts at x 250, while the ink of "Coins" runs from 225 to 275, so the two share 25.
        r.createChild("Buy").rect = {250, 0, 100, 30};
        r.findDescendant("Buy")->add<engine::Button>();
        // A label on its own button is not an overlap; a backdrop declared as such is not either.
        Object& b = r.createChild("Play");
        b.rect = {0, 300, 300, 100};
        b.add<engine::Button>();
        label(b, "Caption", {10, 10, 200, 40}, "Play");
        Object& bg = r.createChild("Backdrop");
        bg.rect = {0, 0, 1080, 1920};
        bg.layout.decoration = true;
        bg.add<engine::Text>().text = "decor";
        // A dialog over the screen is another layer.
        Object& dialog = r.createChild("Dialog");
        // "Question" lies on top of the "Play" button, yet must not be reported.
        dialog.rect = {0, 0, 1080, 1920};
        dialog.blocksPointer = true;
        label(dialog, "Question", {0, 300, 300, 40}, "Sure?");
        // Half past the canvas's right edge.
        label(r, "Edge", {1060, 800, 100, 30}, "Edge");
    });
    t.engine->start("S");
    EXPECT_EQ(problems(t), (std::vector<std::string>{"overflow S/Wide", "overflow S/Edge", "overlap S/Over S/Buy"}));

    // The box of a text is its ink: "Coins" (50 x 20) centred in 100 x 30 (no rasteriser here).
    const engine::Rect ink = engine::drawnBox(*t.engine->screenRoot()->childNamed("Over"), t.backend.canvas());
    // 200 + (100 - 50) / 2 = 225 across, and (30 - 20) / 2 = 5 down.
    EXPECT_FLOAT_EQ(ink.x, 225);
    EXPECT_FLOAT_EQ(ink.y, 5);
    EXPECT_FLOAT_EQ(ink.w, 50);
    EXPECT_FLOAT_EQ(ink.h, 20);
}

TEST(LayoutCheck, HiddenAndClippedAwayThingsAreNotChecked) {
    TestEngine t;
    t.engine->registerScreen("S", [](Object& r) {
        label(r, "A", {0, 0, 100, 30}, "Here");
        // Same box as "A", so it would be reported as an overlap if hidden objects were checked.
        label(r, "B", {0, 0, 100, 30}, "Gone").object().setActive(false);
        Object& clip = r.createChild("Clip");
        clip.rect = {0, 100, 100, 100};
        clip.clipsChildren = true;
        // Ends up at y -100, outside the clip's 100 to 200, so none of it is drawn. Unclipped, it
        // would count as off the canvas.
        label(clip, "Out", {0, -200, 100, 30}, "Out");
        // Its ink runs from y 15 to 35 and that of "A" from 5 to 25, so these two do overlap.
        label(r, "Under", {0, 10, 100, 30}, "Under").object().setActive(true);
    });
    t.engine->start("S");
    EXPECT_EQ(problems(t), (std::vector<std::string>{"overlap S/A S/Under"}));
}

TEST(Counts, DigitsAreGroupedInThrees) {
    // The lowest value is written as a subtraction because its digits alone do not fit a long
    // long. It also has no positive counterpart, so simply negating it would overflow.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},           {7, "7"},
        {999, "999"},       {1000, "1,000"},
        {1468200, "1,468,200"}, {123456789, "123,456,789"},
        {2147483647, "2,147,483,647"}, {-1234, "-1,234"},
        {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [n, want] : cases) EXPECT_EQ(engine::groupedCount(n), want) << n;
}

}  // namespace
