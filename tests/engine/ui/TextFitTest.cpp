/*
 * Checks how a text too wide for its space is made smaller, cut with an ellipsis, or both. A
 * canvas with a simple rule for widths stands in for a real font, so each expected size and cut
 * can be worked out by hand. The first tests call fitText directly; the last draws a Text label
 * several times on one canvas, and its calls, styles and measure count build up from step to step,
 * so the order of the draws matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestBackend.h"

namespace engine {
namespace {

// Every character is half the size wide, whatever its bytes: a text's width is known exactly.
class EvenCanvas : public testing_support::RecordingCanvas {
public:
    std::vector<TextStyle> styles;
    int measures = 0;
    void drawText(std::string_view t, const Rect& r, const TextStyle& s) override {
        RecordingCanvas::drawText(t, r, s);
        // One style is kept for each recorded text, so styles[i] belongs to calls[i] as long as a
        // test draws nothing but text.
        styles.push_back(s);
    }
    Vec2 measureText(std::string_view t, float size, bool) override {
        ++measures;
        // The list of starts also holds the end of the text, hence the - 1: 20 characters at size
        // 40 measure 20 * 40 * 0.5 = 400.
        return {static_cast<float>(characterStarts(t).size() - 1) * size * 0.5f, size};
    }
};

TEST(TextFit, ShrinksCutsOrBoth) {
    const std::string twenty = "Abcdefghij Klmnopqrs";  // 20 characters
    const std::string forty = twenty + twenty;
    struct Case {
        const char* name;
        TextFit fit;
        std::string text;
        float width;
        std::string want;
        float size;
    };
    // At size 40 a character is 20 wide, so a width of 300 holds 14 and the ellipsis. twenty
    // measures 400 and shrinks to 40 * 300 / 400 = 30. forty would need size 15, so it stops at
    // minSize 20, where 29 and the ellipsis fit.
    const Case cases[] = {
        {"none leaves it", TextFit::None, forty, 300, forty, 40},
        {"a short name stays", TextFit::ShrinkThenEllipsis, "Ana", 300, "Ana", 40},
        {"shrink in proportion", TextFit::Shrink, twenty, 300, twenty, 30},
        {"shrink stops at the floor", TextFit::Shrink, forty, 300, forty, 20},
        {"ellipsis at full size", TextFit::Ellipsis, twenty, 300, "Abcdefghij Klm…", 40},
        {"shrink, then cut", TextFit::ShrinkThenEllipsis, forty, 300, "Abcdefghij KlmnopqrsAbcdefghi…", 20},
        {"no space before the ellipsis", TextFit::Ellipsis, "Ana Maria Lopez", 100, "Ana…", 40},
        {"multibyte cut whole", TextFit::Ellipsis, "李小龙李小龙李小龙", 100, "李小龙李…", 40},
        {"accents stay on their letter", TextFit::Ellipsis, "Zoe\u0301e\u0301e\u0301e\u0301", 100, "Zoe\u0301e\u0301…", 40},
        {"an emoji sequence is one character", TextFit::Ellipsis, "ab👨‍👩‍👧cd", 80, "ab👨‍👩‍👧…", 40},
        {"a flag is one character", TextFit::Ellipsis, "ab🇯🇵🇫🇷cd", 80, "ab🇯🇵…", 40},
        {"flags pair in order", TextFit::Ellipsis, "🇯🇵🇫🇷🇩🇪abc", 80, "🇯🇵🇫🇷🇩🇪…", 40},
        {"not even one character", TextFit::Ellipsis, "Ana", 10, "…", 40},
    };
    for (const Case& c : cases) {
        EvenCanvas canvas;
        TextStyle style;
        style.size = 40;
        style.fit = c.fit;
        style.minSize = 20;
        const FittedText f = fitText(canvas, c.text, c.width, style);
        EXPECT_EQ(f.text, c.want) << c.name;
        EXPECT_FLOAT_EQ(f.style.size, c.size) << c.name;
        // Shrink can still be too wide at its floor, None is not fitted at all, and a lone
        // ellipsis, 20 wide here, is kept even in a width of 10.
        if (c.fit != TextFit::Shrink && c.fit != TextFit::None && c.want != "…") {
            EXPECT_LE(canvas.measureText(f.text, f.style.size, false).x, c.width) << c.name;
        }
    }
}

TEST(TextFit, HalfTheSizeIsTheDefaultFloorAndWrappedTextWraps) {
    EvenCanvas canvas;
    TextStyle style;
    style.size = 40;
    style.fit = TextFit::Shrink;
    // 60 characters would need size 10 to fit in 300; with minSize not set, shrinking stops at
    // half of 40.
    EXPECT_FLOAT_EQ(fitText(canvas, std::string(60, 'x'), 300, style).style.size, 20.0f);
    style.wrap = true;
    const FittedText wrapped = fitText(canvas, std::string(60, 'x'), 300, style);
    EXPECT_FLOAT_EQ(wrapped.style.size, 40.0f);
    EXPECT_EQ(wrapped.text, std::string(60, 'x'));
}

// The label draws the fitted text but keeps its own: scripts and screens read the whole name.
TEST(TextFit, TextDrawsTheFitAndKeepsItsText) {
    Text label;
    label.text = "Maximiliana Bartholomew";
    label.style.size = 40;
    label.style.fit = TextFit::ShrinkThenEllipsis;
    label.style.minSize = 30;
    EvenCanvas canvas;
    label.draw(canvas, {0, 0, 300, 80});
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0], "text Maximiliana Barthol…");  // 20 characters at 30
    EXPECT_FLOAT_EQ(canvas.styles[0].size, 30.0f);
    EXPECT_EQ(label.text, "Maximiliana Bartholomew");

    // The next frame reuses the fit: one measure to see that nothing changed.
    const int before = canvas.measures;
    label.draw(canvas, {0, 0, 300, 80});
    EXPECT_EQ(canvas.measures - before, 1);
    EXPECT_EQ(canvas.calls[1], canvas.calls[0]);

    label.text = "Bo";
    label.draw(canvas, {0, 0, 300, 80});
    EXPECT_EQ(canvas.calls[2], "text Bo");
    EXPECT_FLOAT_EQ(canvas.styles[2].size, 40.0f);

    // On an object grown to twice its size (rectangle and text alike) it fits as it did.
    label.text = "Maximiliana Bartholomew";
    canvas.setScale({2.0f, 2.0f});
    // 600 at scale 2 is 300 in the label's own units, so the cut is the same and the recorded size
    // is 30, not 60.
    label.draw(canvas, {0, 0, 600, 160});
    EXPECT_EQ(canvas.calls[3], canvas.calls[0]);
    EXPECT_FLOAT_EQ(canvas.styles[3].size, 30.0f);
}

}  // namespace
}  // namespace engine
