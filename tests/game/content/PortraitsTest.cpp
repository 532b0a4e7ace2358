/*
 * Checks character portraits against the roster: lookup by key, naming by display name, sharing,
 * shown size and what the pixels look like. Sharing is tested on portrait() and portraits(), while
 * the pixel tests build fresh pictures with makePortrait() and sample or compare their bytes.
 * TextScope swaps the global text rasteriser, so the panel and frame tests run without one and
 * leave the setting as they found it. The final test covers the rarity names and the colours that
 * the frame test measures against.
 */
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

// Installs a rasteriser (or none) for one test and puts the previous one back.
class TextScope {
public:
    // The initialiser reads the current rasteriser before the body replaces it; the other way
    // round, the old one would be lost.
    explicit TextScope(engine::TextRasterizer* r) : before_(engine::textRasterizer()) {
        engine::setTextRasterizer(r);
    }
    // Runs on an early return from a failed ASSERT too, so the next test gets the earlier
    // rasteriser back.
    ~TextScope() { engine::setTextRasterizer(before_); }

private:
    // Not owned: whatever was installed before has to outlive the scope.
    engine::TextRasterizer* before_;
};

// For keys that are in the roster: the check records a failure but doesn't stop the dereference
// below it.
const game::RosterEntry& entry(std::string_view key) {
    const game::RosterEntry* e = game::findRosterEntry(key);
    EXPECT_NE(e, nullptr) << key;
    return *e;
}

// Mean absolute difference per byte, alpha included: opaque pixels that differ by 48 in one
// channel average 48 / 4 = 12. Both buffers must have the same size, as b is read with a's
// indices.
double meanDifference(const engine::PixelBuffer& a, const engine::PixelBuffer& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / static_cast<double>(a.rgba.size());
}

const std::uint8_t* px(const engine::PixelBuffer& b, int x, int y) { return b.at(x, y); }

TEST(Portraits, OneDistinctPictureNamedAsEachCharacter) {
    const auto all = game::allPortraits();
    // Fatal, because the loop uses the same index into roster(); pictures come in roster order.
    ASSERT_EQ(all.size(), game::kRosterSize);
    std::set<std::string> names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_NE(all[i], nullptr);
        EXPECT_EQ(all[i]->name(), game::roster()[i].displayName);
        EXPECT_EQ(all[i]->width(), game::kPortraitSize);
        EXPECT_EQ(all[i]->height(), game::kPortraitSize);
        names.insert(all[i]->name());
    }
    // Repeated names would collapse in the set and leave it smaller than the roster.
    EXPECT_EQ(names.size(), game::kRosterSize);
}

TEST(Portraits, LookupsShareOnePicturePerKey) {
    EXPECT_EQ(game::portrait("Zett"), game::portrait("Zett"));
    // The key finds the portrait, but the picture carries the display name, and the two can
    // differ.
    EXPECT_EQ(game::portrait("Zett")->name(), "3-Zett");
    EXPECT_EQ(game::portrait("NoSuchVantor"), nullptr);
    const std::vector<std::string_view> keys = {"MajorTavo", "NoSuchVantor", "Dravik"};
    const auto got = game::portraits(keys);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]->name(), "Major Tavo");
    // An unknown key leaves a null in its place instead of being dropped, so results still line up
    // with the keys by index.
    EXPECT_EQ(got[1], nullptr);
    EXPECT_EQ(got[2], game::portrait("Dravik"));
    // makePortrait always builds afresh.
    EXPECT_NE(game::makePortrait(entry("Dravik")), game::portrait("Dravik"));
}

TEST(Portraits, SmallerWhereShownSmallerSharedAtTheDesignSizeAndAbove) {
    auto small = game::portrait("Dravik", 100);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width(), 100);
    EXPECT_EQ(small->name(), game::findRosterEntry("Dravik")->displayName) << "still matched by its name";
    EXPECT_EQ(game::portrait("Dravik", 100), small);
    // A request above the design size must resolve to the same shared picture as a request without
    // a size, not to a second full-size one.
    EXPECT_EQ(game::portrait("Dravik", 560), game::portrait("Dravik")) << "never painted above its design";
    EXPECT_EQ(game::portrait("Dravik", 560)->width(), game::kPortraitSize);
}

TEST(Portraits, PaintsWithoutATextRasteriser) {
    // Declared before the portrait so that it also covers pixels(), which can paint on demand.
    TextScope none(nullptr);
    const auto pic = game::makePortrait(entry("Zett"));
    const engine::PixelBuffer& p = pic->pixels();
    ASSERT_EQ(p.width, game::kPortraitSize);
    ASSERT_EQ(p.height, game::kPortraitSize);
    EXPECT_EQ(px(p, 128, 128)[3], 255);  // the panel is opaque
    EXPECT_EQ(px(p, 0, 0)[3], 0);        // the corners are cut round
    EXPECT_EQ(px(p, 255, 255)[3], 0);
}

// Told apart at a glance: every two portraits differ by more than 12 on average per channel
// (0 to 255, over all pixels), whatever their class or rarity.
TEST(Portraits, EveryTwoPortraitsDifferClearly) {
    // Copies, since each picture is a temporary that may be gone after its statement.
    std::vector<engine::PixelBuffer> pixels;
    for (const auto& e : game::roster()) pixels.push_back(game::makePortrait(e)->pixels());
    // Larger than any possible mean (at most 255), so the first pair replaces it.
    double closest = 1e9;
    for (std::size_t a = 0; a < pixels.size(); ++a)
        for (std::size_t b = a + 1; b < pixels.size(); ++b) {
            const double d = meanDifference(pixels[a], pixels[b]);
            closest = std::min(closest, d);
            EXPECT_GT(d, 12.0) << game::roster()[a].key << " vs " << game::roster()[b].key;
        }
    // Goes into the test report, showing how much room the closest pair has above 12.
    RecordProperty("closest", std::to_string(closest));
}

TEST(Portraits, FrameTakesTheRarityColour) {
    TextScope none(nullptr);
    // Sum of the three channel differences, from 0 to 765; alpha is ignored.
    auto distance = [](const std::uint8_t* p, engine::Color c) {
        return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
    };
    std::set<DrawGroup> seen;
    for (const auto& e : game::roster()) {
        // Takes the first entry of each rarity. Chromatic has no single frame colour and gets its
        // own check below.
        if (e.group == DrawGroup::Chromatic || !seen.insert(e.group).second) continue;
        SCOPED_TRACE(std::string(e.key));
        const engine::PixelBuffer p = game::makePortrait(e)->pixels();
        const std::uint8_t* band = px(p, 6, 128);  // middle of the left side of the frame
        const int own = distance(band, game::rarityColor(e.group));
        // The cast relies on the groups being numbered from 0 without gaps.
        for (std::size_t g = 0; g < game::kDrawGroupCount; ++g) {
            if (static_cast<DrawGroup>(g) == e.group) continue;
            // The band need not match its rarity colour exactly, but that colour must be the
            // nearest of them all, which leaves room for shading.
            EXPECT_LT(own, distance(band, game::rarityColor(static_cast<DrawGroup>(g))));
        }
    }
    // Chromatic runs through the colours: its two sides are far apart.
    const engine::PixelBuffer c = game::makePortrait(entry("Borin"))->pixels();
    // 249 is 255 - 6, the mirror image of the left sample in a picture 256 wide.
    EXPECT_GT(distance(px(c, 6, 128), {px(c, 249, 128)[0], px(c, 249, 128)[1], px(c, 249, 128)[2], 255}),
              120);
}

TEST(Rarity, PlayerFacingNamesAreDistinct) {
    // The words players read differ from the enumerators: PowerPoints is shown as "Common".
    const std::map<DrawGroup, std::string_view> names = {
        {DrawGroup::PowerPoints, "Common"}, {DrawGroup::Super, "Super"},
        {DrawGroup::SuperRaro, "Super Rare"}, {DrawGroup::Epico, "Epic"},
        {DrawGroup::Mitico, "Mythic"},      {DrawGroup::Legendario, "Legendary"},
        {DrawGroup::Chromatic, "Chromatic"}};
    std::set<std::uint32_t> colours;
    for (const auto& [g, name] : names) {
        EXPECT_EQ(game::rarityName(g), name);
        const engine::Color c = game::rarityColor(g);
        // Packed as 0xRRGGBB, so {255, 128, 0} becomes 0xFF8000. Alpha is left out: colours that
        // differ in alpha alone count as one.
        colours.insert((std::uint32_t(c.r) << 16) | (c.g << 8) | c.b);
    }
    // Also fails when a group is added without a row in the map above.
    EXPECT_EQ(colours.size(), game::kDrawGroupCount);
}

}  // namespace
