#include "reliability/support/fault_vfs.h"

#include <sqlite3.h>

namespace dv::reliability {

FaultVfs::FaultVfs() : layer_([this](Point point, int) { return decide(point); }) {}

void FaultVfs::arm(Point point, int nth, int code) {
    point_ = -1;
    calls_ = 0;
    fired_ = false;
    nth_ = nth;
    code_ = code;
    point_ = static_cast<int>(point);
}

int FaultVfs::decide(Point point) {
    if (point_.load() != static_cast<int>(point)) return SQLITE_OK;
    const int call = ++calls_;
    const int nth = nth_.load();
    const int code = code_.load();
    if (call == nth || (call > nth && code == SQLITE_FULL)) {
        fired_ = true;
        // A sync cannot fail for want of room; SQLite expects an I/O error code there.
        return point == Point::Sync && code == SQLITE_FULL ? SQLITE_IOERR_FSYNC : code;
    }
    return SQLITE_OK;
}

}  // namespace dv::reliability
