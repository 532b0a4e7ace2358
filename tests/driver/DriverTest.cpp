/*
 * Runs the game on short command scripts, each run a process of its own, and checks its exit code,
 * printed output and error text. The fixture writes a script into a scratch folder and plays it on
 * the profile kept there, so successive runs within one test see what earlier runs stored, while
 * each fixture test starts on a new profile. Exit code 0 means the script passed, 1 that the
 * script failed or could not be read, and 2 that an option or the profile was refused before any
 * command ran. The last tests cover the command table against the README and help text, option
 * parsing, and profiles that cannot be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/Driver.h"
#include "engine/store/ProfileStore.h"
#include "tests/support/PlayGame.h"

namespace fs = std::filesystem;

namespace {

using testing_support::Played;

// The real binary, headless, on a profile of the test's own.
struct DriverTest : ::testing::Test {
    // Holds both the script and the profile, p.db. GoogleTest builds a new fixture for each test,
    // so nothing stored by one test reaches the next.
    testing_support::ScratchDir dir{"driver"};

    // Each call overwrites script.txt, which is the name that appears in error locations. The
    // temporary stream is destroyed at the end of its statement, so the text is flushed and closed
    // before the game reads it.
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
press AcceptButton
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
    // A passing expect, like press and type, prints nothing, so only screen, text, shown and get
    // leave lines here. A stored key prints as key=value, a missing one as "Chest absent".
    EXPECT_EQ(r.out,
              "screen Scene5\nscreen Scene3\nPlayerName: Ana Lucía\nCoins: 0\nPj hidden\ncoins=0\n"
              "Dravik0=Dravik\nChest absent\n");
}

TEST_F(DriverTest, TheProfileOutlivesTheProcess) {
    ASSERT_EQ(play("press AcceptButton\ntype NameInput Bo!\npress SaveButton\n").code, 0);
    Played r = play("screen\ntext PlayerName\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "screen Scene3\nPlayerName: Bo!\n");
}

TEST_F(DriverTest, AFailingCommandStopsWithItsLine) {
    struct Case {
        const char* script;
        const char* where;
    };
    // Line numbers count comments and blank lines too, so frobnicate after "# comment" and an
    // empty line is reported at 3. The frame limit is a day at 60 frames a second: 86400 * 60 =
    // 5184000, and 5184001 is the first count refused.
    const Case cases[] = {
        {"screen\npress NoSuchButton\nscreen\n", ":2: no active button named \"NoSuchButton\""},
        {"# comment\n\nfrobnicate\n", ":3: unknown command \"frobnicate\""},
        {"frames x\n", ":1: frames must be a whole number"},
        {"screen\nexpect screen Scene3\n", ":2: expected \"screen Scene3\", got \"screen Scene5\""},
        {"type Nobody hi\n", ":1: no text input named \"Nobody\""},
        {"slider SaveButton\n", ":1: no slider named \"SaveButton\""},
        {"color NameInput\n", ":1: no image named \"NameInput\""},
        {"slider\n", ":1: slider needs a slider name"},
        // Past a day of game time: a mistake, and a cast to frames that would overflow.
        {"screen\nseconds 1e300\n", ":2: seconds must be at most a day"},
        {"seconds 86400.5\n", ":1: seconds must be at most a day"},
        {"frames 5184001\n", ":1: frames must be at most a day"},
        {"frames 3x\n", ":1: frames must be a whole number"},
        {"seconds +1\n", ":1: seconds must be a non-negative number"},
        {"pad x\n", ":1: no controller button is named \"x\""},
        {"pad\n", ":1: pad needs a button name"},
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
    // set keeps everything after the single space that follows the key, so the double and trailing
    // spaces of note survive. store lists keys in byte order, capitals before small letters, which
    // puts ConsentState before alpha. The store after wipe prints no line at all, so "alpha
    // absent" follows "SaveButton shown" directly.
    EXPECT_EQ(r.out,
              "AdsEnabled=Yes\nAdsStatusIsSet=Yes\nConsentState=2\nalpha=a=b\nnote=two  words \nzeta=last\nConsentState=2\nNothing absent\n"
              "Nothing absent\nSaveButton shown\nalpha absent\n");
}

TEST_F(DriverTest, TreeAndScreenshot) {
    fs::path png = dir.path / "shot.png";
    Played r = play("tree\nscreenshot " + png.string() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // rfind with position 0 can match only at the very start, so this tests a prefix: the tree
    // begins with the screen's root, and its children below are indented by two spaces.
    EXPECT_EQ(r.out.rfind("Scene5 [shown]", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("  NameInput [shown] \"\""), std::string::npos);
    EXPECT_NE(r.out.find("  SaveButton [shown] button \"Save\""), std::string::npos);
    std::string bytes = testing_support::slurp(png);
    ASSERT_GT(bytes.size(), 1000u);
    // A PNG file opens with one non-text byte and then these three letters, hence the offset of 1.
    // The size assertion above also keeps substr from throwing on an empty file.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST_F(DriverTest, KeysAndTheConfirmationPanel) {
    // The consent dialog covers the field first; keys reach only what is not covered.
    Played r = play(R"(type NameInput Keys
key Return
screen
press AcceptButton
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
    // The first Return changes nothing because the dialog is still up, so the screen stays Scene5;
    // the same key after AcceptButton submits the name. Escape only closes the panel, and the
    // confirmed delete removes the username and returns to Scene5.
    EXPECT_EQ(r.out, "screen Scene5\nscreen Scene3\nConfirmPanel shown\nConfirmPanel hidden\nscreen Scene5\nusername absent\n");
}

TEST_F(DriverTest, ExpectComparesExactlyAndExpectLineLooksBack) {
    struct Case {
        const char* script;
        const char* failure;  // empty: the script passes
    };
    const Case cases[] = {
        {"set k  a \nget k\nexpect k= a \n", ""},
        {"set k  a \nget k\nexpect k= a\n", ":3: expected \"k= a\", got \"k= a \""},
        {"text NameInput\nexpect NameInput: \n", ""},
        {"text NameInput\nexpect NameInput:\n", ":2: expected \"NameInput:\""},
        {"set a 1\nset b 2\nstore\nexpect-line a=1\nexpect-line b=2\n", ""},
        {"get p\nget q\nexpect q absent\nexpect-line p absent\n", ":4: no line \"p absent\" printed since the last expect"},
        {"get a\nexpect-line a absent \n", ":2: no line \"a absent \""},
    };
    for (const Case& c : cases) {
        Played r = play(c.script);
        if (*c.failure == '\0') {
            EXPECT_EQ(r.code, 0) << c.script << r.err;
        } else {
            EXPECT_EQ(r.code, 1) << c.script;
            EXPECT_NE(r.err.find(c.failure), std::string::npos) << c.script << r.err;
        }
    }
}

TEST_F(DriverTest, CallPlaysAScriptBesideTheCallerAndNamesBothLines) {
    fs::create_directories(dir.path / "lib");
    // name.txt is called without lib/, so this passes only if a nested call is resolved from the
    // folder of the script making it, not from that of script.txt.
    std::ofstream(dir.path / "lib" / "accept.txt") << "press AcceptButton\ncall name.txt\n";
    std::ofstream(dir.path / "lib" / "name.txt") << "# a player\ntype NameInput Cal\npress SaveButton\n";
    std::ofstream(dir.path / "lib" / "broken.txt") << "screen\n\nfrobnicate\n";
    std::ofstream(dir.path / "lib" / "self.txt") << "call self.txt\n";

    Played r = play("screen\ncall lib/broken.txt\nscreen\n");
    EXPECT_EQ(r.code, 1);
    // The second line comes from broken.txt's own first command. The caller's last screen never
    // runs, because a failure inside a called script ends the caller too.
    EXPECT_EQ(r.out, "screen Scene5\nscreen Scene5\n");
    EXPECT_NE(r.err.find("broken.txt:3: unknown command \"frobnicate\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("script.txt:2: called from here"), std::string::npos) << r.err;

    EXPECT_NE(play("call lib/missing.txt\n").err.find(":1: cannot read the script"), std::string::npos);
    // A script that calls itself is stopped by the nesting limit instead of recursing without end.
    EXPECT_NE(play("call lib/self.txt\n").err.find("calls nest deeper than"), std::string::npos);

    // The runs above pressed nothing, so the shared profile is still new and AcceptButton is there
    // to press.
    r = play("call lib/accept.txt\nscreen\ntext PlayerName\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "screen Scene3\nPlayerName: Cal\n");
}

TEST_F(DriverTest, UntilWaitsInGameTimeAndFailsWithItsLine) {
    // The banner comes after the simulated network's half-second latency.
    Played r = play("press AcceptButton\ntype NameInput Una\npress SaveButton\nuntil AdBanner shown 2\nshown AdBanner\n"
                    "press DeleteButton\nuntil ConfirmPanel shown 0\npress CancelDeleteButton\n"
                    "until ConfirmPanel hidden 0\nuntil NoSuchThing hidden 0\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // until is silent when it succeeds, so shown gives the only line. A wait of 0 checks the
    // present state, and a name that matches no object counts as hidden.
    EXPECT_EQ(r.out, "AdBanner shown\n");

    // 0.25 seconds is half the banner's latency, so the wait must run out on this start, which
    // goes straight on with the saved profile.
    r = play("screen\nuntil AdBanner shown 0.25\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(":2: AdBanner still not shown after 0.25 seconds"), std::string::npos) << r.err;
    EXPECT_NE(play("until AdBanner visible 1\n").err.find(":1: until needs NAME shown|hidden SECONDS"),
              std::string::npos);
}

TEST_F(DriverTest, PressRefusesWhatADialogOrPanelCovers) {
    Played r = play("press SaveButton\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(":1: \"SaveButton\" is covered by \"GDPR Canvas/GDPRDialog\""), std::string::npos) << r.err;

    // The refused press above left the consent dialog unanswered, so this second start on the same
    // profile still has to accept it first.
    r = play("press AcceptButton\ntype NameInput Cov\npress SaveButton\npress DeleteButton\npress ShopButton\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(":5: \"ShopButton\" is covered by \"Scene3/ConfirmPanel\""), std::string::npos) << r.err;
}

// The button acts on release: after 30 frames held down the hub is still showing, and up opens the
// shop. A press at 20 20, outside the button, does nothing. The point 540 1390 is the button's
// centre, (90 + 990) / 2 and (1300 + 1480) / 2.
TEST_F(DriverTest, APointerWithAPlaceAndAHold) {
    // The hub's shop button spans x 90..990, y 1300..1480 on the canvas.
    Played r = play(R"(press AcceptButton
type NameInput Tap
press SaveButton
down 540 1390
frames 30
screen
up
screen
load Scene3
down 20 20
up
screen
tap 540 1390
screen
)");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "screen Scene3\nscreen Shop\nscreen Scene3\nscreen Shop\n");
    for (const char* bad : {"tap 540\n", "down x 3\n", "tap -1 4\n"})
        EXPECT_NE(play(bad).err.find(":1: "), std::string::npos) << bad;
}

TEST_F(DriverTest, UnsetAdsAndLog) {
    Played r = play(R"(set gone 1
set kept 2
unset gone
unset never
store
press AcceptButton
type NameInput Ads
press SaveButton
seconds 1
ads
expect-line initialize vantor-boxes~app
expect-line load banner vantor-boxes/banner npa=0 test=SIMULATOR
ads
log
expect-line null
log
)");
    ASSERT_EQ(r.code, 0) << r.err;
    // gone is missing from the listing, and unsetting never, a key that was not stored, is no
    // error.
    EXPECT_EQ(r.out.rfind("AdsEnabled=Yes\nAdsStatusIsSet=Yes\nkept=2\ninitialize", 0), 0u) << r.out;
    // A second `ads` and `log` print only what came since the first.
    auto count = [&](const std::string& line) {
        std::size_t n = 0;
        // Matches whole lines only. Moving on by a single character keeps the newline that ends
        // one match available to start the next, so "\nnull\nnull\n" counts as two.
        for (std::size_t at = 0; (at = r.out.find("\n" + line + "\n", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    EXPECT_EQ(count("null"), 1u) << r.out;
    EXPECT_EQ(count("initialize vantor-boxes~app"), 1u) << r.out;
}

TEST(DriverTableTest, TheReadmeAndHelpListEveryCommand) {
    const std::string readme = testing_support::slurp(fs::path(VANTOR_SOURCE_DIR) / "README.md");
    const std::string begin = "<!-- script commands: from Driver::markdownTable -->\n";
    const std::string end = "<!-- end of script commands -->";
    auto b = readme.find(begin);
    auto e = readme.find(end);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(e, std::string::npos);
    // Skips the opening marker, so the text compared is exactly what lies between the two markers,
    // down to its last newline.
    b += begin.size();
    EXPECT_EQ(readme.substr(b, e - b), app::Driver::markdownTable()) << "README.md's table should read:\n"
                                                                     << app::Driver::markdownTable();

    testing_support::ScratchDir dir{"help"};
    Played help = testing_support::runGame(dir.path, "--help");
    ASSERT_EQ(help.code, 0);
    EXPECT_NE(help.out.find(app::Driver::helpText()), std::string::npos) << help.out;
    std::set<std::string> verbs;
    // insert reports false for a verb already in the set, so a command listed twice fails here.
    for (const auto& c : app::Driver::commands()) EXPECT_TRUE(verbs.insert(c.verb).second) << c.verb;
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
    // Strict numbers: nothing around them.
    for (const char* bad : {"--seed ' 5'", "--seed '5 '", "--seed +5", "--ads-fill ' 0.5'", "--ads-latency 1e999",
                            "--ads-fill 0x1"}) {
        // Exit code 2, not the 1 of an unreadable script, shows that options are judged before the
        // script is opened. 1e999 is beyond the range of a double, and 0x1 is a form that strtod
        // would accept as 1.
        EXPECT_EQ(run(std::string(bad) + " --headless --script x"), 2) << bad;
    }
    // A folder is no script (it would read as an empty one and pass).
    const testing_support::Played folder = testing_support::runGame(dir.path, "--headless --script " + dir.path.string());
    EXPECT_EQ(folder.code, 1);
    EXPECT_NE(folder.err.find("it is a folder"), std::string::npos) << folder.err;
}

// A profile another copy holds, or one that cannot be written, is never played on: the game
// says why and exits with 2 before any screen.
TEST_F(DriverTest, AProfileInUseOrUnwritableIsRefusedWithExitTwo) {
    // Must name the same file that play opens, or the holder below would lock a profile nobody
    // else uses.
    const std::string profile = (dir.path / "p.db").string();
    {
        // Keeps the profile open while the game tries to start; the end of this block releases it
        // for the run that follows.
        engine::ProfileStore holder(profile, nullptr);
        Played r = play("screen\n");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("in use by another copy of the game"), std::string::npos) << r.err;
    }
    EXPECT_EQ(play("screen\n").code, 0) << "free once the holder is gone";

    // create_directory throws if a regular file already has this name, so any such file left by
    // the runs above goes first. Removing a file that does not exist is no error.
    fs::remove(profile + "-shm");
    fs::create_directory(profile + "-shm");
    Played r = play("screen\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(profile + "-shm: it is a folder"), std::string::npos) << r.err;
    // The folder has to go before the next check, or the run would be refused for it and not for
    // the read-only file.
    fs::remove(profile + "-shm");

    if (geteuid() != 0) {  // root writes a read-only file all the same
        fs::permissions(profile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        r = play("screen\n");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(profile + ": the file is read-only"), std::string::npos) << r.err;
    }
}

}  // namespace
