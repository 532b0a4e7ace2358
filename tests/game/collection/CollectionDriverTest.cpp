#include <gtest/gtest.h>

#include <string>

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

}  // namespace
