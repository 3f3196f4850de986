#include "features/backup/application/backup_service.h"

#include "core/async/continue_on.h"
#include "core/archive/zip_stream.h"
#include "core/db/app_database.h"
#include "core/db/database_file.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/app_settings_table.h"
#include "core/logging/app_logger.h"
#include "core/os/private_files.h"
#include "core/os/app_folders.h"
#include "core/security/secure_store.h"
#include "core/time/clock.h"
#include "core/time/utc_timestamp.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_api.h"
#include "features/backup/data/archive_entries.h"
#include "features/backup/data/attachment_restore.h"
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_error.h"
#include "features/backup/data/database_pages.h"
#include "features/backup/data/plain_snapshot.h"
#include "features/backup/data/staged_restore.h"
#include "features/attachments/data/attachment_store.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/settings_branding/data/settings_keys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <new>

namespace dv {
namespace {

AppLogger logger() { return AppLogger::of(QStringLiteral("backup")); }

// A failure's detail: the user's text for the named checks (a full disk and
// memory too short for the entry among them), else the error and the step it
// happened in.
BackupFailure failureOf(const std::exception& e, const QString& step) {
    if (const auto* named = dynamic_cast<const BackupError*>(&e)) return BackupFailure{named->detail()};
    if (const auto* db = dynamic_cast<const DbException*>(&e); db && backup_files::isNoRoom(db->sqliteCode()))
        return BackupFailure{backup_details::kNoRoom};
    if (dynamic_cast<const std::bad_alloc*>(&e)) return BackupFailure{backup_details::kTooLarge};
    return BackupFailure{QString::fromUtf8(e.what()) + QLatin1Char('\n') + QStringLiteral("while ") + step};
}

using archive_entries::kAttachmentPrefix;
const QString& kManifestEntry = archive_entries::kManifest;
const QString& kDatabaseEntry = archive_entries::kDatabase;
const QString& kDatabaseKeyEntry = archive_entries::kDatabaseKey;
const QString& kAttachmentKeyEntry = archive_entries::kAttachmentKey;
constexpr qint64 kKeyEntryBytes = 256;
constexpr qint64 kManifestBytes = 1 << 20;
constexpr qint64 kPiece = 1 << 20;
constexpr qint64 kBlobGrowthRatio = 2;
// An office's database deflates to a third or so of its size, a new one's
// mostly empty pages further, all within the slack; zeros deflate a thousand
// times. Before format 3 the first format's database is held in memory whole.
constexpr qint64 kDatabaseGrowthRatio = 64;

// Far more than a backup writes: an office's blobs are one entry each.
constexpr qsizetype kMaxEntries = 1 << 18;

BackupError tooLarge() { return BackupError(backup_details::kTooLarge); }

// Runs a step of the ZIP reader, turning an over-limit entry and a damaged
// ZIP into their named failures.
template <typename Step>
auto capped(Step&& step) {
    try {
        return step();
    } catch (const ZipStreamReader::TooLarge&) {
        throw tooLarge();
    } catch (const ZipStreamReader::Damaged& e) {
        logger().warn(QStringLiteral("the backup's ZIP is damaged"), e);
        throw BackupError(backup_details::kDamagedArchive);
    }
}

// The bounds of one reading of an archive, over all its entries. An
// attachment entry is a blob as stored, ciphertext that deflate cannot
// shrink, and a database does not deflate far either: an entry that inflates
// far past its compressed size was made to, and is refused as damaged before
// it fills the memory or the disk. The slack past those ratios is one for all
// the entries of a kind, so that many small entries inflate no more than one
// large one; a name no backup writes is refused before its entry is read.
// With the manifest and the keys capped and each name once, what one reading
// inflates is bounded by the archive's length.
class ArchiveBounds {
public:
    ArchiveBounds(ZipStreamReader& zip, const BackupServiceOptions& options)
        : zip_(zip), blobs_{kBlobGrowthRatio, options.blobGrowthSlack}, database_{kDatabaseGrowthRatio, options.databaseGrowthSlack} {
        zip.limitEntries(kMaxEntries);
    }
    // Before anything of the entry `name` is read.
    void enter(const QString& name) {
        names_.check(name);
        if (!archive_entries::attachmentHex(name).isEmpty()) zip_.limitGrowth(blobs_);
        else if (name == kDatabaseEntry) zip_.limitGrowth(database_);
    }

private:
    ZipStreamReader& zip_;
    ZipStreamReader::GrowthAllowance blobs_;
    ZipStreamReader::GrowthAllowance database_;
    archive_entries::NameCheck names_;
};

void openForReading(QFile& f) {
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + f.fileName().toStdString() + ": " + f.errorString().toStdString());
}

// One file into the current entry, a piece at a time.
void copyInto(ZipStreamWriter& zip, const QString& path, qint64 cap) {
    QFile f(path);
    openForReading(f);
    if (f.size() > cap) throw tooLarge();
    QByteArray piece(kPiece, '\0');
    for (;;) {
        const qint64 n = f.read(piece.data(), piece.size());
        if (n < 0) throw std::runtime_error("cannot read " + path.toStdString() + ": " + f.errorString().toStdString());
        if (n == 0) break;
        zip.write(piece.constData(), n);
    }
}

// The current entry into a new private file, a piece at a time: exactly the
// `size` bytes the first reading found (and the room check counted); another
// length means the file changed since.
void copyOut(ZipStreamReader& zip, const QString& path, qint64 size) {
    QFile::remove(path);
    const int fd = openPrivateFile(path, true);
    if (fd < 0) throw std::runtime_error("cannot create " + path.toStdString());
    QFile f;
    f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    const auto fail = [&] {
        if (f.error() == QFileDevice::ResourceError) throw BackupError(backup_details::kNoRoom);
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + f.errorString().toStdString());
    };
    QByteArray piece(kPiece, '\0');
    qint64 written = 0;
    try {
        for (qint64 n; (n = zip.read(piece.data(), piece.size(), size)) > 0; written += n)
            if (f.write(piece.constData(), n) != n) fail();
    } catch (const ZipStreamReader::TooLarge&) {
        throw BackupError(backup_details::kDamagedArchive);
    }
    if (written != size) throw BackupError(backup_details::kDamagedArchive);
    if (!f.flush()) fail();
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

// The backup's copy and what its engine kept beside it.
// The same file as last seen: its name, length and time.
QString archiveKey(const BackupInfo& info) {
    return info.path + QLatin1Char(' ') + QString::number(info.size) + QLatin1Char(' ') +
           QString::number(info.modified.toMSecsSinceEpoch());
}

}  // namespace

OpenedBackup::~OpenedBackup() { SecretBytes::wipe(key); }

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
    QString snapshotPath;
    try {
        if (passphrase.isEmpty()) throw BackupError(QStringLiteral("no backup passphrase"));
        // Encrypted under a key of its own: no plain page reaches the disk.
        snapshotPath = backup_files::databaseFolder(folders_) + QLatin1Char('/') + backup_files::kSnapshotName;
        Result<DatabaseSnapshot> copied = takeSnapshot(db_, snapshotPath).result();
        if (copied.isErr()) throw std::runtime_error("the database copy failed (" + copied.failure().code().toStdString() + ")");
        DatabaseSnapshot snapshot = std::move(copied).value();
        const auto wipeSnapshotKey = qScopeGuard([&snapshot] { SecretBytes::wipe(snapshot.key); });

        step = QStringLiteral("reading the attachments");
        QByteArray attachmentKey;
        const auto wipeAttachmentKey = qScopeGuard([&attachmentKey] { SecretBytes::wipe(attachmentKey); });
        QList<std::pair<QString, QString>> blobs;  // entry name, file
        if (options_.attachments && key_) {
            attachmentKey = attachmentMasterKey(QByteArrayView(key_->data(), qsizetype(key_->size()))).value_or(QByteArray());
            for (const QString& hex : snapshot.attachments) {
                QString file;
                try {
                    file = options_.attachments->fileFor(hex);
                } catch (const AttachmentStoreError&) {
                    continue;  // no content address: nothing to carry
                }
                const QFileInfo fi(file);
                if (!fi.isFile()) continue;  // missing: the health check reports it
                // Refused before anything is written: a restore would refuse it too.
                if (fi.size() > options_.maxEntryBytes) throw tooLarge();
                blobs.append({archive_entries::attachmentEntry(hex), file});
            }
        }
        if (QFileInfo(snapshot.path).size() > options_.maxEntryBytes) throw tooLarge();

        step = QStringLiteral("writing the archive");
        const QDateTime now = clock_.now();
        const QString createdAt = utcIsoMicros(now);
        const QByteArray manifest = archive_entries::manifest(backup_archive::kVersion, createdAt);
        const QString folder = backup_files::backupsFolder(folders_);
        const QString path = folder + QLatin1Char('/') + backup_files::archiveName(now);
        const qint64 cap = options_.maxEntryBytes;
        backup_files::writePrivateStream(
            path,
            [&](const auto& sink) {
                backup_archive::ArchiveWriter archive(passphrase, sink);
                ZipStreamWriter zip([&archive](const char* data, qint64 size) { archive.write(data, size); });
                zip.beginEntry(kManifestEntry);
                zip.write(manifest);
                zip.endEntry();
                // The plain SQLite file, compressed and sealed as it is read.
                zip.beginEntry(kDatabaseEntry);
                database_pages::readPlain(snapshot.path, snapshot.key, [&zip](const char* data, qint64 size) { zip.write(data, size); });
                zip.endEntry();
                if (!blobs.isEmpty() && !attachmentKey.isEmpty()) {
                    zip.beginEntry(kAttachmentKeyEntry);
                    zip.write(attachmentKey);
                    zip.endEntry();
                }
                for (const auto& [name, file] : blobs) {
                    zip.beginEntry(name);
                    copyInto(zip, file, cap);
                    zip.endEntry();
                }
                zip.finish();
                archive.finish();
            },
            options_.writeArchive);
        removeDatabaseFiles(snapshot.path);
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
        if (!snapshotPath.isEmpty()) removeDatabaseFiles(snapshotPath);
        const BackupFailure failure = failureOf(e, step);
        logger().warn(QStringLiteral("backup failed"), failure.detail);
        return failure;
    }
}

// Reads the whole archive once: every chunk's tag, every entry's checksum, the
// directory and the manifest; nothing is written. `manifestOnly` stops after
// the manifest, for its time alone (a chunked archive's first chunk).
std::shared_ptr<const OpenedBackup> BackupService::openNow(const QString& passphrase, const QString& path, bool manifestOnly) {
    auto opened = std::make_shared<OpenedBackup>();
    opened->path = path;
    QFile file(path);
    openForReading(file);
    backup_archive::ArchiveReader archive(file, passphrase);
    opened->key = archive.key();
    ZipStreamReader zip(archive);
    ArchiveBounds bounds(zip, options_);
    opened->format = archive.version();
    // The first format's database is held in memory whole when it is staged.
    const qint64 firstFormatCap = std::min(options_.maxEntryBytes, backup_files::kLargestInMemoryDatabase);
    QByteArray manifestBytes;
    bool haveManifest = false;
    for (QString name; capped([&] { return zip.next(&name); });) {
        bounds.enter(name);
        if (name == kManifestEntry) {
            haveManifest = true;
            manifestBytes = capped([&] { return zip.readAll(kManifestBytes); });
            if (manifestOnly) break;
        } else if (name == kDatabaseEntry) {
            opened->databaseBytes = capped([&] {
                if (archive.version() >= 3) return database_pages::checkLength(zip, options_.maxEntryBytes);
                if (archive.version() >= 2) return zip.skip(options_.maxEntryBytes);
                // Refused from the length its header gives, before any of it is inflated.
                if (zip.declaredSize() > firstFormatCap) throw tooLarge();
                return zip.skip(firstFormatCap);
            });
        } else {
            capped([&] { return zip.skip(options_.maxEntryBytes); });
        }
    }
    opened->entries = zip.names();
    if (!haveManifest || (!manifestOnly && !opened->entries.contains(kDatabaseEntry)))
        throw BackupError(backup_details::kMissingEntries);
    // A format 2 archive without the database's key is read as the first format.
    if (archive.version() < 3 && !opened->entries.contains(kDatabaseKeyEntry) && opened->databaseBytes > firstFormatCap)
        throw tooLarge();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(manifestBytes, &parseError);
    if (!doc.isObject()) throw std::runtime_error("the manifest is no JSON object");
    const QJsonObject manifest = doc.object();
    const QJsonValue version = manifest.value(QStringLiteral("schema_version"));
    const double v = version.toDouble(std::nan(""));
    if (!version.isDouble() || v != std::floor(v)) throw std::runtime_error("the manifest has no whole schema_version");
    if (v > kCurrentSchemaVersion) throw BackupError(backup_details::kNewerSchema);
    if (v < 1) throw BackupError(backup_details::kDamagedArchive);  // no backup names a version before the first
    opened->schemaVersion = int(v);
    const QJsonValue createdAt = manifest.value(QStringLiteral("created_at"));
    if (!createdAt.isString()) throw std::runtime_error("the manifest has no created_at text");
    opened->createdAt = createdAt.toString();
    remember(path, opened->createdAt);
    return opened;
}

// One pass over the archive again: attachments stream into the store as they
// come, the database's pages straight into a file under this installation's
// key (format 2: into a file still under the archive's key; the first
// format: into memory, as long as the first pass found it), which is then
// checked and staged. Attachments come after the database in every backup:
// only contents its rows name are written.
RestoreOutcome BackupService::stageNow(const OpenedBackup& opened) {
    if (!key_) throw std::runtime_error("no database key to keep the staged restore encrypted");
    const QString folder = backup_files::databaseFolder(folders_);
    const QString incoming = folder + QLatin1Char('/') + backup_files::kStagedName + backup_files::kIncomingSuffix;
    std::unique_ptr<SqliteConnection> source;  // formats 1 and 2: the database to stage from
    const auto removeIncoming = qScopeGuard([&incoming, &folder, &source] {
        source.reset();
        QFile::remove(incoming);
        QFile::remove(incoming + QStringLiteral("-journal"));
        QFile::remove(backup_files::checkingPath(folder));  // pages written, then the pass failed
    });
    QByteArray databaseKey;
    QByteArray attachmentKey;
    const auto wipeKeys = qScopeGuard([&] {
        SecretBytes::wipe(databaseKey);
        SecretBytes::wipe(attachmentKey);
    });
    const bool chunkedDatabase = opened.entries.contains(kDatabaseKeyEntry);
    const qint64 cap = options_.maxEntryBytes;
    // Declared before the staging: a restore that fails takes its files away again.
    AttachmentRestore attachments(options_.attachments,
                                  options_.attachments ? options_.attachments->root()
                                                       : folders_.applicationSupport() + QStringLiteral("/attachments"),
                                  options_.writeBlob);
    if (opened.entries.contains(kAttachmentKeyEntry) && !options_.attachments)
        logger().warn(QStringLiteral("the backup's attachments were not restored"), QStringLiteral("no attachment store"));
    // Format 2 writes the archive's copy, then this installation's.
    backup_files::requireRoom(folder, opened.databaseBytes * (chunkedDatabase ? 2 : 1));
    const auto learnReferenced = [&attachments](SqliteConnection& c) {
        try {
            attachments.setReferenced(c, QStringLiteral("main"));
        } catch (const DbException&) {
            throw BackupError(backup_details::kDamagedDatabase);
        }
    };

    QFile file(opened.path);
    openForReading(file);
    backup_archive::ArchiveReader archive(file, QString(), opened.key);
    ZipStreamReader zip(archive);
    ArchiveBounds bounds(zip, options_);
    const bool plainPages = archive.version() >= 3;
    bool haveIncoming = false;
    // Format 2: the copy opens once both it and its key have come.
    const auto openIncoming = [&] {
        if (source || !haveIncoming || databaseKey.isEmpty()) return;
        source = backup_files::openIncoming(incoming, databaseKey);
        learnReferenced(*source);
    };
    for (QString name; capped([&] { return zip.next(&name); });) {
        bounds.enter(name);
        if (name == kDatabaseEntry) {
            if (plainPages) {
                const QString checking = backup_files::checkingPath(folder);
                capped([&] { database_pages::writeEncrypted(zip, cap, opened.databaseBytes, checking, *key_); });
                learnReferenced(*backup_files::openIncoming(checking, QByteArray::fromRawData(key_->data(), qsizetype(key_->size()))));
            } else if (chunkedDatabase) {
                capped([&] { copyOut(zip, incoming, opened.databaseBytes); });
                haveIncoming = true;
                openIncoming();
            } else {
                source = capped([&] {
                    return backup_files::readIntoMemory(opened.databaseBytes, [&zip, &opened](char* data, qint64 max) {
                        return zip.read(data, max, opened.databaseBytes + 1);
                    });
                });
                learnReferenced(*source);
            }
        } else if (name == kDatabaseKeyEntry) {
            databaseKey = capped([&] { return zip.readAll(kKeyEntryBytes); });
            openIncoming();
        } else if (name == kAttachmentKeyEntry) {
            attachmentKey = capped([&] { return zip.readAll(kKeyEntryBytes); });
            attachments.setArchiveKey(attachmentKey);
        } else if (const QString hex = archive_entries::attachmentHex(name); !hex.isEmpty()) {
            capped([&] { attachments.take(zip, hex, cap); });
        }
    }

    // The staged data was backed up at least when this archive, or a newer one of the folder, was made.
    const QDateTime archived = QDateTime::fromString(opened.createdAt, Qt::ISODateWithMs);
    const qint64 backedUp = std::max(archived.isValid() ? archived.toMSecsSinceEpoch() : 0, newestArchiveMs());
    int lost = 0;
    const backup_files::StagedAdjust raiseLastBackup = lastBackupAtLeast(backedUp);
    const backup_files::StagedAdjust adjust = [&](SqliteConnection& c, const QString& schema) {
        raiseLastBackup(c, schema);
        lost = attachments.countLost(c, schema);
    };
    backup_files::StagedVersion version(kCurrentSchemaVersion);
    version.manifest = opened.schemaVersion;
    version.firstFormat = opened.format < 2;
    if (plainPages) {
        backup_files::stageWritten(folder, *key_, version, adjust);
    } else {
        if (!source) throw BackupError(backup_details::kDamagedArchive);  // the database or its key changed since
        backup_files::stageFrom(std::move(source), folder, *key_, version, adjust);
    }
    attachments.keep();
    if (lost) logger().warn(QStringLiteral("attachments of the backup could not be restored"), QString::number(lost));
    return RestoreOutcome{opened.createdAt, lost};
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
        openNow(passphrase, info.path, true);  // remembers the time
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
    return continueOn(store_.readAsync(OnboardingFlow::kPassphraseKey), QCoreApplication::instance(),
        [](const SecureStore::ReadResult& r) -> Result<std::optional<QString>> {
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
