#include "backup_test_fixture.h"

#include "core/archive/zip_memory.h"
#include "core/archive/zip_stream.h"
#include "core/db/database_file.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/sqlite_connection.h"
#include "features/backup/data/archive_entries.h"
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_error.h"
#include "features/backup/data/plain_snapshot.h"
#include "features/backup/data/staged_restore.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace dv::test {
namespace {

const QByteArray kPlainHeader("SQLite format 3\0", 16);

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

QByteArray entry(const Entries& entries, const QString& name) {
    for (const auto& [n, bytes] : entries)
        if (n == name) return bytes;
    return {};
}

QByteArray manifest(int format) { return manifestOf(format); }

QByteArray chunked(const Entries& entries, int version) { return sealedInChunks(entries, version); }

// An archive as the second format wrote it: the copy under a key of its own, that key beside it.
QByteArray formatTwo(BackupFixture& f) {
    const QString path = f.dataDir() + QStringLiteral("/format-two.db");
    Result<DatabaseSnapshot> snapshot = awaitResult(takeSnapshot(*f.db, path));
    EXPECT_TRUE(snapshot.isOk());
    if (snapshot.isErr()) return {};
    const QByteArray encrypted = readFile(path);
    QFile::remove(path);
    return chunked({{QStringLiteral("manifest.json"), manifest(2)},
                    {QStringLiteral("db.sqlite"), encrypted},
                    {QStringLiteral("db.key"), snapshot.value().key}},
                   2);
}

int pageSizeOf(const QByteArray& plain) { return (int(uchar(plain[16])) << 8) | int(uchar(plain[17])); }

// The sample office backed up by `a`: the archive, and its database entry
// (empty when the backup failed).
struct SampleArchive {
    QString path;
    QByteArray plain;
};
SampleArchive sampleArchive(BackupFixture& a) {
    writeBackupSample(*a.db);
    const Result<QString> archive = a.backup();
    EXPECT_TRUE(archive.isOk());
    if (archive.isErr()) return {};
    return {archive.value(), entry(entriesOf(archive.value()), QStringLiteral("db.sqlite"))};
}

// The plain file with page 1 claiming `pages` pages.
QByteArray claiming(QByteArray plain, quint32 pages) {
    for (int i = 0; i < 4; ++i) plain[28 + i] = char((pages >> (24 - 8 * i)) & 0xff);
    return plain;
}

struct Restored {
    Result<RestoreOutcome> outcome;
    QStringList staged;  // what the restore left in the data folder
};

Restored restoreInto(BackupFixture& b, const QByteArray& archive) {
    const QString path = b.root + QStringLiteral("/usb/office.dvbk");
    QDir().mkpath(QFileInfo(path).path());
    writeFile(path, archive);
    Restored r{b.restore(path), {}};
    r.staged = QDir(b.dataDir()).entryList({QStringLiteral("dalvor.db.*")}, QDir::Files);
    return r;
}

// The database comes as the plain SQLite file, compressed inside the sealed
// chunks: the archive is far smaller than the database, and nothing of the
// cipher of either installation is in it.
TEST(BackupDatabaseEntry, IsThePlainSqliteFileCompressed) {
    BackupFixture f;
    writeBackupSample(*f.db);
    const Result<QString> archive = f.backup();
    ASSERT_TRUE(archive.isOk());
    const Entries entries = entriesOf(archive.value());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].first, QStringLiteral("manifest.json"));
    EXPECT_EQ(entries[1].first, QStringLiteral("db.sqlite"));
    EXPECT_TRUE(entries[0].second.startsWith("{\"format\":3,"));
    const QByteArray plain = entries[1].second;
    ASSERT_TRUE(plain.startsWith(kPlainHeader));
    EXPECT_EQ(plain.size() % pageSizeOf(plain), 0);
    EXPECT_LT(readFile(archive.value()).size() * 3, plain.size());
    // Read by SQLite as it stands, in memory (no plain copy on the disk), at the schema its manifest names.
    EXPECT_NO_THROW(backup_files::checkRestorableBytes(plain, kCurrentSchemaVersion));
    EXPECT_TRUE(plain.contains(QStringLiteral("سارة العتيبي").toUtf8()));
}

// Archives of every format restore onto another installation, row for row.
TEST(BackupDatabaseEntry, ArchivesOfEveryFormatRestore) {
    BackupFixture a;
    writeBackupSample(*a.db);
    const QStringList before = dumpAll(*a.db);
    const QByteArray two = formatTwo(a);  // before the backup records itself
    const Result<QString> current = a.backup();
    ASSERT_TRUE(current.isOk());
    const QByteArray plain = entry(entriesOf(current.value()), QStringLiteral("db.sqlite"));
    const struct Case {
        const char* name;
        QByteArray archive;
    } cases[] = {
        {"format 1: the plain file, sealed whole",
         backup_archive::seal(zipInMemory({{QStringLiteral("manifest.json"), manifest(1)}, {QStringLiteral("db.sqlite"), plain}}),
                              kTestPassphrase)},
        {"format 2: the copy under its own key", two},
        {"format 3", readFile(current.value())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupFixture b({}, kOtherInstallationKey);
        const Restored r = restoreInto(b, c.archive);
        ASSERT_TRUE(r.outcome.isOk()) << r.outcome.failure().as<BackupFailure>()->detail.toStdString();
        EXPECT_EQ(r.staged, QStringList{QStringLiteral("dalvor.db.restore")});
        b.closeDb();
        ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(b.folders, *b.clock).isOk());
        b.openDb();
        QStringList after = dumpAll(*b.db);
        after.removeIf([](const QString& row) { return row.startsWith(QStringLiteral("app_settings|last_backup_at|")); });
        QStringList expected = before;
        expected.removeIf([](const QString& row) { return row.startsWith(QStringLiteral("app_settings|last_backup_at|")); });
        EXPECT_EQ(after, expected);
        EXPECT_EQ(b.text(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    }
}

// An entry that is no whole database of the form a backup writes is refused
// before anything is staged, and the pages written so far are removed.
TEST(BackupDatabaseEntry, ATamperedOrShortEntryIsRefused) {
    BackupFixture a;
    const SampleArchive sample = sampleArchive(a);
    const QByteArray& plain = sample.plain;
    ASSERT_FALSE(plain.isEmpty());
    const int page = pageSizeOf(plain);
    ASSERT_GE(plain.size(), 4 * page);
    const auto changed = [&plain](const std::function<void(QByteArray&)>& change) {
        QByteArray out = plain;
        change(out);
        return out;
    };
    // A plain file SQLite wrote itself: no room at its pages' ends for this installation's cipher.
    const QString foreign = a.root + QStringLiteral("/foreign.sqlite");
    SqliteConnection::open(foreign, {})->executeUncached(QStringLiteral("CREATE TABLE t (x)"));
    const QByteArray foreignBytes = readFile(foreign);
    QFile::remove(foreign);
    const struct Case {
        const char* name;
        QByteArray database;
    } cases[] = {
        {"a page short", plain.left(plain.size() - page)},
        {"half a page short", plain.left(plain.size() - page / 2)},
        {"a page more", plain + QByteArray(page, '\0')},
        {"cut inside the header", plain.left(60)},
        {"empty", QByteArray()},
        {"a page count that is not the entry's", changed([](QByteArray& b) { b[31] = char(b[31] + 1); })},
        {"no database", QByteArray(4 * page, 'x')},
        {"a page of rows overwritten", changed([page](QByteArray& b) { b.replace(page, page, QByteArray(page, '\xa5')); })},
        {"a page size that is none", changed([](QByteArray& b) { b[16] = 0x03; })},
        {"without the cipher's room", foreignBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupFixture b({}, kOtherInstallationKey);
        const Restored r = restoreInto(
            b, chunked({{QStringLiteral("manifest.json"), manifest(3)}, {QStringLiteral("db.sqlite"), c.database}}, 3));
        ASSERT_TRUE(r.outcome.isErr());
        EXPECT_EQ(r.outcome.failure().as<BackupFailure>()->detail, backup_details::kDamagedDatabase);
        EXPECT_TRUE(r.staged.isEmpty()) << r.staged.join(QLatin1Char(',')).toStdString();
    }
}

// A small archive whose database entry claims far more than it brings is
// refused as damaged while the archive is first read, before any of it is
// held or written: an entry inflating far past its compressed bytes (the
// first format's would be held in memory whole), and a page 1 claiming more
// pages than the entry holds (a restore takes their room before reading
// them). The office, its attachments and the data folder stay as they were.
TEST(BackupDatabaseEntry, AnEntryClaimingMoreThanItBringsIsRefusedBeforeAnythingIsWritten) {
    BackupFixture a;
    const SampleArchive sample = sampleArchive(a);
    const QByteArray& plain = sample.plain;
    ASSERT_FALSE(plain.isEmpty());
    const int page = pageSizeOf(plain);
    const QByteArray zeros(64 << 20, '\0');
    const auto withDatabase = [](int format, const QByteArray& database) {
        return Entries{{QStringLiteral("manifest.json"), manifest(format)}, {QStringLiteral("db.sqlite"), database}};
    };
    const struct Case {
        const char* name;
        QByteArray archive;
        QString detail;
    } cases[] = {
        {"first format: 64 MiB of zeros behind the database",
         backup_archive::seal(zipInMemory(withDatabase(1, plain + zeros)), kTestPassphrase), backup_details::kDamagedArchive},
        {"format 3: page 1 claims 2 GiB", chunked(withDatabase(3, claiming(plain, quint32((qint64(1) << 31) / page))), 3),
         backup_details::kDamagedDatabase},
        {"format 3: page 1 claims the 64 MiB of zeros behind it",
         chunked(withDatabase(3, claiming(plain, quint32((plain.size() + zeros.size()) / page)) + zeros), 3),
         backup_details::kDamagedArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.archive.size(), 2 << 20);
        BackupFixture b({}, kOtherInstallationKey);
        b.withAttachments();
        b.attachments->put(QByteArray("a photo of this office only"));
        BackupServiceOptions options;
        options.attachments = b.attachments;
        options.databaseGrowthSlack = 1 << 20;
        b.service = std::make_unique<BackupService>(*b.db, b.folders, *b.clock, b.store, SecretBytes::fromText(b.keyText), options);
        const QStringList office = dumpAll(*b.db);
        const QStringList held = filesWithBytes(b.attachments->root());

        const Restored r = restoreInto(b, c.archive);
        ASSERT_TRUE(r.outcome.isErr());
        EXPECT_EQ(r.outcome.failure().as<BackupFailure>()->detail, c.detail);
        EXPECT_TRUE(r.staged.isEmpty()) << r.staged.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(filesWithBytes(b.attachments->root()), held);
        EXPECT_EQ(dumpAll(*b.db), office);
        // Refused by the first reading, which holds nothing of the entry.
        const auto opened = awaitResult(b.service->openBackup(kTestPassphrase, b.root + QStringLiteral("/usb/office.dvbk")));
        ASSERT_TRUE(opened.isErr());
        EXPECT_EQ(opened.failure().as<BackupFailure>()->detail, c.detail);
    }

    // The staging pass reads no more than the first reading found and the room check
    // counted (the file may change in between): format 3 holds page 1 to it, format 2
    // the copy it writes out.
    const struct Changed {
        const char* name;
        QByteArray archive;
        QString detail;
        qint64 databaseBytes;  // as the first reading finds it; -1: not the plain file's
    } changed[] = {{"format 3", readFile(sample.path), backup_details::kDamagedDatabase, plain.size()},
                   {"format 2", formatTwo(a), backup_details::kDamagedArchive, -1}};
    for (const Changed& c : changed) {
        SCOPED_TRACE(c.name);
        BackupFixture b({}, kOtherInstallationKey);
        const QString path = b.root + QStringLiteral("/usb/office.dvbk");
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, c.archive);
        const auto opened = awaitResult(b.service->openBackup(kTestPassphrase, path));
        ASSERT_TRUE(opened.isOk());
        if (c.databaseBytes >= 0) {
            EXPECT_EQ(opened.value()->databaseBytes, c.databaseBytes);
        }
        auto shorter = std::make_shared<OpenedBackup>(*opened.value());
        shorter->databaseBytes -= page;
        const Result<RestoreOutcome> staged = awaitResult(b.service->stageRestore(shorter));
        ASSERT_TRUE(staged.isErr());
        EXPECT_EQ(staged.failure().as<BackupFailure>()->detail, c.detail);
        EXPECT_TRUE(QDir(b.dataDir()).entryList({QStringLiteral("dalvor.db.*")}, QDir::Files).isEmpty());
    }
}

// What the first start after a restore would otherwise do at length is done
// while staging: the indexes the copy leaves out are there, and the file says
// it was checked whole. The swap moves the replaced database aside whole.
TEST(BackupDatabaseEntry, TheStagedFileIsReadyForItsFirstStart) {
    BackupFixture f;
    writeBackupSample(*f.db);
    const Result<QString> archive = f.backup();
    ASSERT_TRUE(archive.isOk());
    ASSERT_TRUE(f.restore(archive.value()).isOk());
    const QString staged = f.dataDir() + QStringLiteral("/dalvor.db.restore");
    {
        auto c = SqliteConnection::open(staged, f.keyText.toUtf8());
        EXPECT_EQ(std::get<std::int64_t>(c->queryUncached(QStringLiteral("PRAGMA application_id")).at(0, 0)), kCheckedWholeMark);
        const SqlRows folded = c->queryUncached(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql GLOB '*dv_*' AND name GLOB 'idx_perf_*'"));
        EXPECT_GE(std::get<std::int64_t>(folded.at(0, 0)), 5);
    }
    f.closeDb();
    const QByteArray replaced = readFile(f.dataDir() + QStringLiteral("/dalvor.db"));
    QString copy;
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock, &copy).isOk());
    EXPECT_EQ(readFile(copy), replaced);
    f.openDb();
    EXPECT_EQ(f.scalar(QStringLiteral("PRAGMA application_id")), 0);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM tenants")), 1);
}

}  // namespace
}  // namespace dv::test
