#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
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

namespace {

// The shoulders step between the collection's filters (stopping at either end) and between the
// owned Vantors on a sheet; Start opens the About screen from the hub and closes it again.
TEST(PadRoadTest, ShouldersStepFiltersAndVantorsAndStartOpensAndClosesAbout) {
    testing_support::ScratchDir dir{"pad-steps"};
    const std::string script = R"(press AcceptButton
type NameInput Ana
press SaveButton
set Fenwe2 1
set Fenwe3 1
set Varna2 1
set Varna3 1
pad start
screen
pad start
screen
load Collection
pad lb
shown CellNimbra
pad rb
shown CellNimbra
pad rb
shown CellVarna
pad lb
pad lb
shown CellNimbra
set VantorSeleccionado Varna
load VerVantor
text NombreVantor
pad rb
text NombreVantor
pad lb
text NombreVantor
)";
    const auto file = dir.path / "steps.txt";
    std::ofstream(file) << script;
    const auto played = testing_support::playScript(dir.path, file);
    ASSERT_EQ(played.code, 0) << played.err << played.out;
    std::vector<std::string> lines;
    std::istringstream in(played.out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("screen ", 0) == 0 || l.rfind("Cell", 0) == 0 || l.rfind("NombreVantor", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "screen About", "screen Scene3",
                         "CellNimbra shown",   // All is the first filter: nothing before it
                         "CellNimbra hidden",  // Owned
                         "CellVarna hidden",   // Locked
                         "CellNimbra shown",   // back to All
                         "NombreVantor: Varna", "NombreVantor: Fenwe", "NombreVantor: Varna"}))
        << played.out;
}

}  // namespace
