// What a profile path may name: one game per file whatever name reaches it, file names that are
// never read as URIs, and in-the-way files refused by name and cause in plain words.
#include "engine/core/Log.h"
#include "engine/store/ProfileStore.h"
#include "tests/engine/store/StoreTestSupport.h"
#include "tests/support/FaultVfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

using engine::ProfileStore;
using store_test::readFile;
using store_test::TempDir;
using store_test::writeFile;

namespace {

namespace fs = std::filesystem;

// Runs the body with the current folder set to dir, and puts it back.
void inFolder(const fs::path& dir, const std::function<void()>& body) {
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    try {
        body();
    } catch (...) {
        fs::current_path(old);
        throw;
    }
    fs::current_path(old);
}

class ProfileNamesTest : public ::testing::Test {
protected:
    ProfileNamesTest() {
        log.setEcho(false);
        log.setCapture(true);
    }
    TempDir dir;
    std::string dbPath = dir.file("profile.db");
    engine::Log log;
};

// Every other name of the open profile meets its lock; once it closes, each name opens the
// same entries.
TEST_F(ProfileNamesTest, EveryNameOfOneProfileMeetsTheSameLock) {
    fs::create_directories(dir.file("sub"));
    {
        ProfileStore first(dbPath, nullptr);
        first.setString("coins", "7");
        first.commitGroup();
    }
    fs::create_hard_link(dbPath, dir.file("hard.db"));
    fs::create_symlink(dbPath, dir.file("soft.db"));
    fs::create_directory_symlink(dir.path(), dir.file("linked-folder"));
    const std::vector<std::string> names = {
        dir.file("hard.db"),
        dir.file("soft.db"),
        dir.file("sub/../profile.db"),
        dir.file("linked-folder/profile.db"),
        dir.file("linked-folder/hard.db"),
    };
    for (const std::string& opened : std::vector<std::string>{dbPath, dir.file("hard.db"), dir.file("soft.db")}) {
        SCOPED_TRACE("held as " + opened);
        ProfileStore held(opened, nullptr);
        for (const std::string& other : names) {
            if (other == opened) continue;
            SCOPED_TRACE("then " + other);
            EXPECT_THROW(ProfileStore(other, nullptr), engine::StoreInUse);
        }
        inFolder(dir.path(), [] { EXPECT_THROW(ProfileStore("profile.db", nullptr), engine::StoreInUse); });
    }
    for (const std::string& name : names) {
        ProfileStore store(name, nullptr);
        EXPECT_EQ(store.getString("coins"), "7") << name;
    }
    // No lock file of its own, so none to remove, replace or point elsewhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dbPath + ".lock")));
}

// The profile deleted or renamed from under a running copy: its saves stop and say why, where
// they would go on into a file no name leads to while a second copy started on a fresh one.
TEST_F(ProfileNamesTest, AProfileRemovedFromUnderAPlayingCopyStopsItsSaves) {
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed" : "deleted");
        ProfileStore store(dbPath, nullptr);
        store.setString("coins", "1");
        store.commitGroup();
        if (renamed) {
            fs::rename(dbPath, dbPath + ".moved");
        } else {
            fs::remove(dbPath);
        }
        try {
            store.setString("coins", "2");
            store.commitGroup();
            ADD_FAILURE() << "saved into a file without its name";
        } catch (const engine::CommitFailed& e) {
            EXPECT_EQ(e.cause, "the profile file was moved or deleted while the game ran");
        }
        ProfileStore second(dbPath, nullptr);  // a new profile under the name: nothing shared
        EXPECT_EQ(second.getString("coins"), "");
        for (const char* side : {"", "-wal", "-shm", ".moved", ".moved-wal", ".moved-shm"}) fs::remove(dbPath + side);
    }
}

// A copy killed while it played under one hard link leaves its last saves in that name's -wal:
// another name of the file in the same folder is refused with the name to use, not opened
// without them.
TEST_F(ProfileNamesTest, SavesLeftUnderAnotherHardLinkAreNotSkipped) {
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        ProfileStore held(dbPath, nullptr);
        held.setString("coins", "1");
        held.commitGroup();
        held.setString("coins", "2");
        held.commitGroup();
        raise(SIGKILL);
        _exit(3);
    }
    waitpid(pid, nullptr, 0);
    ASSERT_GT(fs::file_size(dbPath + "-wal"), 0u);
    fs::create_hard_link(dbPath, dir.file("other.db"));
    try {
        ProfileStore other(dir.file("other.db"), nullptr);
        ADD_FAILURE() << "opened without the saves in " << dbPath << "-wal";
    } catch (const engine::StoreUnwritable& e) {
        EXPECT_EQ(e.file, dir.file("other.db"));
        EXPECT_NE(e.cause.find(dbPath + "-wal"), std::string::npos) << e.cause;
    }
    {
        ProfileStore first(dbPath, nullptr);
        EXPECT_EQ(first.getString("coins"), "2");
    }  // folded into the file at close
    ProfileStore other(dir.file("other.db"), nullptr);
    EXPECT_EQ(other.getString("coins"), "2");
}

// A lock file from an older game, even a dangling link, is left as it is and makes nothing.
TEST_F(ProfileNamesTest, ALockFileLinkIsNeverFollowed) {
    fs::create_symlink(dir.file("elsewhere/made-by-the-game"), dbPath + ".lock");
    {
        ProfileStore store(dbPath, nullptr);
        store.setString("k", "v");
    }
    EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
    EXPECT_TRUE(fs::is_symlink(dbPath + ".lock"));
}

// Damage found through a symbolic link sets aside the file it leads to, with the -wal SQLite
// keeps beside that file; the link stays and the fresh profile is made through it.
TEST_F(ProfileNamesTest, DamageThroughALinkSetsAsideTheFileItLeadsTo) {
    fs::create_directories(dir.file("real"));
    const std::string real = dir.file("real/profile.db"), link = dir.file("link.db");
    writeFile(real, std::string(600, 'x'));
    writeFile(real + "-wal", "stale");
    fs::create_symlink(real, link);
    {
        ProfileStore store(link, &log);
        ASSERT_TRUE(store.setAsidePath().has_value());
        EXPECT_EQ(fs::path(*store.setAsidePath()).parent_path(), fs::path(dir.file("real")));
        EXPECT_EQ(readFile(*store.setAsidePath()), std::string(600, 'x'));
        EXPECT_EQ(readFile(*store.setAsidePath() + "-wal"), "stale");
        store.setString("k", "fresh");
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(real + "-wal.damaged"));
    ProfileStore again(real, nullptr);
    EXPECT_EQ(again.getString("k"), "fresh");
}

// A name SQLite would read as a URI or as its in-memory database is a file of that name.
TEST_F(ProfileNamesTest, ProfilePathsAreFileNamesNeverUris) {
    const std::vector<std::string> names = {"file:save.db?mode=memory", "file::memory:", "file:save.db",
                                            "file:" + dir.file("abs.db") + "?mode=ro"};
    inFolder(dir.path(), [&] {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            {
                ProfileStore store(name, nullptr);
                store.setString("coins", "42");
            }
            EXPECT_TRUE(fs::is_regular_file(name));
            ProfileStore again(name, nullptr);
            EXPECT_EQ(again.getString("coins"), "42");
        }
    });
    EXPECT_FALSE(fs::exists(dir.file("save.db")));
    EXPECT_FALSE(fs::exists(dir.file("abs.db")));
}

struct InTheWay {
    const char* what;
    std::function<void(const std::string& profile)> make;
    std::string file;  // suffix of the file named, after the profile path
    const char* cause;
};

// Refusals name the file concerned and say what is wrong with it in words, and leave it be.
TEST_F(ProfileNamesTest, FilesInTheWayAreRefusedByNameAndCause) {
    auto sound = [](const std::string& p) {
        ProfileStore store(p, nullptr);
        store.setString("k", "v");
    };
    const std::vector<InTheWay> cases = {
        {"profile is a folder", [](const std::string& p) { fs::create_directory(p); }, "", "it is a folder, not a file"},
        {"profile is a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "",
         "it is not a regular file (a named pipe)"},
        {"profile links to a named pipe",
         [](const std::string& p) {
             ASSERT_EQ(mkfifo((p + ".fifo").c_str(), 0644), 0);
             fs::create_symlink(p + ".fifo", p);
         },
         "", "it is not a regular file (a named pipe)"},
        {"profile links to a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "",
         "it is not a regular file (a device)"},
        {"profile is a link in a loop",
         [](const std::string& p) {
             fs::create_symlink(p + ".other", p);
             fs::create_symlink(p, p + ".other");
         },
         "", "it is a symbolic link that leads round in a loop"},
        {"-wal is a folder",
         [&](const std::string& p) {
             sound(p);
             fs::create_directory(p + "-wal");
         },
         "-wal", "it is a folder, not a file"},
        {"-wal beside the file a link leads to is a folder",
         [&](const std::string& p) {
             sound(p + ".real");
             fs::create_directory(p + ".real-wal");
             fs::create_symlink(p + ".real", p);
         },
         ".real-wal", "it is a folder, not a file"},
        {"-wal is a named pipe",
         [&](const std::string& p) {
             sound(p);
             ASSERT_EQ(mkfifo((p + "-wal").c_str(), 0644), 0);
         },
         "-wal", "it is not a regular file (a named pipe)"},
        {"-shm is a folder",
         [&](const std::string& p) {
             sound(p);
             fs::create_directory(p + "-shm");
         },
         "-shm", "it is a folder, not a file"},
        {"-shm links in a loop",
         [&](const std::string& p) {
             sound(p);
             fs::create_symlink(p + "-shm", p + "-shm");
         },
         "-shm", "it is a symbolic link that leads round in a loop"},
    };
    int n = 0;
    for (const InTheWay& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = dir.file("case" + std::to_string(++n) + ".db");
        c.make(p);
        const auto before = fs::symlink_status(p + c.file).type();
        try {
            ProfileStore store(p, &log);
            ADD_FAILURE() << "opened";
        } catch (const engine::StoreUnwritable& e) {
            EXPECT_EQ(e.file, p + c.file);
            EXPECT_EQ(e.cause, c.cause);
        }
        EXPECT_EQ(fs::symlink_status(p + c.file).type(), before);  // left as it was
    }
    // /dev/null itself, only looked at.
    try {
        ProfileStore store("/dev/null", nullptr);
        ADD_FAILURE() << "opened /dev/null";
    } catch (const engine::StoreUnwritable& e) {
        EXPECT_EQ(e.file, "/dev/null");
        EXPECT_EQ(e.cause, "it is not a regular file (a device)");
    }
    EXPECT_TRUE(log.captured().empty());  // nothing set aside
}

TEST_F(ProfileNamesTest, AFullDiskAtOpenSaysSo) {
    for (long after : {0L, 1L, 3L}) {
        SCOPED_TRACE(after);
        const std::string p = dir.file("full" + std::to_string(after) + ".db");
        fault_vfs::install();
        fault_vfs::failWritesAfter(after);
        try {
            ProfileStore store(p, nullptr, fault_vfs::options());
            ADD_FAILURE() << "opened on a full disk";
        } catch (const engine::StoreUnwritable& e) {
            EXPECT_EQ(e.file, p);
            EXPECT_EQ(e.cause, "the disk is full");
        }
        fault_vfs::failWritesAfter(-1);
        ProfileStore store(p, nullptr, fault_vfs::options());
        EXPECT_FALSE(store.setAsidePath().has_value());
    }
}

// Opened to read only: a missing profile is not made, nor its folder.
TEST_F(ProfileNamesTest, AMissingProfileIsNotMadeWhenAskedNotTo) {
    engine::StoreOptions o;
    o.create = false;
    for (const std::string& p : {dir.file("none.db"), dir.file("no/folder/none.db")}) {
        EXPECT_THROW(ProfileStore(p, nullptr, o), engine::StoreMissing);
    }
    fs::create_symlink(dir.file("gone.db"), dir.file("dangling.db"));
    EXPECT_THROW(ProfileStore(dir.file("dangling.db"), nullptr, o), engine::StoreMissing);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"dangling.db"});
}

int userVersion(const std::string& path) {
    sqlite3* db = nullptr;
    int v = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return v;
}

// The layout number's four header bytes (60-63, big-endian), damaged: a number no game wrote
// or one lowered on a current file is damage, set aside like any other; the file is not taken
// for one from a newer game.
TEST_F(ProfileNamesTest, DamagedLayoutBytesAreDamageNotANewerGame) {
    {
        ProfileStore store(dbPath, nullptr);
        store.setString("coins", "5");
        store.flush();
    }
    const std::string sound = readFile(dbPath);
    const int current = userVersion(dbPath);
    ASSERT_GE(current, 4);
    const std::uint32_t numbers[] = {154, 500605187, static_cast<std::uint32_t>(current) + 1, 0x80000000u,
                                     static_cast<std::uint32_t>(current) - 1, 0};
    for (std::uint32_t n : numbers) {
        SCOPED_TRACE(n);
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        std::string bytes = sound;
        for (int i = 0; i < 4; ++i) bytes[60 + i] = static_cast<char>((n >> (8 * (3 - i))) & 0xff);
        writeFile(dbPath, bytes);
        ProfileStore store(dbPath, &log);
        ASSERT_TRUE(store.setAsidePath().has_value());
        EXPECT_EQ(readFile(*store.setAsidePath()), bytes);  // kept as it was, for the record
        EXPECT_EQ(store.getString("coins"), "");
    }
    // A file of an older game with a flipped number: no copy of it in the file, and past ours.
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    {
        ProfileStore store(dbPath, nullptr);
        store.setString("coins", "5");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM layouts WHERE name = '(store)'; PRAGMA user_version = 154", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ProfileStore store(dbPath, &log);
    EXPECT_TRUE(store.setAsidePath().has_value());
}

// A wipe is one transaction: a power cut anywhere in it leaves the whole profile or none.
TEST_F(ProfileNamesTest, AWipeCutByPowerLossLeavesAllOrNothing) {
    fault_vfs::install();
    int whole = 0, gone = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::string p = dir.file("wipe" + std::to_string(seed) + ".db");
        {
            ProfileStore store(p, nullptr, fault_vfs::options());
            store.setString("username", "Ana");
            for (int i = 0; i < 400; ++i) store.setString("Rec" + std::to_string(i), std::string(200, 'r'));
            store.commitGroup();
            store.flush();
        }
        fault_vfs::applyPowerLoss(seed);  // resets the counts
        {
            ProfileStore store(p, nullptr, fault_vfs::options());
            // The wipe's commit stops at a write of its own (some seeds let it finish), then the
            // power goes, dropping or tearing what was not synced.
            fault_vfs::failWritesAfter(seed % 4 == 0 ? -1 : static_cast<long>(seed));
            store.wipe();
            try {
                store.commitGroup();
            } catch (const engine::StoreError&) {
            }
            fault_vfs::crash();
        }
        fault_vfs::failWritesAfter(-1);
        fault_vfs::applyPowerLoss(seed);
        ProfileStore after(p, nullptr);
        EXPECT_FALSE(after.setAsidePath().has_value());
        const auto entries = after.entries();
        if (entries.empty()) {
            ++gone;
        } else {
            EXPECT_EQ(entries.size(), 401u);
            EXPECT_EQ(after.getString("username"), "Ana");
            ++whole;
        }
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(gone, 0);
}

}  // namespace
