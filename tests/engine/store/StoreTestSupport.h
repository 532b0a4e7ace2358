/*
 * Gives store tests a self-removing folder, whole-file byte access and a view of a database
 * through a separate read-only SQLite connection. That view sees committed entries only, so tests
 * can compare it with what an open store reports.
 */
#pragma once
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <system_error>

namespace store_test {

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp() overwrites the six X characters in place, so it needs a writable buffer, and
        // path_ can be taken only afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantor-store-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor;
        // a folder that cannot be removed is left behind.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The entries as another program reading the file would see them (the store's own lock keeps
// a second store out, not a plain reader).
inline std::vector<std::pair<std::string, std::string>> peekEntries(const std::string& path) {
    sqlite3* db = nullptr;
    std::vector<std::pair<std::string, std::string>> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    sqlite3_stmt* s = nullptr;
    // If the statement cannot be prepared, for instance because there is no entries table, the
    // result is empty, just as for an empty table.
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM entries ORDER BY key", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                             reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

}  // namespace store_test
