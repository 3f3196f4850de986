#include "features/backup/data/staged_restore.h"

#include "core/db/database_file.h"
#include "core/db/database_provider.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_api.h"
#include "core/os/private_files.h"
#include "features/backup/data/backup_error.h"
#include "features/backup/data/backup_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace dv::backup_files {
namespace {

const QByteArray kPlainHeader("SQLite format 3\0", 16);

BackupError damaged() { return BackupError(QStringLiteral("the backup's database is damaged")); }

// quick_check and the schema version of the open database `schema`.
void checkOpenDatabase(SqliteConnection& c, int newestSchemaVersion) {
    try {
        const SqlRows verdict = c.queryUncached(QStringLiteral("PRAGMA quick_check"));
        if (verdict.empty() || !std::holds_alternative<QString>(verdict.at(0, 0)) ||
            std::get<QString>(verdict.at(0, 0)) != QStringLiteral("ok"))
            throw damaged();
        const SqlRows version = c.queryUncached(QStringLiteral("PRAGMA user_version"));
        const std::int64_t v = version.empty() ? 0 : std::get<std::int64_t>(version.at(0, 0));
        if (v > newestSchemaVersion) throw BackupError(QStringLiteral("backup needs a newer app version"));
    } catch (const DbException&) {
        throw damaged();
    }
}

// The bytes as the main database of a new in-memory connection. A file that
// was in write-ahead-log mode says so in its header, which an in-memory
// database cannot open; a whole copy has no log, so it reads as a plain file.
std::unique_ptr<SqliteConnection> openInMemory(const QByteArray& database) {
    if (database.size() < 100 || !database.startsWith(kPlainHeader)) throw damaged();
    auto c = SqliteConnection::open(QStringLiteral(":memory:"), {});
    const auto n = static_cast<sqlite3_int64>(database.size());
    auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(n)));
    if (!buf) throw std::bad_alloc();
    std::memcpy(buf, database.constData(), static_cast<size_t>(n));
    if (buf[18] == 2) buf[18] = 1;
    if (buf[19] == 2) buf[19] = 1;
    // The connection owns and frees the buffer, also when this fails.
    if (sqlite3_deserialize(c->handle(), "main", buf, n, n, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK)
        throw damaged();
    return c;
}

}  // namespace

void execWithKey(sqlite3* db, const char* sql, const QString& text, QByteArrayView key) {
    sqlite3_stmt* stmt = nullptr;
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> guard(nullptr, &sqlite3_finalize);
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    guard.reset(stmt);
    const QByteArray path = QDir::toNativeSeparators(text).toUtf8();
    sqlite3_bind_text(stmt, 1, path.constData(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(stmt, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}


namespace {

// What the first opening of the restored file would otherwise do at length
// while the window waits: the indexes a copy leaves out (they name our own
// SQL functions) are made here, and the file is marked as checked whole, so
// an upgrade at that opening does not read it all again.
void readyForStart(const QString& checking, const SecretBytes& key, int newestSchemaVersion) {
    auto c = SqliteConnection::open(checking, QByteArray::fromRawData(key.data(), qsizetype(key.size())));
    c->executeUncached(QStringLiteral("BEGIN"));
    // Older layouts get theirs after their upgrade, at the opening.
    // Best effort: one the file cannot take is the opening's to make or report, as without a restore.
    if (std::get<std::int64_t>(c->queryUncached(QStringLiteral("PRAGMA user_version")).at(0, 0)) == newestSchemaVersion)
        for (const QString& index : performanceIndexStatements()) {
            try {
                c->executeUncached(index);
            } catch (const DbException&) {
            }
        }
    c->executeUncached(QStringLiteral("PRAGMA application_id = %1").arg(kCheckedWholeMark));
    c->executeUncached(QStringLiteral("COMMIT"));
}

void putInPlace(const QString& folder, const QString& checking) {
    makeFilePrivate(checking);
    syncFile(checking);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(checking).toStdString(),
                            QFile::encodeName(folder + QLatin1Char('/') + kStagedName).toStdString(), ec);
    if (ec) throw std::runtime_error("cannot rename the staged restore: " + ec.message());
    syncFolder(folder);
}

}  // namespace

void checkRestorableBytes(const QByteArray& database, int newestSchemaVersion) {
    checkOpenDatabase(*openInMemory(database), newestSchemaVersion);
}

void checkRestorableDatabase(const QString& path, int newestSchemaVersion, const QByteArray& key) {
    if (key.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != kPlainHeader) throw damaged();
    }
    std::unique_ptr<SqliteConnection> c;
    try {
        c = SqliteConnection::open(path, key);
    } catch (const DbException&) {
        throw damaged();
    }
    checkOpenDatabase(*c, newestSchemaVersion);
}

void stageRestore(const QString& folder, const QByteArray& database, const SecretBytes& key, int newestSchemaVersion,
                  const StagedAdjust& adjust) {
    if (key.isEmpty()) throw std::runtime_error("no database key to keep the staged restore encrypted");
    stageFrom(openInMemory(database), folder, key, newestSchemaVersion, adjust);
}

void stageRestoreFile(const QString& folder, const QString& incoming, const QByteArray& incomingKey, const SecretBytes& key,
                      int newestSchemaVersion, const StagedAdjust& adjust) {
    if (key.isEmpty()) throw std::runtime_error("no database key to keep the staged restore encrypted");
    std::unique_ptr<SqliteConnection> source;
    try {
        source = SqliteConnection::open(incoming, incomingKey);
    } catch (const DbException&) {
        throw damaged();
    }
    stageFrom(std::move(source), folder, key, newestSchemaVersion, adjust);
}

void stageFrom(std::unique_ptr<SqliteConnection> source, const QString& folder, const SecretBytes& key, int newestSchemaVersion,
               const StagedAdjust& adjust) {
    checkOpenDatabase(*source, newestSchemaVersion);
    const std::int64_t version = std::get<std::int64_t>(source->queryUncached(QStringLiteral("PRAGMA user_version")).at(0, 0));

    const QString checking = checkingPath(folder);
    removeDatabaseFiles(checking);  // a run that died half-way left it
    try {
        // Made 0600 before SQLite opens it, whatever the umask.
        const int fd = openPrivateFile(checking, true);
        if (fd < 0) throw std::runtime_error("cannot create " + checking.toStdString());
        QFile made;
        made.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
        made.close();
        execWithKey(source->handle(), "ATTACH DATABASE ?1 AS dvrs_staged KEY ?2", checking, QByteArrayView(key.data(), qsizetype(key.size())));
        try {
            // One transaction begun while the copy is empty: undoing it only truncates the file.
            source->executeUncached(QStringLiteral("BEGIN"));
            source->queryUncached(QStringLiteral("SELECT sqlcipher_export('dvrs_staged')"));
            source->executeUncached(QStringLiteral("PRAGMA dvrs_staged.user_version = %1").arg(version));
            if (adjust) adjust(*source, QStringLiteral("dvrs_staged"));
            source->executeUncached(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                source->executeUncached(QStringLiteral("ROLLBACK"));
            } catch (...) {  // SQLite may have ended the transaction already
            }
            throw;
        }
        source->executeUncached(QStringLiteral("DETACH DATABASE dvrs_staged"));
        source.reset();
        readyForStart(checking, key, newestSchemaVersion);
        putInPlace(folder, checking);
    } catch (...) {
        source.reset();
        removeDatabaseFiles(checking);
        throw;
    }
}

void requireRoom(const QString& folder, qint64 bytes) {
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes)
        throw std::runtime_error("not enough free disk space to stage the restore: " + std::to_string(storage.bytesAvailable()) +
                                 " bytes free, " + std::to_string(bytes) + " needed");
}

QString checkingPath(const QString& folder) { return folder + QLatin1Char('/') + kStagedName + kCheckingSuffix; }

void stageWritten(const QString& folder, const SecretBytes& key, int newestSchemaVersion, const StagedAdjust& adjust) {
    const QString checking = checkingPath(folder);
    try {
        if (QFileInfo(checking).size() <= 0) throw damaged();  // the pass wrote no database
        {
            std::unique_ptr<SqliteConnection> c;
            try {
                c = SqliteConnection::open(checking, QByteArray::fromRawData(key.data(), qsizetype(key.size())));
            } catch (const DbException&) {
                throw damaged();
            }
            checkOpenDatabase(*c, newestSchemaVersion);
            if (adjust) {
                c->executeUncached(QStringLiteral("BEGIN"));
                adjust(*c, QStringLiteral("main"));
                c->executeUncached(QStringLiteral("COMMIT"));
            }
        }
        readyForStart(checking, key, newestSchemaVersion);
        putInPlace(folder, checking);
    } catch (...) {
        removeDatabaseFiles(checking);
        throw;
    }
}

}  // namespace dv::backup_files
