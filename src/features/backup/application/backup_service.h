#pragma once

#include "core/db/live_query.h"
#include "core/domain/result.h"
#include "features/backup/data/backup_files.h"
#include "features/backup/domain/backup_info.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;
class AppFolders;
class Clock;
class SecureStore;

struct BackupServiceOptions {
    // The largest ZIP entry a restore will inflate.
    qint64 maxEntryBytes = qint64(1) << 30;
    // Writes the archive's bytes; tests make it fail half-way.
    backup_files::ByteWriter writeArchive;
};

// Writes passphrase-encrypted archives of the database, lists and prunes the
// backups folder, and stages a restore that the next start swaps in. The
// heavy work (snapshot, ZIP, key derivation, cipher) runs on the service's own
// thread, one backup or restore at a time; futures finish there, so callers
// continue with a context object. The passphrase is never logged or put in a
// failure's detail.
class BackupService {
public:
    BackupService(AppDatabase& db, const AppFolders& folders, const Clock& clock, SecureStore& store,
                  BackupServiceOptions options = {});
    ~BackupService();  // waits for a running backup or restore

    // The new archive's full path, or BackupFailure.
    QFuture<Result<QString>> createBackup(const QString& passphrase);
    // Stages the archive's database for the next start; gives the archive's
    // "created_at", or BackupFailure.
    QFuture<Result<QString>> restoreBackup(const QString& passphrase, const QString& path);

    // The time of the last successful backup, again after every change of
    // "last_backup_at"; none when missing or no whole number.
    std::unique_ptr<LiveQuery<std::optional<QDateTime>>> watchLastBackupAt() const;

    // These pass file-system errors on as std::runtime_error.
    std::vector<BackupInfo> listBackups() const;
    void pruneRetention() const;
    QString defaultBackupDir() const;
    // The passphrase onboarding stored; none when missing or empty; a failure
    // when the store cannot answer.
    QFuture<Result<std::optional<QString>>> storedPassphrase() const;

    // Before anything opens the database: swaps in a staged restore.
    static VoidResult applyStagedRestoreIfAny(const AppFolders& folders, const Clock& clock);

private:
    Result<QString> createNow(const QString& passphrase);
    Result<QString> restoreNow(const QString& passphrase, const QString& path);

    AppDatabase& db_;
    const AppFolders& folders_;
    const Clock& clock_;
    SecureStore& store_;
    BackupServiceOptions options_;
    mutable QThreadPool pool_;  // one thread: calls run one after the other
};

}  // namespace dv
