#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "engine/backend/BackendStats.h"
#include "tests/support/PlayGame.h"

// Fontconfig is a couple of megabytes of configuration and caches: a start whose text is all in
// the primary font never loads it. Each run is a fresh process of its own (the lookup is once
// per process), so the game is started inside EXPECT_EXIT.
namespace {

using testing_support::ScratchDir;

bool fontconfigMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libfontconfig") != std::string::npos) return true;
    return false;
}

// Plays lines headless on dir/p.db in this process, then exits with 0 when fontconfig was
// loaded and 1 when it was neither loaded nor mapped (2: the script failed, 3: mapped unasked).
[[noreturn]] void playAndReport(const std::filesystem::path& dir, const std::string& lines) {
    const auto script = dir / "s.txt";
    std::ofstream(script) << lines;
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    app::Options o = app::parseOptions(
        {"--headless", "--script", script.string(), "--profile", (dir / "p.db").string()});
    std::ostringstream out, err;
    const int code = app::runGame(o, out, err);
    if (code != 0) std::_Exit(2);
    if (engine::fontconfigWasLoaded()) std::_Exit(0);
    std::_Exit(fontconfigMapped() ? 3 : 1);
}

class FontStart : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FontStart, AsciiHubNeverLoadsFontconfig) {
    ScratchDir dir("font-start");
    EXPECT_EXIT(playAndReport(dir.path, "press AcceptButton\ntype NameInput Ana\npress SaveButton\ndraw\n"),
                ::testing::ExitedWithCode(1), "");
    // A later start on the same profile draws the hub first thing.
    EXPECT_EXIT(playAndReport(dir.path, "draw\n"), ::testing::ExitedWithCode(1), "");
}

TEST_F(FontStart, CjkNameLoadsItForItsGlyphs) {
    ScratchDir dir("font-start-cjk");
    EXPECT_EXIT(playAndReport(dir.path, "press AcceptButton\ntype NameInput 李小龙\npress SaveButton\ndraw\n"),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
