/*
 * Runs the game binary as a command-line tool and checks its exit codes, its printed reports and
 * the files it leaves. The simulation tests read the CSV and text reports, and check that no
 * profile is made and that a fixed seed and thread count give the same report again. The export
 * test first plays a script to have a history to write. In these tests, options that make no sense
 * end with code 2, and an export that cannot be written ends with 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PlayGame.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runGame;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(SimulateCommand, CsvRowsAndNoProfileWritten) {
    testing_support::ScratchDir dir{"simulate"};
    // Any profile the binary made would land here.
    const std::string env = "HOME='" + dir.path.string() + "' XDG_DATA_HOME='" + (dir.path / "data").string() + "' ";
    // Run by hand and not through runGame, which puts files of its own in the folder. Here `csv`
    // must be the only file at the end.
    const std::string cmd = "cd '" + dir.path.string() + "' && " + env + "'" + VANTOR_BINARY +
                            "' --simulate 5000 --box 2 --box 4 --seed 8 --threads 2 --csv >'" +
                            (dir.path / "csv").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto rows = lines(testing_support::slurp(dir.path / "csv"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "box,section,item,table,observed,difference,count,chi_square,df,p_value");
    int coin = 0, gem = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Nine commas make the ten columns of the header.
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), ','), 9) << rows[i];
        // The comparison adds 1 or 0. The comma in the prefix ends the box field, so only box 2 is
        // counted.
        coin += rows[i].rfind("2,", 0) == 0;
        gem += rows[i].rfind("4,", 0) == 0;
    }
    EXPECT_GT(coin, 50);
    // Both boxes must report the same number of rows, whatever they can hold.
    EXPECT_EQ(coin, gem);
    // Box 4 has no ticket wins in its table and none were observed, so there is nothing to test:
    // no degrees of freedom, and a p-value of 1.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "4,ticket_wins,rate,0,0,0,0,0,0,1"), rows.end());
    for (const auto& entry : fs::recursive_directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename(), "csv") << entry.path();

    // The same seed and threads print the same report.
    const auto again = runGame(dir.path, "--simulate 5000 --box 2 --box 4 --seed 8 --threads 2 --csv");
    EXPECT_EQ(again.out, testing_support::slurp(dir.path / "csv"));
}

TEST(SimulateCommand, TextReportAndBadOptions) {
    testing_support::ScratchDir dir{"simulate-text"};
    const auto p = runGame(dir.path, "--simulate 20000 --box 0 --seed 3 --threads 3");
    EXPECT_EQ(p.code, 0);
    EXPECT_NE(p.out.find("Free Box (box type 0): 20,000 boxes"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("table 1 in 9 (11.1111%)"), std::string::npos);
    EXPECT_NE(p.out.find("checks fit their tables"), std::string::npos);

    auto code = [&](const std::string& args) { return runGame(dir.path, args).code; };
    // Refused in turn: no boxes, an unknown box type, `all` together with a single type, two
    // options that need `--simulate`, no threads, and a profile given to a simulation.
    EXPECT_EQ(code("--simulate 0"), 2);
    EXPECT_EQ(code("--simulate 10 --box 5"), 2);
    EXPECT_EQ(code("--simulate 10 --box all --box 1"), 2);
    EXPECT_EQ(code("--threads 2"), 2);
    EXPECT_EQ(code("--csv"), 2);
    EXPECT_EQ(code("--simulate 10 --threads 0"), 2);
    EXPECT_EQ(code("--simulate 10 --profile x.db"), 2);
}

}  // namespace

namespace {

TEST(ExportHistoryCommand, WritesTheFileOrSaysWhyNot) {
    testing_support::ScratchDir dir{"export"};
    std::ofstream(dir.path / "s.txt") << "press AcceptButton\ntype NameInput Ana\npress SaveButton\nseed 4\n"
                                         "set Chest 0\nload Scene1\ntap\ntap\ntap\ntap\n";
    ASSERT_EQ(testing_support::runGame(dir.path, "--headless --script s.txt --profile p.db").code, 0);
    auto p = testing_support::runGame(dir.path, "--export-history h.csv --profile p.db");
    EXPECT_EQ(p.code, 0) << p.err;
    const std::string csv = testing_support::slurp(dir.path / "h.csv");
    EXPECT_EQ(csv.rfind("id,time,kind,box,", 0), 0u);
    EXPECT_NE(csv.find(",box,0,"), std::string::npos) << csv;

    // The folder does not exist, so the export fails although the profile is good. The message
    // must repeat the target as it was given.
    p = testing_support::runGame(dir.path, "--export-history no/such/dir/h.csv --profile p.db");
    EXPECT_EQ(p.code, 1);
    EXPECT_NE(p.err.find("cannot write the history to \"no/such/dir/h.csv\""), std::string::npos) << p.err;
}

}  // namespace
