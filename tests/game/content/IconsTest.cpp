#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/content/Icons.h"

namespace {

struct Expected {
    std::string_view name;
    int width, height;
    double minCoverage = 0.15;  // overlays (a pattern, rays, a glint) are mostly clear
};

// A new icon needs a row here, or the count in the first test no longer matches. The bounds are
// fractions of full opacity: 0.004 of a 64 x 64 sparkle is about 16 opaque pixels' worth of alpha.
constexpr Expected kExpected[] = {
    {"coin", 128, 128},         {"gem", 128, 128},        {"ticket", 128, 128},
    {"trophy", 128, 128},       {"power_points", 128, 128}, {"box_free", 384, 384},
    {"box_ad", 384, 384},       {"box_coins", 384, 384},  {"box_gems80", 384, 384},
    {"box_gems40", 384, 384},   {"background", 270, 480}, {"backdrop_strip", 90, 480},
    {"rays", 512, 512, 0.05},   {"sparkle0", 64, 64, 0.01}, {"sparkle1", 64, 64, 0.01},
    {"sparkle2", 64, 64, 0.01}, {"sparkle3", 64, 64, 0.004},
    {"sound_on", 128, 128},     {"sound_off", 128, 128},
};

// Mean alpha from 0 to 1, read from the fourth byte of each pixel; two half-transparent pixels
// count as one opaque one. The buffer must have pixels, since an empty one gives 0 / 0.
double coverage(const engine::PixelBuffer& p) {
    double a = 0;
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) a += p.rgba[i] / 255.0;
    return a / (static_cast<double>(p.width) * p.height);
}

TEST(Icons, EveryNameMakesItsPicture) {
    // The two iterators come from separate calls, so iconNames() has to refer to the same storage
    // both times.
    std::set<std::string_view> listed(game::iconNames().begin(), game::iconNames().end());
    EXPECT_EQ(listed.size(), std::size(kExpected));
    for (const Expected& x : kExpected) {
        SCOPED_TRACE(std::string(x.name));
        EXPECT_TRUE(listed.count(x.name));
        const engine::PictureRef pic = game::makeIcon(x.name);
        // Fatal, because the lines below dereference the picture.
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->name(), x.name);
        EXPECT_EQ(pic->width(), x.width);
        EXPECT_EQ(pic->height(), x.height);
        const engine::PixelBuffer& p = pic->pixels();
        ASSERT_EQ(p.width, x.width);
        ASSERT_EQ(p.height, x.height);
        // Something is drawn, and icons leave their surroundings clear.
        EXPECT_GT(coverage(p), x.minCoverage);
        // These two fill their whole area, corner included, so they are left out of the
        // clear-corner check.
        if (x.name != "background" && x.name != "backdrop_strip") {
            EXPECT_EQ(p.at(0, 0)[3], 0);
        }
    }
    // Exact equality works on doubles here: an opaque pixel adds exactly 1, and 129600 / 129600 is
    // 1. A single pixel at alpha 254 would fail.
    EXPECT_EQ(coverage(game::makeIcon("background")->pixels()), 1.0);
}

TEST(Icons, SharedPerNameAndNullWhenUnknown) {
    EXPECT_EQ(game::icon("coin"), game::icon("coin"));
    EXPECT_NE(game::icon("coin"), game::icon("gem"));
    EXPECT_EQ(game::icon("no_such_icon"), nullptr);
    EXPECT_EQ(game::makeIcon(""), nullptr);
}

TEST(Icons, RepaintsTheSameAfterRelease) {
    const engine::PictureRef pic = game::makeIcon("box_coins");
    // A copy, because a reference into the picture would not keep the old bytes once they are
    // released.
    const std::vector<std::uint8_t> first = pic->pixels().rgba;
    pic->releasePixels();
    // pixels() has to paint again here, so a painter must give the same bytes on each run.
    EXPECT_EQ(pic->pixels().rgba, first);
}

TEST(Icons, BoxesCanBeToldApart) {
    // The order matters: the last check picks the two gem boxes by index, 3 and 4.
    const std::vector<std::string_view> boxes = {"box_free", "box_ad", "box_coins", "box_gems80",
                                                 "box_gems40"};
    std::vector<engine::PixelBuffer> pixels;
    for (auto b : boxes) pixels.push_back(game::makeIcon(b)->pixels());
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            double diff = 0;
            // Indexing both buffers with one i relies on the boxes sharing one size, 384 x 384.
            for (std::size_t i = 0; i < pixels[a].rgba.size(); ++i)
                diff += std::abs(int(pixels[a].rgba[i]) - int(pixels[b].rgba[i]));
            // Pixels clear in both boxes add nothing to the sum but still count in the divisor, so
            // the drawn parts must differ by more than 8 on average.
            EXPECT_GT(diff / pixels[a].rgba.size(), 8.0) << boxes[a] << " vs " << boxes[b];
        }
    // The 80-gem box is the big one.
    EXPECT_GT(coverage(pixels[3]), coverage(pixels[4]) * 1.3);
}

}  // namespace

namespace {

// A glow cut off by the picture's edge draws a line across the card: every box's picture is
// clear along its top and sides, where the glow spreads, at the sizes the screens show it and
// at its design size. (The ground shadow may touch the foot.)
TEST(Icons, BoxGlowsFadeOutBeforeTheEdge) {
    for (const char* name : {"box_free", "box_ad", "box_coins", "box_gems80", "box_gems40"}) {
        for (int size : {250, 330, 384}) {
            const auto pic = game::makeIcon(name, size);
            const engine::PixelBuffer& p = pic->pixels();
            int worst = 0;
            auto alpha = [&](int x, int y) { return int(p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3]); };
            for (int x = 0; x < p.width; ++x) worst = std::max(worst, alpha(x, 0));
            for (int y = 0; y < p.height * 3 / 4; ++y) worst = std::max({worst, alpha(0, y), alpha(p.width - 1, y)});
            EXPECT_LE(worst, 2) << name << " at " << size;
        }
    }
}

// The gem stands alone: nothing beside it that reads as a "+" next to a balance.
TEST(Icons, TheGemHasNoSparkleBesideIt) {
    const auto pic = game::makeIcon("gem");
    const engine::PixelBuffer& p = pic->pixels();
    int covered = 0;
    for (int y = 88; y < 112; ++y)
        for (int x = 92; x < 118; ++x) covered += p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3] > 0;
    EXPECT_EQ(covered, 0);
}

TEST(ShownSize, TheLongerSideFitsWhatIsShown) {
    struct Case {
        int w, h, shown;
        bool grows;
        int ew, eh;
    };
    // The longer side becomes `shown` and the other keeps the proportion: 270 x 480 shown at 240
    // is scaled by 240 / 480, giving 135 x 240. Unless `grows` is set, the design size is the
    // upper limit.
    const Case cases[] = {
        {384, 384, 230, true, 230, 230},  {384, 384, 440, true, 440, 440},   // a box paints at any size
        {128, 128, 90, false, 90, 90},    {128, 128, 480, false, 128, 128},  // never above the design
        {270, 480, 240, false, 135, 240}, {256, 256, 0, false, 256, 256},    // 0: the design size
        {128, 128, 1, false, 1, 1},
    };
    for (const Case& c : cases) {
        const game::PictureSize s = game::shownSize(c.w, c.h, c.shown, c.grows);
        EXPECT_EQ(s.width, c.ew) << c.w << "x" << c.h << " shown " << c.shown;
        EXPECT_EQ(s.height, c.eh) << c.w << "x" << c.h << " shown " << c.shown;
    }
}

TEST(ShownSize, AveragingDownKeepsTheColourOfEdgesOverClear) {
    // Left half opaque red, right half clear black: the pixel across the edge is half covered
    // and still red, not a darker red.
    auto painter = game::paintedAt(4, 1, [](engine::PixelBuffer& px) {
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = px.at(x, 0);
            // Sets red and alpha alone, relying on a buffer that starts zeroed for the other bytes
            // and the right half.
            if (x < 2) p[0] = 255, p[3] = 255;
        }
    });
    engine::PixelBuffer one(1, 1);
    painter(one);
    EXPECT_EQ(one.at(0, 0)[0], 255);
    // Two opaque pixels of four average to 127.5, rounded up. Red is weighted by alpha, so the
    // clear pixels don't pull it down.
    EXPECT_EQ(one.at(0, 0)[3], 128);
    engine::PixelBuffer two(2, 1);
    painter(two);
    // Here the edge falls between the two target pixels, so neither mixes red with clear.
    EXPECT_EQ(two.at(0, 0)[3], 255);
    EXPECT_EQ(two.at(1, 0)[3], 0);
}

TEST(Icons, ABoxPaintedSmallIsTheBigOneScaledDown) {
    for (std::string_view name : {"box_free", "box_gems80"}) {
        SCOPED_TRACE(std::string(name));
        auto full = game::makeIcon(name);
        // A reference into the picture, so `full` has to stay alive through the loops.
        const engine::PixelBuffer& big = full->pixels();
        // 192 is exactly half of 384, so small pixel (x, y) matches the 2 x 2 block starting at
        // (2x, 2y).
        auto pic = game::makeIcon(name, 192);
        ASSERT_EQ(pic->width(), 192);
        const engine::PixelBuffer& small = pic->pixels();
        // Against a plain 2 x 2 average of the full size: same place, same size, same colours.
        double diff = 0;
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 192; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    int sum = 0;
                    for (int v = 0; v < 2; ++v)
                        for (int u = 0; u < 2; ++u) sum += big.at(2 * x + u, 2 * y + v)[ch];
                    diff += std::abs(sum / 4.0 - small.at(x, y)[ch]);
                }
        EXPECT_LT(diff / (192.0 * 192 * 4), 8.0) << "mean difference per channel";
    }
}

TEST(Icons, SharedPerNameAndShownSize) {
    EXPECT_EQ(game::icon("coin", 90), game::icon("coin", 90));
    // The shown size is part of what identifies a shared picture, while its name stays the plain
    // icon name.
    EXPECT_NE(game::icon("coin", 90), game::icon("coin"));
    EXPECT_EQ(game::icon("coin", 90)->width(), 90);
    EXPECT_EQ(game::icon("coin", 90)->name(), "coin");
}

}  // namespace
