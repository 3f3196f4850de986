#include "features/backup/data/backup_files.h"

#include "core/db/database_file.h"
#include "core/logging/app_logger.h"
#include "core/os/private_files.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "features/backup/data/backup_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace dv::backup_files {
namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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

const QStringList kKeptSides = {QStringLiteral("-wal"), QStringLiteral("-shm")};

// The copy moved aside goes back over `live` (whose side files are already
// gone): the main file first, since a log beside no database would be read
// into a new one. A put-back stopped half-way is finished by the next call.
void moveBack(const QString& saved, const QString& live) {
    if (QFileInfo::exists(saved)) renameOver(saved, live);
    for (const QString& suffix : kKeptSides) {
        if (!QFileInfo::exists(saved + suffix)) continue;
        if (QFileInfo::exists(live + suffix)) QFile::remove(saved + suffix);
        else renameOver(saved + suffix, live + suffix);
    }
}

void removeLiveSides(const QString& live) {
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(live + suffix) && !QFile::remove(live + suffix))
            throw std::runtime_error("cannot delete " + (live + suffix).toStdString());
    }
}

QString dataFolderOf(const AppFolders& folders) { return folders.applicationSupport() + QStringLiteral("/data"); }

}  // namespace

QString backupsFolder(const AppFolders& folders) {
    // Documents/Dalvor too: a folder an older version made under the umask is narrowed.
    const QString path = folders.documents() + QStringLiteral("/Dalvor/backups");
    for (const QString& level : {QFileInfo(path).path(), path})
        if (!makePrivateFolder(level)) throw std::runtime_error("cannot create the folder " + level.toStdString());
    return path;
}

QString databaseFolder(const AppFolders& folders) {
    return makeFolder(folders.applicationSupport() + QStringLiteral("/data"));
}

QString archiveName(const QDateTime& local) {
    return QStringLiteral("dalvor-") + local.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) + kArchiveSuffix;
}

std::optional<QDateTime> timeInName(const QString& fileName) {
    static const QString kPattern = QStringLiteral("yyyy-MM-ddTHH-mm-ss");
    const QString prefix = QStringLiteral("dalvor-");
    if (!fileName.startsWith(prefix) || !fileName.endsWith(kArchiveSuffix) ||
        fileName.size() != prefix.size() + kPattern.size() + kArchiveSuffix.size())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(fileName.mid(prefix.size(), kPattern.size()), kPattern);
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

void writePrivateFile(const QString& path, const QByteArray& bytes, const ByteWriter& write) {
    writePrivateStream(path, [&bytes](const auto& sink) { sink(bytes.constData(), bytes.size()); }, write);
}

void writePrivateStream(const QString& path, const std::function<void(const std::function<void(const char*, qint64)>&)>& produce,
                        const ByteWriter& write) {
    const QString partial = path + kPartialSuffix;
    QFile::remove(partial);  // left by a run that died half-way
    try {
        QFile f(partial);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
            throw std::runtime_error("cannot create " + partial.toStdString() + ": " + f.errorString().toStdString());
        const auto failed = [&] {
            return std::runtime_error("cannot write " + partial.toStdString() + ": " + f.errorString().toStdString());
        };
        produce([&](const char* data, qint64 size) {
            const QByteArray piece = QByteArray::fromRawData(data, size);
            const qint64 written = write ? write(f, piece) : f.write(piece);
            if (written != size) throw failed();
        });
        if (!f.flush()) throw failed();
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
    // A missing folder has no archives yet; one that is there but cannot be
    // listed (a file in its place, no permission) must not read as empty.
    const QFileInfo where(folder);
    if (where.exists() && (!where.isDir() || !where.isReadable()))
        throw std::runtime_error("cannot list the backups folder " + folder.toStdString());
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : entries) {
        if (!fi.filePath().endsWith(kArchiveSuffix, Qt::CaseSensitive)) continue;
        out.push_back({fi.absoluteFilePath(), fi.fileName(), fi.lastModified(), fi.size()});
    }
    std::stable_sort(out.begin(), out.end(), [](const BackupInfo& a, const BackupInfo& b) { return a.modified > b.modified; });
    return out;
}

void pruneArchives(const QString& folder, const PruneOptions& options) {
    struct Dated {
        BackupInfo info;
        QDateTime written;
        bool future;
    };
    std::vector<Dated> all;
    for (BackupInfo& info : listArchives(folder)) {
        std::optional<QDateTime> at = options.writtenAt ? options.writtenAt(info) : std::nullopt;
        const QDateTime written = at && at->isValid() ? *at : info.modified;
        const bool future = options.now.isValid() && written > options.now;
        all.push_back({std::move(info), written, future});
    }
    const QString kept = options.justWritten.isEmpty() ? QString() : QFileInfo(options.justWritten).absoluteFilePath();
    // The archive just written first; then archives written up to now before those
    // that claim a later time (written before the clock went back), newest first.
    std::sort(all.begin(), all.end(), [&](const Dated& a, const Dated& b) {
        const bool aKept = a.info.path == kept;
        const bool bKept = b.info.path == kept;
        if (aKept != bKept) return aKept;
        if (a.future != b.future) return !a.future;
        if (a.written != b.written) return a.written > b.written;
        return a.info.path > b.info.path;
    });
    for (std::size_t i = static_cast<std::size_t>(std::max(options.keep, 1)); i < all.size(); ++i)
        QFile::remove(all[i].info.path);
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
    const QString data = folders.applicationSupport() + QStringLiteral("/data/");
    // The snapshot a backup reads may have a log beside it, as may a staged file being checked.
    for (const QString& name : {kStagedName + kCheckingSuffix, kStagedName + kIncomingSuffix, kSnapshotName})
        removed += removeDatabaseFiles(data + name);
    for (const QString& name : {kStagedName + kCheckingSuffix, kSwappedMark})
        if (QFile::remove(data + name + kPartialSuffix)) ++removed;
    if (removed)
        AppLogger::of(QStringLiteral("backup"))
            .info(QStringLiteral("removed %1 files an interrupted backup or restore left").arg(removed));
    return removed;
}

namespace {

// The copy the mark names, when the name is one a swap gives; empty otherwise.
QString markedCopy(const QString& folder) {
    QFile marked(folder + QLatin1Char('/') + kSwappedMark);
    if (!marked.open(QIODevice::ReadOnly)) return {};
    const QString name = QString::fromUtf8(marked.read(256)).trimmed();
    if (!name.startsWith(kPreRestorePrefix) || name.contains(QLatin1Char('/'))) return {};
    return folder + QLatin1Char('/') + name;
}

}  // namespace

// Every step leaves the files so that the next start, killed or not, can go on
// from it: the mark names the copy before the live file moves, so a copy made
// by a swap is always named until the swapped data has opened.
VoidResult applyStagedRestoreIfAny(const AppFolders& folders, const Clock& clock, QString* preRestoreCopy,
                                   const SwapStepDone& stepDone) {
    removeLeftovers(folders);
    const QString folder = dataFolderOf(folders);
    const QString staged = folder + QLatin1Char('/') + kStagedName;
    const QString mark = folder + QLatin1Char('/') + kSwappedMark;
    const QString live = folder + QLatin1Char('/') + kLiveName;
    const QString marked = markedCopy(folder);
    const auto done = [&stepDone](SwapStep step) {
        if (stepDone) stepDone(step);
    };
    if (!QFileInfo(staged).isFile()) {
        if (marked.isEmpty()) return okVoid();
        if (QFileInfo(marked).isFile()) {
            // An earlier start swapped, and its run ended before the database was seen to open.
            if (preRestoreCopy) *preRestoreCopy = marked;
            return okVoid();
        }
        // The copy went back (a put-back stopped before its logs followed, or before the mark went).
        try {
            moveBack(marked, live);
            QFile::remove(mark);
            syncFolder(folder);
        } catch (const std::exception& e) {
            AppLogger::of(QStringLiteral("backup")).error(QStringLiteral("the put-back of the data from before the restore was not finished"), e);
        }
        return okVoid();
    }
    QString aside;  // the copy's name, once chosen
    QString saved;  // the copy, once the live file is there
    try {
        if (QFileInfo::exists(live)) {
            // A start stopped after naming the copy gives it the same name.
            aside = !marked.isEmpty() && !QFileInfo::exists(marked)
                        ? marked
                        : folder + QLatin1Char('/') + kPreRestorePrefix + QString::number(clock.nowMs());
            if (aside != marked) writePrivateFile(mark, QFileInfo(aside).fileName().toUtf8());
            done(SwapStep::Marked);
            // A write-ahead log may hold the newest commits: keep it with the copy
            // (and only its own: none is left there from a stopped start).
            for (const QString& suffix : kKeptSides) {
                if (QFileInfo::exists(live + suffix)) copyPrivate(live + suffix, aside + suffix);
                else QFile::remove(aside + suffix);
            }
            done(SwapStep::SidesCopied);
            // The main file is moved, not copied: an office of gigabytes would
            // be read and written whole while the window waits, and is deleted next anyway.
            renameOver(live, aside);
            saved = aside;
            QFile::setPermissions(saved, kPrivateFile);
            syncFolder(folder);
            done(SwapStep::MovedAside);
        } else if (!marked.isEmpty() && QFileInfo(marked).isFile()) {
            saved = marked;  // a start stopped after the live file was moved aside
        } else if (QFile::remove(mark)) {
            syncFolder(folder);  // nothing is kept: a mark left by another swap names nothing now
        }
        removeLiveSides(live);
        done(SwapStep::SidesRemoved);
        renameOver(staged, live);
        syncFolder(folder);
        done(SwapStep::Swapped);
        if (preRestoreCopy) *preRestoreCopy = saved;
        return okVoid();
    } catch (const std::exception& e) {
        AppLogger::of(QStringLiteral("backup")).error(QStringLiteral("the staged restore could not be applied"), e);
        // The database moved aside goes back, with the side files already deleted,
        // so that the next opening finds the office and not an empty new one.
        try {
            if (!saved.isEmpty()) {
                moveBack(saved, live);
            } else {
                for (const QString& suffix : kKeptSides)
                    if (!aside.isEmpty()) QFile::remove(aside + suffix);
            }
            QFile::remove(mark);
            syncFolder(folder);
        } catch (const std::exception& back) {
            // The mark still names it: the next start goes on from here.
            AppLogger::of(QStringLiteral("backup")).error(QStringLiteral("the replaced database stays at ") + saved, back);
            if (preRestoreCopy) *preRestoreCopy = saved;
        }
        return BackupFailure{QString::fromUtf8(e.what())};
    }
}

void confirmRestoredOpened(const AppFolders& folders) {
    const QString mark = dataFolderOf(folders) + QLatin1Char('/') + kSwappedMark;
    if (QFile::remove(mark)) syncFolder(dataFolderOf(folders));
}

VoidResult putBackPreRestoreCopy(const AppFolders& folders, const QString& preRestoreCopy) {
    const QString folder = dataFolderOf(folders);
    const QString live = folder + QLatin1Char('/') + kLiveName;
    try {
        if (!QFileInfo(preRestoreCopy).isFile()) throw std::runtime_error("the copy from before the restore is gone");
        // The restored file's own log must not meet the copy.
        removeLiveSides(live);
        moveBack(preRestoreCopy, live);
        QFile::remove(folder + QLatin1Char('/') + kSwappedMark);
        syncFolder(folder);
        AppLogger::of(QStringLiteral("backup")).warn(QStringLiteral("the restored data did not open; the data from before it was put back"));
        return okVoid();
    } catch (const std::exception& e) {
        AppLogger::of(QStringLiteral("backup")).error(QStringLiteral("the data from before the restore could not be put back"), e);
        return BackupFailure{QString::fromUtf8(e.what())};
    }
}

}  // namespace dv::backup_files
