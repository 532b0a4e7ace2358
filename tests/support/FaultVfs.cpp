/*
 * Wraps SQLite's default VFS so that a test can make writes fail or lose them as a power cut
 * would. A file opened here forwards to a real file of the base VFS, and a write or truncation
 * that succeeds also appends an undo record to a log kept per path. A successful sync drops that
 * file's log, so what remains is what a disk could still lose. Connections share one state behind
 * a mutex. A cut runs as crash(), closing the connection, then applyPowerLoss(), which rolls the
 * logs back directly on the files.
 */
#include "tests/support/FaultVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <vector>

namespace fault_vfs {

namespace {

// What a write or truncation replaced, so a power cut can put it back.
struct Undo {
    sqlite3_int64 offset = 0;    // write: where; truncation: the new size
    std::string before;          // the bytes that were there (up to the old end of file)
    sqlite3_int64 oldSize = 0;   // the file's size before
    // Stays 0 for a truncation, which is how restore() tells the two kinds apart.
    std::size_t written = 0;     // write: its length
};

struct State {
    // Held across the base call in xWrite, xTruncate and xSync, so the order of a log matches the
    // order in which its file changed.
    std::mutex m;
    sqlite3_vfs* base = nullptr;
    bool crashed = false;
    // Data writes that may still succeed. Any negative value means no limit; 0 is not counted down
    // further, so later data writes keep failing until it is set again.
    long failAfter = -1;
    std::uint64_t writes = 0, syncs = 0;
    std::map<std::string, std::vector<Undo>> pending;  // unsynced changes by file
    std::vector<std::string> databases;                 // main files opened, for their -shm
};

State& st() {
    static State s;
    return s;
}

struct File {
    sqlite3_file head;  // must come first
    sqlite3_file* real;
    // SQLite hands over raw memory, so xOpen constructs this string in place and xClose destroys
    // it by hand.
    std::string path;
    // A rollback journal leaves this false too: its writes are logged for undo but do not use up
    // failAfter.
    bool data;  // the database or its -wal, not the -shm
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
File& me(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }

int xClose(sqlite3_file* f) {
    int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    sqlite3_free(real(f));
    me(f).path.~basic_string();
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), p, n, off); }

int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    State& s = st();
    std::lock_guard lock(s.m);
    // Reporting success lets SQLite carry on through its close, checkpoint included, while the
    // file and its log stay as they were at the crash.
    if (s.crashed) return SQLITE_OK;
    if (me(f).data && s.failAfter >= 0) {
        if (s.failAfter == 0) {
            errno = ENOSPC;
            return SQLITE_FULL;
        }
        --s.failAfter;
    }
    Undo u;
    u.offset = off;
    u.written = static_cast<std::size_t>(n);
    real(f)->pMethods->xFileSize(real(f), &u.oldSize);
    // The old bytes have to be read before the write replaces them, and only up to the old end: 50
    // bytes written at offset 80 of a 100-byte file save 20. A write that starts at or past the
    // end saves none.
    if (off < u.oldSize) {
        u.before.resize(static_cast<std::size_t>(std::min<sqlite3_int64>(n, u.oldSize - off)));
        real(f)->pMethods->xRead(real(f), u.before.data(), static_cast<int>(u.before.size()), off);
    }
    const int rc = real(f)->pMethods->xWrite(real(f), p, n, off);
    if (rc == SQLITE_OK) {
        ++s.writes;
        s.pending[me(f).path].push_back(std::move(u));
    }
    return rc;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    State& s = st();
    std::lock_guard lock(s.m);
    if (s.crashed) return SQLITE_OK;
    Undo u;
    real(f)->pMethods->xFileSize(real(f), &u.oldSize);
    u.offset = size;
    // Only a shrinking truncation loses bytes; the whole tail from the new size on is saved.
    if (size < u.oldSize) {
        u.before.resize(static_cast<std::size_t>(u.oldSize - size));
        real(f)->pMethods->xRead(real(f), u.before.data(), static_cast<int>(u.before.size()), size);
    }
    const int rc = real(f)->pMethods->xTruncate(real(f), size);
    if (rc == SQLITE_OK) s.pending[me(f).path].push_back(std::move(u));
    return rc;
}

int xSync(sqlite3_file* f, int flags) {
    State& s = st();
    std::lock_guard lock(s.m);
    // Returns before the log is erased, so writes made before the crash can still be lost although
    // SQLite believes they were synced.
    if (s.crashed) return SQLITE_OK;
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    if (rc == SQLITE_OK) {
        ++s.syncs;
        s.pending.erase(me(f).path);
    }
    return rc;
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    // Claim nothing: SQLite must not rely on atomic or ordered writes we do not give.
    return real(f)->pMethods->xDeviceCharacteristics(real(f)) &
           ~(SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL |
             SQLITE_IOCAP_POWERSAFE_OVERWRITE | SQLITE_IOCAP_BATCH_ATOMIC);
}
// Shared memory bypasses the undo log; applyPowerLoss() deletes the -shm instead of rolling it
// back.
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int off, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), off, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
    // No memory-mapped reads or writes: every change must pass through xWrite.
    (void)f, (void)off, (void)n;
    *p = nullptr;
    // Success with a null pointer makes SQLite fall back to xRead for the page.
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kMethods = {
    3,          xClose,         xRead,    xWrite,     xTruncate,   xSync,      xFileSize,
    xLock,      xUnlock,        xCheckReservedLock,   xFileControl, xSectorSize, xDeviceCharacteristics,
    xShmMap,    xShmLock,       xShmBarrier,          xShmUnmap,    xFetch,      xUnfetch,
};

int xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* out, int flags, int* outFlags) {
    sqlite3_vfs* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    File& f = *reinterpret_cast<File*>(out);
    // SQLite calls xClose on any file whose pMethods is set, even after a failed open. It stays
    // null until File is complete, so the error paths below must free what they took.
    f.head.pMethods = nullptr;
    f.real = static_cast<sqlite3_file*>(sqlite3_malloc(base->szOsFile));
    if (!f.real) return SQLITE_NOMEM;
    std::memset(f.real, 0, static_cast<std::size_t>(base->szOsFile));
    const int rc = base->xOpen(base, name, f.real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f.real->pMethods) f.real->pMethods->xClose(f.real);
        sqlite3_free(f.real);
        return rc;
    }
    // SQLite passes a null name for temporary files, which std::string cannot be built from.
    new (&f.path) std::string(name ? name : "");
    f.data = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0;
    if (flags & SQLITE_OPEN_MAIN_DB) {
        std::lock_guard lock(st().m);
        st().databases.push_back(f.path);
    }
    f.head.pMethods = &kMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    {
        std::lock_guard lock(st().m);
        if (st().crashed) return SQLITE_OK;
        // Old records must not be applied to a file created later under the same path.
        st().pending.erase(name);
    }
    sqlite3_vfs* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return base->xDelete(base, name, syncDir);
}

// The rest of the interface goes to the base VFS unchanged (the unix VFS's other calls do
// not look at the VFS they are called through).
sqlite3_vfs makeVfs(sqlite3_vfs* base) {
    sqlite3_vfs v = *base;
    // Makes SQLite allocate room for the wrapper; the base file's own size is allocated separately
    // in xOpen.
    v.szOsFile = static_cast<int>(sizeof(File));
    v.zName = kName;
    v.pNext = nullptr;
    v.pAppData = base;
    v.xOpen = xOpen;
    v.xDelete = xDelete;
    return v;
}

// Works on the path with plain system calls, so the connection must be closed: closing this
// descriptor would drop the process's fcntl locks on the file. A file that no longer exists is
// skipped, not created.
void restore(const std::string& path, const Undo& u, std::size_t keepWritten) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    if (u.written == 0) {
        // A truncation that did not happen: the tail comes back.
        if (!u.before.empty()) (void)!::pwrite(fd, u.before.data(), u.before.size(), u.offset);
    } else {
        // Bytes of the write from keepWritten on never reached the disk.
        if (keepWritten < u.before.size()) {
            (void)!::pwrite(fd, u.before.data() + keepWritten, u.before.size() - keepWritten,
                            u.offset + static_cast<sqlite3_int64>(keepWritten));
        }
        const sqlite3_int64 end = u.offset + static_cast<sqlite3_int64>(keepWritten);
        // Only a write that grew the file needs its size put back. With an old size of 4096, a
        // write of 4096 at offset 4096 and 512 bytes kept, the file is cut to 4608; with none
        // kept, to 4096. It is never cut below the old size.
        if (u.oldSize < u.offset + static_cast<sqlite3_int64>(u.written)) {
            (void)!::ftruncate(fd, std::max(u.oldSize, std::min(end, u.offset + static_cast<sqlite3_int64>(u.written))));
        }
    }
    ::close(fd);
}

}  // namespace

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Static because SQLite keeps the pointer after registration.
        static sqlite3_vfs vfs = makeVfs(sqlite3_vfs_find(nullptr));
        st().base = static_cast<sqlite3_vfs*>(vfs.pAppData);
        sqlite3_vfs_register(&vfs, 0);
    });
}

void failWritesAfter(long after) {
    std::lock_guard lock(st().m);
    st().failAfter = after;
}

void crash() {
    std::lock_guard lock(st().m);
    st().crashed = true;
}

std::uint64_t applyPowerLoss(std::uint32_t seed) {
    State& s = st();
    std::lock_guard lock(s.m);
    std::mt19937 gen(seed);
    std::uint64_t lost = 0;
    for (auto& [path, undos] : s.pending) {
        // Writes 0..kept-1 reached the disk, write `kept` perhaps in part, the rest not at all.
        const std::size_t kept = std::uniform_int_distribution<std::size_t>(0, undos.size())(gen);
        // Newest first, since a later record's saved bytes may contain what an earlier write put
        // there. With 5 records and kept = 3, record 4 is undone whole, then record 3 perhaps in
        // part; kept = 5 loses nothing.
        for (std::size_t i = undos.size(); i-- > kept;) {
            const Undo& u = undos[i];
            std::size_t part = 0;
            if (i == kept && u.written > 512) {
                // For a 4096-byte write the draw is 0 to 7 sectors, so at most 3584 bytes stay and
                // the write is never left whole.
                part = 512 * std::uniform_int_distribution<std::size_t>(0, (u.written - 1) / 512)(gen);
            }
            restore(path, u, part);
            ++lost;
        }
    }
    // Without its -shm, SQLite has to rebuild the WAL index from the -wal as the cut left it.
    for (const std::string& db : s.databases) ::unlink((db + "-shm").c_str());
    s.databases.clear();
    s.pending.clear();
    s.crashed = false;
    s.failAfter = -1;
    s.writes = s.syncs = 0;
    return lost;
}

std::uint64_t writeCount() {
    std::lock_guard lock(st().m);
    return st().writes;
}
std::uint64_t syncCount() {
    std::lock_guard lock(st().m);
    return st().syncs;
}

}  // namespace fault_vfs
