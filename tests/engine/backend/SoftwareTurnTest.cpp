#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine/backend/SoftwareTurn.h"

namespace engine::sdl {
namespace {

using Pixels = std::vector<std::uint32_t>;

constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

struct Target {
    int w, h;
    Pixels px;
    Target(int width, int height, std::uint32_t fill) : w(width), h(height), px(static_cast<std::size_t>(w) * h, fill) {}
    PixelSpan32 span() { return {px.data(), w, w, h}; }
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    PixelRect all() const { return {0, 0, w, h}; }
};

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
    c.centreX = 10;
    c.centreY = 5;
    return c;
}
const Pixels kRedGreen = {argb(255, 255, 0, 0), argb(255, 0, 255, 0)};
constexpr std::uint32_t kBlack = argb(255, 0, 0, 0);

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
    const int a = 64;  // 128 of 128
    const auto near = [](std::uint32_t got, int want) { return std::abs(static_cast<int>(got) - want) <= 1; };
    EXPECT_TRUE(near(mixed >> 24, 255)) << std::hex << mixed;
    EXPECT_TRUE(near((mixed >> 16) & 0xFF, 255 * a / 255)) << std::hex << mixed;
    EXPECT_TRUE(near((mixed >> 8) & 0xFF, 0)) << std::hex << mixed;
    EXPECT_TRUE(near(mixed & 0xFF, 128 * (255 - a) / 255)) << std::hex << mixed;
    EXPECT_EQ(t.at(7, 5), argb(255, 0, 0, 128)) << "past the clip";
}

TEST(SoftwareTurn, SkippingWhatShowsNothingAndTheFastestWalkDrawTheSamePixels) {
    // Rings of visible and transparent texels inside a disc, as turning rays have, at angles
    // that cut across the coverage's blocks.
    constexpr int kSide = 64;
    Pixels rings(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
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
        Target plain(180, 140, argb(255, 10, 20, 30)), skipping = plain, fastest = plain;
        drawTurned(plain.span(), plain.all(), pic, c, nullptr, TurnWalk::Portable);
        drawTurned(skipping.span(), skipping.all(), pic, c, &coverage, TurnWalk::Portable);
        drawTurned(fastest.span(), fastest.all(), pic, c, &coverage, TurnWalk::Fastest);
        EXPECT_TRUE(plain.px == skipping.px);
        EXPECT_TRUE(plain.px == fastest.px) << "the fastest walk draws the portable one's pixels";
        EXPECT_NE(plain.px, Target(180, 140, argb(255, 10, 20, 30)).px) << "something was drawn";
    }
    EXPECT_TRUE(coverage.clear(0, 0, 3, 3)) << "a corner far from the rings";
    EXPECT_FALSE(coverage.clear(0, 0, kSide - 1, kSide - 1));
}

}  // namespace
}  // namespace engine::sdl
