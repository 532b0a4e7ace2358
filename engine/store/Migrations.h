#pragma once
#include <span>

namespace engine {

// One step of the store's layout. A file's PRAGMA user_version names the last step it has;
// opening runs the steps after it, in order, in one transaction. Steps only add: every key
// and value a file holds is kept.
struct Migration {
    int version;      // user_version once this step is applied
    const char* what;  // for the log
    const char* sql;   // may call entry_sum(key, kind, value), the entry checksum
};

std::span<const Migration> migrations();

}  // namespace engine
