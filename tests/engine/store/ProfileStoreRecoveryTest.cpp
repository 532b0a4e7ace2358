/*
 * Damages, ages or kills profile stores in a temporary folder, then opens them again to pin down
 * which files are set aside, which are migrated, which are refused and which are left alone. Tests
 * generally build a store through ProfileStore and let it close, since the file is then edited as
 * raw bytes or through a separate SQLite connection. A second ProfileStore on the same path gives
 * the verdict through setAsidePath(), its entries and the lines captured in the fixture's log. The
 * last test kills a forked child inside an open group and checks from the parent what survived.
 */
#include "engine/core/Log.h"
#include "engine/store/ProfileStore.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using engine::ProfileStore;
using store_test::readFile;
using store_test::TempDir;
using store_test::writeFile;

namespace {

namespace fs = std::filesystem;

// The generator is seeded by the caller, so the same n and seed give the same bytes on every run
// and a failure can be repeated. Each byte is the low eight bits of one draw.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen() & 0xff);
    return out;
}

// Each test gets its own folder, path and log from this fixture. Stores made in a test body are
// locals, so they close before the log they point to and the folder are destroyed.
class ProfileStoreRecoveryTest : public ::testing::Test {
protected:
    ProfileStoreRecoveryTest() {
        log.setEcho(false);
        log.setCapture(true);
    }

    // A real store of several dozen pages, closed cleanly so the main file holds it all.
    void makeRealStore() {
        ProfileStore store(dbPath, nullptr);
        // 1000 values of 300 bytes make at least 300,000 bytes, enough for the damage kinds that
        // need many pages. The fill letter depends on i, and damage() relies on it: i = 10 gives
        // 'a' + 10 = 'k', the run that ValueBitFlip looks for. The keys matter too, as
        // KeyOutOfOrder looks for box.500.
        for (int i = 0; i < 1000; ++i) store.setString("box." + std::to_string(i), std::string(300, 'a' + i % 26));
        store.setInt("coins", 12);
    }

    // The one log line naming both paths, or "" when there is none.
    std::string lineMentioning(const std::string& a, const std::string& b) const {
        for (const auto& line : log.captured()) {
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return line;
        }
        return "";
    }

    TempDir dir;
    // Initialised from dir, so it must stay declared after it: members are built in declaration
    // order.
    std::string dbPath = dir.file("profile.db");
    engine::Log log;
};

// The kinds are meant to be caught at different depths. Several break what SQLite itself checks,
// while KeyOutOfOrder, ValueBitFlip and ForeignLayout leave a file SQLite accepts, so the store's
// own checks have to find them.
enum class Damage {
    Garbage,
    OneByte,
    ShortGarbage,
    Header,
    FormatVersionBytes,
    UnsupportedSchemaFormat,
    Truncated,
    Scrambled,
    KeyOutOfOrder,
    ValueBitFlip,
    ForeignLayout
};

std::size_t linesWith(const engine::Log& log, const std::string& text) {
    std::size_t n = 0;
    // The comparison adds 1 or 0, so a line holding the text twice still counts once.
    for (const auto& line : log.captured()) n += line.find(text) != std::string::npos;
    return n;
}

// Replaces the first occurrence of from (which must be there) by to, of the same length.
void patch(std::string& bytes, const std::string& from, const std::string& to) {
    const auto at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    // A different length would shift every byte after it and break the page structure, which is a
    // different kind of damage from the one intended. The function returns void because ASSERT
    // macros return from the function they stand in.
    ASSERT_EQ(from.size(), to.size());
    bytes.replace(at, to.size(), to);
}

// Works on a copy of the whole file in memory and writes it back at the end, so the store must be
// closed before the call.
void damage(Damage kind, const std::string& path) {
    std::string bytes = readFile(path);
    switch (kind) {
        case Damage::Garbage:
            bytes = randomBytes(8192, 1);
            break;
        case Damage::OneByte:
            bytes = "x";
            break;
        case Damage::ShortGarbage:
            bytes = randomBytes(300, 5);
            break;
        case Damage::Header:
            // Exactly 16 bytes, the length of the signature SQLite puts at the start of a file, so
            // everything after it keeps its place.
            bytes.replace(0, 16, "definitely not a");
            break;
        case Damage::FormatVersionBytes:
            bytes[18] = 3;  // a write version SQLite does not know: it would open read-only
            bytes[19] = 3;
            break;
        case Damage::UnsupportedSchemaFormat:
            // Byte 47 is the lowest byte of that number. SQLite knows formats 1 to 4, so 9 is out
            // of range.
            bytes[47] = 9;  // schema format number (big-endian at 44)
            break;
        case Damage::KeyOutOfOrder:
            // Structurally sound pages, but a row out of key order: quick_check passes it and
            // the rows after it become unreachable by key.
            patch(bytes, "box.500", "box.zzz");
            break;
        case Damage::ValueBitFlip:
            // Invisible to every SQLite check: only the entry checksum sees it.
            patch(bytes, std::string(300, 'k'), std::string(299, 'k') + "j");
            break;
        case Damage::Truncated:
            // With 4096-byte pages, half the file is a multiple of 2048, so the extra 100 bytes
            // make the cut fall inside a page and not on a boundary.
            bytes.resize(bytes.size() / 2 + 100);
            break;
        case Damage::Scrambled:
            // Overwrites bytes 12288 to 24575, three 4096-byte pages. The length stays the same
            // and the header is untouched, so the damage lies only in the pages.
            bytes.replace(3 * 4096, 3 * 4096, randomBytes(3 * 4096, 2));
            break;
        case Damage::ForeignLayout: {
            // The old file has to go first, or CREATE TABLE would meet the entries table already
            // in it.
            fs::remove(path);
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries(a, b); INSERT INTO entries VALUES(1, 2);",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
            // Returns without reaching writeFile below, which would put the original store's bytes
            // back over the new database.
            return;
        }
    }
    writeFile(path, bytes);
}

TEST_F(ProfileStoreRecoveryTest, DamagedFileIsSetAsideWithItsSidecarsAndAFreshStoreOpens) {
    const struct {
        Damage kind;
        const char* name;
    } cases[] = {
        {Damage::Garbage, "garbage"},
        {Damage::OneByte, "one byte"},
        {Damage::ShortGarbage, "300 bytes of garbage"},
        {Damage::Header, "header"},
        {Damage::FormatVersionBytes, "header bytes 18 and 19"},
        {Damage::UnsupportedSchemaFormat, "unsupported file format"},
        {Damage::KeyOutOfOrder, "row out of key order"},
        {Damage::ValueBitFlip, "a flipped bit inside a value"},
        {Damage::Truncated, "truncated"},
        {Damage::Scrambled, "scrambled pages"},
        {Damage::ForeignLayout, "foreign table layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files set aside by the previous case must not remain. remove_all takes the folder itself
        // too, so it is made again before use.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        log.clearCaptured();

        makeRealStore();
        damage(c.kind, dbPath);
        // Read after damage(), since this is what the set-aside copy must equal. The sidecars are
        // written after it as well, so that the SQLite connection ForeignLayout opens never meets
        // them.
        const std::string damagedBytes = readFile(dbPath);
        const std::string walBytes = randomBytes(5000, 3);
        writeFile(dbPath + "-wal", walBytes);
        writeFile(dbPath + "-shm", randomBytes(32768, 4));

        ProfileStore store(dbPath, &log);
        ASSERT_TRUE(store.setAsidePath().has_value());
        const std::string aside = *store.setAsidePath();
        // rfind with position 0 matches only at the start, so this is a prefix check.
        EXPECT_EQ(aside.rfind(dbPath + ".damaged-", 0), 0u) << aside;

        // The old file and its sidecars sit under one new base name, untouched.
        // (compared as booleans: a mismatch would print kilobytes of binary)
        EXPECT_TRUE(readFile(aside) == damagedBytes);
        EXPECT_TRUE(readFile(aside + "-wal") == walBytes);
        EXPECT_TRUE(fs::exists(aside + "-shm"));

        EXPECT_TRUE(store.entries().empty());
        // makeRealStore wrote 12 here, so getting the default -1 shows that nothing was carried
        // over.
        EXPECT_EQ(store.getInt("coins", -1), -1);
        store.setString("after", "works");
        store.flush();
        EXPECT_EQ(store.getString("after"), "works");

        const std::string line = lineMentioning(dbPath, aside);
        EXPECT_NE(line, "") << (log.captured().empty() ? "(no log)" : log.captured()[0]);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // The set-aside is reported in one line and nothing else is logged. This count is why the
        // capture is cleared for each case.
        EXPECT_EQ(log.captured().size(), 1u);
    }
}

// A file from before layout versions: the entries table alone, at user_version 0.
void makeUnversionedStore(const std::string& path) {
    // Sets no user_version, which SQLite then leaves at 0, and creates neither the sum column nor
    // the layouts table. The rows cover both kinds, text as 0 and integer as 1, and an empty
    // value.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                           "WITHOUT ROWID;"
                           "INSERT INTO entries VALUES('coins', 0, '120'), ('gems', 1, 7), ('name', 0, 'Ada'),"
                           "('Cindro6', 0, '3'), ('empty', 0, '');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Asks SQLite directly, so the number does not depend on what ProfileStore reports. The result
// stays -1 if the statement cannot be prepared or yields no row.
int userVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

TEST_F(ProfileStoreRecoveryTest, AnOlderLayoutIsBroughtUpToDateKeepingEveryEntry) {
    makeUnversionedStore(dbPath);
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Taken before the first ProfileStore opens the file, because opening it is what migrates it.
    const Entries before = store_test::peekEntries(dbPath);
    {
        ProfileStore store(dbPath, &log);
        EXPECT_FALSE(store.setAsidePath().has_value());
        // Compared with the last migration rather than a fixed number, so adding a migration does
        // not break this check.
        EXPECT_EQ(store.schemaVersion(), engine::migrations().back().version);
        EXPECT_EQ(store.entries(), before);
        EXPECT_EQ(store.getInt("gems", 0), 7);
        EXPECT_EQ(linesWith(log, "updated to layout 2 (entry checksums)"), 1u) << (log.captured().empty() ? "" : log.captured()[0]);
    }
    EXPECT_EQ(userVersion(dbPath), engine::migrations().back().version);
    // Up to date, it opens as it is: no second migration, and the checksums it got hold.
    log.clearCaptured();
    ProfileStore again(dbPath, &log);
    EXPECT_FALSE(again.setAsidePath().has_value());
    EXPECT_EQ(again.entries(), before);
    EXPECT_TRUE(log.captured().empty());
}

TEST_F(ProfileStoreRecoveryTest, AnEntryChangedBehindTheStoresBackIsDamage) {
    {
        ProfileStore store(dbPath, nullptr);
        store.setString("coins", "120");
        store.setInt("gems", 7);
    }
    // Value, kind or key changed without the checksum: each is a file not to be trusted.
    for (const char* sql : {"UPDATE entries SET value = '9120' WHERE key = 'coins'",
                            "UPDATE entries SET kind = 0, value = '7' WHERE key = 'gems'",
                            "UPDATE entries SET key = 'coinz' WHERE key = 'coins'",
                            "UPDATE entries SET sum = NULL WHERE key = 'coins'"}) {
        SCOPED_TRACE(sql);
        {
            // The previous round's file was set aside, leaving an empty store, so both entries are
            // written again and each statement starts from the same contents. The block closes the
            // store before SQLite edits the file.
            ProfileStore store(dbPath, nullptr);
            store.setString("coins", "120");
            store.setInt("gems", 7);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
        // The edits go through SQLite, so pages and key order stay sound and only the checksum can
        // give them away. The second statement keeps the character 7 and changes its kind, and the
        // last removes the checksum altogether.
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        log.clearCaptured();
        ProfileStore store(dbPath, &log);
        ASSERT_TRUE(store.setAsidePath().has_value());
        EXPECT_EQ(linesWith(log, "does not match its checksum"), 1u);
        EXPECT_TRUE(store.entries().empty());
    }
}

TEST_F(ProfileStoreRecoveryTest, AFileFromANewerGameIsRefusedAndLeftAsItIs) {
    {
        ProfileStore store(dbPath, nullptr);
        store.setString("coins", "5");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    // As a newer game writes it: the number in the header and its copy in the file alike.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99; UPDATE layouts SET version = 99 WHERE name = '(store)'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Taken after the edit is closed, so any byte the refused open changes will show in the
    // comparison below.
    const std::string bytes = readFile(dbPath);
    try {
        ProfileStore store(dbPath, &log);
        ADD_FAILURE() << "opened a layout it does not know";
    } catch (const engine::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("newer version"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(readFile(dbPath) == bytes);
    EXPECT_EQ(userVersion(dbPath), 99);
}

TEST_F(ProfileStoreRecoveryTest, SoundFilesAreLeftAlone) {
    // An empty file is a valid empty database; a clean store reopens as it was.
    writeFile(dbPath, "");
    {
        ProfileStore store(dbPath, &log);
        EXPECT_FALSE(store.setAsidePath().has_value());
        store.setString("k", "v");
    }
    ProfileStore reopened(dbPath, &log);
    EXPECT_FALSE(reopened.setAsidePath().has_value());
    EXPECT_EQ(reopened.getString("k"), "v");
    // Neither open may log anything, not even the one that fills the empty file.
    EXPECT_TRUE(log.captured().empty());
    for (const auto& e : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
    }
}

TEST_F(ProfileStoreRecoveryTest, EachSetAsideGetsItsOwnNameAndNoLogIsFine) {
    std::vector<std::string> asides;
    for (int round = 0; round < 3; ++round) {
        // Overwrites the fresh store the previous round left under this name. The seed and the
        // -wal text differ by round, so each set-aside file can be told from the others.
        writeFile(dbPath, randomBytes(4096, 10 + round));
        writeFile(dbPath + "-wal", "wal " + std::to_string(round));
        fs::remove(dbPath + "-shm");
        ProfileStore store(dbPath, nullptr);
        ASSERT_TRUE(store.setAsidePath().has_value());
        asides.push_back(*store.setAsidePath());
    }
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_NE(asides[1], asides[2]);
    EXPECT_NE(asides[0], asides[2]);
    for (int round = 0; round < 3; ++round) {
        // Each -wal must have followed its own main file, and later rounds must not have
        // overwritten it.
        EXPECT_EQ(readFile(asides[round] + "-wal"), "wal " + std::to_string(round));
    }
}

// A child writes one committed group, then starts a second one that is killed part-way.
// Reopened, the file must hold the first group exactly and nothing of the second.
TEST_F(ProfileStoreRecoveryTest, ProcessKilledMidGroupLeavesNoneOfThatGroup) {
    // The second group makes one write per i, so killAt must not exceed 483 or the child would
    // finish without being killed.
    constexpr int kGroup = 483;
    const struct {
        std::uint64_t killAt;  // write number within the second group
        std::size_t valueSize;
    } cases[] = {
        {1, 16},
        {200, 16},
        // Values large enough that the open group outgrows the page cache and uncommitted
        // pages are written to the -wal before the kill.
        {480, 8192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kill at " + std::to_string(c.killAt) + ", values of " + std::to_string(c.valueSize));
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());

        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            int code = 3;  // not killed
            try {
                ProfileStore store(dbPath, nullptr);
                for (int i = 0; i < kGroup; ++i) store.setString("box." + std::to_string(i), "first " + std::to_string(i));
                store.setInt("coins", 100);
                store.commitGroup();

                // The first group made 483 strings and one integer, 484 writes. With killAt 200
                // the kill comes at write 684, which is i = 199 of the second group.
                const std::uint64_t before = kGroup + 1;
                store.afterWrite = [&](std::uint64_t n) {
                    // SIGKILL cannot be caught, so no destructor runs and the store gets no chance
                    // to commit or roll back.
                    if (n == before + c.killAt) raise(SIGKILL);
                };
                const std::string big(c.valueSize, 'z');
                for (int i = 0; i < kGroup; ++i) {
                    // Even numbers overwrite keys of the first group and odd ones add new keys, so
                    // recovery has to bring back old values as well as drop new entries.
                    if (i % 2 == 0) {
                        store.setString("box." + std::to_string(i), big);
                    } else {
                        store.setString("new." + std::to_string(i), big);
                    }
                }
            } catch (...) {
                code = 2;
            }
            // _exit skips destructors and exit handlers, so the child neither tears down the
            // fixture it shares with the parent nor goes on to run other tests.
            _exit(code);
        }

        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        if (c.valueSize > 1000) {
            // The first group's short values come nowhere near 1 MiB, so a -wal this large must
            // hold pages of the open group: 480 values of 8192 bytes are about 3.75 MiB.
            EXPECT_GT(fs::file_size(dbPath + "-wal"), std::uintmax_t{1} << 20) << "no uncommitted page reached the file";
        }

        ProfileStore reopened(dbPath, &log);
        EXPECT_FALSE(reopened.setAsidePath().has_value());
        EXPECT_FALSE(reopened.inGroup());
        const auto entries = reopened.entries();
        EXPECT_EQ(entries.size(), static_cast<std::size_t>(kGroup + 1));
        for (int i = 0; i < kGroup; ++i) {
            // The default "absent" makes a missing key fail with a message that differs from a
            // wrong value.
            ASSERT_EQ(reopened.getString("box." + std::to_string(i), "absent"), "first " + std::to_string(i)) << i;
            ASSERT_FALSE(reopened.hasKey("new." + std::to_string(i))) << i;
        }
        EXPECT_EQ(reopened.getInt("coins", 0), 100);
    }
}

}  // namespace
