#include "features/backup/application/backup_service.h"

#include "core/archive/zip_memory.h"
#include "core/db/app_database.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/app_settings_table.h"
#include "core/json/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/os/app_folders.h"
#include "core/security/secure_store.h"
#include "core/time/clock.h"
#include "core/time/utc_timestamp.h"
#include "core/db/sqlite_connection.h"
#include "features/backup/data/archive_entries.h"
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_error.h"
#include "features/backup/data/plain_snapshot.h"
#include "features/backup/data/staged_restore.h"
#include "features/attachments/data/attachment_store.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/settings_branding/data/settings_keys.h"
#include "features/updates/domain/release_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

AppLogger logger() { return AppLogger::of(QStringLiteral("backup")); }

// A failure's detail: the user's text for the named checks, else the error
// and the step it happened in.
BackupFailure failureOf(const std::exception& e, const QString& step) {
    if (const auto* named = dynamic_cast<const BackupError*>(&e)) return BackupFailure{named->detail()};
    return BackupFailure{QString::fromUtf8(e.what()) + QLatin1Char('\n') + QStringLiteral("while ") + step};
}

QByteArray readWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + f.errorString().toStdString());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + f.errorString().toStdString());
    return bytes;
}

using archive_entries::kAttachmentKey;

QByteArray entryOf(const ZipMemoryReader& reader, const QString& name, qint64 cap) {
    try {
        return reader.read(name, cap);
    } catch (const ZipMemoryReader::TooLarge&) {
        throw BackupError(QStringLiteral("backup entry too large"));
    }
}

// The staged data was backed up at least at `ms`: its own "last_backup_at"
// was written after its snapshot, so before the backup it came from.
backup_files::StagedAdjust lastBackupAtLeast(qint64 ms) {
    return [ms](SqliteConnection& c, const QString& schema) {
        if (ms <= 0) return;
        const SqlRows table = c.queryUncached(
            QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = 'app_settings'").arg(schema));
        if (std::get<std::int64_t>(table.at(0, 0)) == 0) return;  // older than the settings: nothing to correct
        const SqlRows rows = c.queryUncached(QStringLiteral("SELECT value FROM %1.app_settings WHERE key = ?1").arg(schema),
                                             {settings_keys::kLastBackupAt});
        if (!rows.empty()) {
            const SqlValue& v = rows.at(0, 0);
            bool ok = std::holds_alternative<std::int64_t>(v);
            const qint64 stored = ok ? std::get<std::int64_t>(v)
                                     : std::holds_alternative<QString>(v) ? std::get<QString>(v).toLongLong(&ok) : 0;
            if (ok && stored >= ms) return;
        }
        c.executeUncached(QStringLiteral("INSERT INTO %1.app_settings(key, value) VALUES (?1, ?2) "
                                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value").arg(schema),
                          {settings_keys::kLastBackupAt, QString::number(ms)});
    };
}

// The same file as last seen: its name, length and time.
QString archiveKey(const BackupInfo& info) {
    return info.path + QLatin1Char(' ') + QString::number(info.size) + QLatin1Char(' ') +
           QString::number(info.modified.toMSecsSinceEpoch());
}

}  // namespace

OpenedBackup::~OpenedBackup() { SecretBytes::wipe(zip); }

BackupService::BackupService(AppDatabase& db, const AppFolders& folders, const Clock& clock, SecureStore& store,
                             DbKey key, BackupServiceOptions options)
    : db_(db), folders_(folders), clock_(clock), store_(store), key_(std::move(key)), options_(std::move(options)) {
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(30000);
}

BackupService::~BackupService() { pool_.waitForDone(); }

QFuture<Result<QString>> BackupService::createBackup(const QString& passphrase) {
    return QtConcurrent::run(&pool_, [this, passphrase] { return createNow(passphrase); });
}

QFuture<Result<std::shared_ptr<const OpenedBackup>>> BackupService::openBackup(const QString& passphrase,
                                                                               const QString& path) {
    return QtConcurrent::run(&pool_, [this, passphrase, path]() -> Result<std::shared_ptr<const OpenedBackup>> {
        try {
            return openNow(passphrase, path);
        } catch (const std::exception& e) {
            const BackupFailure failure = failureOf(e, QStringLiteral("opening the archive"));
            logger().warn(QStringLiteral("restore failed"), failure.detail);
            return failure;
        }
    });
}

QFuture<Result<RestoreOutcome>> BackupService::stageRestore(std::shared_ptr<const OpenedBackup> opened) {
    return QtConcurrent::run(&pool_, [this, opened]() -> Result<RestoreOutcome> {
        try {
            return stageNow(*opened);
        } catch (const std::exception& e) {
            const BackupFailure failure = failureOf(e, QStringLiteral("staging the database"));
            logger().warn(QStringLiteral("restore failed"), failure.detail);
            return failure;
        }
    });
}

QFuture<Result<RestoreOutcome>> BackupService::restoreBackup(const QString& passphrase, const QString& path) {
    return QtConcurrent::run(&pool_, [this, passphrase, path]() -> Result<RestoreOutcome> {
        try {
            return stageNow(*openNow(passphrase, path));
        } catch (const std::exception& e) {
            const BackupFailure failure = failureOf(e, QStringLiteral("restoring"));
            logger().warn(QStringLiteral("restore failed"), failure.detail);
            return failure;
        }
    });
}

Result<QString> BackupService::createNow(const QString& passphrase) {
    QString step = QStringLiteral("copying the database");
    try {
        if (passphrase.isEmpty()) throw BackupError(QStringLiteral("no backup passphrase"));
        // In memory only: the plain copy never reaches the disk.
        Result<DatabaseSnapshot> copied = takeSnapshot(db_).result();
        if (copied.isErr()) throw std::runtime_error("the database copy failed (" + copied.failure().code().toStdString() + ")");
        DatabaseSnapshot snapshot = std::move(copied).value();

        step = QStringLiteral("building the archive");
        const QDateTime now = clock_.now();
        const QString createdAt = utcIsoMicros(now);
        const QByteArray manifest = OrderedJson::object()
                                        .add(QStringLiteral("format"), 1)
                                        .add(QStringLiteral("schema_version"), kCurrentSchemaVersion)
                                        .add(QStringLiteral("created_at"), createdAt)
                                        .add(QStringLiteral("app_version"), QString::fromLatin1(kAppVersion))
                                        .toCompactJson();
        QList<std::pair<QString, QByteArray>> entries{{QStringLiteral("manifest.json"), manifest},
                                                      {QStringLiteral("db.sqlite"), snapshot.database}};
        SecretBytes::wipe(snapshot.database);
        step = QStringLiteral("reading the attachments");
        QByteArray attachmentKey;
        if (options_.attachments && key_) {
            attachmentKey = attachmentMasterKey(QByteArrayView(key_->data(), qsizetype(key_->size()))).value_or(QByteArray());
            for (const QString& hex : snapshot.attachments) {
                QString file;
                try {
                    file = options_.attachments->fileFor(hex);
                } catch (const AttachmentStoreError&) {
                    continue;  // no content address: nothing to carry
                }
                if (!QFileInfo(file).isFile()) continue;  // missing: the health check reports it
                entries.append({archive_entries::attachmentEntry(hex), readWhole(file)});
            }
            if (entries.size() > 2 && !attachmentKey.isEmpty()) entries.insert(2, {kAttachmentKey, attachmentKey});
        }
        QByteArray zip = zipInMemory(entries);
        for (auto& entry : entries) SecretBytes::wipe(entry.second);
        SecretBytes::wipe(attachmentKey);
        step = QStringLiteral("encrypting the archive");
        const QByteArray sealed = backup_archive::seal(zip, passphrase);
        SecretBytes::wipe(zip);

        step = QStringLiteral("writing the archive");
        const QString folder = backup_files::backupsFolder(folders_);
        const QString path = folder + QLatin1Char('/') + backup_files::archiveName(now);
        backup_files::writePrivateFile(path, sealed, options_.writeArchive);
        remember(path, createdAt);

        step = QStringLiteral("recording the backup");
        const AppSettingsTable* settings = &db_.tables().appSettings();
        const QString at = QString::number(clock_.nowMs());
        const VoidResult recorded =
            db_.transaction<Unit>([settings, at, path](DbSession& s) -> VoidResult {
                   s.insert(*settings, AppSettingsCompanion::insert(settings_keys::kLastBackupAt, at), InsertMode::Replace);
                   s.journal(path, QStringLiteral("backups"), QStringLiteral("I"), std::nullopt, QStringLiteral("backup_created"));
                   return Unit{};
               }).result();
        if (recorded.isErr())
            throw std::runtime_error("the archive was written but not recorded (" + recorded.failure().code().toStdString() + ")");
        return path;
    } catch (const std::exception& e) {
        const BackupFailure failure = failureOf(e, step);
        logger().warn(QStringLiteral("backup failed"), failure.detail);
        return failure;
    }
}

std::shared_ptr<const OpenedBackup> BackupService::openNow(const QString& passphrase, const QString& path) {
    auto opened = std::make_shared<OpenedBackup>();
    opened->path = path;
    opened->zip = backup_archive::open(readWhole(path), passphrase);

    const ZipMemoryReader reader(opened->zip);
    if (!reader.contains(QStringLiteral("manifest.json")) || !reader.contains(QStringLiteral("db.sqlite")))
        throw BackupError(backup_details::kMissingEntries);
    archive_entries::checkNames(reader.names());  // before any entry is read
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(entryOf(reader, QStringLiteral("manifest.json"), options_.maxEntryBytes),
                                                      &parseError);
    if (!doc.isObject()) throw std::runtime_error("the manifest is no JSON object");
    const QJsonObject manifest = doc.object();
    const QJsonValue version = manifest.value(QStringLiteral("schema_version"));
    const double v = version.toDouble(std::nan(""));
    if (!version.isDouble() || v != std::floor(v)) throw std::runtime_error("the manifest has no whole schema_version");
    if (v > kCurrentSchemaVersion) throw BackupError(backup_details::kNewerSchema);
    const QJsonValue createdAt = manifest.value(QStringLiteral("created_at"));
    if (!createdAt.isString()) throw std::runtime_error("the manifest has no created_at text");
    opened->createdAt = createdAt.toString();
    remember(path, opened->createdAt);
    return opened;
}

RestoreOutcome BackupService::stageNow(const OpenedBackup& opened) {
    const ZipMemoryReader reader(opened.zip);
    RestoreOutcome outcome{opened.createdAt, restoreAttachments(reader)};
    if (!key_) throw std::runtime_error("no database key to keep the staged restore encrypted");
    const QDateTime archived = QDateTime::fromString(opened.createdAt, Qt::ISODateWithMs);
    const qint64 backedUp = std::max(archived.isValid() ? archived.toMSecsSinceEpoch() : 0, newestArchiveMs());
    QByteArray database = entryOf(reader, QStringLiteral("db.sqlite"), options_.maxEntryBytes);
    try {
        backup_files::stageRestore(backup_files::databaseFolder(folders_), database, *key_, kCurrentSchemaVersion,
                                   lastBackupAtLeast(backedUp));
    } catch (...) {
        SecretBytes::wipe(database);
        throw;
    }
    SecretBytes::wipe(database);
    return outcome;
}

// The newest archive of the backups folder by when it was written: its
// manifest's time when this run knows it, else the time in its name.
qint64 BackupService::newestArchiveMs() {
    qint64 newest = 0;
    try {
        for (const BackupInfo& info : listBackups()) {
            std::optional<QDateTime> at = writtenAt(info, {});
            if (!at) at = backup_files::timeInName(info.name);
            if (at && at->isValid()) newest = std::max(newest, at->toMSecsSinceEpoch());
        }
    } catch (const std::exception& e) {
        logger().warn(QStringLiteral("the backups folder could not be listed"), e);  // the archive's own time serves
    }
    return newest;
}

// Archives made before attachments were carried have no such entries. Each
// blob is opened with the key of the installation that wrote it and stored
// again under this one's; a blob already here that reads stays as it is.
int BackupService::restoreAttachments(const ZipMemoryReader& reader) {
    if (!reader.contains(kAttachmentKey)) return 0;
    if (!options_.attachments) {
        logger().warn(QStringLiteral("the backup's attachments were not restored"), QStringLiteral("no attachment store"));
        return 0;
    }
    QByteArray key = entryOf(reader, kAttachmentKey, 64);
    int damaged = 0;
    try {
        for (const QString& name : reader.names()) {
            const QString hex = archive_entries::attachmentHex(name);
            if (hex.isEmpty()) continue;
            QByteArray plain;
            try {
                plain = AttachmentStore::openBlob(entryOf(reader, name, options_.maxEntryBytes), hex, key);
            } catch (const AttachmentStoreError&) {
                // Carried damaged: lost unless this installation holds the content itself.
                if (!options_.attachments->isReadable(hex)) ++damaged;
                continue;
            }
            if (!options_.attachments->isReadable(hex)) {
                QFile::remove(options_.attachments->fileFor(hex));  // unreadable here (another key, damaged)
                options_.attachments->put(plain);
            }
            SecretBytes::wipe(plain);
        }
    } catch (...) {
        SecretBytes::wipe(key);
        throw;
    }
    SecretBytes::wipe(key);
    if (damaged) logger().warn(QStringLiteral("damaged attachments in the backup were skipped"), QString::number(damaged));
    return damaged;
}

void BackupService::remember(const QString& path, const QString& createdAt) {
    const QDateTime at = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    const QFileInfo fi(path);
    if (!at.isValid() || !fi.isFile()) return;
    const QMutexLocker lock(&timesLock_);
    manifestTimes_.insert(archiveKey({fi.absoluteFilePath(), fi.fileName(), fi.lastModified(), fi.size()}), at);
}

std::optional<QDateTime> BackupService::writtenAt(const BackupInfo& info, const QString& passphrase) {
    {
        const QMutexLocker lock(&timesLock_);
        const auto found = manifestTimes_.constFind(archiveKey(info));
        if (found != manifestTimes_.constEnd()) return *found;
    }
    if (passphrase.isEmpty()) return std::nullopt;
    try {
        openNow(passphrase, info.path);  // remembers the time
    } catch (const std::exception&) {
        return std::nullopt;  // another passphrase, or damaged: the file's time
    }
    const QMutexLocker lock(&timesLock_);
    const auto found = manifestTimes_.constFind(archiveKey(info));
    return found != manifestTimes_.constEnd() ? std::optional<QDateTime>(*found) : std::nullopt;
}

std::unique_ptr<LiveQuery<std::optional<QDateTime>>> BackupService::watchLastBackupAt() const {
    const AppSettingsTable* t = &db_.tables().appSettings();
    return db_.watch<std::optional<QDateTime>>(
        {QStringLiteral("app_settings")}, [t](DbSession& s) -> Result<std::optional<QDateTime>> {
            const auto row = s.getSingleOrNull(select(*t).where(QStringLiteral("key = ?1"), {settings_keys::kLastBackupAt}));
            if (!row) return std::optional<QDateTime>();
            bool ok = false;
            const qint64 ms = row->value.toLongLong(&ok);
            if (!ok) return std::optional<QDateTime>();
            return std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(ms));
        });
}

std::vector<BackupInfo> BackupService::listBackups() const { return backup_files::listArchives(defaultBackupDir()); }

QFuture<Result<std::optional<QDateTime>>> BackupService::newestChangeAt() const {
    return db_.run<std::optional<QDateTime>>([](DbSession& s) -> Result<std::optional<QDateTime>> {
        // A backup's own entry changes no data.
        const SqlRows rows = s.select(
            QStringLiteral("SELECT max(changed_at) FROM change_log WHERE summary_key IS NOT 'backup_created'"));
        if (rows.empty() || !std::holds_alternative<std::int64_t>(rows.at(0, 0))) return std::optional<QDateTime>();
        return std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(std::get<std::int64_t>(rows.at(0, 0))));
    });
}

QFuture<void> BackupService::pruneRetention(const QString& justWritten, const QString& passphrase) {
    return QtConcurrent::run(&pool_, [this, justWritten, passphrase] {
        const QString folder = defaultBackupDir();
        backup_files::PruneOptions options;
        options.now = clock_.now();
        options.justWritten = justWritten;
        // Reading manifests costs a key derivation each: only when some archive must go.
        if (backup_files::listArchives(folder).size() > static_cast<std::size_t>(options.keep))
            options.writtenAt = [this, passphrase](const BackupInfo& info) { return writtenAt(info, passphrase); };
        backup_files::pruneArchives(folder, options);
    });
}

QString BackupService::defaultBackupDir() const { return backup_files::backupsFolder(folders_); }

QFuture<Result<std::optional<QString>>> BackupService::storedPassphrase() const {
    // Asynchronous: a synchronous keyring read spins a nested event loop under the caller.
    return store_.readAsync(OnboardingFlow::kPassphraseKey)
        .then([](const SecureStore::ReadResult& r) -> Result<std::optional<QString>> {
            if (r.status == SecureStore::Status::NotFound) return std::optional<QString>();
            if (r.status != SecureStore::Status::Ok)
                return AppFailure(BackupFailure{QStringLiteral("the secure store did not answer: ") + r.error});
            if (r.value.isEmpty()) return std::optional<QString>();
            return std::optional<QString>(QString::fromUtf8(r.value));
        });
}

VoidResult BackupService::applyStagedRestoreIfAny(const AppFolders& folders, const Clock& clock, QString* preRestoreCopy) {
    return backup_files::applyStagedRestoreIfAny(folders, clock, preRestoreCopy);
}

}  // namespace dv
