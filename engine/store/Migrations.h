#pragma once
#include <span>

namespace engine {

// One step of the store's layout. A file's PRAGMA user_version names the last step it has;
// opening runs the steps after it, in order, in one transaction. Steps only add: every key
// and value a file holds is kept.
struct Migration {
    int version;      // user_version once this step is applied
    const char* what;  // for the log
    // May call entry_sum(key, kind, value), the entry checksum, and row_sum(a, b, ...), a
    // checksum of the values given (every statement on the store may).
    const char* sql;
};

std::span<const Migration> migrations();

// Tables of the application's own beside the entries. Their steps run after the store's, in the
// same transaction, and the version each layout has reached is kept under its name in the store's
// layouts table, so the store and the application add steps independently.
struct TableLayout {
    const char* name;                 // for the layouts table and the log
    std::span<const Migration> steps;  // versions 1, 2, ... of this layout, append only
    std::span<const char* const> tables;  // emptied by wipe()
    // Opening checks these tables (their structure, and then this query, whose every row names
    // a damaged row in words) on a worker thread while play goes on, and logs what it finds, so a
    // long history does not hold up the start. Readers must leave out what does not match.
    const char* check = nullptr;
};

}  // namespace engine
