#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Log;

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The persistent key-value store: one SQLite table, text or integer values.
//
// Writes are visible to the next read at once. They are grouped: the first write opens a
// transaction and commitGroup() (called by the engine when a step or handler returns) commits
// it, so a crash never leaves half of one press in the file. flush() commits and makes
// everything durable against power loss.
//
// One thread at a time: the connection is opened without its own locking.
class ProfileStore {
public:
    // Opens (or creates) the database at path; ":memory:" gives a private in-memory store.
    // A file that cannot be opened or fails its integrity check is moved aside (with its -wal
    // and -shm files) under a new name, a fresh store is made, and log says so.
    ProfileStore(const std::string& path, Log* log);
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
    void wipe();

    // Every entry, sorted by key; integers as their decimal text.
    std::vector<std::pair<std::string, std::string>> entries() const;

    void commitGroup();
    bool inGroup() const;

    const std::string& path() const;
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
