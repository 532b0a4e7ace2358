#include <gtest/gtest.h>

#include <string>

#include "engine/backend/FtText.h"

namespace engine::ft {
namespace {

int coverage(const TextLayer& l) {
    int n = 0;
    for (std::uint32_t p : l.pixels) n += (p >> 24) > 128;
    return n;
}

// Columns [from, to) of the layer hold any coverage.
bool inked(const TextLayer& l, int from, int to) {
    for (int y = 0; y < l.height; ++y)
        for (int x = std::max(0, from); x < std::min(to, l.width); ++x)
            if ((l.row(y)[x] >> 24) > 60) return true;
    return false;
}

TEST(FtText, DrawsOneLineTheSizeItMeasures) {
    FontLibrary& f = fonts();
    if (!f.get(24, false)) GTEST_SKIP() << "no font";
    for (bool bold : {false, true}) {
        const TextLayers t = renderText(f, 24, bold, "Vantor Boxes", 0, HAlign::Left);
        int w = 0, h = 0;
        ASSERT_TRUE(textSize(f, 24, bold, "Vantor Boxes", w, h));
        EXPECT_EQ(t.mask.width, w);
        EXPECT_EQ(t.mask.height, h);
        EXPECT_EQ(t.mask.pitch, w * 4);
        EXPECT_TRUE(t.colour.empty());
        EXPECT_GT(coverage(t.mask), 100);
        // White everywhere: the caller tints by colour modulation.
        for (std::uint32_t p : t.mask.pixels) ASSERT_EQ(p & 0x00FFFFFFu, 0x00FFFFFFu);
    }
    EXPECT_TRUE(renderText(f, 24, false, "", 0, HAlign::Left).mask.empty());
    EXPECT_TRUE(renderText(f, 0, false, "x", 0, HAlign::Left).mask.empty());
}

TEST(FtText, WrapsAtTheWidthAndKeepsLineBreaks) {
    FontLibrary& f = fonts();
    if (!f.get(20, false)) GTEST_SKIP() << "no font";
    const std::string text = "Need 7 more tickets: boxes and the wheel give them";
    int oneW = 0, oneH = 0;
    ASSERT_TRUE(textSize(f, 20, false, text, oneW, oneH));
    const TextLayers wrapped = renderText(f, 20, false, text, 200, HAlign::Left);
    EXPECT_LE(wrapped.mask.width, 200);
    EXPECT_GE(wrapped.mask.height, 3 * oneH);
    const TextLayers kept = renderText(f, 20, false, "Two\nlines", 0, HAlign::Left);
    EXPECT_GT(kept.mask.height, oneH);
    EXPECT_LT(kept.mask.height, 3 * oneH);
    // Right aligned, the short line's ink sits at the right.
    const TextLayers right = renderText(f, 20, false, "Wide line here\nx", 0, HAlign::Right);
    const TextLayers left = renderText(f, 20, false, "Wide line here\nx", 0, HAlign::Left);
    TextLayer lowRight = right.mask, lowLeft = left.mask;
    // Only the second line's rows.
    const int half = right.mask.height / 2 + 2;
    for (TextLayer* l : {&lowRight, &lowLeft})
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < l->width; ++x) l->row(y)[x] = 0x00FFFFFFu;
    EXPECT_TRUE(inked(lowRight, lowRight.width - 14, lowRight.width));
    EXPECT_FALSE(inked(lowRight, 0, 14));
    EXPECT_TRUE(inked(lowLeft, 0, 14));
}

TEST(FtText, EmojiComeInTheColourLayer) {
    FontLibrary& f = fonts();
    if (!f.get(30, false)) GTEST_SKIP() << "no font";
    const FaceId emoji = f.faceFor(U'\U0001F600', true, f.get(30, false));
    if (emoji == kNoFace || !f.fallback(emoji) || !f.fallback(emoji)->colour) GTEST_SKIP() << "no colour font";
    const TextLayers t = renderText(f, 30, false, "Hi \U0001F600", 0, HAlign::Left);
    ASSERT_FALSE(t.colour.empty());
    EXPECT_EQ(t.colour.width, t.mask.width);
    EXPECT_EQ(t.colour.height, t.mask.height);
    int yellow = 0;
    for (std::uint32_t p : t.colour.pixels)
        yellow += (p >> 24) > 200 && ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) > 110 && (p & 0xFF) < 90;
    EXPECT_GT(yellow, 50);
    int w = 0, h = 0;
    ASSERT_TRUE(textSize(f, 30, false, "Hi \U0001F600", w, h));
    EXPECT_EQ(w, t.mask.width);
}

}  // namespace
}  // namespace engine::ft
