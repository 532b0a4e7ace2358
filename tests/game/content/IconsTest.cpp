#include <gtest/gtest.h>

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

constexpr Expected kExpected[] = {
    {"coin", 128, 128},         {"gem", 128, 128},        {"ticket", 128, 128},
    {"trophy", 128, 128},       {"power_points", 128, 128}, {"box_free", 384, 384},
    {"box_ad", 384, 384},       {"box_coins", 384, 384},  {"box_gems80", 384, 384},
    {"box_gems40", 384, 384},   {"background", 270, 480}, {"backdrop_strip", 90, 480},
    {"rays", 512, 512, 0.05},   {"sparkle0", 64, 64, 0.01}, {"sparkle1", 64, 64, 0.01},
    {"sparkle2", 64, 64, 0.01}, {"sparkle3", 64, 64, 0.004},
    {"sound_on", 128, 128},     {"sound_off", 128, 128},
};

double coverage(const engine::PixelBuffer& p) {
    double a = 0;
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) a += p.rgba[i] / 255.0;
    return a / (static_cast<double>(p.width) * p.height);
}

TEST(Icons, EveryNameMakesItsPicture) {
    std::set<std::string_view> listed(game::iconNames().begin(), game::iconNames().end());
    EXPECT_EQ(listed.size(), std::size(kExpected));
    for (const Expected& x : kExpected) {
        SCOPED_TRACE(std::string(x.name));
        EXPECT_TRUE(listed.count(x.name));
        const engine::PictureRef pic = game::makeIcon(x.name);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->name(), x.name);
        EXPECT_EQ(pic->width(), x.width);
        EXPECT_EQ(pic->height(), x.height);
        const engine::PixelBuffer& p = pic->pixels();
        ASSERT_EQ(p.width, x.width);
        ASSERT_EQ(p.height, x.height);
        // Something is drawn, and icons leave their surroundings clear.
        EXPECT_GT(coverage(p), x.minCoverage);
        if (x.name != "background" && x.name != "backdrop_strip") {
            EXPECT_EQ(p.at(0, 0)[3], 0);
        }
    }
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
    const std::vector<std::uint8_t> first = pic->pixels().rgba;
    pic->releasePixels();
    EXPECT_EQ(pic->pixels().rgba, first);
}

TEST(Icons, BoxesCanBeToldApart) {
    const std::vector<std::string_view> boxes = {"box_free", "box_ad", "box_coins", "box_gems80",
                                                 "box_gems40"};
    std::vector<engine::PixelBuffer> pixels;
    for (auto b : boxes) pixels.push_back(game::makeIcon(b)->pixels());
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            double diff = 0;
            for (std::size_t i = 0; i < pixels[a].rgba.size(); ++i)
                diff += std::abs(int(pixels[a].rgba[i]) - int(pixels[b].rgba[i]));
            EXPECT_GT(diff / pixels[a].rgba.size(), 8.0) << boxes[a] << " vs " << boxes[b];
        }
    // The 80-gem box is the big one.
    EXPECT_GT(coverage(pixels[3]), coverage(pixels[4]) * 1.3);
}

}  // namespace
