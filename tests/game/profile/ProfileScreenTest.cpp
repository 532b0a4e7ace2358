/*
 * Exercises the screen where a player picks a name: which names it takes, what a save writes, and
 * when it passes straight on to the hub. Unlike a fixture that seeds a profile, this one starts
 * with an empty store, so the screen stays and waits for input. The last test kills a child
 * process at chosen writes and reopens its file, to show that a profile is created whole or not at
 * all.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "game/profile/Keys.h"
#include "game/profile/NombreUsuario.h"
#include "game/profile/Profile.h"
#include "game/profile/Roster.h"
#include "tests/support/GameFixture.h"

namespace {

struct ProfileScreenTest : testing_support::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        e().start("Scene5");
    }
};

TEST_F(ProfileScreenTest, WaitsForANameWhenThereIsNoProfile) {
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "Scene5");
    EXPECT_TRUE(t.log.contains("null"));
    EXPECT_EQ(e().focused(), the("NameInput").get<engine::TextInput>());
}

TEST_F(ProfileScreenTest, NamesShorterThanThreeUtf16UnitsOrAllWhiteSpaceAreRejected) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // Length is counted in UTF-16 units with spaces included: one emoji is two units and too
    // short, the same emoji with an "a" makes three and passes. " a " passes as well, since not
    // all of it is white space.
    const Case cases[] = {
        {"", false}, {"a", false}, {"ab", false}, {"🙂", false},  // outside the BMP: two units
        {"   ", false}, {"\t \n ", false}, {"\u00A0\u3000\u2003", false}, {"\u200B\u200B\u200B", false},
        {"abc", true}, {" a ", true}, {"🙂a", true}, {"Zoë", true},
    };
    for (const Case& c : cases) {
        // An accepted name leaves a profile behind, and with one present the screen would go
        // straight to the hub. Each case therefore starts from an empty store.
        store().wipe();
        e().loadScreen("Scene5");
        t.frames(1);
        ASSERT_EQ(e().currentScreen(), "Scene5");
        typeName(c.name);
        press("SaveButton");
        if (c.accepted) {
            EXPECT_EQ(e().currentScreen(), "Scene3") << c.name;
            // The name is stored as typed, with the spaces around it kept.
            EXPECT_EQ(store().getString("username", ""), c.name);
        } else {
            EXPECT_EQ(e().currentScreen(), "Scene5") << c.name;
            EXPECT_EQ(textOf("Info"), "Please enter a longer name ..!");
            EXPECT_EQ(textOf("NameInput"), "");
            EXPECT_TRUE(store().entries().empty()) << "a rejected name writes nothing";
        }
    }
}

TEST_F(ProfileScreenTest, SavingSeedsTheWholeProfile) {
    typeName("Rita");
    int writes = 0;
    store().afterWrite = [&](std::uint64_t) { ++writes; };
    press("SaveButton");
    // As many writes as there are keys afterwards, so each key is written exactly once. A key
    // added to the seeded profile changes this number here and in the crash test below.
    EXPECT_EQ(writes, 483);
    EXPECT_EQ(store().entries().size(), 483u);
    for (const char* k : {"trophy", "tickets", "coins", "gems", "cantidadCajas"}) EXPECT_EQ(store().getString(k, "?"), "0") << k;
    EXPECT_EQ(store().getString("Zett0", ""), "3-Zett");
    EXPECT_EQ(store().getString("MajorTavo0", ""), "Major Tavo");
    EXPECT_EQ(store().getString("Dravik2", ""), "0");
    EXPECT_EQ(store().getString("Dravik3", ""), "0");
    EXPECT_EQ(store().getString("Dravik4", ""), "5");
    EXPECT_EQ(store().getString("Skidd1", ""), "ACTION ASSASSIN");
    EXPECT_EQ(store().getString("Divara8", ""), game::findRosterEntry("Divara")->description);
    EXPECT_FALSE(store().getString("Divara8", "").empty());
    for (const auto& [k, v] : store().entries()) EXPECT_EQ(k.find(' '), std::string::npos) << k;
    EXPECT_FALSE(store().hasKey("Chest"));
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

TEST_F(ProfileScreenTest, ASuccessfulSaveAfterARejectionClearsTheMessage) {
    typeName("ab");
    press("SaveButton");
    EXPECT_EQ(textOf("Info"), "Please enter a longer name ..!");
    auto* ctrl = the("Scene5").get<game::nombre_usuario>();
    typeName("abcd");
    // Called directly and not through the button, so the message is read with no frame run in
    // between.
    ctrl->GuardarName();
    EXPECT_EQ(textOf("Info"), "");
}

TEST_F(ProfileScreenTest, EnterInTheNameFieldSaves) {
    typeName("Keyboard");
    e().scriptedInput().key(engine::Key::Return);
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "Scene3");
    EXPECT_EQ(store().getString("username", ""), "Keyboard");
}

TEST_F(ProfileScreenTest, APlayerWithAProfileGoesStraightToTheHub) {
    game::seedProfile(store(), "Old");
    store().commitGroup();
    e().loadScreen("Scene5");
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "Scene3");

}

TEST_F(ProfileScreenTest, DeleteAllHereChangesNothing) {
    auto* ctrl = the("Scene5").get<game::nombre_usuario>();
    game::seedProfile(store(), "Kept");
    auto before = store().entries();
    ctrl->DeleteAll();
    // Runs a frame, so that a screen change requested by the call would have taken effect before
    // the checks.
    t.frames(1);
    EXPECT_EQ(store().entries(), before);
    EXPECT_EQ(e().currentScreen(), "Scene5");
}

// A process killed in the middle of the creation press leaves no half profile behind.
TEST(ProfileCrashTest, KilledDuringCreationLeavesNoneOrAll) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("vantor-crash-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "profile.db").string();

    // Creates a profile in a child process and returns its raw wait status. A killAt above 0 kills
    // the child right after that write, and 0 lets it finish.
    auto playChild = [&](long killAt) {
        pid_t pid = fork();
        if (pid == 0) {
            testing_support::TestEngine t(path);
            game::registerScreens(*t.engine);
            t.engine->start("Scene5");
            t.engine->findAll("NameInput").front()->get<engine::TextInput>()->setText("Crashy");
            if (killAt > 0)
                t.store->afterWrite = [killAt](std::uint64_t n) {
                    if (static_cast<long>(n) == killAt) raise(SIGKILL);
                };
            t.engine->press(*t.engine->findAll("SaveButton").front()->get<engine::Button>());
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    };

    // The first write, one in the middle and the very last. Even after write 483 the file must be
    // empty, because every value has been written by then but the group is not yet committed.
    for (long killAt : {1L, 200L, 483L}) {
        int status = playChild(killAt);
        // Proves that the child really died at that write. If it never got so far it would exit
        // normally, and the check on the file would mean nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << killAt;
        engine::ProfileStore reopened(path, nullptr);
        EXPECT_TRUE(reopened.entries().empty()) << "killed at write " << killAt;
    }
    // The same file, after three killed attempts, must still take a complete profile.
    ASSERT_TRUE(WIFEXITED(playChild(0)));
    engine::ProfileStore reopened(path, nullptr);
    EXPECT_EQ(reopened.entries().size(), 483u);
    EXPECT_EQ(reopened.getString("username", ""), "Crashy");
    std::filesystem::remove_all(dir);
}

}  // namespace
