#pragma once

#include "core/domain/result.h"
#include "features/backup/domain/backup_info.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace dv {

class AppFolders;
class Clock;

// Where backups, the staged restore and the pre-restore copies live, and the
// careful writes that put them there. Folders are private to the user (0700),
// files too (0600).
namespace backup_files {

inline const QString kArchiveSuffix = QStringLiteral(".dvbk");
inline const QString kStagedName = QStringLiteral("dalvor.db.restore");
inline const QString kLiveName = QStringLiteral("dalvor.db");
inline const QString kPreRestorePrefix = QStringLiteral("dalvor.db.pre-restore-");
// Beside a swapped database until it has opened: the name of the copy from before it.
inline const QString kSwappedMark = QStringLiteral("dalvor.db.restored");
inline const QString kPartialSuffix = QStringLiteral(".partial");
inline const QString kCheckingSuffix = QStringLiteral(".checking");
// The archive's database as it comes out of the archive, still under the key it carries.
inline const QString kIncomingSuffix = QStringLiteral(".incoming");
// The copy a backup exports the live database into, under a key of its own.
inline const QString kSnapshotName = QStringLiteral("dalvor.db.snapshot");
// The backup's working folder in the temporary folder: "dvbk" and six letters.
inline const QString kWorkFolderPrefix = QStringLiteral("dvbk");
inline constexpr int kKeptArchives = 8;

// documents/Dalvor/backups, made (0700) when missing. Throws std::runtime_error.
QString backupsFolder(const AppFolders& folders);
// application support/data, made when missing. Throws std::runtime_error.
QString databaseFolder(const AppFolders& folders);

// "dalvor-2025-03-01T14-05-09.dvbk" for the local time; names sort by creation.
QString archiveName(const QDateTime& local);
// The local time an archive's name gives; none for a name of another form.
std::optional<QDateTime> timeInName(const QString& fileName);

// Writes the bytes to "<path>.partial" (0600), flushes it to disk and renames
// it over `path`. On any failure the partial file is deleted and
// std::runtime_error thrown. `write` writes the bytes (tests make it fail).
using ByteWriter = std::function<qint64(QFile&, const QByteArray&)>;
void writePrivateFile(const QString& path, const QByteArray& bytes, const ByteWriter& write = {});
// The same for bytes made as they are written: `produce` hands each piece to
// the sink it is given.
void writePrivateStream(const QString& path, const std::function<void(const std::function<void(const char*, qint64)>&)>& produce,
                        const ByteWriter& write = {});

// The archives directly in the folder (exact ".dvbk" suffix), newest modified first.
// None when the folder is missing; std::runtime_error when it cannot be listed.
std::vector<BackupInfo> listArchives(const QString& folder);
// Which archives pruning keeps.
struct PruneOptions {
    int keep = kKeptArchives;
    // The current time; archives written after it were written before the clock
    // went back and count as older than every archive written up to it.
    QDateTime now{};
    // Never removed, whatever its time (the archive a backup has just written).
    QString justWritten{};
    // When an archive was written (its manifest's time); none: the file's time.
    std::function<std::optional<QDateTime>(const BackupInfo&)> writtenAt{};
};
// Keeps the `keep` newest archives by when they were written and deletes the
// rest; a deletion that fails is skipped.
void pruneArchives(const QString& folder, const PruneOptions& options = {});

// Removes what a backup or restore stopped half-way (a killed process, a
// power cut) left: the working folder an earlier version copied the database
// to in the temporary folder, partial archives in the backups folder, and a
// snapshot, an incoming archive database, an unchecked staged file or a
// half-written swap mark in the database folder. Only for the start, while no backup runs;
// gives how many it removed.
int removeLeftovers(const AppFolders& folders);

// The swap at start-up: when "dalvor.db.restore" waits in the database folder,
// kSwappedMark is written naming "dalvor.db.pre-restore-<ms>" (flushed), the
// live file's "-wal" and "-shm" are copied beside that name and the live file
// is moved to it, the live side files are deleted and the staged file is
// renamed over "dalvor.db". Needs no database and runs before any opens.
// Calls removeLeftovers first. `preRestoreCopy` receives the copy's path.
// A start stopped after any step goes on from it (the mark keeps the copy's
// name). The mark stays until confirmRestoredOpened: with no staged file, a
// start whose swapped database was never seen to open (the run ended first)
// receives that copy's path again, and one whose put-back was stopped finishes it.
enum class SwapStep { Marked, SidesCopied, MovedAside, SidesRemoved, Swapped };
// Told after each step; tests stop the process there.
using SwapStepDone = std::function<void(SwapStep)>;
VoidResult applyStagedRestoreIfAny(const AppFolders& folders, const Clock& clock, QString* preRestoreCopy = nullptr,
                                   const SwapStepDone& stepDone = {});

// The swapped database opened: its copy from before stays where it is, for the user.
void confirmRestoredOpened(const AppFolders& folders);

// The swapped database did not open: the copy from before the restore
// (`preRestoreCopy`, with the "-wal" and "-shm" kept beside it) is put back
// as "dalvor.db"; the restored file and its side files go. Only while no
// connection to the database is open.
VoidResult putBackPreRestoreCopy(const AppFolders& folders, const QString& preRestoreCopy);

}  // namespace backup_files
}  // namespace dv
