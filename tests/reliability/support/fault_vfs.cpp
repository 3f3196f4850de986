#include "reliability/support/fault_vfs.h"

#include <sqlite3.h>

#include <atomic>

namespace dv::reliability {
namespace {

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // follows this struct in the same allocation
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_shim;
sqlite3_io_methods g_methods;

// The armed fault: which calls count, from which call on it fails, how.
std::atomic<int> g_point{-1};
std::atomic<int> g_nth{0};
std::atomic<int> g_code{SQLITE_OK};
std::atomic<int> g_calls{0};
std::atomic<bool> g_fired{false};

// The code to give for this call of `point`, or SQLITE_OK to pass it on.
int faultFor(FaultVfs::Point point) {
    if (g_point.load() != static_cast<int>(point)) return SQLITE_OK;
    const int call = ++g_calls;
    const int nth = g_nth.load();
    const int code = g_code.load();
    if (call == nth || (call > nth && code == SQLITE_FULL)) {
        g_fired = true;
        return code;
    }
    return SQLITE_OK;
}

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int shimClose(sqlite3_file* f) {
    const int rc = real(f)->pMethods->xClose(real(f));
    f->pMethods = nullptr;
    return rc;
}
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), p, n, off); }
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (const int rc = faultFor(FaultVfs::Point::Write)) return rc;
    return real(f)->pMethods->xWrite(real(f), p, n, off);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int shimSync(sqlite3_file* f, int flags) {
    if (const int rc = faultFor(FaultVfs::Point::Sync)) return rc == SQLITE_FULL ? SQLITE_IOERR_FSYNC : rc;
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int shimLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int shimUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int shimCheckReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int shimFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int shimSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shimDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int shimShmMap(sqlite3_file* f, int i, int size, int extend, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), i, size, extend, p);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void shimShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shimShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int shimFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) { return real(f)->pMethods->xFetch(real(f), off, n, p); }
int shimUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return real(f)->pMethods->xUnfetch(real(f), off, p); }

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    file->pMethods = nullptr;
    if (const int rc = faultFor(FaultVfs::Point::Open)) return rc;
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    file->pMethods = shim->real->pMethods ? &g_methods : nullptr;
    if (shim->real->pMethods) g_methods.iVersion = shim->real->pMethods->iVersion;
    return rc;
}

}  // namespace

FaultVfs::FaultVfs() {
    g_real = sqlite3_vfs_find(nullptr);
    disarm();
    g_methods = {3,           shimClose,        shimRead,      shimWrite,      shimTruncate,   shimSync,
                 shimFileSize, shimLock,        shimUnlock,    shimCheckReserved, shimFileControl, shimSectorSize,
                 shimDevice,  shimShmMap,       shimShmLock,   shimShmBarrier, shimShmUnmap,   shimFetch,
                 shimUnfetch};
    g_shim = *g_real;
    g_shim.zName = "dv_faults";
    g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_shim.xOpen = shimOpen;
    g_shim.pNext = nullptr;
    sqlite3_vfs_register(&g_shim, 1);
}

FaultVfs::~FaultVfs() {
    disarm();
    sqlite3_vfs_unregister(&g_shim);
    sqlite3_vfs_register(g_real, 1);
}

void FaultVfs::arm(Point point, int nth, int code) {
    g_point = -1;
    g_calls = 0;
    g_fired = false;
    g_nth = nth;
    g_code = code;
    g_point = static_cast<int>(point);
}

void FaultVfs::disarm() { g_point = -1; }

bool FaultVfs::fired() const { return g_fired.load(); }

}  // namespace dv::reliability
