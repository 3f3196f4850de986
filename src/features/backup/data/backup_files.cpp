#include "features/backup/data/backup_files.h"

#include "core/db/database_file.h"
#include "core/logging/app_logger.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "features/backup/data/backup_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace dv::backup_files {
namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString makeFolder(const QString& path) {
    if (!QDir().mkpath(path)) throw std::runtime_error("cannot create the folder " + path.toStdString());
    return path;
}

void renameOver(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec) throw std::runtime_error("cannot rename " + from.toStdString() + ": " + ec.message());
}

void copyPrivate(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) throw std::runtime_error("cannot copy " + from.toStdString() + " to " + to.toStdString());
    QFile::setPermissions(to, kPrivateFile);
    syncFile(to);
}

}  // namespace

QString backupsFolder(const AppFolders& folders) {
    const QString path = makeFolder(folders.documents() + QStringLiteral("/Dalvor/backups"));
    QFile::setPermissions(path, kPrivateFolder);
    return path;
}

QString databaseFolder(const AppFolders& folders) {
    return makeFolder(folders.applicationSupport() + QStringLiteral("/data"));
}

QString archiveName(const QDateTime& local) {
    return QStringLiteral("dalvor-") + local.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) + kArchiveSuffix;
}

void writePrivateFile(const QString& path, const QByteArray& bytes, const ByteWriter& write) {
    const QString partial = path + kPartialSuffix;
    QFile::remove(partial);  // left by a run that died half-way
    try {
        QFile f(partial);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
            throw std::runtime_error("cannot create " + partial.toStdString() + ": " + f.errorString().toStdString());
        const qint64 written = write ? write(f, bytes) : f.write(bytes);
        if (written != bytes.size() || !f.flush())
            throw std::runtime_error("cannot write " + partial.toStdString() + ": " + f.errorString().toStdString());
        f.close();
        syncFile(partial);
        renameOver(partial, path);
        syncFolder(QFileInfo(path).absolutePath());
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

std::vector<BackupInfo> listArchives(const QString& folder) {
    std::vector<BackupInfo> out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : entries) {
        if (!fi.filePath().endsWith(kArchiveSuffix, Qt::CaseSensitive)) continue;
        out.push_back({fi.absoluteFilePath(), fi.fileName(), fi.lastModified(), fi.size()});
    }
    std::stable_sort(out.begin(), out.end(), [](const BackupInfo& a, const BackupInfo& b) { return a.modified > b.modified; });
    return out;
}

void pruneArchives(const QString& folder, int keep) {
    std::vector<BackupInfo> all = listArchives(folder);
    std::sort(all.begin(), all.end(), [](const BackupInfo& a, const BackupInfo& b) { return a.path > b.path; });
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < all.size(); ++i) QFile::remove(all[i].path);
}

void checkRestorableDatabase(const QString& path, int newestSchemaVersion) {
    const BackupError garbage(QStringLiteral("the backup's database is damaged"));
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16)) throw garbage;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK) throw garbage;
    const auto firstValue = [&](const char* sql, QString* text, sqlite3_int64* number) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
        const bool row = sqlite3_step(stmt) == SQLITE_ROW;
        if (row && text) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            *text = t ? QString::fromUtf8(t) : QString();
        }
        if (row && number) *number = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return row;
    };
    QString verdict;
    if (!firstValue("PRAGMA quick_check", &verdict, nullptr) || verdict != QStringLiteral("ok")) throw garbage;
    sqlite3_int64 version = 0;
    if (!firstValue("PRAGMA user_version", nullptr, &version)) throw garbage;
    if (version > newestSchemaVersion) throw BackupError(QStringLiteral("backup needs a newer app version"));
}

void stageRestore(const QString& folder, const QByteArray& database, int newestSchemaVersion) {
    const QString checking = folder + QLatin1Char('/') + kStagedName + kCheckingSuffix;
    try {
        writePrivateFile(checking, database);
        checkRestorableDatabase(checking, newestSchemaVersion);
        renameOver(checking, folder + QLatin1Char('/') + kStagedName);
        syncFolder(folder);
    } catch (...) {
        QFile::remove(checking);
        throw;
    }
}

int removeLeftovers(const AppFolders& folders) {
    int removed = 0;
    const auto removeMatching = [&](const QString& folder, const QStringList& patterns, QDir::Filters kind) {
        QDir dir(folder);
        if (!dir.exists()) return;
        for (const QFileInfo& fi : dir.entryInfoList(patterns, kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const bool gone = fi.isDir() && !fi.isSymLink() ? QDir(fi.absoluteFilePath()).removeRecursively()
                                                            : QFile::remove(fi.absoluteFilePath());
            if (gone) ++removed;
        }
    };
    removeMatching(folders.temporary(), {kWorkFolderPrefix + QStringLiteral("??????")}, QDir::Dirs);
    removeMatching(folders.documents() + QStringLiteral("/Dalvor/backups"), {QLatin1Char('*') + kArchiveSuffix + kPartialSuffix},
                   QDir::Files);
    removeMatching(folders.applicationSupport() + QStringLiteral("/data"),
                   {kStagedName + kCheckingSuffix, kStagedName + kCheckingSuffix + kPartialSuffix}, QDir::Files);
    if (removed)
        AppLogger::of(QStringLiteral("backup"))
            .info(QStringLiteral("removed %1 files an interrupted backup or restore left").arg(removed));
    return removed;
}

VoidResult applyStagedRestoreIfAny(const AppFolders& folders, const Clock& clock) {
    removeLeftovers(folders);
    const QString folder = folders.applicationSupport() + QStringLiteral("/data");
    const QString staged = folder + QLatin1Char('/') + kStagedName;
    if (!QFileInfo(staged).isFile()) return okVoid();
    const QString live = folder + QLatin1Char('/') + kLiveName;
    try {
        if (QFileInfo::exists(live)) {
            const QString saved = folder + QLatin1Char('/') + kPreRestorePrefix + QString::number(clock.nowMs());
            copyPrivate(live, saved);
            // A write-ahead log may hold the newest commits: keep it with the copy.
            for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
                if (QFileInfo::exists(live + suffix)) copyPrivate(live + suffix, saved + suffix);
        }
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            if (QFileInfo::exists(live + suffix) && !QFile::remove(live + suffix))
                throw std::runtime_error("cannot delete " + (live + suffix).toStdString());
        }
        renameOver(staged, live);
        syncFolder(folder);
        return okVoid();
    } catch (const std::exception& e) {
        AppLogger::of(QStringLiteral("backup")).error(QStringLiteral("the staged restore could not be applied"), e);
        return BackupFailure{QString::fromUtf8(e.what())};
    }
}

}  // namespace dv::backup_files
