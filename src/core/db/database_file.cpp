#include "core/db/database_file.h"

#include "core/db/sqlite_connection.h"
#include "core/db/table_api.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dv {
namespace {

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

void removeFileSet(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

DatabaseFileKind inspectDatabaseFile(const QString& path) {
    QFile f(path);
    if (!f.exists() || f.size() == 0) return DatabaseFileKind::Missing;
    if (!f.open(QIODevice::ReadOnly))
        throw DbException(QStringLiteral("cannot read the database file: %1").arg(f.errorString()));
    const QByteArray header = f.read(16);
    return header == QByteArray("SQLite format 3\0", 16) ? DatabaseFileKind::Plain : DatabaseFileKind::Other;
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

void syncFolder(const QString& folder) {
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

void encryptPlainDatabase(const QString& path, const QByteArray& key) {
    const QString target = path + QStringLiteral(".encrypting");
    removeFileSet(target);  // a conversion that died half-way left it

    int userVersion = 0;
    QHash<QString, std::int64_t> counts;
    {
        auto plain = SqliteConnection::open(path, {});
        // Folds a write-ahead log into the file, so nothing is left beside it.
        plain->queryUncached(QStringLiteral("PRAGMA journal_mode = DELETE"));
        userVersion = static_cast<int>(scalar(*plain, QStringLiteral("PRAGMA user_version")));
        counts = tableCounts(*plain);
        plain->executeUncached(QStringLiteral("ATTACH DATABASE ?1 AS encrypted KEY ?2"),
                               {QDir::toNativeSeparators(target), QString::fromUtf8(key)});
        try {
            plain->queryUncached(QStringLiteral("SELECT sqlcipher_export('encrypted')"));
            // The export leaves the schema version behind.
            plain->executeUncached(QStringLiteral("PRAGMA encrypted.user_version = %1").arg(userVersion));
            plain->executeUncached(QStringLiteral("DETACH DATABASE encrypted"));
        } catch (...) {
            plain.reset();
            removeFileSet(target);
            throw;
        }
    }
    try {
        auto check = SqliteConnection::open(target, key);
        if (scalar(*check, QStringLiteral("PRAGMA user_version")) != userVersion || tableCounts(*check) != counts)
            throw DbException(QStringLiteral("the encrypted copy does not match the plain file"));
        const SqlRows ok = check->queryUncached(QStringLiteral("PRAGMA quick_check"));
        if (ok.size() != 1 || ok.at(0, 0) != SqlValue(QStringLiteral("ok")))
            throw DbException(QStringLiteral("the encrypted copy fails its check"));
        check.reset();
        syncFile(target);
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(target).toStdString(), QFile::encodeName(path).toStdString(), ec);
        if (ec) throw DbException(QStringLiteral("cannot replace the plain file: %1").arg(QString::fromStdString(ec.message())));
        syncFolder(QFileInfo(path).absolutePath());
    } catch (...) {
        removeFileSet(target);
        throw;
    }
}

}  // namespace dv
