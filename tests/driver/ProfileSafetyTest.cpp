// The game binary on profile paths and export targets that are not what they seem: other names
// of a profile in use, names SQLite would read as URIs, and export targets that must never be
// replaced.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/ProfileStore.h"
#include "game/profile/History.h"
#include "tests/support/PlayGame.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runGame;
using testing_support::slurp;

// Makes a profile for Ana, fixes the seed and opens one box of type 0 with three taps. The tests
// then look for that box as `,box,0,` in an exported history.
const char* const kOneBox =
    "press AcceptButton\ntype NameInput Ana\npress SaveButton\nseed 4\nset Chest 0\nload Scene1\ntap\ntap\ntap\n";

// What a folder holds, but for the runner's own out, err and cache.
std::set<std::string> listing(const fs::path& dir) {
    // A set sorts the names, so two listings of one folder compare equal whatever order the
    // directory iterator returns them in.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n != "out" && n != "err" && n != "cache") names.insert(n);
    }
    return names;
}

// Returns void because ASSERT_EQ needs it; a failure here ends this helper but not the test that
// called it. The quotes matter to a shell, where the `?` in a name such as
// `file:save.db?mode=memory` is a wildcard.
void playOneBox(const fs::path& dir, const std::string& profile) {
    std::ofstream(dir / "s.txt") << kOneBox;
    const auto p = runGame(dir, "--headless --script s.txt --profile '" + profile + "'");
    ASSERT_EQ(p.code, 0) << p.err;
}

TEST(ProfileSafety, AProfileInUseIsRefusedByEveryOtherName) {
    testing_support::ScratchDir dir{"names"};
    playOneBox(dir.path, "p.db");
    fs::create_hard_link(dir.path / "p.db", dir.path / "hard.db");
    fs::create_symlink(dir.path / "p.db", dir.path / "soft.db");
    std::ofstream(dir.path / "look.txt") << "screen\n";
    {
        // This process holds the profile open until the closing brace, while each game below runs
        // as a process of its own. The exports after the brace depend on the store having been
        // closed there.
        engine::ProfileStore held((dir.path / "p.db").string(), nullptr, game::history::storeOptions());
        for (const char* name : {"hard.db", "soft.db", "./p.db"}) {
            const auto p = runGame(dir.path, std::string("--headless --script look.txt --profile ") + name);
            EXPECT_EQ(p.code, 2) << name << ": " << p.err;
            EXPECT_NE(p.err.find("is in use by another copy of the game"), std::string::npos) << p.err;
        }
        // An export meets the same refusal as play, with code 2, where an export from a missing
        // profile ends with 1.
        const auto p = runGame(dir.path, "--export-history h.csv --profile hard.db");
        EXPECT_EQ(p.code, 2) << p.err;
    }
    EXPECT_FALSE(fs::exists(dir.path / "p.db.lock"));
    // The same hard link that was refused above now opens, so the refusal came from the profile
    // being in use and not from its name. The row shows that the box played earlier is still
    // there.
    const auto p = runGame(dir.path, "--export-history - --profile hard.db");
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_NE(p.out.find(",box,0,"), std::string::npos) << p.out;
}

// `:memory:` and `file:` names are files in the current folder, kept from one start to the next.
TEST(ProfileSafety, UriLikeProfileNamesAreFilesThatKeepTheGame) {
    testing_support::ScratchDir dir{"uris"};
    // SQLite takes `:memory:` as a database that lives only in memory, and with URI names turned
    // on it reads the other two that way as well. A game kept in memory would be gone when its
    // process ended.
    for (const std::string name : {":memory:", "file::memory:", "file:save.db?mode=memory"}) {
        SCOPED_TRACE(name);
        playOneBox(dir.path, name);
        EXPECT_TRUE(fs::is_regular_file(dir.path / name));
        // A second process reads the history, so the box can only come from what the first one
        // left on disk.
        const auto p = runGame(dir.path, "--export-history - --profile '" + name + "'");
        EXPECT_EQ(p.code, 0) << p.err;
        EXPECT_NE(p.out.find(",box,0,"), std::string::npos) << "the box was not kept: " << p.out;
    }
    // Read as a URI, the third name would end at the `?` and stand for `save.db`; no file of that
    // name may turn up.
    EXPECT_FALSE(fs::exists(dir.path / "save.db"));
}

// The profile itself in the way: refused with the file and the cause, left as it was.
TEST(ProfileSafety, AProfileThatIsNotAFileIsRefusedInPlainWords) {
    testing_support::ScratchDir dir{"notafile"};
    std::ofstream(dir.path / "look.txt") << "screen\n";
    ASSERT_EQ(mkfifo((dir.path / "pipe.db").c_str(), 0644), 0);
    fs::create_directory(dir.path / "folder.db");
    // The target is relative to the link's own folder, so the link leads to itself.
    fs::create_symlink("loop.db", dir.path / "loop.db");
    // This profile is sound; what is in the way is a folder with the name SQLite gives the
    // write-ahead log. The box has to be played first, since the folder would stop that game too.
    playOneBox(dir.path, "walfolder.db");
    fs::create_directory(dir.path / "walfolder.db-wal");
    // `file` is the name the message must give. It differs from `profile` only in the last case,
    // where the log's name is blocked and not the profile's.
    struct Case {
        const char* profile;
        std::string file;
        const char* cause;
    } cases[] = {
        {"pipe.db", "pipe.db", "it is not a regular file (a named pipe)"},
        {"folder.db", "folder.db", "it is a folder, not a file"},
        {"loop.db", "loop.db", "it is a symbolic link that leads round in a loop"},
        {"walfolder.db", "walfolder.db-wal", "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const auto p = runGame(dir.path, std::string("--headless --script look.txt --profile ") + c.profile);
        EXPECT_EQ(p.code, 2) << p.err;
        EXPECT_NE(p.err.find(c.file + ": " + c.cause), std::string::npos) << p.err;
        // The cause has to be told in words, with no numeric error code beside it.
        EXPECT_EQ(p.err.find("code "), std::string::npos) << p.err;
    }
    EXPECT_TRUE(fs::is_fifo(dir.path / "pipe.db"));
    EXPECT_TRUE(fs::is_directory(dir.path / "walfolder.db-wal"));
}

TEST(ProfileSafety, AnExportReplacesOnlyARegularFile) {
    testing_support::ScratchDir dir{"export-targets"};
    playOneBox(dir.path, "p.db");
    const fs::path d = dir.path;
    ASSERT_EQ(mkfifo((d / "pipe.csv").c_str(), 0644), 0);
    // The content marks the file: if an export followed `link.csv` to it, "mine" would be gone.
    std::ofstream(d / "kept.csv") << "mine";
    fs::create_symlink("kept.csv", d / "link.csv");
    fs::create_symlink("nowhere.csv", d / "dangling.csv");
    fs::create_directory(d / "folder.csv");
    // A device of our own (the null device's numbers), where the system lets us make one.
    const bool device = ::mknod((d / "null.csv").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        const char* target;
        const char* cause;
    };
    std::vector<Case> cases = {
        {"pipe.csv", "it is a named pipe, not a regular file"},
        {"link.csv", "it is a symbolic link"},
        {"dangling.csv", "it is a symbolic link"},
        {"folder.csv", "it is a folder, not a file"},
    };
    // Making a device node usually needs privileges, so this case is added only when mknod
    // succeeded. The other four run everywhere.
    if (device) cases.push_back({"null.csv", "it is a device, not a regular file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto p = runGame(d, std::string("--export-history ") + c.target + " --profile p.db");
        EXPECT_EQ(p.code, 1);
        EXPECT_NE(p.err.find(std::string("\"") + c.target + "\": " + c.cause), std::string::npos) << p.err;
    }
    // Each target must still be the kind of thing it was. The links get two more checks:
    // `nowhere.csv` was not created through the dangling one, and `kept.csv` was not overwritten
    // through the other.
    EXPECT_TRUE(fs::is_fifo(d / "pipe.csv"));
    EXPECT_TRUE(fs::is_symlink(d / "link.csv"));
    EXPECT_TRUE(fs::is_symlink(d / "dangling.csv"));
    EXPECT_FALSE(fs::exists(d / "nowhere.csv"));
    EXPECT_EQ(slurp(d / "kept.csv"), "mine");
    if (device) {
        EXPECT_TRUE(fs::is_character_file(d / "null.csv"));
    }
    // An export's temporary carries `.tmp-` in its name, as in `h.csv.tmp-123`; a refused export
    // must not leave one behind.
    for (const std::string& n : listing(d)) EXPECT_EQ(n.find(".tmp-"), std::string::npos) << n;

    // A regular file is replaced; standard output takes "-".
    auto p = runGame(d, "--export-history kept.csv --profile p.db");
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(slurp(d / "kept.csv").rfind("id,time,kind,", 0), 0u);
    p = runGame(d, "--export-history - --profile p.db");
    EXPECT_EQ(p.code, 0) << p.err;
    // Compares only as many bytes as were printed. An empty output would match too, so the header
    // check on the next lines is needed to rule that out.
    EXPECT_EQ(p.out, slurp(d / "kept.csv").substr(0, p.out.size()));
    EXPECT_EQ(p.out.rfind("id,time,kind,", 0), 0u);
}

TEST(ProfileSafety, AnExportFromAMissingProfileMakesNothing) {
    testing_support::ScratchDir dir{"export-missing"};
    // Taken before any run; the runner's own files are filtered out, so any difference later is
    // something the game made.
    const auto before = listing(dir.path);
    // The second path also lacks its parent folders, and the unchanged listing shows that none of
    // them were created.
    for (const char* profile : {"none.db", "no/such/folder/none.db"}) {
        SCOPED_TRACE(profile);
        const auto p = runGame(dir.path, std::string("--export-history h.csv --profile ") + profile);
        EXPECT_EQ(p.code, 1);
        EXPECT_NE(p.err.find(std::string("there is no profile at ") + profile), std::string::npos) << p.err;
        EXPECT_EQ(listing(dir.path), before);
    }
    // The default location too.
    const std::string cmd = "cd '" + dir.path.string() + "' && XDG_DATA_HOME='" + (dir.path / "data").string() +
                            "' '" + VANTOR_BINARY + "' --export-history h.csv >/dev/null 2>&1";
    // std::system returns a wait status, so the exit code has to be taken out with WEXITSTATUS.
    // The default location is pointed at a `data` folder that does not exist, and it must not
    // appear in the listing either.
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(listing(dir.path), before);
}

// A temporary of an export that was killed goes at the next export; a live one stays.
TEST(ProfileSafety, AKilledExportsLeftoverGoesAtTheNext) {
    testing_support::ScratchDir dir{"export-leftover"};
    playOneBox(dir.path, "p.db");
    // The child ends at once and is then reaped, which leaves a process number that belonged to a
    // real process now gone. Without waitpid it would linger as a zombie and its number would
    // still be taken.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stale = "h.csv.tmp-" + std::to_string(gone);
    // This test's own number stands for an export still at work, as the test keeps running while
    // the game exports.
    const std::string live = "h.csv.tmp-" + std::to_string(getpid());
    std::ofstream(dir.path / stale) << "half";
    std::ofstream(dir.path / live) << "another export at work";
    // Belongs to another target, `other.csv`, so an export to `h.csv` must leave it whatever its
    // number.
    std::ofstream(dir.path / "other.csv.tmp-1") << "not ours";
    const auto p = runGame(dir.path, "--export-history h.csv --profile p.db");
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_FALSE(fs::exists(dir.path / stale));
    EXPECT_TRUE(fs::exists(dir.path / live));
    EXPECT_TRUE(fs::exists(dir.path / "other.csv.tmp-1"));
    EXPECT_TRUE(fs::is_regular_file(dir.path / "h.csv"));
}

}  // namespace
