#include "engine/store/ProfileStore.h"

#include "engine/core/Log.h"
#include "engine/store/Migrations.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kChecksumVersion = 2;  // the layout that added the sum column (Migrations.cpp)
constexpr int kLayoutKeptVersion = 4;  // the layout from which the number is kept in a table too
constexpr const char* kStoreLayout = "(store)";  // its row in the layouts table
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

// SQLite refuses a schema format it does not know with a plain SQLITE_ERROR; for us that file
// is as unusable as one that is not a database at all.
bool isDamage(int rc, sqlite3* db) {
    if (isDamage(rc)) return true;
    return (rc & 0xff) == SQLITE_ERROR && db && std::strcmp(sqlite3_errmsg(db), "unsupported file format") == 0;
}

// CRC-32 (IEEE), table made at compile time.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}();

std::uint32_t crc(std::uint32_t c, std::string_view bytes) {
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xff] ^ (c >> 8);
    return c;
}

// The checksum of one entry: its kind, key and value (an int as its decimal text). The key's
// length goes in too, so moving bytes between key and value changes it.
std::int64_t entrySum(std::string_view key, int kind, std::string_view value) {
    std::uint32_t c = 0xffffffffu;
    const char head[2] = {static_cast<char>('0' + kind), ':'};
    c = crc(c, std::string_view(head, 2));
    c = crc(c, std::to_string(key.size()) + ":");
    c = crc(c, key);
    c = crc(c, value);
    return static_cast<std::int64_t>(c ^ 0xffffffffu);
}

std::string_view valueText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!p) return {};
    return {p, static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

void entrySumSql(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Read the value's text before the key's: text conversion of one may move the other.
    const std::string value(valueText(argv[2]));
    const std::string key(valueText(argv[0]));
    sqlite3_result_int64(ctx, entrySum(key, sqlite3_value_int(argv[1]), value));
}

// row_sum(a, b, ...): the checksum of a row of the application's own tables, over every value
// given with its type and length, so a flipped bit or bytes moved between columns change it.
void rowSumSql(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::uint32_t c = 0xffffffffu;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        std::string head = std::to_string(type) + ":";
        if (type == SQLITE_INTEGER) {
            head += std::to_string(sqlite3_value_int64(argv[i]));
        } else if (type != SQLITE_NULL) {
            const std::string v(valueText(argv[i]));
            head += std::to_string(v.size()) + ":";
            c = crc(c, head);
            head = v;
        }
        c = crc(crc(c, head), ";");
    }
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(c ^ 0xffffffffu));
}

// The cause of a failed write, in words for the player.
std::string causeOf(int rc, int sysErrno) {
    const int primary = rc & 0xff;
    // SQLite stops writing to a file that lost its name: another copy would make a new one.
    if (rc == SQLITE_READONLY_DBMOVED) return "the profile file was moved or deleted while the game ran";
    if (primary == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT) return "the disk is full";
    if (sysErrno == EROFS) return "the disk is read-only";
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN ||
        sysErrno == EACCES || sysErrno == EPERM)
        return "the file cannot be written";
    if (primary == SQLITE_IOERR) return "the disk could not be written";
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "another program holds the profile";
    return sqlite3_errstr(rc);
}

// What a name that should be a plain file is instead, in words; empty for a regular file.
std::string notAFile(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is not a regular file (a named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is not a regular file (a device)";
    if (S_ISSOCK(mode)) return "it is not a regular file (a socket)";
    return "it is not a regular file";
}

// Why a name cannot be followed to a file, in words, from stat's errno.
std::string unreachable(int err) {
    if (err == ELOOP) return "it is a symbolic link that leads round in a loop";
    if (err == ENOTDIR) return "a part of the path is not a folder";
    if (err == ENAMETOOLONG) return "the name is too long";
    if (err == EACCES) return "a folder on the way cannot be entered";
    return std::strerror(err);
}

fs::path folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

bool diskFull(const fs::path& folder) {
    struct statvfs vs{};
    return ::statvfs(folder.c_str(), &vs) == 0 && vs.f_bavail == 0;
}

// Which file keeps the store from being written, and why. Falls back to the store file and
// the failure's own cause.
std::pair<std::string, std::string> whyUnwritable(const std::string& path, int rc, int sysErrno) {
    for (const char* side : {"", "-wal", "-shm"}) {
        const std::string f = path + side;
        struct stat st{};
        if (::lstat(f.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode) && ::stat(f.c_str(), &st) != 0) {
            if (errno == ENOENT) continue;  // dangling: SQLite makes the file it points to
            return {f, unreachable(errno)};
        }
        if (const std::string why = notAFile(st.st_mode); !why.empty()) return {f, why};
        if (::access(f.c_str(), W_OK) == 0) continue;
        if (errno == EROFS) return {f, "the disk is read-only"};
        if (st.st_uid != ::geteuid()) return {f, "it belongs to another user"};
        return {f, "the file is read-only"};
    }
    const fs::path folder = folderOf(path);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        if (errno == EROFS) return {folder.string(), "the disk is read-only"};
        return {folder.string(), "the folder cannot be written"};
    }
    const int primary = rc & 0xff;
    if ((primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN) && diskFull(folder))
        return {path, "the disk is full"};
    return {path, causeOf(rc, sysErrno)};
}

// The name SQLite is given for a profile path: a file name, never a URI (`file:x?mode=memory`)
// nor the private in-memory database (":memory:"), so every path is a file on the disk.
std::string sqliteName(const std::string& path) {
    if (path == ":memory:" || fs::path(path).is_absolute()) return path;
    return "./" + path;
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

// What the first bytes of a file say before SQLite sees it. SQLite takes a file shorter than
// a page for an empty database and would write over it, and opens one whose write-format
// byte it does not know read-only; both mean the file is not a store of ours.
std::optional<std::string> headerDamage(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0) return std::nullopt;
    if (size < 512) return "the file is " + std::to_string(size) + " bytes, too short to be a database";
    const std::string head = [&] {
        std::string bytes(100, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::string();
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        ::close(fd);
        return n == 100 ? bytes : std::string();
    }();
    if (head.empty()) return std::nullopt;  // unreadable: SQLite reports the cause
    if (head.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return "file is not a database";
    const auto w = static_cast<unsigned char>(head[18]), r = static_cast<unsigned char>(head[19]);
    if (w < 1 || w > 2 || r < 1 || r > 2) return "unknown file format version in the header";
    return std::nullopt;
}

}  // namespace

struct ProfileStore::Impl {
    std::string path;
    std::optional<std::string> setAside;
    Log* log = nullptr;
    StoreOptions options;
    sqlite3* db = nullptr;
    int lockFd = -1;
    int version = 0;
    bool opening = false;
    std::uint64_t writes = 0;

    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delOne = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* checkpoint = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements;  // the application's, by text
    // The check of the application's tables off the frame's thread, on its own connection.
    bool checkPending = false;
    std::thread checker;
    std::mutex checkMutex;
    std::condition_variable checkWake;
    sqlite3* checkDb = nullptr;
    bool checkStopped = false;
    bool checkNow = false;  // finishChecks: no more waiting

    ~Impl() {
        stopChecking();
        close();
        if (lockFd >= 0) ::close(lockFd);
    }

    void stopChecking() {
        {
            std::lock_guard<std::mutex> lock(checkMutex);
            checkStopped = true;
            if (checkDb) sqlite3_interrupt(checkDb);
        }
        checkWake.notify_all();
        if (checker.joinable()) checker.join();
    }

    void finishChecking() {
        {
            std::lock_guard<std::mutex> lock(checkMutex);
            checkNow = true;
        }
        checkWake.notify_all();
        if (checker.joinable()) checker.join();
    }

    // Reads the application's tables on a connection of its own while play goes on: each
    // table's structure, then each layout's check of its rows. What it finds goes to the log;
    // readers leave out rows that do not match (the application's checksums).
    void checkLater() {
        if (!checkPending || path == ":memory:" || !log) return;
        checkPending = false;
        std::vector<std::string> work;
        for (const TableLayout& l : options.layouts) {
            for (const char* t : l.tables) {
                std::string sql = "PRAGMA integrity_check(\"";
                for (const char* c = t; *c; ++c) sql += *c == '"' ? std::string("\"\"") : std::string(1, *c);
                work.push_back(sql + "\")");
            }
            if (l.check) work.emplace_back(l.check);
        }
        auto check = [this, work = std::move(work)](bool worker) {
            if (worker) {
                // Its reads and allocations beside the start would slow it (the game's threads
                // share one malloc arena), so the start goes first.
                std::unique_lock<std::mutex> lock(checkMutex);
                checkWake.wait_for(lock, options.checkDelay, [this] { return checkStopped || checkNow; });
                if (checkStopped) return;
            }
#ifdef __linux__
            // The lowest priority on a thread of its own: the check must not slow the frames it
            // runs beside.
            if (worker) setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
#else
            (void)worker;
#endif
            sqlite3* c = nullptr;
            const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
            if (sqlite3_open_v2(path.c_str(), &c, flags, options.vfs.empty() ? nullptr : options.vfs.c_str()) != SQLITE_OK) {
                sqlite3_close(c);
                return;
            }
            sqlite3_create_function(c, "row_sum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, rowSumSql, nullptr,
                                    nullptr);
            sqlite3_exec(c, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
            {
                std::lock_guard<std::mutex> lock(checkMutex);
                if (checkStopped) {
                    sqlite3_close(c);
                    return;
                }
                checkDb = c;
            }
            for (const std::string& sql : work) {
                sqlite3_stmt* s = nullptr;
                int rc = sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr);
                while (rc == SQLITE_OK || rc == SQLITE_ROW) {
                    rc = sqlite3_step(s);
                    if (rc != SQLITE_ROW) break;
                    const std::string_view line = columnText(s, 0);
                    if (line != "ok") log->write("profile store: " + path + ": " + std::string(line));
                }
                if (rc == SQLITE_INTERRUPT || (rc & 0xff) == SQLITE_INTERRUPT) {
                    sqlite3_finalize(s);
                    break;
                }
                if (rc != SQLITE_DONE) log->write("profile store: " + path + ": checking: " + sqlite3_errmsg(c));
                sqlite3_finalize(s);
            }
            std::lock_guard<std::mutex> lock(checkMutex);
            checkDb = nullptr;
            sqlite3_close(c);
        };
        try {
            checker = std::thread(check, true);
        } catch (const std::system_error&) {
            check(false);  // no thread to spare (a page has none): the check runs here, once
        }
    }

    void close() {
        for (sqlite3_stmt** s : {&get, &has, &put, &del, &delOne, &all, &begin, &commit, &rollback, &checkpoint}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        for (auto& [sql, s] : statements) sqlite3_finalize(s);
        statements.clear();
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // One game per profile, whatever name it is opened by: the lock is taken on the database
    // file itself (flock on its inode), so a hard link, a symbolic link or any other spelling of
    // the same file meets the same lock, and there is no lock file to remove or replace from
    // under a running copy. flock belongs to the open file, so the system drops it when the
    // holder exits or is killed. SQLite's own locks are fcntl locks, which flock leaves alone.
    void lock() {
        int fd = -1;
        for (int attempt = 0;; ++attempt) {
            fd = openForLock();
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                ::close(fd);
                if (err == EWOULDBLOCK) {
                    throw StoreInUse("profile store: " + path + " is in use by another copy of the game");
                }
                throw StoreError("profile store: cannot lock " + path + ": " + std::strerror(err));
            }
            // The name must still lead to the file locked: a copy that set a damaged file aside
            // meanwhile has given it to a fresh one, which is the profile now.
            struct stat held{}, named{};
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                break;
            ::close(fd);
            if (attempt == 20) throw StoreInUse("profile store: " + path + " keeps being replaced by another program");
        }
        if (lockFd >= 0) ::close(lockFd);
        lockFd = fd;
    }

    // The profile file opened for its lock (made when missing, unless options say not to).
    // Never opens what is not a regular file: a device or a named pipe is refused by name.
    int openForLock() {
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0) {
            if (const std::string why = notAFile(st.st_mode); !why.empty()) throw StoreUnwritable(path, why);
        } else if (errno != ENOENT) {
            throw StoreUnwritable(path, unreachable(errno));
        } else if (!options.create) {
            throw StoreMissing("there is no profile at " + path);
        }
        const int create = options.create ? O_CREAT : 0;
        int fd = ::open(path.c_str(), O_RDWR | create | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
        int err = errno;
        // A file we may not write (another user's) still takes a lock; SQLite then finds it
        // read-only and the store is refused as unwritable, naming the file.
        if (fd < 0 && (err == EACCES || err == EROFS || err == EPERM) && ::stat(path.c_str(), &st) == 0) {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            err = errno;
        }
        if (fd < 0) {
            if (err == ENOENT && !options.create) throw StoreMissing("there is no profile at " + path);
            if (err == ENOSPC || err == EDQUOT) throw StoreUnwritable(path, "the disk is full");
            if (err == EACCES || err == EROFS || err == EPERM) {
                auto [file, cause] = whyUnwritable(path, SQLITE_CANTOPEN, err);
                throw StoreUnwritable(file, cause);
            }
            throw StoreUnwritable(path, unreachable(err));
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const std::string why = notAFile(st.st_mode);
            ::close(fd);
            throw StoreUnwritable(path, why.empty() ? "it cannot be examined" : why);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }

    void check(int rc, const char* what) const {
        if (rc != SQLITE_OK) failAt(what, rc);
    }

    // While the store opens, a failure to write or to make a sidecar is the disk or a file in
    // the way, told in words by file and cause; elsewhere SQLite's own words go to the log.
    [[noreturn]] void failAt(const char* what, int rc) const {
        const int primary = rc & 0xff;
        if (opening && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
                        primary == SQLITE_FULL || primary == SQLITE_IOERR))
            unwritable(rc);
        fail(db, what, rc);
    }

    // Runs a statement that is used only here at open.
    void runOnce(const char* sql, const char* what) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (isDamage(rc, db)) throw Damaged{sqlite3_errmsg(db)};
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
        const bool damaged = isDamage(rc, db);
        sqlite3_finalize(s);
        if (damaged) throw Damaged{msg};
        if (rc == SQLITE_DONE) throw StoreError(std::string("profile store: ") + what + ": no result");
        failAt(what, rc);
    }

    // The application's tables (TableLayout::tables), which open leaves to checkLater.
    bool laterTable(std::string_view name) const {
        for (const TableLayout& l : options.layouts)
            for (const char* t : l.tables)
                if (name == t) return true;
        return false;
    }

    // What open checks: the whole file when it holds none of the application's tables (a new
    // or an old file, small either way); else every other table, the entries first, each with
    // its indexes. A long history is checked off the frame's thread instead (checkLater).
    void integrityCheck() {
        std::vector<std::string> tables;
        bool later = false;
        {
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name != 'entries'",
                                        -1, &s, nullptr);
            while (rc == SQLITE_OK || rc == SQLITE_ROW) {
                rc = sqlite3_step(s);
                if (rc != SQLITE_ROW) break;
                const std::string name(columnText(s, 0));
                if (laterTable(name))
                    later = true;
                else
                    tables.push_back(name);
            }
            const std::string msg = sqlite3_errmsg(db);
            const bool damaged = isDamage(rc, db);
            sqlite3_finalize(s);
            if (damaged) throw Damaged{msg};
            if (rc != SQLITE_DONE) failAt("integrity check", rc);
        }
        if (!later) {
            integrityCheck("PRAGMA integrity_check(20)");
            return;
        }
        for (const std::string& t : tables) {
            std::string sql = "PRAGMA integrity_check(\"";
            for (char c : t) sql += c == '"' ? std::string("\"\"") : std::string(1, c);
            integrityCheck((sql + "\")").c_str());
        }
        checkPending = true;
    }

    // Every row of integrity_check is a problem unless the one row is "ok".
    void integrityCheck(const char* pragma) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
        std::string report;
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(s);
            if (rc != SQLITE_ROW) break;
            const std::string_view line = columnText(s, 0);
            if (line == "ok") continue;
            if (!report.empty()) report += "; ";
            report += line;
        }
        const std::string msg = sqlite3_errmsg(db);
        const bool damaged = isDamage(rc, db);
        sqlite3_finalize(s);
        if (damaged) throw Damaged{msg};
        if (rc != SQLITE_DONE) failAt("integrity check", rc);
        if (!report.empty()) throw Damaged{report};
    }

    sqlite3_stmt* prepare(const char* sql, bool layoutProbe = false) {
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (isDamage(rc, db)) throw Damaged{sqlite3_errmsg(db)};
        // Naming every column: failing here means the file is a database whose table is not
        // ours. Elsewhere an error is ours or the library's and must not cost the player a file.
        if (layoutProbe && rc == SQLITE_ERROR) throw Damaged{sqlite3_errmsg(db)};
        check(rc, "prepare");
        return s;
    }

    // Opens path and readies it. Throws Damaged when the file is unusable as a store,
    // StoreError for anything else. Leaves db closed on either throw.
    void open() {
        opening = true;
        try {
            openUnguarded();
        } catch (...) {
            opening = false;
            close();
            throw;
        }
        opening = false;
    }

    [[noreturn]] void unwritable(int rc) const {
        const int sysErrno = db ? sqlite3_system_errno(db) : 0;
        auto [file, cause] = whyUnwritable(filePath(), rc, sysErrno);
        throw StoreUnwritable(file, cause, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }

    // Brings the layout up to date in one transaction. The transaction always writes (the
    // version), so a store that cannot be written is found here, before any play.
    void migrate() {
        const std::string have = pragmaText("PRAGMA user_version", "schema version");
        const int from = std::atoi(have.c_str());
        const auto steps = migrations();
        const int latest = steps.empty() ? 0 : steps.back().version;
        checkLayoutNumber(from, latest);
        if (from > latest) {
            throw StoreError("profile store: " + path + " was written by a newer version of the game (layout " +
                             have + ", this one knows up to " + std::to_string(latest) + ")");
        }
        auto run = [&](const char* sql) {
            const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) return;
            if (isDamage(rc, db)) throw Damaged{sqlite3_errmsg(db)};
            const int primary = rc & 0xff;
            // A step that does not apply means a table that is not ours.
            if (primary == SQLITE_ERROR) throw Damaged{sqlite3_errmsg(db)};
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
                primary == SQLITE_FULL || primary == SQLITE_IOERR) {
                unwritable(rc);
            }
            fail(db, "update layout", rc);
        };
        if (sqlite3_db_readonly(db, "main") == 1) unwritable(SQLITE_READONLY);
        run("BEGIN IMMEDIATE");
        bool hadEntries = false;
        std::vector<std::string> done;
        for (const Migration& m : steps) {
            if (m.version <= from) continue;
            if (m.version == 1) {
                sqlite3_stmt* s = nullptr;
                if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'entries'", -1, &s, nullptr) ==
                    SQLITE_OK)
                    hadEntries = sqlite3_step(s) == SQLITE_ROW;
                sqlite3_finalize(s);
            }
            run(m.sql);
            done.push_back(std::to_string(m.version) + " (" + m.what + ")");
        }
        run(("PRAGMA user_version = " + std::to_string(latest)).c_str());
        if (latest >= kLayoutKeptVersion) {
            run(("UPDATE layouts SET version = " + std::to_string(latest) + " WHERE name = '" + kStoreLayout + "'")
                    .c_str());
        }
        for (const TableLayout& layout : options.layouts) {
            for (const std::string& d : migrateLayout(layout, run)) done.push_back(d);
        }
        run("COMMIT");
        version = latest;
        // A fresh file is not news; bringing a player's data up to date is.
        if (log && (hadEntries || from > 0)) {
            for (const std::string& d : done) log->write("profile store: " + path + " updated to layout " + d);
        }
    }

    // The layout number sits in four header bytes, where a flipped bit would make any file
    // read as one from a newer game, refused for good. Since kLayoutKeptVersion the number is
    // kept in the layouts table too, in the same transaction: a newer game's file has both
    // alike, so a number that differs from its copy, or that no game wrote (past ours with no
    // copy, or ours without one), is damage.
    void checkLayoutNumber(int from, int latest) {
        std::optional<int> kept;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT version FROM layouts WHERE name = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, kStoreLayout, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) kept = sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);  // no layouts table (an older file): no copy
        const std::string number = "layout number " + std::to_string(from) + " in the header";
        if (kept && *kept != from) {
            throw Damaged{number + " differs from the " + std::to_string(*kept) + " kept in the file"};
        }
        if (!kept && from >= kLayoutKeptVersion) {
            throw Damaged{number + (from > latest ? " was written by no version of the game"
                                                  : " without the copy every such file keeps")};
        }
        if (from < 0) throw Damaged{number + " was written by no version of the game"};
    }

    // The steps of one application layout after the version the layouts table has for it.
    template <class Run>
    std::vector<std::string> migrateLayout(const TableLayout& layout, Run& run) {
        int have = 0;
        {
            sqlite3_stmt* s = nullptr;
            check(sqlite3_prepare_v2(db, "SELECT version FROM layouts WHERE name = ?1", -1, &s, nullptr), "layouts");
            sqlite3_bind_text(s, 1, layout.name, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) have = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        }
        const int latest = layout.steps.empty() ? 0 : layout.steps.back().version;
        if (have > latest) {
            throw StoreError("profile store: " + path + " has the " + layout.name + " tables of a newer version of " +
                             "the game (layout " + std::to_string(have) + ", this one knows up to " +
                             std::to_string(latest) + ")");
        }
        std::vector<std::string> done;
        for (const Migration& m : layout.steps) {
            if (m.version <= have) continue;
            run(m.sql);
            done.push_back(std::string(layout.name) + " " + std::to_string(m.version) + " (" + m.what + ")");
        }
        if (latest != have) {
            sqlite3_stmt* s = nullptr;
            check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO layouts(name, version) VALUES(?1, ?2)", -1, &s, nullptr),
                  "layouts");
            sqlite3_bind_text(s, 1, layout.name, -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 2, latest);
            const int rc = sqlite3_step(s);
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) fail(db, "update layout", rc);
        }
        return done;
    }

    sqlite3_stmt* statement(std::string_view sql) {
        auto it = statements.find(sql);
        if (it != statements.end()) return it->second;
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s,
                                          nullptr);
        check(rc, "prepare");
        statements.emplace(std::string(sql), s);
        return s;
    }

    void bindCells(sqlite3_stmt* s, std::span<const Cell> params) const {
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int at = static_cast<int>(i + 1);
            const Cell& c = params[i];
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<std::int64_t>(&c)) {
                rc = sqlite3_bind_int64(s, at, *n);
            } else if (const auto* t = std::get_if<std::string>(&c)) {
                rc = sqlite3_bind_text64(s, at, t->data(), t->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else {
                rc = sqlite3_bind_null(s, at);
            }
            check(rc, "bind");
        }
    }

    // Every entry against its checksum; a row that does not match is damage.
    void verifyEntries() {
        sqlite3_stmt* s = prepare("SELECT key, kind, value, sum, typeof(value) FROM entries", true);
        int rc;
        std::optional<std::string> bad;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const std::string key(columnText(s, 0));
            const int kind = sqlite3_column_int(s, 1);
            const std::string_view type = columnText(s, 4);
            const bool typed = (kind == kText && type == "text") || (kind == kInt && type == "integer");
            const std::string value(columnText(s, 2));
            if (!typed || sqlite3_column_type(s, 3) != SQLITE_INTEGER ||
                sqlite3_column_int64(s, 3) != entrySum(key, kind, value)) {
                bad = "entry \"" + key.substr(0, 60) + "\" does not match its checksum";
                break;
            }
        }
        const std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(s);
        if (bad) throw Damaged{*bad};
        if (isDamage(rc, db)) throw Damaged{msg};
        if (rc != SQLITE_DONE) failAt("check entries", rc);
    }

    // SQLite finds a -wal by the name a file is opened by. A copy of the game killed while it
    // played under one hard link leaves its last saves in that name's -wal: opened by another
    // name the profile would read without them, and that -wal would later be replayed over
    // newer saves. Other names in the same folder are looked for; one with a -wal is named.
    void unsavedUnderAnotherName(const std::string& file) const {
        struct stat self{};
        if (::stat(file.c_str(), &self) != 0 || self.st_nlink < 2) return;
        const fs::path folder = folderOf(file);
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            const std::string other = e.path().string();
            struct stat st{}, wal{};
            if (::lstat(other.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (st.st_dev != self.st_dev || st.st_ino != self.st_ino) continue;
            if (fs::path(other).filename() == fs::path(file).filename()) continue;
            if (::stat((other + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) {
                throw StoreUnwritable(file, "its latest saves wait in " + other +
                                                "-wal, under another name of the same file: start the game once "
                                                "with the profile " + other);
            }
        }
    }

    void openUnguarded() {
        if (path != ":memory:") {
            // SQLite would report a -wal that is a folder as a cache size it cannot set.
            const std::string file = filePath();
            for (const char* side : kSidecars) {
                const std::string f = file + side;
                struct stat st{};
                if (::lstat(f.c_str(), &st) != 0) continue;
                if (S_ISLNK(st.st_mode)) {
                    if (::stat(f.c_str(), &st) != 0) {
                        if (errno == ENOENT) continue;
                        throw StoreUnwritable(f, unreachable(errno));
                    }
                }
                if (const std::string why = notAFile(st.st_mode); !why.empty()) throw StoreUnwritable(f, why);
            }
            unsavedUnderAnotherName(file);
            if (auto why = headerDamage(path)) throw Damaged{*why};
        }
        // No SQLITE_OPEN_URI, and a name that can never read as one (sqliteName).
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(sqliteName(path).c_str(), &db, flags,
                                 options.vfs.empty() ? nullptr : options.vfs.c_str());
        if (isDamage(rc, db)) throw Damaged{sqlite3_errmsg(db)};
        if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_PERM) unwritable(rc);
        check(rc, "open");
        check(sqlite3_extended_result_codes(db, 1), "open");
        // Closing would otherwise checkpoint into a damaged file and delete its -wal, which may
        // hold the player's latest progress; the copy set aside must keep both as they were.
        check(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), "open");
        // Another program holding the file briefly should not fail a write outright.
        check(sqlite3_busy_timeout(db, 1000), "open");
        check(sqlite3_create_function(db, "entry_sum", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      entrySumSql, nullptr, nullptr),
              "open");
        check(sqlite3_create_function(db, "row_sum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, rowSumSql,
                                      nullptr, nullptr),
              "open");

        // The integrity check below reads every page once, and play reads a few: a large page
        // cache would only hold a big profile in memory (2 MB by default). The first read of
        // the file: a non-database fails here with SQLITE_NOTADB, as damage.
        runOnce("PRAGMA cache_size=-256", "page cache size");
        // The full check, not quick_check: only it finds rows out of key order, which hide
        // entries.
        integrityCheck();

        const std::string mode = pragmaText("PRAGMA journal_mode=WAL", "journal mode");
        if (mode != "wal" && mode != "memory" && log) {
            log->write("profile store: WAL unavailable for " + path + ", using " + mode + " journal");
        }
        // FULL: a commit the player saw return is on the disk, power cut or not.
        runOnce(options.sync == StoreOptions::Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                "synchronous");
        // Checked before the layout step writes anything, so a damaged file and its -wal are
        // set aside as they were; entries from before checksums get theirs in the step.
        if (std::atoi(pragmaText("PRAGMA user_version", "schema version").c_str()) >= kChecksumVersion) verifyEntries();
        migrate();

        all = prepare("SELECT key, kind, value FROM entries ORDER BY key", true);
        get = prepare("SELECT kind, value FROM entries WHERE key = ?1");
        has = prepare("SELECT 1 FROM entries WHERE key = ?1");
        put = prepare("INSERT OR REPLACE INTO entries(key, kind, value, sum) VALUES(?1, ?2, ?3, ?4)");
        del = prepare("DELETE FROM entries");
        delOne = prepare("DELETE FROM entries WHERE key = ?1");
        begin = prepare("BEGIN IMMEDIATE");
        commit = prepare("COMMIT");
        rollback = prepare("ROLLBACK");
        checkpoint = prepare("PRAGMA wal_checkpoint(FULL)");
        // The file is sound: from here a normal close may fold the -wal in and remove it.
        check(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr), "open");
    }

    // Moves the file and its sidecars to <file>.damaged-<time>[-n]; returns the new name. The
    // file is the one a symbolic link leads to, where SQLite keeps its -wal: the link stays,
    // and the fresh store is made through it.
    std::string moveAside() {
        const std::string file = filePath();
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

        const std::string base = file + ".damaged-" + stamp;
        std::string target = base;
        for (int n = 2;; ++n) {
            bool taken = existsNoThrow(target);
            for (const char* side : kSidecars) taken = taken || existsNoThrow(target + side);
            if (!taken) break;
            if (n > 1000) throw StoreError("profile store: no free name to move " + file + " aside");
            target = base + "-" + std::to_string(n);
        }

        auto move = [](const std::string& from, const std::string& to) {
            std::error_code ec;
            fs::rename(from, to, ec);
            if (ec) throw StoreError("profile store: cannot move " + from + " aside: " + ec.message());
        };
        move(file, target);
        // A stale -wal left beside the fresh file would be replayed into it, so these must go too.
        for (const char* side : kSidecars) {
            if (existsNoThrow(file + side)) move(file + side, target + side);
        }
        return target;
    }

    // The file the path names, through any symbolic links: SQLite keeps the -wal and -shm
    // beside it, not beside the link.
    std::string filePath() const {
        std::error_code ec;
        if (!fs::is_symlink(path, ec)) return path;
        const fs::path real = fs::canonical(path, ec);
        return ec ? path : real.string();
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

    // Every access, read or write, runs inside the group's write transaction: reads see no
    // other writer's changes between them and the writes built on them.
    void beginGroup() {
        if (!sqlite3_get_autocommit(db)) return;
        Use u(begin);
        const int rc = sqlite3_step(begin);
        if (rc != SQLITE_DONE) throw CommitFailed(causeOf(rc, sqlite3_system_errno(db)), sqlite3_errmsg(db));
    }

    // A write that failed may have left the group half done, so the group goes.
    void writeStep(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) return;
        const std::string detail = sqlite3_errmsg(db);
        const int sysErrno = sqlite3_system_errno(db);
        rollbackGroup();
        throw CommitFailed(causeOf(rc, sysErrno), detail);
    }

    bool inGroup() const { return db && !sqlite3_get_autocommit(db); }

    void rollbackGroup() {
        if (!inGroup()) return;
        Use u(rollback);
        sqlite3_step(rollback);
    }

    // The name no longer leads to the file locked (deleted, renamed or replaced while playing):
    // saves would go on into a file nobody opens again, while another copy may start afresh
    // under the name.
    bool lostItsName() const {
        if (lockFd < 0) return false;
        struct stat held{}, named{};
        if (::fstat(lockFd, &held) != 0) return false;
        if (held.st_nlink == 0) return true;
        if (::stat(path.c_str(), &named) != 0) return errno == ENOENT;
        return held.st_dev != named.st_dev || held.st_ino != named.st_ino;
    }

    void commitGroup() {
        if (!inGroup()) return;
        if (lostItsName()) {
            rollbackGroup();
            throw CommitFailed(causeOf(SQLITE_READONLY_DBMOVED, 0), path + " was moved or deleted while the game ran");
        }
        Use u(commit);
        const int rc = sqlite3_step(commit);
        if (rc == SQLITE_DONE) return;
        const std::string detail = sqlite3_errmsg(db);
        const int sysErrno = sqlite3_system_errno(db);
        rollbackGroup();
        throw CommitFailed(causeOf(rc, sysErrno), detail);
    }
};

StoreUnwritable::StoreUnwritable(std::string f, std::string c, std::string d)
    : StoreError("profile store: cannot save to " + f + ": " + c + (d.empty() ? "" : " (" + d + ")")),
      file(std::move(f)),
      cause(std::move(c)),
      detail(std::move(d)) {}

CommitFailed::CommitFailed(std::string c, const std::string& detail)
    : StoreError("profile store: could not save: " + detail), cause(std::move(c)) {}

ProfileStore::ProfileStore(const std::string& path, Log* log, StoreOptions options)
    : impl_(std::make_unique<Impl>()) {
    Impl& im = *impl_;
    im.path = path;
    im.log = log;
    im.options = std::move(options);
    const bool inMemory = path == ":memory:";
    if (!inMemory) {
        const fs::path parent = fs::path(path).parent_path();
        std::error_code ec;
        if (!parent.empty() && im.options.create) fs::create_directories(parent, ec);
        if (ec) throw StoreUnwritable(parent.string(), "the folder cannot be made: " + ec.message());
        im.lock();
    }

    try {
        im.open();
        im.checkLater();
        return;
    } catch (const Damaged& d) {
        if (inMemory) throw StoreError("profile store: in-memory store unusable: " + d.reason);
        im.setAside = im.moveAside();
        // The lock went with the damaged file; the fresh one is locked before that lock goes.
        im.options.create = true;
        im.lock();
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
    im.beginGroup();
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
    im.beginGroup();
    {
        Use u(im.put);
        im.bindKey(im.put, key);
        im.check(sqlite3_bind_int(im.put, 2, kText), "bind");
        im.check(sqlite3_bind_text64(im.put, 3, value.data() ? value.data() : "", value.size(),
                                     SQLITE_STATIC, SQLITE_UTF8),
                 "bind value");
        im.check(sqlite3_bind_int64(im.put, 4, entrySum(key, kText, value)), "bind");
        im.writeStep(im.put);
    }
    ++im.writes;
    if (afterWrite) afterWrite(im.writes);
}

std::int32_t ProfileStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    Impl& im = *impl_;
    im.beginGroup();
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
    im.beginGroup();
    {
        Use u(im.put);
        im.bindKey(im.put, key);
        im.check(sqlite3_bind_int(im.put, 2, kInt), "bind");
        im.check(sqlite3_bind_int(im.put, 3, value), "bind value");
        im.check(sqlite3_bind_int64(im.put, 4, entrySum(key, kInt, decimal(value))), "bind");
        im.writeStep(im.put);
    }
    ++im.writes;
    if (afterWrite) afterWrite(im.writes);
}

bool ProfileStore::hasKey(std::string_view key) const {
    Impl& im = *impl_;
    im.beginGroup();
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
    // A full checkpoint copies every committed page into the main file and syncs it, so after
    // it nothing depends on the WAL.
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
    im.beginGroup();
    {
        Use u(im.del);
        im.writeStep(im.del);
    }
    for (const TableLayout& layout : im.options.layouts)
        for (const char* table : layout.tables) {
            // The name is the application's own constant, never outside input; quoted all the same.
            std::string quoted = "\"";
            for (const char* c = table; *c; ++c) quoted += *c == '"' ? std::string("\"\"") : std::string(1, *c);
            sqlite3_stmt* s = im.statement("DELETE FROM " + quoted + "\"");
            Use u(s);
            im.writeStep(s);
        }
    ++im.writes;
    if (afterWrite) afterWrite(im.writes);
}

std::vector<Row> ProfileStore::query(std::string_view sql, std::span<const Cell> params) const {
    Impl& im = *impl_;
    im.beginGroup();
    sqlite3_stmt* s = im.statement(sql);
    Use u(s);
    im.bindCells(s, params);
    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail(im.db, "query", rc);
        Row row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s, c))); break;
                default: row.emplace_back(std::string(columnText(s, c))); break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::int64_t ProfileStore::execute(std::string_view sql, std::span<const Cell> params) {
    Impl& im = *impl_;
    im.beginGroup();
    sqlite3_stmt* s = im.statement(sql);
    {
        Use u(s);
        im.bindCells(s, params);
        im.writeStep(s);
    }
    ++im.writes;
    if (afterWrite) afterWrite(im.writes);
    return sqlite3_last_insert_rowid(im.db);
}

void ProfileStore::deleteKey(std::string_view key) {
    Impl& im = *impl_;
    im.beginGroup();
    {
        Use u(im.delOne);
        im.bindKey(im.delOne, key);
        im.writeStep(im.delOne);
    }
    ++im.writes;
    if (afterWrite) afterWrite(im.writes);
}

std::vector<std::pair<std::string, std::string>> ProfileStore::entries() const {
    Impl& im = *impl_;
    im.beginGroup();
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

void ProfileStore::rollbackGroup() { impl_->rollbackGroup(); }

bool ProfileStore::inGroup() const { return impl_->inGroup(); }

int ProfileStore::schemaVersion() const { return impl_->version; }

const std::string& ProfileStore::path() const { return impl_->path; }

Log* ProfileStore::log() const { return impl_->log; }

void ProfileStore::finishChecks() { impl_->finishChecking(); }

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
