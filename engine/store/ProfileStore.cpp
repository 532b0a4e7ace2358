#include "engine/store/ProfileStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kText = 0;
constexpr int kInt = 1;

// Open failures that mean the file itself is unusable, as opposed to the disk, permissions or
// another process being in the way. Only these move the file aside.
struct Damaged {
    std::string reason;
};

[[noreturn]] void fail(sqlite3* db, const char* what, int rc) {
    std::string msg = "profile store: ";
    msg += what;
    msg += ": ";
    msg += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    msg += " (code " + std::to_string(rc) + ")";
    throw StoreError(msg);
}

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Resets a statement when the scope ends, so a throw never leaves one half-run. Bindings are
// cleared too: they point at the caller's string_views.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* s_;
};

std::string_view columnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    if (!p) return {};
    return {p, static_cast<std::size_t>(sqlite3_column_bytes(s, col))};
}

// A text entry reads as an int only when it is exactly a decimal int32 (optional '-', digits).
bool parseInt32(std::string_view text, std::int32_t& out) {
    if (text.empty()) return false;
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

std::string decimal(std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The log takes one line per call; integrity reports come as several.
std::string oneLine(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 300)) {
        if (c == '\n') {
            out += "; ";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

bool existsNoThrow(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

}  // namespace

struct ProfileStore::Impl {
    std::string path;
    std::optional<std::string> setAside;
    Log* log = nullptr;
    sqlite3* db = nullptr;
    std::uint64_t writes = 0;

    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* checkpoint = nullptr;

    ~Impl() { close(); }

    void close() {
        for (sqlite3_stmt** s : {&get, &has, &put, &del, &all, &begin, &commit, &checkpoint}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    void check(int rc, const char* what) const {
        if (rc != SQLITE_OK) fail(db, what, rc);
    }

    // Runs a statement that is used only here at open.
    void runOnce(const char* sql, const char* what) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (isDamage(rc)) throw Damaged{sqlite3_errmsg(db)};
        check(rc, what);
    }

    // A one-row pragma at open; returns its first column.
    std::string pragmaText(const char* sql, const char* what) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                std::string text(columnText(s, 0));
                sqlite3_finalize(s);
                return text;
            }
        }
        const std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(s);
        if (isDamage(rc)) throw Damaged{msg};
        if (rc == SQLITE_DONE) throw StoreError(std::string("profile store: ") + what + ": no result");
        fail(db, what, rc);
    }

    sqlite3_stmt* prepare(const char* sql, bool layoutProbe = false) {
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (isDamage(rc)) throw Damaged{sqlite3_errmsg(db)};
        // Naming every column: failing here means the file is a database whose table is not
        // ours. Elsewhere an error is ours or the library's and must not cost the player a file.
        if (layoutProbe && rc == SQLITE_ERROR) throw Damaged{sqlite3_errmsg(db)};
        check(rc, "prepare");
        return s;
    }

    // Opens path and readies it. Throws Damaged when the file is unusable as a store,
    // StoreError for anything else. Leaves db closed on either throw.
    void open() {
        try {
            openUnguarded();
        } catch (...) {
            close();
            throw;
        }
    }

    void openUnguarded() {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (isDamage(rc)) throw Damaged{sqlite3_errmsg(db)};
        check(rc, "open");
        check(sqlite3_extended_result_codes(db, 1), "open");
        // Closing would otherwise checkpoint into a damaged file and delete its -wal, which may
        // hold the player's latest progress; the copy set aside must keep both as they were.
        check(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), "open");
        // Another copy of the game holding the file briefly should not fail a write outright.
        check(sqlite3_busy_timeout(db, 1000), "open");

        // The first read of the file: a non-database fails here with SQLITE_NOTADB.
        const std::string verdict = pragmaText("PRAGMA quick_check", "integrity check");
        if (verdict != "ok") throw Damaged{verdict};

        const std::string mode = pragmaText("PRAGMA journal_mode=WAL", "journal mode");
        if (mode == "wal") {
            runOnce("PRAGMA synchronous=NORMAL", "synchronous");
        } else if (mode != "memory") {
            // No WAL here (e.g. a file system without shared memory): a rollback journal is
            // only safe against power loss with full syncs.
            runOnce("PRAGMA synchronous=FULL", "synchronous");
            if (log) log->write("profile store: WAL unavailable for " + path + ", using " + mode + " journal");
        }
        runOnce("CREATE TABLE IF NOT EXISTS entries("
                "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
                "create table");

        all = prepare("SELECT key, kind, value FROM entries ORDER BY key", true);
        get = prepare("SELECT kind, value FROM entries WHERE key = ?1");
        has = prepare("SELECT 1 FROM entries WHERE key = ?1");
        put = prepare("INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)");
        del = prepare("DELETE FROM entries");
        begin = prepare("BEGIN IMMEDIATE");
        commit = prepare("COMMIT");
        checkpoint = prepare("PRAGMA wal_checkpoint(FULL)");
        // The file is sound: from here a normal close may fold the -wal in and remove it.
        check(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr), "open");
    }

    // Moves the file and its sidecars to <path>.damaged-<time>[-n]; returns the new name.
    std::string moveAside() {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

        const std::string base = path + ".damaged-" + stamp;
        std::string target = base;
        for (int n = 2;; ++n) {
            bool taken = existsNoThrow(target);
            for (const char* side : kSidecars) taken = taken || existsNoThrow(target + side);
            if (!taken) break;
            if (n > 1000) throw StoreError("profile store: no free name to move " + path + " aside");
            target = base + "-" + std::to_string(n);
        }

        auto move = [](const std::string& from, const std::string& to) {
            std::error_code ec;
            fs::rename(from, to, ec);
            if (ec) throw StoreError("profile store: cannot move " + from + " aside: " + ec.message());
        };
        move(path, target);
        // A stale -wal left beside the fresh file would be replayed into it, so these must go too.
        for (const char* side : kSidecars) {
            if (existsNoThrow(path + side)) move(path + side, target + side);
        }
        return target;
    }

    void bindKey(sqlite3_stmt* s, std::string_view key) const {
        // A null data pointer would bind SQL NULL rather than the empty text.
        check(sqlite3_bind_text64(s, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC,
                                  SQLITE_UTF8),
              "bind key");
    }

    void step(sqlite3_stmt* s, const char* what) const {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) fail(db, what, rc);
    }

    void beginWrite() {
        if (!sqlite3_get_autocommit(db)) return;
        Use u(begin);
        step(begin, "begin group");
    }

    bool inGroup() const { return db && !sqlite3_get_autocommit(db); }

    void commitGroup() {
        if (!inGroup()) return;
        Use u(commit);
        step(commit, "commit group");
    }
};

ProfileStore::ProfileStore(const std::string& path, Log* log) : impl_(std::make_unique<Impl>()) {
    Impl& im = *impl_;
    im.path = path;
    im.log = log;
    const bool inMemory = path == ":memory:";
    if (!inMemory) {
        const fs::path parent = fs::path(path).parent_path();
        std::error_code ec;
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (ec) throw StoreError("profile store: cannot create folder " + parent.string() + ": " + ec.message());
    }

    try {
        im.open();
        return;
    } catch (const Damaged& d) {
        if (inMemory) throw StoreError("profile store: in-memory store unusable: " + d.reason);
        im.setAside = im.moveAside();
        if (log) {
            log->write("profile store: " + path + " was damaged (" + oneLine(d.reason) + "); moved it to " +
                       *im.setAside + " and started a fresh store");
        }
    }
    try {
        im.open();
    } catch (const Damaged& d) {
        throw StoreError("profile store: fresh store at " + path + " unusable: " + d.reason);
    }
}

ProfileStore::~ProfileStore() {
    try {
        impl_->commitGroup();
    } catch (const StoreError& e) {
        if (impl_->log) impl_->log->write(std::string(e.what()) + " (at close; last group lost)");
    }
}

std::string ProfileStore::getString(std::string_view key, std::string_view defaultValue) const {
    Impl& im = *impl_;
    Use u(im.get);
    im.bindKey(im.get, key);
    const int rc = sqlite3_step(im.get);
    if (rc == SQLITE_DONE) return std::string(defaultValue);
    if (rc != SQLITE_ROW) fail(im.db, "read", rc);
    if (sqlite3_column_int(im.get, 0) == kInt) return decimal(sqlite3_column_int64(im.get, 1));
    return std::string(columnText(im.get, 1));
}

void ProfileStore::setString(std::string_view key, std::string_view value) {
    Impl& im = *impl_;
    im.beginWrite();
    {
        Use u(im.put);
        im.bindKey(im.put, key);
        im.check(sqlite3_bind_int(im.put, 2, kText), "bind");
        im.check(sqlite3_bind_text64(im.put, 3, value.data() ? value.data() : "", value.size(),
                                     SQLITE_STATIC, SQLITE_UTF8),
                 "bind value");
        im.step(im.put, "write");
    }
    ++im.writes;
    if (afterWrite) afterWrite(im.writes);
}

std::int32_t ProfileStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    Impl& im = *impl_;
    Use u(im.get);
    im.bindKey(im.get, key);
    const int rc = sqlite3_step(im.get);
    if (rc == SQLITE_DONE) return defaultValue;
    if (rc != SQLITE_ROW) fail(im.db, "read", rc);
    if (sqlite3_column_int(im.get, 0) == kInt) {
        const std::int64_t v = sqlite3_column_int64(im.get, 1);
        if (v < INT32_MIN || v > INT32_MAX) return defaultValue;
        return static_cast<std::int32_t>(v);
    }
    std::int32_t parsed = 0;
    return parseInt32(columnText(im.get, 1), parsed) ? parsed : defaultValue;
}

void ProfileStore::setInt(std::string_view key, std::int32_t value) {
    Impl& im = *impl_;
    im.beginWrite();
    {
        Use u(im.put);
        im.bindKey(im.put, key);
        im.check(sqlite3_bind_int(im.put, 2, kInt), "bind");
        im.check(sqlite3_bind_int(im.put, 3, value), "bind value");
        im.step(im.put, "write");
    }
    ++im.writes;
    if (afterWrite) afterWrite(im.writes);
}

bool ProfileStore::hasKey(std::string_view key) const {
    Impl& im = *impl_;
    Use u(im.has);
    im.bindKey(im.has, key);
    const int rc = sqlite3_step(im.has);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(im.db, "read", rc);
    return false;
}

void ProfileStore::flush() {
    Impl& im = *impl_;
    im.commitGroup();
    // With synchronous=NORMAL a WAL commit is not synced. A full checkpoint syncs the WAL, copies
    // every committed page into the main file and syncs that too, so after it nothing durable
    // depends on the WAL; that covers groups committed earlier as well, which a synchronous=FULL
    // commit of only the last group would also do, but not when no group is open.
    Use u(im.checkpoint);
    const int rc = sqlite3_step(im.checkpoint);
    if (rc != SQLITE_ROW) fail(im.db, "flush", rc);
    // Column 0 is 1 when a reader elsewhere kept the checkpoint from finishing.
    if (sqlite3_column_int(im.checkpoint, 0) != 0) {
        throw StoreError("profile store: flush: checkpoint of " + im.path + " blocked by another reader");
    }
}

void ProfileStore::wipe() {
    Impl& im = *impl_;
    im.beginWrite();
    {
        Use u(im.del);
        im.step(im.del, "wipe");
    }
    ++im.writes;
    if (afterWrite) afterWrite(im.writes);
}

std::vector<std::pair<std::string, std::string>> ProfileStore::entries() const {
    Impl& im = *impl_;
    std::vector<std::pair<std::string, std::string>> out;
    Use u(im.all);
    for (;;) {
        const int rc = sqlite3_step(im.all);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail(im.db, "list entries", rc);
        std::string key(columnText(im.all, 0));
        if (sqlite3_column_int(im.all, 1) == kInt) {
            out.emplace_back(std::move(key), decimal(sqlite3_column_int64(im.all, 2)));
        } else {
            out.emplace_back(std::move(key), std::string(columnText(im.all, 2)));
        }
    }
    return out;
}

void ProfileStore::commitGroup() { impl_->commitGroup(); }

bool ProfileStore::inGroup() const { return impl_->inGroup(); }

const std::string& ProfileStore::path() const { return impl_->path; }

const std::optional<std::string>& ProfileStore::setAsidePath() const { return impl_->setAside; }

std::string defaultStorePath(const std::string& appFolder) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        return (fs::path(xdg) / appFolder / "profile.db").string();
    }
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / appFolder / "profile.db").string();
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    if (ec) here = ".";
    return (here / appFolder / "profile.db").string();
}

}  // namespace engine
