#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/store/Migrations.h"

namespace engine {

class Log;

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Another copy of the game has the profile open.
struct StoreInUse : StoreError {
    using StoreError::StoreError;
};

// The store opened but cannot be written: file is the one in the way, cause says why in words
// a player can act on ("it belongs to another user", "the disk is full").
struct StoreUnwritable : StoreError {
    StoreUnwritable(std::string file, std::string cause, std::string detail = {});
    std::string file;
    std::string cause;
    std::string detail;  // SQLite's words, when it had any
};

// Opened with StoreOptions::create off, and no profile is there.
struct StoreMissing : StoreError {
    using StoreError::StoreError;
};

// A group's commit failed; its writes were rolled back. cause is for the player.
struct CommitFailed : StoreError {
    explicit CommitFailed(std::string cause, const std::string& detail);
    std::string cause;
};

struct StoreOptions {
    // Full: a commit that returned survives a power cut. Normal only for comparison.
    enum class Sync { Full, Normal } sync = Sync::Full;
    // A registered SQLite VFS to open the file through (tests simulate crashes with one).
    std::string vfs;
    // The application's own tables, brought up to date at open.
    std::vector<TableLayout> layouts;
    // Off: a missing file throws StoreMissing and nothing is made, not even its folder.
    bool create = true;
    // How long after opening the check of the application's tables starts on its worker: it
    // waits out the start (the window, the first screen and its frame), which reading a long
    // history beside it would slow. finishChecks() starts it at once.
    std::chrono::milliseconds checkDelay{2000};
};

// One value of a row of an application table: NULL, an integer or a text.
using Cell = std::variant<std::monostate, std::int64_t, std::string>;
using Row = std::vector<Cell>;

// The persistent key-value store: one SQLite table, text or integer values.
//
// Writes are visible to the next read at once. They are grouped: the first read or write opens
// a write transaction and commitGroup() (called by the engine when a step or handler returns)
// commits it, so a crash never leaves half of one press in the file and a read-modify-write
// cannot interleave with another writer. Commits are synced (synchronous=FULL).
//
// One game per profile: opening takes an exclusive lock on the database file itself, whatever
// name it is opened by, held until the store is destroyed (the system drops it when a process
// dies, so a killed copy never blocks).
//
// One thread at a time: the connection is opened without its own locking.
class ProfileStore {
public:
    // Opens (or creates) the database at path; ":memory:" gives a private in-memory store. Any
    // other path is a file name (never a URI); what is not a regular file is refused.
    // A file that is not a database, fails PRAGMA integrity_check or holds an entry whose
    // checksum does not match is moved aside (with its -wal and -shm files) under a new name,
    // a fresh store is made, and log says so. Brings the layout up to date (Migrations.h).
    // Throws StoreInUse when another copy holds the profile, StoreUnwritable when it cannot be
    // written (or is not a file), StoreMissing (options.create off), StoreError for the rest.
    ProfileStore(const std::string& path, Log* log, StoreOptions options = {});
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // An int entry reads as its decimal text.
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    std::string getString(std::string_view key) const { return getString(key, ""); }
    void setString(std::string_view key, std::string_view value);
    // A text entry reads as an int only when it is exactly a decimal int32 ("-12", not "+12",
    // " 12" or "12abc"); otherwise, like an absent key, it gives defaultValue.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
    void setInt(std::string_view key, std::int32_t value);
    bool hasKey(std::string_view key) const;
    void flush();
    // Every entry, and every row of the application's tables.
    void wipe();
    void deleteKey(std::string_view key);  // an absent key is no error

    // A statement on the application's own tables (TableLayout), inside the group like every
    // access. sql is the application's fixed text, prepared once and kept; every value goes in
    // as a bound parameter (?1, ?2, ...), never into the text.
    std::vector<Row> query(std::string_view sql, std::span<const Cell> params = {}) const;
    // The same for a statement that writes; a write of the group. Returns the last inserted rowid.
    std::int64_t execute(std::string_view sql, std::span<const Cell> params = {});

    // Every entry, sorted by key; integers as their decimal text.
    std::vector<std::pair<std::string, std::string>> entries() const;

    // Throws CommitFailed, with the group rolled back, when the commit fails.
    void commitGroup();
    void rollbackGroup();
    bool inGroup() const;
    int schemaVersion() const;

    const std::string& path() const;
    // The log the store writes to (null when none), for what the application finds in its tables.
    Log* log() const;
    // Starts the check of the application's tables that opening left to a worker
    // (TableLayout::check) if it is still waiting for its delay, and waits until it has ended.
    void finishChecks();
    // The name the damaged file was moved to at open, if it was.
    const std::optional<std::string>& setAsidePath() const;

    // Called after every write with the number of writes so far (tests use it to crash
    // a process part-way through a press).
    std::function<void(std::uint64_t)> afterWrite;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The default store location: $XDG_DATA_HOME/<app>/profile.db, else ~/.local/share/<app>/.
std::string defaultStorePath(const std::string& appFolder);

}  // namespace engine
