/*
 * Classifies what lies at a database path, converts a plain SQLite file into an encrypted one, and
 * looks after the file and the journals beside it: their modes, removal, and setting an empty one
 * aside. A conversion runs in a fixed order under a lock file: inspect again, check free space,
 * export into a copy, compare, sync, rename. Row counts and the schema version travel from the
 * export to the comparison. Failures leave as DbException, some with an SQLite code. The shared
 * state is the folder watcher, which must be set before any work it is to see.
 */
#include "core/db/database_file.h"

#include "core/db/sqlite_connection.h"
#include "core/db/system_error_watch.h"
#include "core/db/table_api.h"
#include "core/os/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <memory>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dv {
namespace {

// Reads the first column of the first row. A value that is not an integer, such as NULL or text,
// gives -1, while no row at all throws.
std::int64_t scalar(SqliteConnection& c, const QString& sql) {
    const SqlRows rows = c.queryUncached(sql);
    if (rows.empty()) throw DbException(QStringLiteral("no result from \"%1\"").arg(sql));
    const SqlValue& v = rows.at(0, 0);
    return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : -1;
}

// Row count of every table: the export must carry all of them over.
QHash<QString, std::int64_t> tableCounts(SqliteConnection& c) {
    QHash<QString, std::int64_t> counts;
    const SqlRows names = c.queryUncached(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString name = std::get<QString>(names.at(i, 0));
        counts.insert(name, scalar(c, QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(name))));
    }
    return counts;
}

// File work of our own beside the engine that the system failed: the watch of the opening hears of it.
[[noreturn]] void systemFailed(const QString& what, int err, const char* call) {
    // The error number arrives as an argument, so the calls made here cannot overwrite it before
    // it is noted and put into words.
    SystemErrorWatch::noteErrno(err, call);
    throw DbException(QStringLiteral("%1: %2").arg(what, qt_error_string(err)));
}

}  // namespace

DatabaseFileKind inspectDatabaseFile(const QString& path) {
    // Through the engine's own file layer: a read the system fails here is
    // the opening's, and tests fail it as they fail the engine's.
    sqlite3_vfs* layer = sqlite3_vfs_find(watchedFileLayer());
    const QByteArray utf8 = path.toUtf8();
    int exists = 0;  // the layer counts an empty file as none
    if (const int rc = layer->xAccess(layer, utf8.constData(), SQLITE_ACCESS_EXISTS, &exists))
        throw DbException(QStringLiteral("cannot look at the database file"), rc);
    if (!exists) return DatabaseFileKind::Missing;
    // The layer may look into the name for as long as the file is open, so it must come from the
    // engine's allocator and outlive the xClose below.
    const std::unique_ptr<const char, void (*)(const char*)> name(
        sqlite3_create_filename(utf8.constData(), "", "", 0, nullptr),
        [](const char* n) { sqlite3_free_filename(n); });
    if (!name) throw DbException(QStringLiteral("no memory to open the database file"), SQLITE_NOMEM);
    // The layer says how large its file object is. The zeroed memory leaves pMethods null unless
    // xOpen sets it, which the close below relies on.
    std::unique_ptr<char[]> memory(new char[static_cast<std::size_t>(layer->szOsFile)]());
    auto* file = reinterpret_cast<sqlite3_file*>(memory.get());
    int rc = layer->xOpen(layer, name.get(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, nullptr);
    char header[16] = {};
    if (rc == SQLITE_OK) rc = file->pMethods->xRead(file, header, sizeof header, 0);
    // A failed xOpen can still have set pMethods, and then the file has to be closed too; hence
    // the test is on the pointer and not on rc.
    if (file->pMethods) file->pMethods->xClose(file);
    // Fewer than 16 bytes, say a 5-byte file, cannot hold the header: that is an answer, not a
    // read error.
    if (rc == SQLITE_IOERR_SHORT_READ) return DatabaseFileKind::Other;
    if (rc != SQLITE_OK)
        throw DbException(QStringLiteral("cannot read the database file: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))), rc);
    // The 16 bytes compared are the 15 visible characters and the zero byte that ends them on
    // disk.
    return std::memcmp(header, "SQLite format 3\0", 16) == 0 ? DatabaseFileKind::Plain : DatabaseFileKind::Other;
}

void syncFile(const QString& path) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0) ::close(fd);
        throw DbException(QStringLiteral("cannot sync %1").arg(path));
    }
    ::close(fd);
#else
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.flush())
        throw DbException(QStringLiteral("cannot sync %1").arg(path));
#endif
}

namespace {
// Made on first use and handed out by reference, so the setter and syncFolder work on the same
// object.
std::function<void(const QString&)>& folderSyncWatcher() {
    static std::function<void(const QString&)> watcher;
    return watcher;
}
}  // namespace

void setFolderSyncWatcher(std::function<void(const QString&)> watcher) { folderSyncWatcher() = std::move(watcher); }

// A folder that cannot be opened or flushed is passed over in silence. Both callers here have
// already renamed by then.
void syncFolder(const QString& folder) {
    if (const auto& watcher = folderSyncWatcher()) watcher(folder);
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

namespace {
#ifdef Q_OS_UNIX
// An inode number is unique only within its device, so it takes both to tell two files apart,
// whatever their names.
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw DbException(QStringLiteral("cannot read the copy's identity"));
    return {st.st_dev, st.st_ino};
}

// A path that cannot be looked up, a missing file included, counts as a different file.
bool pathIs(const QString& path, const FileIdentity& id) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && FileIdentity{st.st_dev, st.st_ino} == id;
}

// The copy this conversion made, held open from creation to rename.
class OwnCopy {
public:
    explicit OwnCopy(const QString& path) : path_(path), fd_(openPrivateFile(path, true)) {
        if (fd_ < 0)
            throw DbException(QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))),
                              errno == ENOSPC ? SQLITE_FULL : SQLITE_CANTOPEN);
        id_ = identityOf(fd_);
    }
    // Until this close the descriptor keeps the inode in use, so no other file can be given the
    // same identity while expectAt compares.
    ~OwnCopy() { ::close(fd_); }
    // A second object with the same descriptor would close it twice.
    OwnCopy(const OwnCopy&) = delete;
    OwnCopy& operator=(const OwnCopy&) = delete;

    void expectAt(const QString& path) const {
        if (!pathIs(path, id_)) throw DbException(QStringLiteral("%1 is no longer the copy this conversion made").arg(path));
    }
    // Goes through the held descriptor, so what is flushed is the file created here even if the
    // name now leads elsewhere.
    void sync() const {
        if (::fsync(fd_) != 0) throw DbException(QStringLiteral("cannot sync %1").arg(path_));
    }

private:
    QString path_;
    int fd_;
    FileIdentity id_;
};
#else
// Without descriptors to compare, the lock alone keeps the copy ours.
class OwnCopy {
public:
    explicit OwnCopy(const QString& path) : path_(path) {
        if (openPrivateFile(path, true) < 0) throw DbException(QStringLiteral("cannot create %1").arg(path));
    }
    void expectAt(const QString&) const {}
    void sync() const { syncFile(path_); }

private:
    QString path_;
};
#endif

// A 40 MB file with a 10 MB -wal needs 2 * (40 + 10) = 100 MB free; a missing -wal counts as 0.
// When the system cannot tell the free space, the work goes on.
void requireRoomFor(const QString& path) {
    // The copy, its journal while it is written, and the plain file until the rename.
    const qint64 needed = 2 * (QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size());
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < needed)
        throw DbException(QStringLiteral("not enough free space to encrypt the database: %1 bytes free, about %2 needed")
                              .arg(storage.bytesAvailable())
                              .arg(needed),
                          SQLITE_FULL);
}

// Reads the version and counts from the plain file before copying, for the caller to compare with
// the copy. Its connection ends with the function, so it no longer holds the plain file when that
// is replaced.
void exportEncrypted(const QString& path, const QString& target, const QByteArray& key, int& userVersion,
                     QHash<QString, std::int64_t>& counts) {
    auto plain = SqliteConnection::open(path, {});
    // Folds a write-ahead log into the file, so nothing is left beside it.
    plain->queryUncached(QStringLiteral("PRAGMA journal_mode = DELETE"));
    userVersion = static_cast<int>(scalar(*plain, QStringLiteral("PRAGMA user_version")));
    counts = tableCounts(*plain);
    // The key is bound as text, so it must be valid UTF-8: other bytes would be replaced on the
    // way to QString.
    plain->executeUncached(QStringLiteral("ATTACH DATABASE ?1 AS encrypted KEY ?2"),
                           {QDir::toNativeSeparators(target), QString::fromUtf8(key)});
    try {
        plain->queryUncached(QStringLiteral("SELECT sqlcipher_export('encrypted')"));
    } catch (const DbException& e) {
        // The export reports its own failures as a plain error; a full disk
        // shows only in the message.
        if (QString::fromUtf8(e.what()).contains(QString::fromUtf8(sqlite3_errstr(SQLITE_FULL))))
            throw DbException(QString::fromUtf8(e.what()), SQLITE_FULL);
        throw;
    }
    // The export leaves the schema version behind.
    plain->executeUncached(QStringLiteral("PRAGMA encrypted.user_version = %1").arg(userVersion));
    // Lets go of the copy, so that the caller's check reads it through a connection of its own.
    plain->executeUncached(QStringLiteral("DETACH DATABASE encrypted"));
}
}  // namespace

bool encryptPlainDatabase(const QString& path, const QByteArray& key, int lockWaitMs) {
    QLockFile lock(path + QStringLiteral(".convert.lock"));
    lock.setStaleLockTime(0);  // only a dead holder's lock is taken over
    if (!lock.tryLock(lockWaitMs))
        throw DbException(QStringLiteral("another Dalvor is converting the database"), SQLITE_BUSY);
    makeFilePrivate(lock.fileName());
    if (inspectDatabaseFile(path) != DatabaseFileKind::Plain) return false;  // done by the other one meanwhile
    requireRoomFor(path);

    const QString target = path + QStringLiteral(".encrypting");
    removeDatabaseFiles(target);  // a conversion that died half-way left it; the lock says none runs now
    try {
        // Made before the export, so the engine attaches a file that already exists and whose
        // identity is known. Being inside the try, it is closed before the catch deletes the
        // files.
        const OwnCopy copy(target);
        int userVersion = 0;
        QHash<QString, std::int64_t> counts;
        exportEncrypted(path, target, key, userVersion, counts);
        copy.expectAt(target);
        {
            // Opened afresh with the key, so the comparison also shows that the key reads the
            // copy. The block ends the connection before the sync and the rename.
            auto check = SqliteConnection::open(target, key);
            // The hashes compare without regard to order: a missing or extra table fails as a
            // differing count does. Only the numbers of rows are compared here, not their
            // contents.
            if (scalar(*check, QStringLiteral("PRAGMA user_version")) != userVersion || tableCounts(*check) != counts)
                throw DbException(QStringLiteral("the encrypted copy does not match the plain file"));
            // A sound file gives exactly one row, "ok"; problems come as other text, possibly over
            // several rows.
            const SqlRows ok = check->queryUncached(QStringLiteral("PRAGMA quick_check"));
            if (ok.size() != 1 || ok.at(0, 0) != SqlValue(QStringLiteral("ok")))
                throw DbException(QStringLiteral("the encrypted copy fails its check"));
        }
        copy.expectAt(target);
        // Has to come before the rename: otherwise a crash could leave the database's name on a
        // file whose contents never reached the disk.
        copy.sync();
        std::error_code ec;
        // QFile::rename refuses a target that exists, while this one replaces it. Both names share
        // a folder, so no move between file systems is involved.
        std::filesystem::rename(QFile::encodeName(target).toStdString(), QFile::encodeName(path).toStdString(), ec);
        if (ec) throw DbException(QStringLiteral("cannot replace the plain file: %1").arg(QString::fromStdString(ec.message())));
        copy.expectAt(path);
        syncFolder(QFileInfo(path).absolutePath());
    } catch (...) {
        // Clears the copy and its journals only; the names removed all begin with the target,
        // never with the bare database path.
        removeDatabaseFiles(target);
        throw;
    }
    return true;
}

void makeDatabaseFilesPrivate(const QString& path) {
    if (!QFileInfo::exists(path)) {
        const int fd = openPrivateFile(path);
        if (fd < 0) {
            // Noted before the message is built, since building it may change errno.
            SystemErrorWatch::noteErrno(errno, "creation of the database file");
            throw DbException(QStringLiteral("cannot create the database file %1").arg(path), SQLITE_CANTOPEN);
        }
#ifdef Q_OS_UNIX
        ::close(fd);
#endif
    }
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (!makeFilePrivate(path + QLatin1String(suffix)))
            systemFailed(QStringLiteral("cannot make %1%2 private").arg(path, QLatin1String(suffix)), errno,
                         "change of the database file's mode");
}

// A file that is absent or cannot be deleted is simply not counted: a database with a -wal and a
// -shm gives 3.
int removeDatabaseFiles(const QString& path) {
    int removed = 0;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (QFile::remove(path + QLatin1String(suffix))) ++removed;
    return removed;
}

QString setAsideEmptyDatabase(const QString& path, const QString& stamp) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() != 0) return {};
    QString kept = path + QStringLiteral(".empty-") + stamp;
    // With the stamp "S", the names tried are ".empty-S", then ".empty-S-2", ".empty-S-3" and so
    // on, so an earlier file set aside keeps its name.
    for (int n = 2; QFileInfo::exists(kept); ++n) kept = path + QStringLiteral(".empty-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, kept)) throw DbException(QStringLiteral("cannot move the empty database file aside"));
    // Left behind, these would be taken for the journals of the next database made at this path.
    // They go after the rename, so a failed move leaves them in place.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    syncFolder(info.absolutePath());
    return kept;
}

}  // namespace dv
