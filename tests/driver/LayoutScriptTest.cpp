#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/profile/Roster.h"
#include "tests/support/PlayGame.h"

// Every screen and state with data of real size, at the portrait canvas and at two window
// shapes: each `layout` of tests/scripts/layout_screens.txt (and layout_boxes.txt, where the
// balances leave a box room to credit) must find no text past its box and nothing run into.
namespace {

using testing_support::Played;
using testing_support::ScratchDir;

struct Profile {
    const char* name;
    std::string player;
    long balance;
    bool allVantorsAtTen;
    bool boxes;  // a box can still credit: the largest balance would overflow
};

std::string setUp(const Profile& p) {
    std::ostringstream s;
    // The first start asks for consent over the profile screen; then the name as typed.
    s << "shown GDPRDialog\nexpect GDPRDialog shown\nlayout\npress AcceptButton\nlayout\n"
      << "press NameInput\ntype NameInput " << p.player << "\nlayout\npress SaveButton\nscreen\n"
      << "expect screen Scene3\n";
    for (const char* k : {"coins", "gems", "tickets"}) s << "setint " << k << " " << p.balance << "\n";
    if (p.allVantorsAtTen)
        for (const game::RosterEntry& e : game::roster())
            s << "set " << e.key << "2 2720\nset " << e.key << "3 10\n";
    s << "call " << testing_support::scriptPath("layout_screens.txt").string() << "\n";
    if (p.boxes) s << "call " << testing_support::scriptPath("layout_boxes.txt").string() << "\n";
    return s.str();
}

// The problems printed before each `layout: N problems`, and how many checks ran.
struct Checks {
    int runs = 0;
    std::vector<std::string> problems;
};

Checks read(const std::string& out) {
    Checks c;
    std::istringstream in(out);
    std::string where = "(start)";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("screen ", 0) == 0) where = line;
        if (line.rfind("overlap ", 0) == 0 || line.rfind("overflow ", 0) == 0) c.problems.push_back(where + ": " + line);
        if (line.rfind("layout: ", 0) == 0) ++c.runs;
    }
    return c;
}

TEST(LayoutScript, EveryScreenHoldsDataOfRealSize) {
    const Profile profiles[] = {
        {"three letters, nothing owned, empty balances", "Ana", 0, false, true},
        {"a hundred letters, the largest balances, all Vantors at 10", std::string(100, 'W'), 2147483647, true, false},
        {"a CJK name, nine-digit balances, all Vantors at 10", "李小龙李小龙李小龙", 123456789, true, true},
        {"an emoji name", "🦊🐉✨ Zoë 👨‍👩‍👧", 123456789, false, false},
    };
    for (const Profile& p : profiles) {
        for (const char* size : {"540x960", "1920x1080", "300x1200"}) {
            SCOPED_TRACE(std::string(p.name) + " at " + size);
            ScratchDir dir("layout");
            const auto script = dir.path / "layout.txt";
            std::ofstream(script) << setUp(p);
            const Played played = testing_support::playScript(dir.path, script, std::string("--size ") + size);
            ASSERT_EQ(played.code, 0) << played.err;
            const Checks c = read(played.out);
            // The profile screen, the hub and its dialogs, About, Stats, Trophies, the wheel, the
            // collection under each filter, a sheet, the shop and its odds; then the boxes.
            EXPECT_GE(c.runs, p.boxes ? 50 : 25);
            std::string all;
            for (const auto& l : c.problems) all += l + "\n";
            EXPECT_TRUE(c.problems.empty()) << all;
        }
    }
}

}  // namespace
