#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/PlayGame.h"

namespace fs = std::filesystem;

namespace {

using testing_support::Played;

// The real binary, headless, on a profile of the test's own.
struct DriverTest : ::testing::Test {
    testing_support::ScratchDir dir{"driver"};

    Played play(const std::string& script, const std::string& extra = "") {
        fs::path file = dir.path / "script.txt";
        std::ofstream(file) << script;
        return testing_support::playScript(dir.path, file, extra);
    }
};

TEST_F(DriverTest, CreatesAProfileAndShowsTheHub) {
    Played r = play(R"(# a new player
screen
expect screen Scene5
type NameInput Ana Lucía
press SaveButton
screen
text PlayerName
text Coins
shown Pj
get coins
get Dravik0
get Chest
)");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "screen Scene5\nscreen Scene3\nPlayerName: Ana Lucía\nCoins: 0\nPj hidden\ncoins=0\n"
              "Dravik0=Dravik\nChest absent\n");
}

TEST_F(DriverTest, TheProfileOutlivesTheProcess) {
    ASSERT_EQ(play("type NameInput Bo!\npress SaveButton\n").code, 0);
    Played r = play("screen\ntext PlayerName\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "screen Scene3\nPlayerName: Bo!\n");
}

TEST_F(DriverTest, AFailingCommandStopsWithItsLine) {
    struct Case {
        const char* script;
        const char* where;
    };
    const Case cases[] = {
        {"screen\npress NoSuchButton\nscreen\n", ":2: no active button named \"NoSuchButton\""},
        {"# comment\n\nfrobnicate\n", ":3: unknown command \"frobnicate\""},
        {"frames x\n", ":1: frames must be a whole number"},
        {"screen\nexpect screen Scene3\n", ":2: expected \"screen Scene3\", got \"screen Scene5\""},
        {"type Nobody hi\n", ":1: no text input named \"Nobody\""},
    };
    for (const Case& c : cases) {
        Played r = play(c.script);
        EXPECT_EQ(r.code, 1) << c.script;
        EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
    }
    EXPECT_EQ(play("screen\npress NoSuchButton\nscreen\n").out, "screen Scene5\n") << "nothing runs after the failure";
}

TEST_F(DriverTest, StoreCommandsAndQueries) {
    Played r = play(R"(set note two  words 
setint ConsentState 2
set zeta last
set alpha a=b
store
get ConsentState
text Nothing
shown Nothing
shown SaveButton
wipe
store
get alpha
)");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "AdsEnabled=Yes\nAdsStatusIsSet=Yes\nConsentState=2\nalpha=a=b\nnote=two  words \nzeta=last\nConsentState=2\nNothing absent\n"
              "Nothing absent\nSaveButton shown\nalpha absent\n");
}

TEST_F(DriverTest, TreeAndScreenshot) {
    fs::path png = dir.path / "shot.png";
    Played r = play("tree\nscreenshot " + png.string() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Scene5 [shown]", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("  NameInput [shown] \"\""), std::string::npos);
    EXPECT_NE(r.out.find("  SaveButton [shown] button \"Save\""), std::string::npos);
    std::string bytes = testing_support::slurp(png);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST_F(DriverTest, KeysAndTheConfirmationPanel) {
    Played r = play(R"(type NameInput Keys
key Return
screen
press DeleteButton
shown ConfirmPanel
key Escape
shown ConfirmPanel
press DeleteButton
press ConfirmDeleteButton
screen
get username
)");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "screen Scene3\nConfirmPanel shown\nConfirmPanel hidden\nscreen Scene5\nusername absent\n");
}

TEST(DriverOptionsTest, HelpVersionAndBadOptions) {
    testing_support::ScratchDir dir{"options"};
    auto run = [&](const std::string& args) { return testing_support::runGame(dir.path, args).code; };
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(run("--version"), 0);
    EXPECT_EQ(run("--bogus"), 2);
    EXPECT_EQ(run("--headless"), 2);
    EXPECT_EQ(run("--seed -3 --headless --script x"), 2);
    EXPECT_EQ(run("--headless --script /nonexistent/script"), 1);
}

}  // namespace
