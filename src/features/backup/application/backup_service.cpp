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
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_error.h"
#include "features/backup/data/plain_snapshot.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/settings_branding/data/settings_keys.h"
#include "features/updates/domain/release_version.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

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

}  // namespace

BackupService::BackupService(AppDatabase& db, const AppFolders& folders, const Clock& clock, SecureStore& store,
                             BackupServiceOptions options)
    : db_(db), folders_(folders), clock_(clock), store_(store), options_(std::move(options)) {
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(30000);
}

BackupService::~BackupService() { pool_.waitForDone(); }

QFuture<Result<QString>> BackupService::createBackup(const QString& passphrase) {
    return QtConcurrent::run(&pool_, [this, passphrase] { return createNow(passphrase); });
}

QFuture<Result<QString>> BackupService::restoreBackup(const QString& passphrase, const QString& path) {
    return QtConcurrent::run(&pool_, [this, passphrase, path] { return restoreNow(passphrase, path); });
}

Result<QString> BackupService::createNow(const QString& passphrase) {
    QString step = QStringLiteral("preparing the working folder");
    try {
        if (passphrase.isEmpty()) throw BackupError(QStringLiteral("no backup passphrase"));
        if (!QDir().mkpath(folders_.temporary())) throw std::runtime_error("cannot create the temporary folder");
        // The plain copy lives only here: a private folder removed on every path.
        QTemporaryDir work(folders_.temporary() + QLatin1Char('/') + backup_files::kWorkFolderPrefix + QStringLiteral("XXXXXX"));
        if (!work.isValid()) throw std::runtime_error("cannot create a working folder: " + work.errorString().toStdString());
        QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        step = QStringLiteral("copying the database");
        const QString snapshot = work.path() + QStringLiteral("/db.sqlite");
        const VoidResult copied = takePlainSnapshot(db_, snapshot).result();
        if (copied.isErr()) throw std::runtime_error("the database copy failed (" + copied.failure().code().toStdString() + ")");
        QFile::setPermissions(snapshot, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        step = QStringLiteral("building the archive");
        const QByteArray manifest = OrderedJson::object()
                                        .add(QStringLiteral("format"), 1)
                                        .add(QStringLiteral("schema_version"), kCurrentSchemaVersion)
                                        .add(QStringLiteral("created_at"), utcIsoMicros(clock_.now()))
                                        .add(QStringLiteral("app_version"), QString::fromLatin1(kAppVersion))
                                        .toCompactJson();
        QByteArray zip = zipInMemory({{QStringLiteral("manifest.json"), manifest},
                                      {QStringLiteral("db.sqlite"), readWhole(snapshot)}});
        step = QStringLiteral("encrypting the archive");
        const QByteArray sealed = backup_archive::seal(zip, passphrase);
        zip.fill('\0');

        step = QStringLiteral("writing the archive");
        const QString folder = backup_files::backupsFolder(folders_);
        const QString path = folder + QLatin1Char('/') + backup_files::archiveName(clock_.now());
        backup_files::writePrivateFile(path, sealed, options_.writeArchive);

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

Result<QString> BackupService::restoreNow(const QString& passphrase, const QString& path) {
    QString step = QStringLiteral("reading the archive");
    try {
        const QByteArray zip = backup_archive::open(readWhole(path), passphrase);

        step = QStringLiteral("reading the archive's entries");
        const ZipMemoryReader reader(zip);
        if (!reader.contains(QStringLiteral("manifest.json")) || !reader.contains(QStringLiteral("db.sqlite")))
            throw BackupError(QStringLiteral("backup missing entries"));
        const auto entry = [&](const QString& name) {
            try {
                return reader.read(name, options_.maxEntryBytes);
            } catch (const ZipMemoryReader::TooLarge&) {
                throw BackupError(QStringLiteral("backup entry too large"));
            }
        };

        step = QStringLiteral("reading the manifest");
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(entry(QStringLiteral("manifest.json")), &parseError);
        if (!doc.isObject()) throw std::runtime_error("the manifest is no JSON object");
        const QJsonObject manifest = doc.object();
        const QJsonValue version = manifest.value(QStringLiteral("schema_version"));
        const double v = version.toDouble(std::nan(""));
        if (!version.isDouble() || v != std::floor(v)) throw std::runtime_error("the manifest has no whole schema_version");
        if (v > kCurrentSchemaVersion) throw BackupError(QStringLiteral("backup needs a newer app version"));
        const QJsonValue createdAt = manifest.value(QStringLiteral("created_at"));
        if (!createdAt.isString()) throw std::runtime_error("the manifest has no created_at text");

        step = QStringLiteral("staging the database");
        backup_files::stageRestore(backup_files::databaseFolder(folders_), entry(QStringLiteral("db.sqlite")),
                                   kCurrentSchemaVersion);
        return createdAt.toString();
    } catch (const std::exception& e) {
        const BackupFailure failure = failureOf(e, step);
        logger().warn(QStringLiteral("restore failed"), failure.detail);
        return failure;
    }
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

void BackupService::pruneRetention() const { backup_files::pruneArchives(defaultBackupDir()); }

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

VoidResult BackupService::applyStagedRestoreIfAny(const AppFolders& folders, const Clock& clock) {
    return backup_files::applyStagedRestoreIfAny(folders, clock);
}

}  // namespace dv
