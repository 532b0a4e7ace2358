#include "engine/store/Migrations.h"

namespace engine {

namespace {
// Append only: a released step never changes, since files out there already have it.
constexpr Migration kMigrations[] = {
    // Files made before versions existed have this table already, at version 0.
    {1, "entries table",
     "CREATE TABLE IF NOT EXISTS entries("
     "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID"},
    // SQLite keeps no checksum of row contents: a flipped bit in a value would be read as data.
    {2, "entry checksums",
     "ALTER TABLE entries ADD COLUMN sum INTEGER;"
     "UPDATE entries SET sum = entry_sum(key, kind, value)"},
    {3, "application layouts",
     "CREATE TABLE layouts(name TEXT PRIMARY KEY NOT NULL, version INTEGER NOT NULL) WITHOUT ROWID"},
    // The header's layout number, kept where a damaged header byte cannot reach it.
    {4, "layout number kept in the file", "INSERT OR REPLACE INTO layouts(name, version) VALUES('(store)', 4)"},
};
}  // namespace

std::span<const Migration> migrations() { return kMigrations; }

}  // namespace engine
