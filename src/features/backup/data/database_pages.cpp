#include "features/backup/data/database_pages.h"

#include "core/archive/zip_stream.h"
#include "core/db/database_file.h"
#include "core/db/sqlite_connection.h"
#include "core/os/private_files.h"
#include "features/backup/data/backup_error.h"

#include <QFile>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace dv::database_pages {
namespace {

const QByteArray kPlainHeader("SQLite format 3\0", 16);
// The page holding SQLite's lock bytes is never used and never read.
constexpr qint64 kPendingByte = 0x40000000;
// The restore's own page cache: the pages stream through it.
constexpr int kCacheKiB = 8192;
constexpr int kPagesPerCommit = 4096;
constexpr qint64 kLargestRoomRow = 256 << 20;  // under SQLite's largest value
// The cipher takes pages from 1 KiB (every backup writes 4 KiB); its own code
// overruns a buffer on 512-byte ones.
constexpr int kSmallestPage = 1024;

BackupError damaged() { return BackupError(backup_details::kDamagedDatabase); }

quint32 be32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

void putBe32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (24 - 8 * i)) & 0xff);
}

int pageSizeIn(const QByteArray& header) {
    const int v = (int(uchar(header[16])) << 8) | int(uchar(header[17]));
    return v == 1 ? 65536 : v;
}

int reserveIn(const QByteArray& page1) { return int(uchar(page1[20])); }

// A rollback-journal file for any reader: the live file's write-ahead-log
// mark would send a reader looking for a log that is not there.
void markRollbackJournal(QByteArray& page1) {
    page1[18] = 1;
    page1[19] = 1;
}

struct Connection {
    sqlite3* db = nullptr;
    bool restoring = false;  // the pages come from an archive
    ~Connection() { close(); }
    void close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    // Restoring, a full disk is told as such, a failure of the machine keeps
    // its text for the log, and anything else the entry's pages made the engine say is damage.
    [[noreturn]] void fail() const {
        const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_CANTOPEN;
        if (!restoring) throw std::runtime_error(db ? sqlite3_errmsg(db) : "cannot open the database copy");
        if (code == SQLITE_FULL) throw BackupError(backup_details::kNoRoom);
        if (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_PERM || code == SQLITE_READONLY ||
            code == SQLITE_NOMEM)
            throw std::runtime_error(db ? sqlite3_errmsg(db) : "cannot open the restored database");
        throw damaged();
    }
    void exec(const char* sql) const {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }
    sqlite3_int64 scalar(const char* sql) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) fail();
        const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> guard(stmt, &sqlite3_finalize);
        if (sqlite3_step(stmt) != SQLITE_ROW) fail();
        return sqlite3_column_int64(stmt, 0);
    }
};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement prepare(const Connection& c, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.db, sql, -1, &stmt, nullptr) != SQLITE_OK) c.fail();
    return Statement(stmt, &sqlite3_finalize);
}

// Exactly `size` bytes of the entry, or fewer at its end.
qint64 readUpTo(ZipStreamReader& zip, char* data, qint64 size, qint64 capBytes) {
    qint64 got = 0;
    while (got < size) {
        const qint64 n = zip.read(data + got, size - got, capBytes);
        if (n == 0) break;
        got += n;
    }
    return got;
}

// What page 1's header says of the file.
struct Geometry {
    int pageSize = 0;
    quint32 pages = 0;
    qint64 bytes() const { return qint64(pages) * pageSize; }
};

// The entry's first 100 bytes into `header`, and the file they describe: a
// plain file whose stated page count is valid. Throws BackupError.
Geometry readHeader(ZipStreamReader& zip, QByteArray& header, qint64 capBytes) {
    if (readUpTo(zip, header.data(), 100, capBytes) != 100 || !header.startsWith(kPlainHeader)) throw damaged();
    const Geometry g{pageSizeIn(header), be32(header.constData() + 28)};
    if (g.pageSize < kSmallestPage || g.pageSize > 65536 || (g.pageSize & (g.pageSize - 1)) || g.pages == 0 ||
        std::memcmp(header.constData() + 24, header.constData() + 92, 4) != 0)
        throw damaged();
    return g;
}

}  // namespace

void readPlain(const QString& path, const QByteArray& key, const std::function<void(const char*, qint64)>& sink) {
    const auto c = SqliteConnection::open(path, key);
    Connection raw{c->handle()};
    const auto release = qScopeGuard([&raw] { raw.db = nullptr; });  // the SqliteConnection closes it
    raw.exec("BEGIN");  // the page count and the pages of one moment
    const auto pages = static_cast<quint32>(raw.scalar("PRAGMA page_count"));
    const int pageSize = int(raw.scalar("PRAGMA page_size"));
    const Statement read = prepare(raw, "SELECT pgno, data FROM sqlite_dbpage");
    QByteArray page(pageSize, '\0');
    int reserve = 0;
    quint32 expected = 1;
    int rc;
    while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
        if (quint32(sqlite3_column_int64(read.get(), 0)) != expected || sqlite3_column_bytes(read.get(), 1) != pageSize)
            throw std::runtime_error("the database copy reads back unevenly");
        std::memcpy(page.data(), sqlite3_column_blob(read.get(), 1), size_t(pageSize));
        if (expected == 1) {
            // The page as SQLite's own header describes a plain file: the
            // magic (SQLCipher keeps its salt there on disk), the page count
            // stated and valid.
            std::memcpy(page.data(), kPlainHeader.constData(), 16);
            markRollbackJournal(page);
            putBe32(page.data() + 28, pages);
            std::memcpy(page.data() + 92, page.constData() + 24, 4);
            reserve = reserveIn(page);
        }
        // The cipher's room at each page's end means nothing without it.
        std::memset(page.data() + pageSize - reserve, 0, size_t(reserve));
        sink(page.constData(), pageSize);
        ++expected;
    }
    if (rc != SQLITE_DONE) raw.fail();
    if (expected != pages + 1) throw std::runtime_error("the database copy reads back unevenly");
    raw.exec("COMMIT");
}

qint64 checkLength(ZipStreamReader& zip, qint64 capBytes) {
    QByteArray header(100, '\0');
    const qint64 claimed = readHeader(zip, header, capBytes).bytes();
    const qint64 length = header.size() + zip.skip(capBytes);
    if (length != claimed) throw damaged();
    return length;
}

void writeEncrypted(ZipStreamReader& zip, qint64 capBytes, qint64 entryBytes, const QString& target, const SecretBytes& key) {
    // Page 1 describes the file; it is written last, once every page it points to is in place.
    QByteArray page1(100, '\0');
    const Geometry geometry = readHeader(zip, page1, capBytes);
    // Room is made for the pages page 1 claims before they are read: a claim the entry does not bear out writes nothing.
    if (geometry.bytes() != entryBytes) throw damaged();
    const int pageSize = geometry.pageSize;
    const quint32 pages = geometry.pages;
    page1.resize(pageSize);
    if (readUpTo(zip, page1.data() + 100, pageSize - 100, capBytes) != pageSize - 100) throw damaged();
    markRollbackJournal(page1);

    removeDatabaseFiles(target);
    Connection c;
    c.restoring = true;
    try {
        // Made 0600 before SQLite opens it, whatever the umask.
        const int fd = openPrivateFile(target, true);
        if (fd < 0) throw std::runtime_error("cannot create " + target.toStdString());
        {
            QFile made;
            made.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
        }
        if (sqlite3_open_v2(QFile::encodeName(target).constData(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            c.fail();
        if (sqlite3_key_v2(c.db, "main", key.data(), int(key.size())) != SQLITE_OK) c.fail();
        c.exec(QByteArray("PRAGMA cipher_page_size = " + QByteArray::number(pageSize)).constData());
        // A scratch file until it is checked and renamed: nothing to roll back to.
        c.exec("PRAGMA journal_mode = OFF");
        c.exec("PRAGMA synchronous = OFF");
        c.exec(QByteArray("PRAGMA cache_size = -" + QByteArray::number(kCacheKiB)).constData());
        c.exec("CREATE TABLE dvrs_room(x)");
        {
            // The encryption's room per page must be the copy's: pages move as they are.
            const Statement first = prepare(c, "SELECT data FROM sqlite_dbpage WHERE pgno = 1");
            if (sqlite3_step(first.get()) != SQLITE_ROW) c.fail();
            // A page size the cipher does not take (it keeps its own): no backup wrote it.
            if (sqlite3_column_bytes(first.get(), 0) != pageSize) throw damaged();
            const auto* made = static_cast<const char*>(sqlite3_column_blob(first.get(), 0));
            if (int(uchar(made[20])) != reserveIn(page1)) throw damaged();
        }
        // sqlite_dbpage writes only pages the file has: room is made first.
        const int usable = pageSize - reserveIn(page1);
        for (sqlite3_int64 have; (have = c.scalar("PRAGMA page_count")) < sqlite3_int64(pages);) {
            const qint64 bytes = std::min<qint64>((qint64(pages) - have) * (usable - 4), kLargestRoomRow);
            c.exec(QByteArray("INSERT INTO dvrs_room VALUES (zeroblob(" + QByteArray::number(bytes) + "))").constData());
        }

        const Statement write = prepare(c, "UPDATE sqlite_dbpage SET data = ?2 WHERE pgno = ?1");
        const auto put = [&](quint32 pgno, const QByteArray& page) {
            sqlite3_bind_int64(write.get(), 1, pgno);
            sqlite3_bind_blob(write.get(), 2, page.constData(), pageSize, SQLITE_STATIC);
            const int rc = sqlite3_step(write.get());
            sqlite3_reset(write.get());
            if (rc != SQLITE_DONE) c.fail();
        };
        const auto pending = quint32(kPendingByte / pageSize + 1);
        QByteArray page(pageSize, '\0');
        c.exec("BEGIN");
        for (quint32 pgno = 2; pgno <= pages; ++pgno) {
            if (readUpTo(zip, page.data(), pageSize, capBytes) != pageSize) throw damaged();
            if (pgno != pending) put(pgno, page);
            if (pgno % kPagesPerCommit == 0) {
                c.exec("COMMIT");
                c.exec("BEGIN");
            }
        }
        char more = 0;
        if (zip.read(&more, 1, capBytes) != 0) throw damaged();
        put(1, page1);
        c.exec("COMMIT");
        c.close();
        // The room made beyond the last page goes.
        QFile made(target);
        if (made.size() > qint64(pages) * pageSize && !made.resize(qint64(pages) * pageSize))
            throw std::runtime_error("cannot trim " + target.toStdString());
    } catch (...) {
        c.close();
        removeDatabaseFiles(target);
        throw;
    }
}

}  // namespace dv::database_pages
