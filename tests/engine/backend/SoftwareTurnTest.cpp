/*
 * Draws small pictures, stretched and turned, into 32-bit pixel buffers and checks the pixels that
 * come out. A test fills in a TurnedCopy, wraps the picture and a Target in spans and hands them
 * to drawTurned. Some tests look at fixed pixels whose place follows from the geometry. The others
 * draw the same copy twice, plainly and then by way of a shortcut (coverage, reach, a hole, the
 * fastest walk, blendUpright), and compare the two buffers, so the plain draw acts as the
 * reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

#include "engine/backend/SoftwareTurn.h"

namespace engine::sdl {
namespace {

using Pixels = std::vector<std::uint32_t>;

// Nothing is masked, so a component above 255 would spill into the channel above it; callers keep
// each within 0 to 255. argb(255, 0, 0, 128) gives 0xFF000080.
constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// Owns its pixels, packed row by row with no gap. A copy has pixels of its own, which is how the
// tests get several buffers with the same start.
struct Target {
    int w, h;
    Pixels px;
    // The size of px is worked out from the members w and h, so they must stay declared before it.
    Target(int width, int height, std::uint32_t fill) : w(width), h(height), px(static_cast<std::size_t>(w) * h, fill) {}
    // Points into px, so it holds only while this Target lives and px is not resized.
    PixelSpan32 span() { return {px.data(), w, w, h}; }
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    PixelRect all() const { return {0, 0, w, h}; }
};

// Borrows the vector's pixels. A temporary passed here lasts to the end of the full expression,
// enough for a call that takes the span and returns a plain value.
ConstPixelSpan32 spanOf(const Pixels& p, int w, int h) { return {p.data(), w, w, h}; }

// A 2 x 1 picture stretched to 20 x 10 at (10, 20): red on the left, green on the right.
TurnedCopy redGreen(double degrees) {
    TurnedCopy c;
    c.srcW = 2;
    c.srcH = 1;
    c.dstX = 10;
    c.dstY = 20;
    c.dstW = 20;
    c.dstH = 10;
    c.degrees = degrees;
    // The centre is measured from the rectangle's own corner: (10, 5) from (10, 20) is (20, 25) on
    // the target.
    c.centreX = 10;
    c.centreY = 5;
    return c;
}
const Pixels kRedGreen = {argb(255, 255, 0, 0), argb(255, 0, 255, 0)};
constexpr std::uint32_t kBlack = argb(255, 0, 0, 0);

// The mirror comes before the turn. Mirrored, red starts 5 to the right of the centre at (25, 25),
// and a clockwise quarter takes it below, to (20, 30). Turning without the mirror takes it from
// the left to above, (20, 20).
TEST(SoftwareTurn, TurnsClockwiseAboutTheCentreAndMirrorsInsideTheRectangle) {
    struct Case {
        const char* what;
        double degrees;
        bool flipX;
        int redX, redY, greenX, greenY;  // a pixel inside each half where it lands
    };
    // The rectangle's centre is (20, 25); each half's middle lies 5 pixels from it.
    const Case cases[] = {
        {"upright", 0, false, 15, 25, 25, 25},
        {"a quarter: left goes up", 90, false, 20, 20, 20, 30},
        {"a half", 180, false, 25, 25, 15, 25},
        {"mirrored", 0, true, 25, 25, 15, 25},
        {"mirrored, then a quarter", 90, true, 20, 30, 20, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Target t(40, 50, kBlack);
        TurnedCopy c = redGreen(k.degrees);
        c.flipX = k.flipX;
        drawTurned(t.span(), t.all(), spanOf(kRedGreen, 2, 1), c);
        EXPECT_EQ(t.at(k.redX, k.redY), kRedGreen[0]);
        EXPECT_EQ(t.at(k.greenX, k.greenY), kRedGreen[1]);
        // Turned a quarter, the 20 x 10 rectangle stands 10 wide and 20 tall.
        const bool across = k.degrees == 90;
        // Upright, the rectangle covers x 10 to 30 and y 20 to 30; after a quarter turn, x 15 to
        // 25 and y 15 to 35. So (14, 17) is a pixel too far left, while (16, 16) is just within.
        EXPECT_EQ(t.at(across ? 14 : 12, across ? 17 : 18), kBlack) << "outside the turned rectangle";
        EXPECT_NE(t.at(across ? 16 : 11, across ? 16 : 21), kBlack) << "just inside it";
    }
}

TEST(SoftwareTurn, BlendsAsTheRendererDoesAndKeepsToTheClip) {
    // Half-transparent white over mid blue, with a red tint and the alpha halved again.
    const Pixels white = {argb(128, 255, 255, 255)};
    Target t(10, 10, argb(255, 0, 0, 128));
    TurnedCopy c;
    c.srcW = c.srcH = 1;
    c.dstW = c.dstH = 10;
    c.centreX = c.centreY = 5;
    c.degrees = 30;
    c.mod = Color{255, 0, 0, 128};
    drawTurned(t.span(), {0, 0, 5, 10}, spanOf(white, 1, 1), c);
    const std::uint32_t mixed = t.at(3, 5);
    // The texel's alpha scaled by the tint's: 128 * 128 / 255 is about 64. Red then comes to 64
    // and blue to 128 * 191 / 255, about 95, and the tint takes green to 0.
    const int a = 64;  // 128 of 128
    // Converted to int before subtracting, since an unsigned difference would wrap when got is the
    // smaller. One level is allowed for rounding.
    const auto near = [](std::uint32_t got, int want) { return std::abs(static_cast<int>(got) - want) <= 1; };
    EXPECT_TRUE(near(mixed >> 24, 255)) << std::hex << mixed;
    EXPECT_TRUE(near((mixed >> 16) & 0xFF, 255 * a / 255)) << std::hex << mixed;
    EXPECT_TRUE(near((mixed >> 8) & 0xFF, 0)) << std::hex << mixed;
    EXPECT_TRUE(near(mixed & 0xFF, 128 * (255 - a) / 255)) << std::hex << mixed;
    // This pixel lies inside the turned square as well, so the clip, which ends at x = 5, is what
    // keeps it blue.
    EXPECT_EQ(t.at(7, 5), argb(255, 0, 0, 128)) << "past the clip";
}

TEST(SoftwareTurn, SkippingWhatShowsNothingAndTheFastestWalkDrawTheSamePixels) {
    // Rings of visible and transparent texels inside a disc, as turning rays have, at angles
    // that cut across the coverage's blocks.
    constexpr int kSide = 64;
    Pixels rings(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Squared distance from (32, 32). Visible bands are those where d / 40 leaves 1 when
            // divided by 3: d from 40 to 79 shows, 80 to 159 does not, and nothing shows from 900
            // on.
            const int d = (x - 32) * (x - 32) + (y - 32) * (y - 32);
            rings[static_cast<std::size_t>(y) * kSide + x] =
                d < 900 && (d / 40) % 3 == 1 ? argb(static_cast<std::uint32_t>(40 + (x * 3) % 200), 200, 180, 40) : 0u;
        }
    const ConstPixelSpan32 pic = spanOf(rings, kSide, kSide);
    const Coverage coverage(pic);
    // Faded, tinted, and as painted.
    const Color mods[] = {{255, 255, 255, 180}, {200, 120, 255, 255}, {255, 255, 255, 255}};
    const double turns[] = {7.0, 33.0, 45.0, 91.0, 181.5, 270.0};
    for (std::size_t i = 0; i < std::size(turns); ++i) {
        const double degrees = turns[i];
        SCOPED_TRACE(degrees);
        // Six turns over three tints use each tint twice; the faded one goes with 7 and 91
        // degrees.
        const Color mod = mods[i % std::size(mods)];
        TurnedCopy c;
        c.srcW = c.srcH = kSide;
        c.dstX = 13.5f;
        c.dstY = 9.25f;
        c.dstW = 150;
        c.dstH = 110;
        c.centreX = 75;
        c.centreY = 55;
        c.degrees = degrees;
        c.mod = mod;
        // The copies are taken before any drawing, so all three targets start from the same
        // background.
        Target plain(180, 140, argb(255, 10, 20, 30)), skipping = plain, fastest = plain;
        drawTurned(plain.span(), plain.all(), pic, c, nullptr, TurnWalk::Portable);
        drawTurned(skipping.span(), skipping.all(), pic, c, &coverage, TurnWalk::Portable);
        drawTurned(fastest.span(), fastest.all(), pic, c, &coverage, TurnWalk::Fastest);
        EXPECT_TRUE(plain.px == skipping.px);
        EXPECT_TRUE(plain.px == fastest.px) << "the fastest walk draws the portable one's pixels";
        // Without this, three draws that did nothing would pass as equal.
        EXPECT_NE(plain.px, Target(180, 140, argb(255, 10, 20, 30)).px) << "something was drawn";
    }
    // The texel nearest the rings here, (3, 3), has d = 2 * 29 * 29 = 1682, well past 900.
    EXPECT_TRUE(coverage.clear(0, 0, 3, 3)) << "a corner far from the rings";
    EXPECT_FALSE(coverage.clear(0, 0, kSide - 1, kSide - 1));
}

// A round picture's corners show nothing: rows that leave out what lies beyond its reach draw
// the same pixels, turned, mirrored, from a part of it, and walked either way.
TEST(SoftwareTurn, LeavingOutWhatLiesBeyondTheReachDrawsTheSamePixels) {
    constexpr int kSide = 64;
    Pixels disc(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int d = (x - 30) * (x - 30) + (y - 33) * (y - 33);  // a little off the centre
            // The modulus leaves transparent diagonals inside the disc too, so gaps within the
            // reach are drawn over as well as the corners.
            disc[static_cast<std::size_t>(y) * kSide + x] =
                d < 700 && (x + y) % 5 != 0 ? argb(static_cast<std::uint32_t>(30 + (x * 7) % 220), 90, 200, 140) : 0u;
        }
    const ConstPixelSpan32 pic = spanOf(disc, kSide, kSide);
    const float reach = visibleReach(pic);
    // The disc's radius is about 26.5 and its centre about 2.2 from (32, 32), so its farthest
    // visible texels are at most about 28.7 away. The corners are about 45 away.
    EXPECT_GT(reach, 26.0f);
    EXPECT_LT(reach, 32.0f) << "within the corners";
    struct Case {
        double degrees;
        bool flipX, flipY;
        int srcX, srcW;
    };
    // The last two cases take columns 10 to 49 and 20 to 63. The middle of such a part is not the
    // middle of the picture the reach was found for.
    const Case cases[] = {{13, false, false, 0, kSide},  {77, true, false, 0, kSide}, {200, false, true, 0, kSide},
                          {-31, true, true, 0, kSide},   {45, false, false, 10, 40},  {123, true, false, 20, 44}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        TurnedCopy c;
        c.srcX = k.srcX;
        c.srcW = k.srcW;
        c.srcH = kSide;
        c.dstX = 20.5f;
        c.dstY = 11.0f;
        c.dstW = 140;
        c.dstH = 130;
        c.centreX = 70;
        c.centreY = 65;
        c.degrees = k.degrees;
        c.flipX = k.flipX;
        c.flipY = k.flipY;
        c.mod = Color{255, 230, 255, 200};
        for (TurnWalk how : {TurnWalk::Portable, TurnWalk::Fastest}) {
            Target plain(180, 160, argb(255, 10, 20, 30)), reached = plain;
            drawTurned(plain.span(), plain.all(), pic, c, nullptr, how);
            // Only the reach differs from c, so a difference in pixels can come from nothing else.
            TurnedCopy near = c;
            near.reach = reach;
            drawTurned(reached.span(), reached.all(), pic, near, nullptr, how);
            EXPECT_TRUE(plain.px == reached.px);
            EXPECT_NE(plain.px, Target(180, 160, argb(255, 10, 20, 30)).px) << "something was drawn";
        }
    }
    EXPECT_FLOAT_EQ(visibleReach(spanOf(Pixels(16, 0u), 4, 4)), 0.0f) << "nothing shows";
}

// Blended 1:1 on whole pixels, a picture read straight draws what the walk draws.
TEST(SoftwareTurn, BlendingUprightDrawsWhatTheWalkDraws) {
    constexpr int w = 37, h = 23;
    Pixels pic(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic[static_cast<std::size_t>(y) * w + x] =
                argb(static_cast<std::uint32_t>((x * 13 + y * 7) % 256), static_cast<std::uint32_t>(x * 6), 120,
                     static_cast<std::uint32_t>(y * 11));
    const Color mods[] = {{255, 255, 255, 255}, {255, 255, 255, 90}, {40, 200, 255, 255}, {250, 10, 99, 170}};
    // Covers x 20 to 28, inside where the picture lands. The second clip also ends after x = 28,
    // so there the hole runs right up to the clip's edge.
    const PixelRect hole{20, 14, 9, 6};
    for (const Color& mod : mods) {
        for (const PixelRect& clip : {PixelRect{0, 0, 60, 40}, PixelRect{8, 5, 21, 30}}) {
            TurnedCopy c;
            c.srcX = 3;
            c.srcY = 2;
            c.srcW = 30;
            c.srcH = 19;
            c.dstX = 5;
            c.dstY = 7;
            c.dstW = 30;
            c.dstH = 19;
            c.centreX = 15;
            c.centreY = 9.5f;
            c.mod = mod;
            Target walked(60, 40, argb(255, 60, 70, 80)), straight = walked;
            drawTurned(walked.span(), clip, spanOf(pic, w, h), c, nullptr, TurnWalk::Fastest, hole);
            // The numbers repeat c's source corner, target corner and size, and must be changed
            // along with them.
            blendUpright(straight.span(), clip, spanOf(pic, w, h), 3, 2, 5, 7, 30, 19, mod, hole);
            EXPECT_TRUE(walked.px == straight.px) << int(mod.r) << "," << int(mod.a) << " clip " << clip.x;
        }
    }
}

TEST(SoftwareTurn, ARectangleFarOffOrNotANumberDrawsNothing) {
    const Pixels white = {argb(255, 255, 255, 255)};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, w;
        double degrees;
    };
    // At 1e30 a float cannot hold the 10 units of width, and no int can hold the position. The
    // last angle overflows a double to infinity.
    const Case cases[] = {{1e30f, 10, 30}, {-1e30f, 10, 0.001}, {nan, 10, 30}, {0, nan, 30}, {0, 10, 1e300 * 1e10}};
    for (const Case& k : cases) {
        Target t(20, 20, kBlack);
        TurnedCopy c;
        c.srcW = c.srcH = 1;
        c.dstX = k.x;
        c.dstW = k.w;
        c.dstH = 10;
        c.centreX = c.centreY = 5;
        c.degrees = k.degrees;
        drawTurned(t.span(), t.all(), spanOf(white, 1, 1), c);
        EXPECT_TRUE(t.px == Target(20, 20, kBlack).px) << k.x << " " << k.w;
    }
}

TEST(SoftwareTurn, AHoleIsLeftAsItIsAndTheRestDrawnAsWithoutIt) {
    // Three of the four texels are translucent, so a pixel blended twice beside the hole would
    // show.
    const Pixels soft = {argb(200, 250, 120, 30), argb(90, 20, 200, 240), argb(255, 255, 255, 255), argb(40, 0, 0, 0)};
    // Centred on (50, 40) like the picture. Its corners are 25 away and the picture's nearest side
    // 35, so it lies wholly inside at any angle, and a draw that ignored it would change its
    // pixels.
    const PixelRect hole{30, 25, 40, 30};
    for (TurnWalk how : {TurnWalk::Portable, TurnWalk::Fastest}) {
        TurnedCopy c;
        c.srcW = c.srcH = 2;
        c.dstX = 10;
        c.dstY = 5;
        c.dstW = 80;
        c.dstH = 70;
        c.centreX = 40;
        c.centreY = 35;
        c.degrees = 21;
        Target plain(100, 90, argb(255, 10, 20, 30)), holed = plain;
        drawTurned(plain.span(), plain.all(), spanOf(soft, 2, 2), c, nullptr, how);
        drawTurned(holed.span(), holed.all(), spanOf(soft, 2, 2), c, nullptr, how, hole);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool inHole = x >= hole.x && x < hole.x + hole.w && y >= hole.y && y < hole.y + hole.h;
                ASSERT_EQ(holed.at(x, y), inHole ? argb(255, 10, 20, 30) : plain.at(x, y)) << x << "," << y;
            }
    }
}

TEST(SoftwareTurn, TheOpaqueCoreOfACardLiesInsideItsRoundCorners) {
    // A 40 x 30 card: transparent outside a rounded rectangle of radius 8, translucent on its
    // top row, opaque inside.
    constexpr int w = 40, h = 30;
    Pixels card(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // How far a pixel lies into a corner's 8-pixel band, 0 between the bands. (3, 3) gives
            // 5 and 5, 50 in all, and is inside; (2, 2) gives 6 and 6, 72, and is not.
            const int dx = std::max({8 - x, x - (w - 9), 0}), dy = std::max({8 - y, y - (h - 9), 0});
            const bool inside = dx * dx + dy * dy <= 64;
            card[static_cast<std::size_t>(y) * w + x] = !inside ? 0u : y == 0 ? argb(128, 9, 9, 9) : argb(255, 9, 9, 9);
        }
    const PixelRect core = opaqueCore(spanOf(card, w, h));
    // An empty core would let the loops below pass without looking at a pixel.
    ASSERT_FALSE(core.empty());
    for (int y = core.y; y < core.y + core.h; ++y)
        for (int x = core.x; x < core.x + core.w; ++x) ASSERT_EQ(card[static_cast<std::size_t>(y) * w + x] >> 24, 255u);
    // Such a width is within reach: columns 4 to 35 have dx of at most 4, which leaves rows 2 to
    // 27 opaque, a 32 x 26 block.
    EXPECT_GE(core.w, w - 8) << "most of the card";
    EXPECT_TRUE(opaqueCore(spanOf(Pixels(16, argb(254, 1, 1, 1)), 4, 4)).empty()) << "nothing is opaque";
}

}  // namespace
}  // namespace engine::sdl
