// The profile store's file system in the page. The store's folder is IndexedDB mirrored into
// memory (the page mounts it and reads it back before the game starts); SQLite writes to the
// memory copy, and each sync SQLite asks for at a commit sends the folder back to IndexedDB
// once the commit has returned. A browser that refuses the storage (private mode, no quota)
// fails those syncs, so the store reports it as a disk it cannot write, as on the desktop.
#include <emscripten.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace {

sqlite3_vfs* gReal = nullptr;
bool gRefused = false;      // set by the page before the game starts
bool gLastFailed = false;   // the last copy to IndexedDB failed
bool gScheduled = false;
bool gRunning = false;
bool gAgain = false;

void startSync();

// Whether a copy is on its way, for the page's tests (a crash after it loses nothing).
void tellPage() {
    EM_ASM({ Module.storeSyncing = $0; Module.storeSyncFailed = $1; }, gRunning || gScheduled, gLastFailed);
}

void synced(bool ok) {
    gRunning = false;
    gLastFailed = !ok;
    if (gAgain) {
        gAgain = false;
        startSync();
    }
    tellPage();
}

extern "C" EMSCRIPTEN_KEEPALIVE void vantor_web_store_synced(int ok) { synced(ok != 0); }

void startSync() {
    if (gRunning) {
        gAgain = true;  // the commit after the one being copied is copied next
        return;
    }
    gRunning = true;
    EM_ASM({
        FS.syncfs(false, function(err) {
            if (err) console.error('profile store: IndexedDB refused the write: ' + err);
            Module._vantor_web_store_synced(err ? 0 : 1);
        });
    });
}

// After the commit has returned: mid-commit, the folder would be copied with its journal.
void scheduleSync() {
    if (gScheduled) return;
    gScheduled = true;
    tellPage();
    emscripten_async_call(
        [](void*) {
            gScheduled = false;
            startSync();
        },
        nullptr, 0);
}

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the real VFS's file, right after this struct
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 n) { return realOf(f)->pMethods->xTruncate(realOf(f), n); }
int xSync(sqlite3_file* f, int flags) {
    if (gRefused) return SQLITE_IOERR_FSYNC;
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    if (rc != SQLITE_OK) return rc;
    scheduleSync();
    // The copy before this one never reached IndexedDB: this commit is not kept either, and
    // the player is told; the copy scheduled now tries again.
    return gLastFailed ? SQLITE_IOERR_FSYNC : SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
int xLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int xUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

const sqlite3_io_methods kMethods = {
    1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
    xFileControl, xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* ours = reinterpret_cast<File*>(f);
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    ours->base.pMethods = nullptr;
    (void)vfs;
    const int rc = gReal->xOpen(gReal, name, ours->real, flags, outFlags);
    if (ours->real->pMethods) ours->base.pMethods = &kMethods;
    return rc;
}

sqlite3_vfs gVfs;

int xDelete(sqlite3_vfs*, const char* n, int dirSync) {
    const int rc = gReal->xDelete(gReal, n, dirSync);
    if (rc == SQLITE_OK) scheduleSync();
    return rc;
}
int xAccess(sqlite3_vfs*, const char* n, int flags, int* out) { return gReal->xAccess(gReal, n, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* n, int size, char* out) {
    return gReal->xFullPathname(gReal, n, size, out);
}
int xRandomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int xSleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return gReal->xCurrentTime(gReal, t); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError ? gReal->xGetLastError(gReal, n, out) : 0; }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return gReal->xCurrentTimeInt64(gReal, t); }

// The store opens with the default file system: this one, made the default before main runs.
__attribute__((constructor)) void install() {
    gReal = sqlite3_vfs_find(nullptr);
    if (!gReal) return;
    std::memset(&gVfs, 0, sizeof gVfs);
    gVfs.iVersion = 2;
    gVfs.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
    gVfs.mxPathname = gReal->mxPathname;
    gVfs.zName = "page";
    gVfs.xOpen = xOpen;
    gVfs.xDelete = xDelete;
    gVfs.xAccess = xAccess;
    gVfs.xFullPathname = xFullPathname;
    gVfs.xRandomness = xRandomness;
    gVfs.xSleep = xSleep;
    gVfs.xCurrentTime = xCurrentTime;
    gVfs.xGetLastError = xGetLastError;
    gVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&gVfs, 1);
}

}  // namespace

// Told by the page before main when IndexedDB could not be opened or read.
extern "C" EMSCRIPTEN_KEEPALIVE void vantor_web_storage_refused() { gRefused = true; }
