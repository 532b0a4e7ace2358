#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "game/content/Portraits.h"
#include "game/content/Rarity.h"

namespace {

using game::DrawGroup;

// Answers every request with a solid block and remembers what it was asked for.
class BlockText : public engine::TextRasterizer {
public:
    engine::AlphaMask rasterize(std::string_view utf8, int pixelSize, bool) override {
        asked.emplace_back(utf8);
        const int w = pixelSize * static_cast<int>(utf8.size()) * 3 / 4;
        return {w, pixelSize, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * pixelSize, 255)};
    }
    std::vector<std::string> asked;
};

// Installs a rasteriser (or none) for one test and puts the previous one back.
class TextScope {
public:
    explicit TextScope(engine::TextRasterizer* r) : before_(engine::textRasterizer()) {
        engine::setTextRasterizer(r);
    }
    ~TextScope() { engine::setTextRasterizer(before_); }

private:
    engine::TextRasterizer* before_;
};

const game::RosterEntry& entry(std::string_view key) {
    const game::RosterEntry* e = game::findRosterEntry(key);
    EXPECT_NE(e, nullptr) << key;
    return *e;
}

double meanDifference(const engine::PixelBuffer& a, const engine::PixelBuffer& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / static_cast<double>(a.rgba.size());
}

const std::uint8_t* px(const engine::PixelBuffer& b, int x, int y) { return b.at(x, y); }

TEST(Portraits, InitialsComeFromTheDisplayName) {
    const std::map<std::string, std::string> cases = {
        {"3-Zett", "3Z"}, {"Major Tavo", "MT"}, {"Dravik", "DR"}, {"Quorr.T", "QT"},
        {"x", "X"},       {"  lone  ", "LO"},   {"", ""},         {"--", ""}};
    for (const auto& [name, letters] : cases) EXPECT_EQ(game::portraitInitials(name), letters) << name;
}

TEST(Portraits, OneDistinctPictureNamedAsEachCharacter) {
    const auto all = game::allPortraits();
    ASSERT_EQ(all.size(), game::kRosterSize);
    std::set<std::string> names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_NE(all[i], nullptr);
        EXPECT_EQ(all[i]->name(), game::roster()[i].displayName);
        EXPECT_EQ(all[i]->width(), game::kPortraitSize);
        EXPECT_EQ(all[i]->height(), game::kPortraitSize);
        names.insert(all[i]->name());
    }
    EXPECT_EQ(names.size(), game::kRosterSize);
}

TEST(Portraits, LookupsShareOnePicturePerKey) {
    EXPECT_EQ(game::portrait("Zett"), game::portrait("Zett"));
    EXPECT_EQ(game::portrait("Zett")->name(), "3-Zett");
    EXPECT_EQ(game::portrait("NoSuchVantor"), nullptr);
    const std::vector<std::string_view> keys = {"MajorTavo", "NoSuchVantor", "Dravik"};
    const auto got = game::portraits(keys);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]->name(), "Major Tavo");
    EXPECT_EQ(got[1], nullptr);
    EXPECT_EQ(got[2], game::portrait("Dravik"));
    // makePortrait always builds afresh.
    EXPECT_NE(game::makePortrait(entry("Dravik")), game::portrait("Dravik"));
}

TEST(Portraits, PaintsWithoutATextRasteriser) {
    TextScope none(nullptr);
    const auto pic = game::makePortrait(entry("Zett"));
    const engine::PixelBuffer& p = pic->pixels();
    ASSERT_EQ(p.width, game::kPortraitSize);
    ASSERT_EQ(p.height, game::kPortraitSize);
    EXPECT_EQ(px(p, 128, 128)[3], 255);  // the panel is opaque
    EXPECT_EQ(px(p, 0, 0)[3], 0);        // the corners are cut round
    EXPECT_EQ(px(p, 255, 255)[3], 0);
}

TEST(Portraits, PaintsInitialsOnlyWhenDrawn) {
    BlockText text;
    TextScope scope(&text);
    const auto pic = game::makePortrait(entry("Zett"));
    EXPECT_TRUE(text.asked.empty());  // nothing painted yet
    const engine::PixelBuffer with = pic->pixels();
    EXPECT_EQ(text.asked, std::vector<std::string>{"3Z"});

    TextScope none(nullptr);
    const engine::PixelBuffer without = game::makePortrait(entry("Zett"))->pixels();
    EXPECT_GT(meanDifference(with, without), 1.0);
}

TEST(Portraits, CharactersOfOneClassLookClearlyDifferent) {
    TextScope none(nullptr);  // letters aside, the pictures themselves must differ
    std::map<std::string, std::vector<std::size_t>> byClass;
    std::vector<engine::PixelBuffer> pixels;
    for (std::size_t i = 0; i < game::kRosterSize; ++i) {
        const auto& e = game::roster()[i];
        std::string label(e.classLabel);
        for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        byClass[label].push_back(i);
        pixels.push_back(game::makePortrait(e)->pixels());
    }
    for (const auto& [label, members] : byClass)
        for (std::size_t a = 0; a < members.size(); ++a)
            for (std::size_t b = a + 1; b < members.size(); ++b)
                EXPECT_GT(meanDifference(pixels[members[a]], pixels[members[b]]), 12.0)
                    << game::roster()[members[a]].key << " vs " << game::roster()[members[b]].key;
}

TEST(Portraits, FrameTakesTheRarityColour) {
    TextScope none(nullptr);
    auto distance = [](const std::uint8_t* p, engine::Color c) {
        return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
    };
    std::set<DrawGroup> seen;
    for (const auto& e : game::roster()) {
        if (e.group == DrawGroup::Chromatic || !seen.insert(e.group).second) continue;
        SCOPED_TRACE(std::string(e.key));
        const engine::PixelBuffer p = game::makePortrait(e)->pixels();
        const std::uint8_t* band = px(p, 6, 128);  // middle of the left side of the frame
        const int own = distance(band, game::rarityColor(e.group));
        for (std::size_t g = 0; g < game::kDrawGroupCount; ++g) {
            if (static_cast<DrawGroup>(g) == e.group) continue;
            EXPECT_LT(own, distance(band, game::rarityColor(static_cast<DrawGroup>(g))));
        }
    }
    // Chromatic runs through the colours: its two sides are far apart.
    const engine::PixelBuffer c = game::makePortrait(entry("Borin"))->pixels();
    EXPECT_GT(distance(px(c, 6, 128), {px(c, 249, 128)[0], px(c, 249, 128)[1], px(c, 249, 128)[2], 255}),
              120);
}

TEST(Rarity, PlayerFacingNamesAreDistinct) {
    const std::map<DrawGroup, std::string_view> names = {
        {DrawGroup::PowerPoints, "Common"}, {DrawGroup::Super, "Super"},
        {DrawGroup::SuperRaro, "Super Rare"}, {DrawGroup::Epico, "Epic"},
        {DrawGroup::Mitico, "Mythic"},      {DrawGroup::Legendario, "Legendary"},
        {DrawGroup::Chromatic, "Chromatic"}};
    std::set<std::uint32_t> colours;
    for (const auto& [g, name] : names) {
        EXPECT_EQ(game::rarityName(g), name);
        const engine::Color c = game::rarityColor(g);
        colours.insert((std::uint32_t(c.r) << 16) | (c.g << 8) | c.b);
    }
    EXPECT_EQ(colours.size(), game::kDrawGroupCount);
}

}  // namespace
