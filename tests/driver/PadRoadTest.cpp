#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/PlayGame.h"

namespace {

// The real binary plays tests/scripts/pad_road.txt headless with SDL's virtual controller: the
// hub, the shop, a box's three taps, the collection with a filter stepped, a sheet, and back to
// the hub by B. The script checks each step itself; a failed one ends it naming the line.
TEST(PadRoadTest, AControllerAloneWalksFromTheHubToASheetAndBack) {
    testing_support::ScratchDir dir{"pad-road"};
    const auto played =
        testing_support::playScript(dir.path, testing_support::scriptPath("pad_road.txt"), "--seed 7");
    ASSERT_EQ(played.code, 0) << played.err << played.out;
    EXPECT_NE(played.out.find("Hint: Press [A] to continue\n"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("focus Collection/GridScroll/GridContent/CellFenwe\n"), std::string::npos);
    EXPECT_NE(played.out.find("NombreVantor: Fenwe\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.path / "pad_road_sheet.png"));
    // The last word is the hub's.
    EXPECT_EQ(played.out.substr(played.out.rfind("screen ")), "screen Scene3\n");
}

}  // namespace
