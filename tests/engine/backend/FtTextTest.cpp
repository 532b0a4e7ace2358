/*
 * Checks the text renderer in two ways: by properties that hold for whatever font is found, such
 * as size, wrapping, alignment and glyph reuse, and by comparing rendered labels with stored
 * pictures. Most tests share the library that fonts() returns, while the glyph reuse test makes
 * its own so that its byte counts start fresh. Each test first asks for a face and skips when
 * there is none. Pixels are read as 32-bit values with alpha in the top byte, then red, green and
 * blue.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/backend/FtText.h"
#include "tests/engine/backend/FtTextLooks.h"

namespace engine::ft {
namespace {

// Counts pixels more than half covered, so faint antialiased edges stay out: alpha 129 counts, 128
// does not.
int coverage(const TextLayer& l) {
    int n = 0;
    for (std::uint32_t p : l.pixels) n += (p >> 24) > 128;
    return n;
}

// Columns [from, to) of the layer hold any coverage.
bool inked(const TextLayer& l, int from, int to) {
    // The range is clamped to the layer, so a caller may pass columns beyond either edge; alpha of
    // 60 or less passes for empty.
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
        // Pitch is in bytes: four a pixel, with no padding at the end of a row.
        EXPECT_EQ(t.mask.pitch, w * 4);
        EXPECT_TRUE(t.colour.empty());
        EXPECT_GT(coverage(t.mask), 100);
        // White everywhere: the caller tints by colour modulation.
        for (std::uint32_t p : t.mask.pixels) ASSERT_EQ(p & 0x00FFFFFFu, 0x00FFFFFFu);
    }
    // Empty text and a zero size both give an empty mask.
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
    // The width is an upper bound, as lines break at words and the longest may fall short of 200.
    EXPECT_LE(wrapped.mask.width, 200);
    EXPECT_GE(wrapped.mask.height, 3 * oneH);
    const TextLayers kept = renderText(f, 20, false, "Two\nlines", 0, HAlign::Left);
    EXPECT_GT(kept.mask.height, oneH);
    EXPECT_LT(kept.mask.height, 3 * oneH);
    // Right aligned, the short line's ink sits at the right.
    const TextLayers right = renderText(f, 20, false, "Wide line here\nx", 0, HAlign::Right);
    const TextLayers left = renderText(f, 20, false, "Wide line here\nx", 0, HAlign::Left);
    // These are copies, so blanking rows below leaves the rendered layers as they were.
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
    // The order matters: kNoFace is ruled out before the lookup, and a null fallback before its
    // colour flag is read.
    if (emoji == kNoFace || !f.fallback(emoji) || !f.fallback(emoji)->colour) GTEST_SKIP() << "no colour font";
    const TextLayers t = renderText(f, 30, false, "Hi \U0001F600", 0, HAlign::Left);
    ASSERT_FALSE(t.colour.empty());
    EXPECT_EQ(t.colour.width, t.mask.width);
    EXPECT_EQ(t.colour.height, t.mask.height);
    int yellow = 0;
    // Counts strong yellow pixels: 0xFFFFCC33 has red 255, green 204 and blue 51 and counts, while
    // white fails on its blue of 255.
    for (std::uint32_t p : t.colour.pixels)
        yellow += (p >> 24) > 200 && ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) > 110 && (p & 0xFF) < 90;
    EXPECT_GT(yellow, 50);
    int w = 0, h = 0;
    ASSERT_TRUE(textSize(f, 30, false, "Hi \U0001F600", w, h));
    EXPECT_EQ(w, t.mask.width);
}

// The sizes are compared too, since a 2 by 6 and a 3 by 4 layer of one colour hold equal pixel
// vectors.
bool samePixels(const TextLayer& a, const TextLayer& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST(FtText, EachLibraryFindsItsGlyphsAgainAtEverySize) {
    FontLibrary a;
    if (!a.get(20, false)) GTEST_SKIP() << "no font";
    const std::string text = "Vantor Boxes";
    const TextLayers small = renderText(a, 20, false, text, 0, HAlign::Left);
    const TextLayers large = renderText(a, 40, false, text, 0, HAlign::Left);
    // Taken after both sizes are rendered, so any growth later means a glyph was made again.
    const std::size_t kept = a.glyphBytes();
    // The face moved to 40 and back: the 20 pixel glyphs are found, not rendered again.
    EXPECT_TRUE(samePixels(renderText(a, 20, false, text, 0, HAlign::Left).mask, small.mask));
    EXPECT_EQ(a.glyphBytes(), kept);
    // Another library keeps its own: its face at 40 draws 40 pixel glyphs, not the first's.
    FontLibrary b;
    const TextLayers other = renderText(b, 40, false, text, 0, HAlign::Left);
    EXPECT_TRUE(samePixels(other.mask, large.mask));
    // Guards the check above: were both sizes drawn alike, matching the large picture would prove
    // nothing.
    EXPECT_NE(other.mask.height, small.mask.height);
}

TEST(FtText, CodePointsDrawnAsNothingDoNotMoveAWrap) {
    FontLibrary& f = fonts();
    FT_Face primary = f.get(20, false);
    if (!primary) GTEST_SKIP() << "no font";
    // Tag characters: the primary has no glyph for them, and they draw as nothing.
    const char32_t tagSpace = U'\U000E0020';
    // FreeType returns index 0 for a character the face has no glyph for.
    if (FT_Get_Char_Index(primary, tagSpace) != 0) GTEST_SKIP() << "the font draws tag characters";
    const std::string plain = "Open boxes to find it. It is in the Rare group.";
    std::string tagged;
    // The text is ASCII, so stepping by char never splits a character. Spaces get no tag: "to f"
    // becomes t, tag, o, tag, space, f, tag, which leaves the break where it was.
    for (char c : plain) {
        tagged += c;
        if (c != ' ') tagged += "\xF3\xA0\x80\xA0";  // U+E0020 after every letter
    }
    // A wrap of 1 is narrower than any word, the hardest case for the line breaker; the others let
    // more words share a line.
    for (int wrap : {1, 60, 120, 220})
        for (HAlign align : {HAlign::Left, HAlign::Right}) {
            SCOPED_TRACE(wrap);
            EXPECT_TRUE(samePixels(renderText(f, 20, false, tagged, wrap, align).mask,
                                   renderText(f, 20, false, plain, wrap, align).mask));
        }
}

// A reference picture: the mask as one alpha byte a pixel (P5), the colour layer as RGBA (P7).
struct Reference {
    // Depth is bytes a pixel: 1 for a mask, and for a colour picture what its header says, which
    // largestDifference needs to be 4.
    int width = 0, height = 0, depth = 0;
    std::vector<std::uint8_t> bytes;
};

// Returns false for a file that won't open, another format or too few pixel bytes; out may then be
// partly filled, so use it only on true.
bool readReference(const std::string& path, Reference& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string magic;
    in >> magic;
    if (magic == "P5") {
        int maxval = 0;
        in >> out.width >> out.height >> maxval;
        out.depth = 1;
    } else if (magic == "P7") {
        std::string key;
        // Header keys may come in any order. The rest of an unneeded key's line is dropped, so its
        // value is not taken for a key.
        while (in >> key && key != "ENDHDR") {
            if (key == "WIDTH") in >> out.width;
            else if (key == "HEIGHT") in >> out.height;
            else if (key == "DEPTH") in >> out.depth;
            else in.ignore(256, '\n');
        }
    } else {
        return false;
    }
    in.get();  // the one whitespace byte before the pixels
    // The cast comes first so that the whole product is worked out in size_t.
    out.bytes.resize(static_cast<std::size_t>(out.width) * out.height * out.depth);
    in.read(reinterpret_cast<char*>(out.bytes.data()), static_cast<std::streamsize>(out.bytes.size()));
    return static_cast<std::size_t>(in.gcount()) == out.bytes.size();
}

// The largest difference of any channel between a layer and its reference.
int largestDifference(const TextLayer& layer, const Reference& ref) {
    // The layer must be at least as large as the reference, because the loops run over the
    // reference's size; the caller asserts equal sizes first.
    int worst = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const std::uint32_t p = layer.row(y)[x];
            // Rows are packed, so with width 10 and depth 4 the pixel at x 3, y 2 starts at byte
            // (2 * 10 + 3) * 4 = 92.
            const std::uint8_t* r = &ref.bytes[(static_cast<std::size_t>(y) * ref.width + x) * ref.depth];
            const int a = static_cast<int>(p >> 24);
            if (ref.depth == 1) {
                worst = std::max(worst, std::abs(a - r[0]));
                continue;
            }
            worst = std::max(worst, std::abs(a - r[3]));
            if (a == 0 && r[3] == 0) continue;  // a transparent pixel's colour is never seen
            // The layer packs its colour into one integer and the file stores bytes in R, G, B, A
            // order, so shifts of 16, 8 and 0 pair with r[0], r[1] and r[2].
            worst = std::max({worst, std::abs(static_cast<int>((p >> 16) & 0xFF) - r[0]),
                              std::abs(static_cast<int>((p >> 8) & 0xFF) - r[1]),
                              std::abs(static_cast<int>(p & 0xFF) - r[2])});
        }
    return worst;
}

// The game's labels look as they always have: the references are what the text looked like
// when SDL_ttf drew it, and every pixel stays within a few levels of them, at the same size.
TEST(FtText, LabelsLookAsTheyAlwaysHave) {
    FontLibrary& f = fonts();
    if (!f.get(20, false)) GTEST_SKIP() << "no font";
    const std::string dir = std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/text/";
    for (const test::TextLook& c : test::kTextLooks) {
        SCOPED_TRACE(c.name);
        // Only this row is passed over; rows with needs 0 skip the lookup and are drawn on every
        // machine that has the primary font.
        if (c.needs && f.faceFor(c.needs, false, f.get(c.pixels, c.bold)) == kNoFace) continue;  // not on this machine
        const TextLayers t = renderText(f, c.pixels, c.bold, c.text, c.wrap, c.align);
        Reference mask, colour;
        ASSERT_TRUE(readReference(dir + c.name + ".pgm", mask));
        // These must be ASSERTs: going on with unequal sizes would let largestDifference read
        // outside the layer.
        ASSERT_EQ(t.mask.width, mask.width);
        ASSERT_EQ(t.mask.height, mask.height);
        EXPECT_LE(largestDifference(t.mask, mask), 4);
        // A failed read is no error here. It stands for a label without colour, and the next line
        // demands that the renderer agrees in both directions.
        const bool hasColour = readReference(dir + c.name + "-colour.pam", colour);
        ASSERT_EQ(!t.colour.empty(), hasColour);
        if (hasColour) {
            ASSERT_EQ(t.colour.width, colour.width);
            ASSERT_EQ(t.colour.height, colour.height);
            EXPECT_LE(largestDifference(t.colour, colour), 4);
        }
        // textSize takes no wrap width, so only single unwrapped lines are measured: "title" is,
        // while "credits" (wrap 400) and "two-lines" (a line break) are not.
        if (c.wrap == 0 && std::string_view(c.text).find('\n') == std::string_view::npos) {
            int w = 0, h = 0;
            ASSERT_TRUE(textSize(f, c.pixels, c.bold, c.text, w, h));
            EXPECT_EQ(w, mask.width);
            EXPECT_EQ(h, mask.height);
        }
    }
}

}  // namespace
}  // namespace engine::ft
