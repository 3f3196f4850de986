#pragma once

#include <atomic>

namespace dv::reliability {

// A file layer under SQLite for tests: while it lives it is the default one
// and passes everything to the real layer, until armed to fail the n-th
// write, sync or open from then on with a given code. A full disk stays full
// (every later call of that kind fails too); an I/O error fails once.
// Connections opened before it was made do not go through it. One at a time.
class FaultVfs {
public:
    enum class Point { Write, Sync, Open };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // `code` is SQLITE_FULL (sticky) or an SQLITE_IOERR code (once).
    void arm(Point point, int nth, int code);
    void disarm();
    // Whether the armed fault was given since arm.
    bool fired() const;
};

}  // namespace dv::reliability
