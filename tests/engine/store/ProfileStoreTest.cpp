/*
 * Drives the profile store, a key/value store in a SQLite file, through its public calls and
 * checks what each leaves behind. Writes gather in an open group that the store itself sees at
 * once, while a second connection sees them after a commit. Many tests therefore write in an inner
 * scope, let the store close, then open the same path again and compare the entries. The closing
 * scope matters, because a second store on a file that is still held is refused. Further tests
 * cover text that is hard to store, failed writes, a killed process and the choice of the default
 * path.
 */
#include "engine/core/Log.h"
#include "engine/store/ProfileStore.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using engine::ProfileStore;
using engine::StoreError;
using store_test::TempDir;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The test framework builds a new fixture for each test, so no test finds a database left by
// another.
class ProfileStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from dir, so it has to stay declared after it: members are built in declaration
    // order.
    std::string dbPath = dir.file("profile.db");
};

// Text that has tripped stores before: empty, multi-byte, control characters, quotes, SQL,
// an embedded NUL and a value far past one page.
const std::vector<std::string>& trickyTexts() {
    // Built once and handed out by reference. The NUL text needs its explicit length of 10 (3 + 1
    // + 6), since a plain literal would end at the NUL. The long text has to stay last, because
    // the round-trip test expects texts.back() as the final value.
    static const std::vector<std::string> texts = {
        "",
        "plain",
        "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93 \xE7\xAE\xB1 \xF0\x9F\x8E\x81",
        "line1\nline2\r\nline3\t",
        "it's \"quoted\" `too`",
        "'; DROP TABLE entries; --",
        "\" OR 1=1 --",
        "?1 ?2 :name @x $y %s %n",
        std::string("nul\0inside", 10),
        std::string(100000, 'x'),
    };
    return texts;
}

TEST_F(ProfileStoreTest, AbsentKeysGiveDefaults) {
    ProfileStore store(":memory:", nullptr);
    EXPECT_EQ(store.getString("missing", "fallback"), "fallback");
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getInt("missing", -7), -7);
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(store.inGroup());  // reads too run inside the group
    EXPECT_EQ(store.path(), ":memory:");
    EXPECT_FALSE(store.setAsidePath().has_value());
    store.flush();  // no file to sync: still fine

    // Each in-memory store is its own.
    store.setString("k", "v");
    ProfileStore other(":memory:", nullptr);
    EXPECT_FALSE(other.hasKey("k"));
}

TEST_F(ProfileStoreTest, TrickyTextRoundTripsAsKeyAndValue) {
    const auto& texts = trickyTexts();
    {
        ProfileStore store(dbPath, nullptr);
        // The texts must differ from each other: a repeated one would overwrite its own key and
        // make the entry count after reopening too low.
        for (const auto& t : texts) store.setString(t, "value of " + t);
        // This key is not among the ten texts, so the reopened store must hold 10 + 1 = 11
        // entries.
        store.setString("as value", "");  // overwritten below, once per text
        for (const auto& t : texts) {
            // Cut to 40 bytes so that a failure on the 100000-byte text does not flood the output.
            SCOPED_TRACE(t.substr(0, 40));
            EXPECT_EQ(store.getString(t, "absent"), "value of " + t);
            EXPECT_TRUE(store.hasKey(t));
            store.setString("as value", t);
            EXPECT_EQ(store.getString("as value", "absent"), t);
            // A value cut at its embedded NUL would come back with 3 bytes instead of 10.
            EXPECT_EQ(store.getString("as value", "absent").size(), t.size());
        }
        store.commitGroup();
    }
    ProfileStore reopened(dbPath, nullptr);
    EXPECT_FALSE(reopened.setAsidePath().has_value());
    // The table survived the SQL-looking text and every key kept its own value.
    EXPECT_EQ(reopened.entries().size(), texts.size() + 1);
    for (const auto& t : texts) {
        SCOPED_TRACE(t.substr(0, 40));
        EXPECT_EQ(reopened.getString(t, "absent"), "value of " + t);
    }
    EXPECT_EQ(reopened.getString("as value", "absent"), texts.back());
}

TEST_F(ProfileStoreTest, IntsRoundTripAndReadAsDecimalText) {
    const std::int32_t values[] = {0, 1, -1, 42, std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min()};
    {
        // No commit in this scope: the store's destructor has to save the open group, or the
        // reopened store below would find nothing.
        ProfileStore store(dbPath, nullptr);
        for (std::int32_t v : values) {
            const std::string key = "int " + std::to_string(v);
            store.setInt(key, v);
            // 99 is not one of the values, so a missing entry cannot pass as a stored number.
            EXPECT_EQ(store.getInt(key, 99), v);
            EXPECT_EQ(store.getString(key, "absent"), std::to_string(v));
        }
    }
    ProfileStore reopened(dbPath, nullptr);
    for (std::int32_t v : values) {
        const std::string key = "int " + std::to_string(v);
        EXPECT_EQ(reopened.getInt(key, 99), v);
        EXPECT_EQ(reopened.getString(key, "absent"), std::to_string(v));
    }
}

TEST_F(ProfileStoreTest, GetIntOfTextEntryParsesOnlyExactDecimalInt32) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> parsed;  // nullopt: the default comes back
    };
    // The pairs around the limits differ by one: 2147483647 parses and 2147483648 does not, so an
    // overflowing number must give the default and neither wrap nor clamp. Leading zeros and a
    // minus sign are accepted; a plus sign, spaces and trailing characters are not.
    const Case cases[] = {
        {"123", 123},
        {"-45", -45},
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"+5", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"-", std::nullopt},
    };
    ProfileStore store(":memory:", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store.setString("k", c.text);
        // No case parses to -999, so this value can only mean that the default came back.
        EXPECT_EQ(store.getInt("k", -999), c.parsed.value_or(-999));
        // Reading as a number must not rewrite the entry: "007" gives 7 as an int but stays "007"
        // as text.
        EXPECT_EQ(store.getString("k", "absent"), c.text);
    }
}

TEST_F(ProfileStoreTest, LastWriteDecidesTheKind) {
    ProfileStore store(":memory:", nullptr);
    store.setInt("coins", 5);
    store.setString("coins", "lots");
    // The earlier 5 must be gone, not kept beside the text. "lots" is no number, so the default
    // comes back.
    EXPECT_EQ(store.getInt("coins", -1), -1);
    EXPECT_EQ(store.getString("coins"), "lots");

    store.setString("gems", "5");
    store.setInt("gems", 6);
    EXPECT_EQ(store.getInt("gems", -1), 6);
    EXPECT_EQ(store.entries(), (Entries{{"coins", "lots"}, {"gems", "6"}}));
}

TEST_F(ProfileStoreTest, WritesAreVisibleAtOnceButOnlyCommittedGroupsToOthers) {
    ProfileStore store(dbPath, nullptr);
    // Opening alone starts no group; the first write below does.
    EXPECT_FALSE(store.inGroup());
    store.commitGroup();  // nothing open: no-op
    EXPECT_FALSE(store.inGroup());

    store.setString("name", "Ada");
    store.setInt("coins", 10);
    EXPECT_TRUE(store.inGroup());
    EXPECT_EQ(store.getString("name"), "Ada");
    EXPECT_EQ(store.getInt("coins", 0), 10);
    EXPECT_TRUE(store.hasKey("name"));
    EXPECT_EQ(store.entries(), (Entries{{"coins", "10"}, {"name", "Ada"}}));

    // Another connection, as another process would be, sees none of the open group.
    EXPECT_EQ(store_test::peekEntries(dbPath), Entries{});
    store.commitGroup();
    EXPECT_FALSE(store.inGroup());
    EXPECT_EQ(store_test::peekEntries(dbPath), (Entries{{"coins", "10"}, {"name", "Ada"}}));
    // A commit does not end grouping for good: the next write opens a new group by itself.
    store.setString("name", "Grace");
    EXPECT_TRUE(store.inGroup());
    EXPECT_EQ(store.getString("name"), "Grace");
}

TEST_F(ProfileStoreTest, AfterWriteCountsEveryWriteSinceOpen) {
    ProfileStore store(":memory:", nullptr);
    std::vector<std::uint64_t> seen;
    // The callback gets the running number of the write, which goes on across commits and does not
    // start again with each group.
    store.afterWrite = [&](std::uint64_t n) {
        seen.push_back(n);
        EXPECT_TRUE(store.inGroup());  // called once the write is in
    };
    store.setString("a", "1");
    store.setInt("b", 2);
    store.commitGroup();
    // Counts as one write, the third, however many keys it removes. The commit before it counts as
    // none.
    store.wipe();
    store.setString("a", "again");
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 3, 4}));

    // Reads are not writes.
    (void)store.getString("a");
    (void)store.entries();
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ProfileStoreTest, ValuesSurviveReopenHoweverTheStoreWasLeft) {
    enum class Ending { Commit, Flush, OpenGroupAtDestruction };
    for (Ending ending : {Ending::Commit, Ending::Flush, Ending::OpenGroupAtDestruction}) {
        SCOPED_TRACE(static_cast<int>(ending));
        // A folder for each pass, so entries saved by one ending cannot make the next one pass.
        TempDir local;
        const std::string path = local.file("p.db");
        {
            ProfileStore store(path, nullptr);
            store.setString("first", "one");
            store.setInt("coins", 250);
            // Saved in all three passes. What differs is the second group, which adds one key and
            // overwrites another, so a lost group would show both as a missing "second" and as the
            // old "one".
            store.commitGroup();
            store.setString("second", "two");
            store.setString("first", "uno");
            if (ending == Ending::Commit) store.commitGroup();
            if (ending == Ending::Flush) store.flush();
            // With the third ending the group is still open here, and the destructor is what has
            // to commit it.
            EXPECT_EQ(store.inGroup(), ending == Ending::OpenGroupAtDestruction);
        }
        ProfileStore reopened(path, nullptr);
        EXPECT_FALSE(reopened.setAsidePath().has_value());
        EXPECT_EQ(reopened.entries(), (Entries{{"coins", "250"}, {"first", "uno"}, {"second", "two"}}));
        EXPECT_EQ(reopened.getInt("coins", 0), 250);
    }
}

TEST_F(ProfileStoreTest, FlushLeavesEverythingInTheMainFile) {
    ProfileStore store(dbPath, nullptr);
    for (int i = 0; i < 50; ++i) store.setString("key " + std::to_string(i), std::string(300, 'a' + i % 26));
    store.commitGroup();  // committed, not flushed
    store.setInt("coins", 7);
    // Has to do two things: commit the group holding "coins", and move both groups from the -wal
    // into the main file.
    store.flush();
    EXPECT_FALSE(store.inGroup());

    // The main file alone, without its -wal, must hold both groups.
    const std::string copy = dir.file("copy.db");
    // Copied while the store is still open, so work done at closing cannot hide a flush that left
    // data in the -wal.
    std::filesystem::copy_file(dbPath, copy);
    // A different path, so this store is not refused although the first one still holds its own
    // file.
    ProfileStore fromCopy(copy, nullptr);
    EXPECT_FALSE(fromCopy.setAsidePath().has_value());
    EXPECT_EQ(fromCopy.entries(), store.entries());
    EXPECT_EQ(fromCopy.getInt("coins", 0), 7);

    store.flush();  // nothing left to do: still fine
}

TEST_F(ProfileStoreTest, WipeRemovesEveryKeyAsPartOfTheGroup) {
    {
        ProfileStore store(dbPath, nullptr);
        store.setString("a", "1");
        store.setInt("b", 2);
        store.commitGroup();

        store.wipe();
        EXPECT_TRUE(store.inGroup());
        EXPECT_TRUE(store.entries().empty());
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_EQ(store.getInt("b", -1), -1);
        // Another connection still sees the two old rows, since the removal belongs to the open
        // group.
        EXPECT_EQ(store_test::peekEntries(dbPath).size(), 2u);  // not yet committed
        // Joins the wipe's group, so one commit swaps the old entries for this one and nobody else
        // sees an empty store in between.
        store.setString("fresh", "start");
        store.commitGroup();
    }
    ProfileStore reopened(dbPath, nullptr);
    EXPECT_EQ(reopened.entries(), (Entries{{"fresh", "start"}}));
}

TEST_F(ProfileStoreTest, EntriesAreSortedByKeyBytes) {
    // Chosen so that byte order differs from other orders: "10" comes before "9", "Alpha" before
    // "a", "a.b" before "a0" ('.' is 0x2E, '0' is 0x30), and the accented key after "zeta" because
    // its first byte is 0xC3.
    std::vector<std::string> keys = {"zeta", "Alpha", "alpha", "a", "", "a.b", "a0", "\xC3\xA9t\xC3\xA9",
                                     "10", "9", "box.010", "box.002"};
    ProfileStore store(":memory:", nullptr);
    for (const auto& k : keys) store.setString(k, "v:" + k);
    store.setInt("count", -3);
    keys.push_back("count");

    Entries expected;
    for (const auto& k : keys) expected.emplace_back(k, k == "count" ? "-3" : "v:" + k);
    // Pairs compare by key first, and the keys are all different, so the values never decide the
    // order. std::string compares its bytes as unsigned, which puts 0xC3 after the ASCII letters.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store.entries(), expected);
}

TEST_F(ProfileStoreTest, MissingParentFoldersAreCreated) {
    const std::string nested = dir.file("a/b/c/profile.db");
    {
        ProfileStore store(nested, nullptr);
        store.setString("k", "v");
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
    ProfileStore reopened(nested, nullptr);
    EXPECT_EQ(reopened.getString("k"), "v");
}

TEST_F(ProfileStoreTest, UnusableLocationThrows) {
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created.
    store_test::writeFile(dir.file("plainfile"), "not a folder");
    EXPECT_THROW(ProfileStore(dir.file("plainfile/profile.db"), nullptr), StoreError);

    // A folder where the file should be: nothing to set aside, nothing can be made.
    std::filesystem::create_directories(dir.file("isdir.db"));
    engine::Log log;
    // Captures messages without echoing them. The empty capture below shows that the store
    // reported nothing before it threw, and the folder check that it did not move the folder away.
    log.setEcho(false);
    log.setCapture(true);
    EXPECT_THROW(ProfileStore(dir.file("isdir.db"), &log), StoreError);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("isdir.db")));
    EXPECT_TRUE(log.captured().empty());
}

TEST_F(ProfileStoreTest, FailedWriteThrowsWithSqliteMessageAndStoreRecovers) {
    ProfileStore store(dbPath, nullptr);
    // Another program holding the database's write lock until it commits.
    sqlite3* other = nullptr;
    // A raw SQLite connection, because a second ProfileStore on this path would be refused before
    // it could take any lock.
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and it stays held until the ROLLBACK below.
    // The row is never committed, so it must not appear in the final entries.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO entries(key, kind, value, sum) "
                                  "VALUES('theirs', 0, '1', 0)", nullptr, nullptr, nullptr), SQLITE_OK);
    std::uint64_t writes = 0;
    store.afterWrite = [&](std::uint64_t n) { writes = n; };
    try {
        store.setString("mine", "2");
        ADD_FAILURE() << "write went through while another connection held the lock";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("database is locked"), std::string::npos) << e.what();
    }
    // A failed write must not reach the callback, and it must leave no half-open group that would
    // block the next write.
    EXPECT_EQ(writes, 0u);
    EXPECT_FALSE(store.inGroup());

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store.setString("mine", "2");
    store.commitGroup();
    // The retry is write number 1: the failed attempt used up no number.
    EXPECT_EQ(writes, 1u);
    EXPECT_EQ(store.entries(), (Entries{{"mine", "2"}}));
}

// One game per profile: a second store on the file is refused while the first lives, and a
// holder that was killed leaves nothing that blocks the next.
TEST_F(ProfileStoreTest, OneStorePerProfileAndAKilledHolderNeverBlocks) {
    {
        ProfileStore first(dbPath, nullptr);
        EXPECT_THROW(ProfileStore second(dbPath, nullptr), engine::StoreInUse);
        first.setString("k", "v");
    }
    // The temporary is destroyed at the end of this statement. No store is open when the process
    // forks, so the child inherits no handle or lock from the parent.
    ProfileStore(dbPath, nullptr);  // released at close

    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        ProfileStore held(dbPath, nullptr);
        held.setString("k", "w");
        // SIGKILL runs no destructors, so the group with "w" is never committed and the parent
        // must still read "v".
        raise(SIGKILL);
        // Reached only if the signal did not end the child. The status is then a normal exit, and
        // the WIFSIGNALED check fails.
        _exit(3);
    }
    int status = 0;
    // The child must be gone before the parent opens the store, or it could still be holding the
    // file.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ProfileStore after(dbPath, nullptr);
    EXPECT_EQ(after.getString("k"), "v");
}

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        // Must come before the change, or the new value would be saved as the old one.
        remember(name);
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvGuard() {
        // Undone newest first, so a name set twice ends at its first value: going from a to b to c
        // saves a, then b, and restoring writes b, then a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    void remember(const char* name) {
        const char* old = std::getenv(name);
        // Copied, because a later setenv may invalidate the pointer from getenv. An unset variable
        // is kept as nullopt, apart from one that is set but empty.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ProfileStoreTest, DefaultStorePathFollowsXdgThenHomeThenCurrentFolder) {
    const std::string here = (std::filesystem::current_path() / "VantorBoxes" / "profile.db").string();
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // A null pointer means unset. An empty or relative XDG folder is passed over like an unset
    // one, and the current folder serves only when HOME is missing as well.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/VantorBoxes/profile.db"},
        {"/xdg/data/", "/home/p", "/xdg/data/VantorBoxes/profile.db"},
        {"relative/data", "/home/p", "/home/p/.local/share/VantorBoxes/profile.db"},
        {"", "/home/p", "/home/p/.local/share/VantorBoxes/profile.db"},
        {nullptr, "/home/p", "/home/p/.local/share/VantorBoxes/profile.db"},
        {nullptr, nullptr, here},
        {"relative", nullptr, here},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        EnvGuard env;
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        // Normalised as text, without touching the disk, so a doubled slash from "/xdg/data/" does
        // not matter.
        EXPECT_EQ(std::filesystem::path(engine::defaultStorePath("VantorBoxes")).lexically_normal(),
                  std::filesystem::path(c.expected).lexically_normal());
    }

    // Only works out the name: making the folder is the store's job.
    EnvGuard env;
    const std::string xdg = dir.file("xdg");
    env.set("XDG_DATA_HOME", xdg.c_str());
    EXPECT_EQ(engine::defaultStorePath("VantorBoxes"), xdg + "/VantorBoxes/profile.db");
    EXPECT_FALSE(std::filesystem::exists(xdg));
}

}  // namespace
