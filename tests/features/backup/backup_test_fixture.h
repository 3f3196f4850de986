/*
 * Gives the backup tests their tools: free functions that build, open and compare archives,
 * folders and databases as plain values, and a fixture that owns one complete installation in its
 * own folder. The fixture opens the database first and then builds the service on it, so the two
 * are closed in the opposite order. Its calls wait for the asynchronous result, which lets a test
 * run a backup, change something, restore and compare step by step. Failures in the reading
 * helpers come back as marker values instead of stopping the test.
 */
#pragma once

#include "core/archive/zip_memory.h"
#include "core/archive/zip_stream.h"
#include "core/db/schema/schema_snapshot.h"
#include "features/backup/data/archive_entries.h"
#include "core/os/app_folders.h"
#include "core/security/secure_store.h"
#include "features/attachments/data/attachment_store.h"
#include "features/backup/application/backup_service.h"
#include "features/backup/data/backup_archive.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUuid>

#include <memory>

namespace dv::test {

inline const QString kTestPassphrase = QStringLiteral("Pass-phrase 7731 سر");
// The database key of a second installation (a new computer).
inline const QString kOtherInstallationKey = QStringLiteral("BwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwc=");

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under a folder with its bytes, to tell what a run added or changed.
inline QStringList filesWithBytes(const QString& root) {
    QStringList out;
    // Without the Hidden flag, files hidden by the system would go unnoticed.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path is relative so that lists from two roots can be compared; a file a/b holding
        // the bytes 01 FF becomes "a/b 01ff".
        out << QDir(root).relativeFilePath(path) + QLatin1Char(' ') + QString::fromLatin1(readFile(path).toHex());
    }
    // QDirIterator promises no order, so equal trees would otherwise give unequal lists.
    out.sort();
    return out;
}

using Entries = QList<std::pair<QString, QByteArray>>;

// The entries of an archive file, in order.
inline Entries entriesOf(const QString& archive) {
    const ZipMemoryReader zip(backup_archive::open(readFile(archive), kTestPassphrase));
    Entries out;
    for (const QString& name : zip.names()) out.append({name, zip.read(name, qint64(1) << 30)});
    return out;
}

// A manifest as a backup of `format` writes it, naming `schemaVersion`.
inline QByteArray manifestOf(int format, int schemaVersion = kCurrentSchemaVersion) {
    QByteArray m = archive_entries::manifest(format, QStringLiteral("2026-02-01T08:00:00.000000Z"));
    // The match includes the closing comma so that a number is replaced whole: 12 cannot match the
    // start of 123. If the manifest lacks this exact text, it is returned unchanged.
    if (schemaVersion != kCurrentSchemaVersion)
        m.replace("\"schema_version\":" + QByteArray::number(kCurrentSchemaVersion) + ',',
                  "\"schema_version\":" + QByteArray::number(schemaVersion) + ',');
    return m;
}

// Entries sealed in chunks (format 2 or 3), streamed as a backup writes them.
inline QByteArray sealedInChunks(const Entries& entries, int version) {
    QByteArray out;
    // Both writers push bytes through callbacks: zip into archive, archive into out. Each target
    // is declared before its user and so outlives it.
    backup_archive::ArchiveWriter archive(kTestPassphrase, [&out](const char* d, qint64 n) { out.append(d, n); },
                                          backup_archive::kChunkBytes, version);
    ZipStreamWriter zip([&archive](const char* d, qint64 n) { archive.write(d, n); });
    for (const auto& [name, bytes] : entries) {
        zip.beginEntry(name);
        zip.write(bytes);
        zip.endEntry();
    }
    // The zip's closing records still have to pass through the archive writer, so the zip is
    // finished first.
    zip.finish();
    archive.finish();
    return out;
}

// Every row of every table, as text, for comparing two databases.
inline QStringList dumpAll(AppDatabase& db) {
    auto r = awaitResult(db.run<QStringList>([](DbSession& s) -> Result<QStringList> {
        QStringList out;
        const SqlRows names = s.select(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QString table = std::get<QString>(names.at(i, 0));
            // SQL cannot bind a table name as a parameter, so it is quoted into the text.
            const SqlRows rows = s.connection().queryUncached(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // Leading with the table name keeps equal rows of different tables apart after the
                // sort.
                QStringList cells{table};
                for (int c = 0; c < rows.columnCount(); ++c) {
                    const SqlValue& v = rows.at(r, c);
                    // Null, text and double are tested first; what remains must be an integer, or
                    // std::get throws. Seventeen digits are enough to tell any two doubles apart.
                    // A row 7, null, 0.5 of table t becomes "t|7|NULL|0.5".
                    cells << (isNull(v) ? QStringLiteral("NULL")
                              : std::holds_alternative<QString>(v) ? std::get<QString>(v)
                              : std::holds_alternative<double>(v) ? QString::number(std::get<double>(v), 'g', 17)
                                                                   : QString::number(std::get<std::int64_t>(v)));
                }
                out << cells.join(QLatin1Char('|'));
            }
        }
        // A SELECT without ORDER BY guarantees no row order.
        out.sort();
        return out;
    }));
    // The marker keeps a failed read distinct from a database without rows.
    return r.isOk() ? r.value() : QStringList{QStringLiteral("<failed>")};
}

// A private folder tree, a fixed clock, a memory secure store, the real
// database under the tree's data folder and the backup service over them.
struct BackupFixture {
    // The random folder name keeps fixtures from sharing files.
    explicit BackupFixture(BackupServiceOptions options = {}, const QString& key = kInstallationKey)
        : keyText(key), root(tempDir(QStringLiteral("backup/") + QUuid::createUuid().toString(QUuid::WithoutBraces))),
          folders(root) {
        openDb();
        service = std::make_unique<BackupService>(*db, folders, *clock, store, SecretBytes::fromText(keyText),
                                                  std::move(options));
    }
    ~BackupFixture() {
        service.reset();
        db.reset();
    }

    // Does not rebuild the service. After closeDb() the service is still null, so backup() and
    // restore() need a new one first.
    void openDb() { db = std::make_unique<AppDatabase>(appDatabaseConfig(AppDatabase::defaultPath(folders), keyText, clock)); }
    // The installation's attachment store, which the service then carries in backups.
    void withAttachments() {
        // The master key is dereferenced untested, so keyText must be one that yields a key.
        attachments = std::make_shared<const AttachmentStore>(folders.applicationSupport() + QStringLiteral("/attachments"),
                                                              *attachmentMasterKey(keyText));
        // Starts from default options; those given to the constructor are not carried over.
        BackupServiceOptions options;
        options.attachments = attachments;
        service = std::make_unique<BackupService>(*db, folders, *clock, store, SecretBytes::fromText(keyText), options);
    }
    // The service holds on to the database, so it goes first.
    void closeDb() {
        service.reset();
        db.reset();
    }

    QString dataDir() const { return folders.applicationSupport() + QStringLiteral("/data"); }
    QString backupsDir() const { return folders.documents() + QStringLiteral("/Dalvor/backups"); }
    QStringList backupFiles() const { return QDir(backupsDir()).entryList(QDir::Files, QDir::Name); }
    QStringList workFolders() const {
        return QDir(folders.temporary()).entryList({QStringLiteral("dvbk*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Returns -1 for a value that is not an integer and -2 for a failed query. The query must
    // yield a row, as COUNT(*) does, because emptiness is not checked here.
    std::int64_t scalar(const QString& sql) {
        auto r = awaitResult(db->run<std::int64_t>([sql](DbSession& s) -> Result<std::int64_t> {
            const SqlValue v = s.select(sql).at(0, 0);
            return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : -1;
        }));
        return r.isOk() ? r.value() : -2;
    }
    QString text(const QString& sql) {
        auto r = awaitResult(db->run<QString>([sql](DbSession& s) -> Result<QString> {
            const SqlRows rows = s.select(sql);
            if (rows.empty()) return QStringLiteral("<none>");
            const SqlValue v = rows.at(0, 0);
            return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QStringLiteral("<null>");
        }));
        return r.isOk() ? r.value() : QStringLiteral("<failed>");
    }

    Result<QString> backup(const QString& passphrase = kTestPassphrase) { return awaitResult(service->createBackup(passphrase)); }
    Result<RestoreOutcome> restore(const QString& path, const QString& passphrase = kTestPassphrase) {
        return awaitResult(service->restoreBackup(passphrase, path));
    }

    // A key as an installation makes them: 32 bytes in base64url, so attachments have a store key.
    static inline const QString kInstallationKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
    QString keyText;
    QString root;
    // Built from root, so it must stay declared after it: members are initialised in declaration
    // order.
    FixedFolders folders;
    // Set here so that it exists before the constructor body opens the database with it. The time
    // is local, so its UTC value depends on the machine's zone.
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0)));
    MemorySecureStore store;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<BackupService> service;
    std::shared_ptr<const AttachmentStore> attachments;
};

}  // namespace dv::test
