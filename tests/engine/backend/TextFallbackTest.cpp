#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/BackendStats.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/backend/FrameCapture.h"

namespace engine {
namespace {

using test::saveAndLoad;

constexpr Color kBlack = Color::rgb(0x000000);
constexpr Color kWhite = Color::rgb(0xFFFFFF);

// The fonts come from fontconfig (scripts/deps.sh installs a CJK and a colour emoji font); a
// machine without them skips rather than failing on what it cannot show.
#define REQUIRE_FONT(cp, colour)                                                       \
    if (!fallbackFontCovers(cp, colour)) GTEST_SKIP() << "no installed font covers U+" << std::hex \
                                           << static_cast<unsigned>(cp)

PixelBuffer drawAlone(Backend& b, std::string_view text, TextStyle style, const Rect& box,
                      const std::string& name) {
    b.beginFrame(kBlack);
    b.canvas().drawText(text, box, style);
    PixelBuffer img = saveAndLoad(b, name);
    b.endFrame();
    return img;
}

int lit(const PixelBuffer& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += img.at(x, y)[0] + img.at(x, y)[1] + img.at(x, y)[2] > 150;
    return n;
}

int differing(const PixelBuffer& a, const PixelBuffer& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 60) {
                    ++n;
                    break;
                }
    return n;
}

// The rightmost column with anything drawn, or -1.
int rightEdge(const PixelBuffer& img) {
    for (int x = img.width - 1; x >= 0; --x)
        for (int y = 0; y < img.height; ++y)
            if (img.at(x, y)[0] + img.at(x, y)[1] + img.at(x, y)[2] > 60) return x;
    return -1;
}

TEST(TextFallback, DrawsCjkGlyphsNotTheMissingGlyphBox) {
    auto b = makeHeadlessBackend(540, 960);
    REQUIRE_FONT(U'\u674E', false);
    const TextStyle style{120, kWhite, HAlign::Left, VAlign::Top};
    const Rect box{0, 0, 1080, 300};
    // No font has U+0378 (unassigned): the primary draws its missing-glyph box, as every CJK
    // character looked before there were fallbacks.
    const PixelBuffer boxes = drawAlone(*b, "\u0378\u0378\u0378", style, box, "boxes");
    const PixelBuffer name = drawAlone(*b, "李小龙", style, box, "cjk-name");
    const PixelBuffer other = drawAlone(*b, "王芳芳", style, box, "cjk-other");
    EXPECT_GT(lit(name), 300);
    EXPECT_GT(differing(name, boxes), 600);
    EXPECT_GT(differing(name, other), 300);  // boxes would all look alike
    EXPECT_GE(canvasStats(*b).openFallbackFonts, 1u);

    // The pictures the game paints with letters fall back the same way.
    ASSERT_NE(textRasterizer(), nullptr);
    const AlphaMask cjk = textRasterizer()->rasterize("李", 60, true);
    const AlphaMask missing = textRasterizer()->rasterize("\u0378", 60, true);
    ASSERT_FALSE(cjk.alpha.empty());
    ASSERT_FALSE(missing.alpha.empty());
    EXPECT_NE(cjk.width, missing.width);
}

// The fonts are the process's: what earlier tests opened stays open, so only the change counts.
TEST(TextFallback, LatinTextNeverOpensAFallbackFont) {
    auto b = makeHeadlessBackend(540, 960);
    const TextStyle style{60, kWhite};
    const std::size_t before = canvasStats(*b).openFallbackFonts;
    b->beginFrame(kBlack);
    b->canvas().drawText("Zoë Ana-Lucía, 42! Ünïcödé", {0, 0, 1080, 200}, style);
    b->canvas().measureText("Ångström", 48, true);
    b->endFrame();
    EXPECT_EQ(canvasStats(*b).openFallbackFonts, before);
    EXPECT_GE(canvasStats(*b).openFonts, 1u);

    REQUIRE_FONT(U'\u674E', false);
    b->beginFrame(kBlack);
    b->canvas().drawText("李", {0, 0, 1080, 200}, style);
    b->endFrame();
    EXPECT_GE(canvasStats(*b).openFallbackFonts, 1u);
    EXPECT_LE(canvasStats(*b).openFallbackFonts, before + 1);
}

// Emoji come from the colour font even where the primary has a plain one (U+1F600), and the
// label's colour does not tint them.
TEST(TextFallback, EmojiKeepTheirColours) {
    auto b = makeHeadlessBackend(540, 960);
    REQUIRE_FONT(U'\U0001F600', true);
    const Rect box{0, 0, 1080, 300};
    auto yellowish = [](const PixelBuffer& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const std::uint8_t* p = img.at(x, y);
                n += p[0] > 150 && p[1] > 110 && p[2] < 90;
            }
        return n;
    };
    for (Color tint : {kWhite, Color::rgb(0xFF0000), Color::rgb(0x2040FF)}) {
        const PixelBuffer face = drawAlone(*b, "😀", {120, tint, HAlign::Left, VAlign::Top}, box, "emoji");
        EXPECT_GT(yellowish(face), 400) << "tint " << int(tint.r) << "," << int(tint.g) << "," << int(tint.b);
    }
    // Text beside it is still tinted.
    const PixelBuffer mixed =
        drawAlone(*b, "II😀", {120, Color::rgb(0x2040FF), HAlign::Left, VAlign::Top}, box, "mixed");
    int blue = 0;
    for (int y = 0; y < mixed.height; ++y)
        for (int x = 0; x < 40; ++x) blue += mixed.at(x, y)[2] > 200 && mixed.at(x, y)[0] < 80;
    EXPECT_GT(blue, 100);
    EXPECT_GT(yellowish(mixed), 400);
}

// What measureText says is what is drawn, so fitting and layout place text where it lands.
TEST(TextFallback, MeasuresWhatItDraws) {
    auto b = makeHeadlessBackend(540, 960);  // half scale: pixels are logical units / 2
    REQUIRE_FONT(U'\u674E', false);
    for (const char* text : {"Ana", "李小龙", "Ana 李 🚀 Bo", "😀x", "x\u0301y"}) {
        const float w = b->canvas().measureText(text, 60, true).x / 2;
        const PixelBuffer img =
            drawAlone(*b, text, {60, kWhite, HAlign::Left, VAlign::Top, true}, {0, 0, 1080, 200}, "measure");
        const int edge = rightEdge(img);
        EXPECT_LE(edge, w + 1) << text;
        EXPECT_GE(edge, w - 6) << text;  // a glyph's right side bearing, at most
    }
}

TEST(TextFallback, WrapsTextWithFallbackGlyphsInsideTheBox) {
    auto b = makeHeadlessBackend(540, 960);
    REQUIRE_FONT(U'\u674E', false);
    TextStyle style{60, kWhite, HAlign::Left, VAlign::Top};
    style.wrap = true;
    const PixelBuffer img =
        drawAlone(*b, "李小龙和他的朋友们在一起玩得很开心 and Ana 🚀", style, {100, 100, 400, 1600}, "wrap");
    int right = 0, rows = 0;
    for (int y = 0; y < img.height; ++y) {
        bool any = false;
        for (int x = 0; x < img.width; ++x) {
            const bool on = img.at(x, y)[0] > 200;
            right += on && x >= 252;
            any = any || on;
        }
        rows += any;
    }
    EXPECT_EQ(right, 0);     // nothing right of the box (it ends at pixel 250)
    EXPECT_GT(rows, 4 * 25);  // several lines of about 30 pixels
}

// Fitting with the real fonts: whatever the text, what is drawn is at most the box's width.
TEST(TextFallback, FittedNamesStayInsideTheirWidth) {
    auto b = makeHeadlessBackend(1080, 1920);
    struct Case {
        const char* text;
        TextFit fit;
    };
    const Case cases[] = {
        {"Maximiliana Bartholomew-Featherstonehaugh", TextFit::Ellipsis},
        {"Maximiliana Bartholomew-Featherstonehaugh", TextFit::ShrinkThenEllipsis},
        {"Maximiliana Barth", TextFit::Shrink},
        {"李小龙李小龙李小龙李小龙李小龙", TextFit::ShrinkThenEllipsis},
        {"Zoë 🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀", TextFit::Ellipsis},
    };
    for (const Case& c : cases) {
        TextStyle style{64, kWhite, HAlign::Left};
        style.bold = true;
        style.fit = c.fit;
        style.minSize = 40;
        const FittedText f = fitText(b->canvas(), c.text, 560, style);
        EXPECT_LE(b->canvas().measureText(f.text, f.style.size, true).x, 560.0f) << c.text;
        EXPECT_GE(f.style.size, 40.0f) << c.text;
    }
}

}  // namespace
}  // namespace engine
