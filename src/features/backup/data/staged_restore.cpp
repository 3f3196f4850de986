#include "features/backup/data/staged_restore.h"

#include "core/db/database_file.h"
#include "core/db/database_provider.h"
#include "core/db/schema/schema_presence.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/logging/app_logger.h"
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

// The version a first-format manifest was described with.
constexpr int kFirstFormatManifestVersion = 10;

// quick_check, the schema version of the open database and its tables.
void checkOpenDatabase(SqliteConnection& c, const StagedVersion& expected) {
    try {
        const SqlRows verdict = c.queryUncached(QStringLiteral("PRAGMA quick_check"));
        if (verdict.empty() || !std::holds_alternative<QString>(verdict.at(0, 0)) ||
            std::get<QString>(verdict.at(0, 0)) != QStringLiteral("ok"))
            throw damaged();
        const SqlRows version = c.queryUncached(QStringLiteral("PRAGMA user_version"));
        const std::int64_t v = version.empty() ? 0 : std::get<std::int64_t>(version.at(0, 0));
        if (v > expected.newest || v > kCurrentSchemaVersion) throw BackupError(backup_details::kNewerSchema);
        // A file at version 0 was never opened by the application: no backup carries one.
        if (v < 1) throw damaged();
        if (expected.manifest && !versionsAgree(int(v), *expected.manifest, expected.firstFormat)) {
            AppLogger::of(QStringLiteral("backup"))
                .warn(QStringLiteral("the backup's database is at version %1, its manifest names %2").arg(v).arg(*expected.manifest));
            throw damaged();
        }
        if (const QString missing = missingSchemaPart(c, QStringLiteral("main"), int(v)); !missing.isEmpty()) {
            AppLogger::of(QStringLiteral("backup"))
                .warn(QStringLiteral("the backup's database lacks what its version holds"), missing);
            throw damaged();
        }
    } catch (const DbException&) {
        throw damaged();
    }
}

struct EngineFree {
    void operator()(unsigned char* p) const { sqlite3_free(p); }
};
using EngineBuffer = std::unique_ptr<unsigned char, EngineFree>;

// The engine's own buffer of `n` bytes, which an in-memory database can take over.
EngineBuffer engineBuffer(qint64 n) {
    if (n < 100 || n > kLargestInMemoryDatabase) throw n < 100 ? damaged() : BackupError(backup_details::kTooLarge);
    EngineBuffer buf(static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(n))));
    if (!buf) throw BackupError(backup_details::kTooLarge);
    return buf;
}

// The buffer as the main database of a new in-memory connection, which takes
// it over. A file that was in write-ahead-log mode says so in its header,
// which an in-memory database cannot open; a whole copy has no log, so it
// reads as a plain file.
std::unique_ptr<SqliteConnection> openInMemory(EngineBuffer buf, qint64 n) {
    if (!QByteArray::fromRawData(reinterpret_cast<const char*>(buf.get()), 16).startsWith(kPlainHeader)) throw damaged();
    auto c = SqliteConnection::open(QStringLiteral(":memory:"), {});
    unsigned char* raw = buf.get();
    if (raw[18] == 2) raw[18] = 1;
    if (raw[19] == 2) raw[19] = 1;
    // The connection owns and frees the buffer, also when this fails.
    const int rc = sqlite3_deserialize(c->handle(), "main", buf.release(), n, n,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK) throw damaged();
    return c;
}

std::unique_ptr<SqliteConnection> openInMemory(const QByteArray& database) {
    if (database.size() < 100 || !database.startsWith(kPlainHeader)) throw damaged();
    EngineBuffer buf = engineBuffer(database.size());
    std::memcpy(buf.get(), database.constData(), size_t(database.size()));
    return openInMemory(std::move(buf), database.size());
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

bool versionsAgree(int database, int manifest, bool firstFormat) {
    return database == manifest || (firstFormat && manifest == kFirstFormatManifestVersion && database > manifest);
}

void checkRestorableBytes(const QByteArray& database, const StagedVersion& version) {
    checkOpenDatabase(*openInMemory(database), version);
}

std::unique_ptr<SqliteConnection> readIntoMemory(qint64 bytes, const PieceReader& read) {
    EngineBuffer buf = engineBuffer(bytes);
    auto* data = reinterpret_cast<char*>(buf.get());
    qint64 got = 0;
    for (qint64 n; got < bytes && (n = read(data + got, bytes - got)) > 0;) got += n;
    char more = 0;
    if (got != bytes || read(&more, 1) != 0) throw BackupError(backup_details::kDamagedArchive);  // changed since the first reading
    return openInMemory(std::move(buf), bytes);
}

void checkRestorableDatabase(const QString& path, const StagedVersion& version, const QByteArray& key) {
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
    checkOpenDatabase(*c, version);
}

void stageRestore(const QString& folder, const QByteArray& database, const SecretBytes& key, const StagedVersion& version,
                  const StagedAdjust& adjust) {
    if (key.isEmpty()) throw std::runtime_error("no database key to keep the staged restore encrypted");
    stageFrom(openInMemory(database), folder, key, version, adjust);
}

std::unique_ptr<SqliteConnection> openIncoming(const QString& incoming, const QByteArray& incomingKey) {
    try {
        return SqliteConnection::open(incoming, incomingKey);
    } catch (const DbException&) {
        throw damaged();
    }
}

void stageFrom(std::unique_ptr<SqliteConnection> source, const QString& folder, const SecretBytes& key, const StagedVersion& version,
               const StagedAdjust& adjust) {
    if (key.isEmpty()) throw std::runtime_error("no database key to keep the staged restore encrypted");
    checkOpenDatabase(*source, version);
    const std::int64_t schemaVersion = std::get<std::int64_t>(source->queryUncached(QStringLiteral("PRAGMA user_version")).at(0, 0));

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
            source->executeUncached(QStringLiteral("PRAGMA dvrs_staged.user_version = %1").arg(schemaVersion));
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
        readyForStart(checking, key, version.newest);
        putInPlace(folder, checking);
    } catch (...) {
        source.reset();
        removeDatabaseFiles(checking);
        throw;
    }
}

void requireRoom(const QString& folder, qint64 bytes) {
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes) {
        AppLogger::of(QStringLiteral("backup"))
            .warn(QStringLiteral("not enough free disk space to stage the restore: %1 bytes free, %2 needed")
                      .arg(storage.bytesAvailable())
                      .arg(bytes));
        throw BackupError(backup_details::kNoRoom);
    }
}

bool isNoRoom(int sqliteCode) { return (sqliteCode & 0xff) == SQLITE_FULL; }

QString checkingPath(const QString& folder) { return folder + QLatin1Char('/') + kStagedName + kCheckingSuffix; }

void stageWritten(const QString& folder, const SecretBytes& key, const StagedVersion& version, const StagedAdjust& adjust) {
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
            checkOpenDatabase(*c, version);
            if (adjust) {
                c->executeUncached(QStringLiteral("BEGIN"));
                adjust(*c, QStringLiteral("main"));
                c->executeUncached(QStringLiteral("COMMIT"));
            }
        }
        readyForStart(checking, key, version.newest);
        putInPlace(folder, checking);
    } catch (...) {
        removeDatabaseFiles(checking);
        throw;
    }
}

}  // namespace dv::backup_files
