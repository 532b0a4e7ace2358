#pragma once
#include <cstdint>
#include <string>

#include "engine/store/ProfileStore.h"

// A SQLite VFS over the default one that can make writes fail (a full disk) and simulate a
// power cut: at crash() everything stops reaching the files, and writes made since each
// file's last sync are then dropped or torn, as a disk that lost its cache would leave them.
namespace fault_vfs {

inline constexpr const char* kName = "fault";

// Registers the VFS (once; not as the default).
void install();

// Store options that open the file through this VFS (installing it).
inline engine::StoreOptions options(engine::StoreOptions::Sync sync = engine::StoreOptions::Sync::Full) {
    install();
    engine::StoreOptions o;
    o.sync = sync;
    o.vfs = kName;
    return o;
}

// Writes to the database and its -wal fail with SQLITE_FULL (as ENOSPC) after `after` more
// succeed; -1 turns failures off.
void failWritesAfter(long after);

// From now on nothing reaches the files: writes, syncs, truncations and deletions are dropped
// (the process is gone). Close the connection after it.
void crash();
// After the connection is closed: for every file, keeps a random prefix of its unsynced writes,
// tears the next one at a 512-byte sector, and drops the rest; removes the -shm (memory that
// did not survive). Resets the VFS for the next run. Returns how many writes were lost or torn.
std::uint64_t applyPowerLoss(std::uint32_t seed);

// Writes and syncs seen since install or the last applyPowerLoss.
std::uint64_t writeCount();
std::uint64_t syncCount();

}  // namespace fault_vfs
