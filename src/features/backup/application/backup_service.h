#pragma once

#include "core/db/live_query.h"
#include "core/domain/result.h"
#include "core/security/secret_bytes.h"
#include "features/backup/data/attachment_restore.h"
#include "features/backup/data/backup_files.h"
#include "features/backup/domain/backup_info.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;
class AppFolders;
class AttachmentStore;
class Clock;
class SecureStore;

struct BackupServiceOptions {
    // The largest entry a backup writes and a restore reads, the same for
    // both, so a backup never writes what its restore would refuse. Entries
    // stream through a fixed amount of memory, so the limit only guards the
    // disk against an archive that inflates without end.
    qint64 maxEntryBytes = qint64(1) << 42;
    // How far past twice its compressed bytes an attachment entry may inflate
    // before the archive is refused as damaged (blobs do not deflate).
    qint64 blobGrowthSlack = qint64(1) << 20;
    // The same for the database entry, past 64 times its compressed bytes.
    qint64 databaseGrowthSlack = qint64(64) << 20;
    // Writes the archive's bytes; tests make it fail half-way.
    backup_files::ByteWriter writeArchive;
    // The run's attachment store: a backup carries its blobs and their key, a
    // restore brings them back under this installation's key. None: neither.
    std::shared_ptr<const AttachmentStore> attachments;
    // Stores a restored blob into `attachments`; tests make the disk fill
    // half-way. None: the store's own putBlob.
    AttachmentRestore::BlobWriter writeBlob;
};

// An archive opened with its passphrase and checked, ready to be staged.
struct OpenedBackup {
    QString path;
    QString createdAt;    // the manifest's "created_at", as written
    QStringList entries;  // every entry's name, in the archive's order
    qint64 databaseBytes = 0;  // the database entry's length
    int schemaVersion = 0;     // the manifest's "schema_version"
    int format = 0;            // the archive's version byte
    QByteArray key;       // the archive's key, so staging derives it once
    ~OpenedBackup();      // wipes the key
};

// Writes passphrase-encrypted archives of the database, lists and prunes the
// backups folder, and stages a restore that the next opening swaps in. The
// heavy work (snapshot, ZIP, key derivation, cipher) runs on the service's own
// thread, one backup or restore at a time; futures finish there, so callers
// continue with a context object. The passphrase is never logged or put in a
// failure's detail. No plain copy of the database is ever written to disk: the
// snapshot is encrypted under a key of its own and the staged restore with `key`.
class BackupService {
public:
    BackupService(AppDatabase& db, const AppFolders& folders, const Clock& clock, SecureStore& store, DbKey key,
                  BackupServiceOptions options = {});
    ~BackupService();  // waits for a running backup or restore

    // The archive holds "manifest.json", "db.sqlite" (the plain SQLite file,
    // read page by page from a snapshot encrypted under a key of its own)
    // and, when the office has attachments, "attachments.key" (the store's 32-byte key) and
    // one "attachments/<hex>" per blob, as stored. Everything streams from
    // disk to disk. Gives the new archive's full path, or BackupFailure.
    QFuture<Result<QString>> createBackup(const QString& passphrase);
    // Decrypts and checks the whole archive without changing anything; the
    // entries' names are known before anything is staged.
    QFuture<Result<std::shared_ptr<const OpenedBackup>>> openBackup(const QString& passphrase, const QString& path);
    // Streams the archive's attachments into the store, then stages its
    // database for the next opening; gives the archive's "created_at" and how
    // many live attachment rows of the restored data have no file here (their
    // entry damaged or missing). A restore that fails removes the attachment
    // files it added and keeps those held before. The staged data's
    // "last_backup_at" is at least the archive's time and the newest
    // archive's of the backups folder: it is a backup of them.
    QFuture<Result<RestoreOutcome>> stageRestore(std::shared_ptr<const OpenedBackup> opened);
    // openBackup, then stageRestore.
    QFuture<Result<RestoreOutcome>> restoreBackup(const QString& passphrase, const QString& path);

    // The time of the last successful backup, again after every change of
    // "last_backup_at"; none when missing or no whole number.
    std::unique_ptr<LiveQuery<std::optional<QDateTime>>> watchLastBackupAt() const;
    // When the current data last changed (the newest journal entry); none for an untouched office.
    QFuture<Result<std::optional<QDateTime>>> newestChangeAt() const;

    // These pass file-system errors on as std::runtime_error.
    std::vector<BackupInfo> listBackups() const;
    // Keeps the 8 archives written last and never `justWritten`. An archive's
    // time is its manifest's (known for those this run wrote or opened, read
    // with `passphrase` for the others), else its file's. Runs on the
    // service's thread; the future carries a file-system error.
    QFuture<void> pruneRetention(const QString& justWritten = {}, const QString& passphrase = {});
    QString defaultBackupDir() const;
    // The passphrase onboarding stored; none when missing or empty; a failure
    // when the store cannot answer.
    QFuture<Result<std::optional<QString>>> storedPassphrase() const;

    // Before anything opens the database: swaps in a staged restore.
    // `preRestoreCopy` receives the path of the copy of the replaced database.
    static VoidResult applyStagedRestoreIfAny(const AppFolders& folders, const Clock& clock,
                                              QString* preRestoreCopy = nullptr);

private:
    Result<QString> createNow(const QString& passphrase);
    std::shared_ptr<const OpenedBackup> openNow(const QString& passphrase, const QString& path, bool manifestOnly = false);
    RestoreOutcome stageNow(const OpenedBackup& opened);
    qint64 newestArchiveMs();
    std::optional<QDateTime> writtenAt(const BackupInfo& info, const QString& passphrase);
    void remember(const QString& path, const QString& createdAt);

    AppDatabase& db_;
    const AppFolders& folders_;
    const Clock& clock_;
    SecureStore& store_;
    DbKey key_;
    BackupServiceOptions options_;
    mutable QMutex timesLock_;
    QHash<QString, QDateTime> manifestTimes_;  // by "path size modified"
    mutable QThreadPool pool_;  // one thread: calls run one after the other
};

}  // namespace dv
