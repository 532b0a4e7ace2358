#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PlayGame.h"

namespace {

// The real binary plays tests/scripts/collection.txt headless; the script checks the store and
// the screens at every step with expect, and stops at the first that does not hold.
TEST(CollectionDriverTest, BoxToGridToSheetToUpgradeToHub) {
    testing_support::ScratchDir dir{"collection-driver"};
    const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("collection.txt"));
    ASSERT_EQ(played.code, 0) << played.err;
    for (const char* line : {"Fenwe2=1", "CellFenwe/PointsSlider: 1/20", "CellFenwe/PointsSlider/Fill Area/Fill: #4C9BFFFF",
                             "PointsSlider/Fill Area/Fill: #00FF00FF", "Fenwe3=2", "coins=7", "VantorEscogido=Fenwe",
                             "Pj shown"})
        EXPECT_NE(played.out.find(std::string(line) + "\n"), std::string::npos) << line;
}

// tests/scripts/sheet_max_level.txt: a level-10 sheet shows its portrait, its rarity and its
// points against MAX, and says so in the window too.
TEST(CollectionDriverTest, ASheetAtTheHighestLevel) {
    testing_support::ScratchDir dir{"sheet-max-driver"};
    const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("sheet_max_level.txt"));
    ASSERT_EQ(played.code, 0) << played.err;
    EXPECT_NE(played.out.find("PointsText: 2,720/MAX\n"), std::string::npos);
    EXPECT_EQ(played.out.find("/0\n"), std::string::npos) << "no cap of 0 anywhere";
    EXPECT_TRUE(std::filesystem::exists(dir.path / "sheet_max_level.png"));
}

// Every printed line that starts with prefix, in order.
std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// tests/scripts/collection_return.txt: Back from a sheet keeps the filter, the scroll and the
// focus ring; from the hub the grid starts at the top.
TEST(CollectionDriverTest, BackFromASheetReturnsToTheSamePlaceInTheGrid) {
    testing_support::ScratchDir dir{"collection-return"};
    const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("collection_return.txt"));
    ASSERT_EQ(played.code, 0) << played.err;
    const auto divara = linesStarting(played.out, "CellDivara: ");
    ASSERT_EQ(divara.size(), 2u) << played.out;
    EXPECT_EQ(divara[0], divara[1]) << "scrolled as it was";
    // The neighbour the sheet stepped to lies inside the grid's view.
    int wx, wy, ww, wh, gx, gy, gw, gh;
    ASSERT_EQ(std::sscanf(linesStarting(played.out, "CellWeldan: ").at(0).c_str(), "CellWeldan: %d %d %d %d", &wx, &wy, &ww, &wh), 4);
    ASSERT_EQ(std::sscanf(linesStarting(played.out, "GridScroll: ").at(0).c_str(), "GridScroll: %d %d %d %d", &gx, &gy, &gw, &gh), 4);
    EXPECT_GE(wy, gy);
    EXPECT_LE(wy + wh, gy + gh);
    // From the hub: the first rows, not the scrolled ones.
    const auto lirae = linesStarting(played.out, "CellLirae: ");
    ASSERT_EQ(lirae.size(), 1u);
    int lx, ly;
    ASSERT_EQ(std::sscanf(lirae[0].c_str(), "CellLirae: %d %d", &lx, &ly), 2);
    EXPECT_LT(ly, gy + gh) << "the grid starts at the top of All";
}

}  // namespace
