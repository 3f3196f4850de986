/*
 * Exercises making, listing, pruning and restoring encrypted backup archives against real files in
 * the fixture's folders. A restore works in two stages: restoreBackup checks the archive and
 * leaves a staged database beside the live one, and applyStagedRestoreIfAny later swaps it in
 * while the database is closed. Tests that go the whole way therefore restore, close, apply and
 * reopen, in that order. Altered archives are built by unpacking a good one, changing its entries
 * and sealing them again with the right passphrase, so that the checks behind the encryption are
 * reached. A second fixture with another database key plays the part of a different installation.
 */
#include "backup_test_fixture.h"

#include "core/archive/zip_memory.h"
#include "core/archive/zip_stream.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/sqlite_connection.h"
#include "core/json/ordered_json.h"
#include "features/backup/application/integrity_service.h"
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_error.h"
#include "features/backup/data/staged_restore.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace dv::test {
namespace {

// Returns the permission bits alone, without the file type. The -1 for a path that cannot be read
// equals no real mode, so a missing file fails the comparison.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
}

// A plain SQLite file's bytes with one table and the given schema version.
QByteArray plainDatabase(const QString& folder, int userVersion) {
    const QString path = folder + QStringLiteral("/plain-%1.sqlite").arg(userVersion);
    // A file left by an earlier call with the same version would make CREATE TABLE fail.
    QFile::remove(path);
    {
        // The inner scope closes the connection before the file is read, so the bytes returned are
        // those of a finished database.
        auto c = SqliteConnection::open(path, {});
        c->executeUncached(QStringLiteral("CREATE TABLE t (x TEXT)"));
        c->executeUncached(QStringLiteral("INSERT INTO t VALUES ('row')"));
        c->executeUncached(QStringLiteral("PRAGMA user_version = %1").arg(userVersion));
    }
    return readFile(path);
}

// The creation time is fixed, with six decimals, so that a test can expect it back from a restore
// character for character.
QByteArray manifestWith(int schemaVersion) {
    return OrderedJson::object()
        .add(QStringLiteral("format"), 1)
        .add(QStringLiteral("schema_version"), schemaVersion)
        .add(QStringLiteral("created_at"), QStringLiteral("2025-03-01T11:05:09.123456Z"))
        .add(QStringLiteral("app_version"), QStringLiteral("0.1.1"))
        .toCompactJson();
}

TEST(BackupService, WritesAPrivateArchiveRecordsItAndLeavesNoPlainCopy) {
    BackupFixture f;
    writeBackupSample(*f.db);
    const Result<QString> first = f.backup();
    // The streamed text is evaluated just when the assertion fails, so failure() is not called on
    // a result that succeeded.
    ASSERT_TRUE(first.isOk()) << first.failure().as<BackupFailure>()->detail.toStdString();
    // The archive's name is the fixture clock's time to the second, with hyphens in place of the
    // colons.
    EXPECT_EQ(first.value(), f.backupsDir() + QStringLiteral("/dalvor-2026-03-01T09-00-00.dvbk"));
    EXPECT_EQ(modeOf(first.value()), 0600);
    EXPECT_EQ(modeOf(f.backupsDir()), 0700);
    EXPECT_EQ(f.text(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_backup_at'")),
              QString::number(f.clock->nowMs()));
    // The journal row identifies the backup by the archive's full path, so the four columns joined
    // by bars can be compared in one go.
    EXPECT_EQ(f.text(QStringLiteral("SELECT entity_id || '|' || entity_table || '|' || op || '|' || summary_key "
                                    "FROM change_log WHERE summary_key = 'backup_created'")),
              first.value() + QStringLiteral("|backups|I|backup_created"));
    EXPECT_TRUE(f.workFolders().isEmpty());

    // The same database and passphrase: fresh salt, nonce and ciphertext.
    f.clock->advanceMs(1000);
    const Result<QString> second = f.backup();
    ASSERT_TRUE(second.isOk());
    const QByteArray a = readFile(first.value());
    const QByteArray b = readFile(second.value());
    // The four letters are followed by the format version, 3, in byte 4. The salt then fills bytes
    // 5 to 20 and the nonce bytes 21 to 32. The last comparison takes the 64 bytes from 37 to 100,
    // which lie past both.
    EXPECT_EQ(a.left(5), QByteArray("DVBK\x03", 5));
    EXPECT_NE(a.mid(5, 16), b.mid(5, 16));
    EXPECT_NE(a.mid(21, 12), b.mid(21, 12));
    EXPECT_NE(a.mid(37, 64), b.mid(37, 64));
    EXPECT_EQ(f.backupFiles().size(), 2);
    EXPECT_TRUE(f.workFolders().isEmpty());
}

TEST(BackupService, RoundTripThroughRestoreSwapAndReopenKeepsEveryRow) {
    BackupFixture f;
    writeBackupSample(*f.db);
    const QStringList before = dumpAll(*f.db);
    // Guards the comparison at the end: two nearly empty dumps would be equal without showing
    // much.
    ASSERT_GT(before.size(), 20);
    const Result<QString> archive = f.backup();
    ASSERT_TRUE(archive.isOk());

    const Result<RestoreOutcome> restored = f.restore(archive.value());
    ASSERT_TRUE(restored.isOk()) << restored.failure().as<BackupFailure>()->detail.toStdString();
    // The time ends in Z, so its hour depends on the machine's time zone and is left open, while
    // the date, minutes and seconds must be the clock's.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2026-03-01T\\d\\d:00:00\\.\\d{6}Z$")).match(restored.value().createdAt).hasMatch())
        << restored.value().createdAt.toStdString();
    EXPECT_EQ(restored.value().unrestoredAttachments, 0);
    // The staged file holds the archive's database encrypted with this installation's key.
    const QString staged = f.dataDir() + QStringLiteral("/dalvor.db.restore");
    // A plain SQLite file starts with these 16 bytes. The length is given because the last of them
    // is a zero, at which a plain C string would end.
    EXPECT_NE(readFile(staged).left(16), QByteArray("SQLite format 3\0", 16));
    EXPECT_FALSE(readFile(staged).contains(QStringLiteral("سارة العتيبي").toUtf8()));
    // This check reports by throwing. Passing this installation's key proves that the staged file
    // was encrypted again for it and not merely scrambled.
    EXPECT_NO_THROW(backup_files::checkRestorableDatabase(staged, kCurrentSchemaVersion, f.keyText.toUtf8()));
    EXPECT_EQ(modeOf(staged), 0600);

    // The swap renames the database file, so the connection has to be closed first.
    f.closeDb();
    // Moving the clock shows that the saved copy is named after the moment of the swap and not
    // after that of the backup.
    f.clock->advanceMs(5000);
    QString copy;
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock, &copy).isOk());
    EXPECT_FALSE(QFile::exists(staged));
    EXPECT_EQ(copy, f.dataDir() + QStringLiteral("/dalvor.db.pre-restore-") + QString::number(f.clock->nowMs()));
    EXPECT_TRUE(QFile::exists(copy));

    f.openDb();
    // Every row comes back as it was; "last_backup_at" is added, at the archive's own time.
    const QDateTime archivedAt = QDateTime::fromString(restored.value().createdAt, Qt::ISODateWithMs);
    ASSERT_TRUE(archivedAt.isValid());
    QStringList after = dumpAll(*f.db);
    // removeAll returns how many entries it took out, so this demands exactly one such row and at
    // once drops it from the list. What remains must equal the dump made before the backup. The
    // setting holds milliseconds since the epoch, hence the conversion from the archive's text
    // time.
    EXPECT_EQ(after.removeAll(QStringLiteral("app_settings|last_backup_at|") + QString::number(archivedAt.toMSecsSinceEpoch())), 1)
        << after.filter(QStringLiteral("last_backup_at")).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(after, before);
    // The full-text index has to answer as well; rows that came back without a working index would
    // pass the comparison above but not be found by a search.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM search_index WHERE search_index MATCH 'النخيل'")), 1);
}

// No plain copy of the office reaches the disk: not the snapshot of a backup,
// not the staged restore.
TEST(BackupService, NoFileOnDiskHoldsThePlainDatabase) {
    BackupFixture f;
    writeBackupSample(*f.db);
    const Result<QString> archive = f.backup();
    ASSERT_TRUE(archive.isOk());
    ASSERT_TRUE(f.restore(archive.value()).isOk());
    const QByteArray rowText = QStringLiteral("سارة العتيبي").toUtf8();
    int files = 0;
    // Both the fixture's own tree and the temporary folder are walked, since a working copy could
    // land in either.
    for (const QString& top : {f.root, f.folders.temporary()}) {
        // Hidden and system files are asked for as well, because the walk would otherwise pass
        // over them.
        QDirIterator it(top, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray bytes = readFile(path);
            ++files;
            // The two checks catch different leaks: the header finds a whole plain database, the
            // row text finds plain content in a file that begins some other way.
            EXPECT_NE(bytes.left(16), QByteArray("SQLite format 3\0", 16)) << path.toStdString();
            EXPECT_FALSE(bytes.contains(rowText)) << path.toStdString();
        }
    }
    // Without a lower bound, a walk that found no files would pass the loop unchecked.
    EXPECT_GE(files, 3);  // the database, the archive, the staged restore
    EXPECT_TRUE(f.workFolders().isEmpty());
}

// A lost computer: the archive carries the attachment blobs and their key, and
// a new installation with another database key reads every one of them.
TEST(BackupService, AttachmentsComeBackReadableOnAnInstallationWithAnotherKey) {
    BackupFixture a;
    a.withAttachments();
    const LeaseRows lease = writeBackupSample(*a.db);
    QList<QByteArray> contents = {QByteArray("contract scan"), QStringLiteral("صورة الهوية").toUtf8(), QByteArray(300 * 1024, 'z')};
    // The third content is 307,200 bytes long and gets each byte value from 0 to 255 once, at
    // offsets 0, 7, 14 and so on up to 1785. Binary data with zeros in it must survive as well as
    // short and non-Latin text.
    for (int i = 0; i < 256; ++i) contents[2][i * 7] = char(i);
    QStringList hexes;
    for (int i = 0; i < contents.size(); ++i) {
        // The address that put returns is used three ways below: as the row's file_sha256, as the
        // entry's name in the archive and as the key to read the content back.
        hexes << a.attachments->put(contents[i]);
        addAttachment(*a.db, lease, QStringLiteral("att-%1").arg(i), hexes.last());
    }
    const Result<QString> archive = a.backup();
    ASSERT_TRUE(archive.isOk());
    // The archive is opened here without the service, so the entries are checked as written and
    // not as a restore reports them.
    const ZipMemoryReader zip(backup_archive::open(readFile(archive.value()), kTestPassphrase));
    EXPECT_TRUE(zip.contains(QStringLiteral("attachments.key")));
    for (const QString& hex : hexes) EXPECT_TRUE(zip.contains(QStringLiteral("attachments/") + hex));

    BackupFixture b({}, kOtherInstallationKey);
    b.withAttachments();
    // One blob was copied over by hand: under the old key it cannot be read here.
    QDir().mkpath(QFileInfo(b.attachments->fileFor(hexes[0])).path());
    ASSERT_TRUE(QFile::copy(a.attachments->fileFor(hexes[0]), b.attachments->fileFor(hexes[0])));
    // The point of the copied blob: a file at the right address is not enough to count as held.
    // The restore has to notice that it cannot be read and put a readable one in its place.
    ASSERT_FALSE(b.attachments->isReadable(hexes[0]));

    ASSERT_TRUE(b.restore(archive.value()).isOk());
    b.closeDb();
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(b.folders, *b.clock).isOk());
    b.openDb();
    for (int i = 0; i < contents.size(); ++i) {
        EXPECT_EQ(b.text(QStringLiteral("SELECT file_sha256 FROM attachments WHERE id = 'att-%1'").arg(i)), hexes[i]);
        // The first content is the one whose unreadable copy was in the way; reading it back shows
        // that the restore replaced the file.
        EXPECT_EQ(b.attachments->get(hexes[i]), contents[i]) << i;
    }

    // The health check tells a blob that no longer decrypts from one that is missing.
    IntegrityService integrity(*b.db, b.folders, *b.clock, b.attachments);
    Result<IntegrityReport> report = awaitResult(integrity.check());
    ASSERT_TRUE(report.isOk());
    // Both counts start at zero, so the single finding in each below comes from the damage done in
    // between.
    EXPECT_EQ(report.value().count(QStringLiteral("unreadableAttachmentFiles")), 0);
    EXPECT_EQ(report.value().count(QStringLiteral("orphanAttachmentRows")), 0);
    {
        QFile blob(b.attachments->fileFor(hexes[1]));
        ASSERT_TRUE(blob.open(QIODevice::ReadWrite));
        // Changing the last byte leaves the file present and its size as it was, so the damage
        // shows when the blob is decrypted and not from the file's listing.
        blob.seek(blob.size() - 1);
        blob.write("!");
    }
    QFile::remove(b.attachments->fileFor(hexes[2]));
    report = awaitResult(integrity.check());
    ASSERT_TRUE(report.isOk());
    // One blob was altered and another deleted, and each must be counted under its own key and not
    // under both.
    EXPECT_EQ(report.value().count(QStringLiteral("unreadableAttachmentFiles")), 1);
    EXPECT_EQ(report.value().count(QStringLiteral("orphanAttachmentRows")), 1);
    EXPECT_TRUE(report.value().hasCritical());
}

// An archive altered after it was made. A damaged attachment entry or a wrong
// attachment key is counted in the outcome, and the health check names the
// rows that came back without their file; a name no backup writes refuses the
// whole archive before anything is stored or staged.
TEST(BackupService, DamagedAttachmentsAreCountedAndForeignEntryNamesRefused) {
    BackupFixture a;
    a.withAttachments();
    const LeaseRows lease = writeBackupSample(*a.db);
    const QString kept = a.attachments->put(QByteArray("lease scan"));
    const QString lost = a.attachments->put(QByteArray("id card scan"));
    addAttachment(*a.db, lease, QStringLiteral("att-1"), kept, QStringLiteral("lease.pdf"));
    addAttachment(*a.db, lease, QStringLiteral("att-2"), lost, QStringLiteral("id-card.jpg"));
    const Result<QString> archive = a.backup();
    ASSERT_TRUE(archive.isOk());
    // The entries are taken out of the sealed archive and sealed again after the change. Altering
    // the sealed file itself would be refused by the encryption and never reach the checks on
    // single entries.
    const Entries original = entriesOf(archive.value());
    const QString lostEntry = QStringLiteral("attachments/") + lost;
    // Works on a copy of the original entries, so the cases do not build on one another. A name
    // that matches no entry would leave the copy unchanged.
    const auto edited = [&](const QString& name, const std::function<void(QByteArray&)>& change) {
        Entries out = original;
        for (auto& e : out)
            if (e.first == name) change(e.second);
        return out;
    };
    // Moves the content to another name, so the entry that the attachment row needs is gone as
    // well.
    const auto renamed = [&](const QString& from, const QString& to) {
        Entries out = original;
        for (auto& e : out)
            if (e.first == from) e.first = to;
        return out;
    };
    // A flipped bit harms one blob, so one file is counted and named. Overwriting the shared key
    // harms both blobs, so two are. The three renamed entries must be refused outright, whatever
    // their content.
    const struct Case {
        const char* name;
        Entries entries;
        int damaged;  // -1: refused as altered
        QStringList missing;
    } cases[] = {
        {"one bit of a blob flipped", edited(lostEntry, [](QByteArray& b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x04); }), 1,
         {QStringLiteral("id-card.jpg")}},
        {"another attachment key", edited(QStringLiteral("attachments.key"), [](QByteArray& b) { b.fill('k'); }), 2,
         {QStringLiteral("id-card.jpg"), QStringLiteral("lease.pdf")}},
        {"a ../ name", renamed(lostEntry, QStringLiteral("attachments/../../") + lost), -1, {}},
        {"an upper-case address", renamed(lostEntry, QStringLiteral("attachments/") + lost.toUpper()), -1, {}},
        {"a file no backup writes", renamed(lostEntry, QStringLiteral("notes.txt")), -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target starts without attachments and with another database key, so a file found in
        // it after the restore can have come from the archive alone.
        BackupFixture b({}, kOtherInstallationKey);
        b.withAttachments();
        const QString path = b.root + QStringLiteral("/usb/altered.dvbk");
        QDir().mkpath(QFileInfo(path).path());
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // Sealed with the right passphrase, so the archive opens and the refusal or the count
            // comes from its entries.
            out.write(backup_archive::seal(zipInMemory(c.entries), kTestPassphrase));
        }
        const Result<RestoreOutcome> r = b.restore(path);
        if (c.damaged < 0) {
            ASSERT_TRUE(r.isErr());
            EXPECT_EQ(r.failure().as<BackupFailure>()->detail, backup_details::kTamperedArchive);
            EXPECT_FALSE(QFile::exists(b.dataDir() + QStringLiteral("/dalvor.db.restore")));
            // The entry for this blob is intact, yet it is not stored either: names are judged
            // before the first file is written.
            EXPECT_FALSE(QFile::exists(b.attachments->fileFor(kept))) << "nothing stored before the refusal";
            continue;
        }
        ASSERT_TRUE(r.isOk()) << r.failure().as<BackupFailure>()->detail.toStdString();
        EXPECT_EQ(r.value().unrestoredAttachments, c.damaged);
        b.closeDb();
        ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(b.folders, *b.clock).isOk());
        b.openDb();
        IntegrityService integrity(*b.db, b.folders, *b.clock, b.attachments);
        const Result<IntegrityReport> report = awaitResult(integrity.check());
        ASSERT_TRUE(report.isOk());
        for (const IntegrityIssue& issue : report.value().issues) {
            if (issue.key == QStringLiteral("orphanAttachmentRows")) {
                // The names come in alphabetical order, id-card.jpg before lease.pdf, although the
                // rows were added the other way round.
                EXPECT_EQ(issue.names, c.missing);
            }
        }
    }
}

// An archive that lacks the entry of an attachment (its file was already gone
// when the backup ran): each live row of the restored data left without a file
// is counted in the outcome, the number the health card then names; a row
// whose content this installation already holds, and a deleted row, are not.
TEST(BackupService, RowsLeftWithoutAFileAreCountedAsTheHealthCardCountsThem) {
    BackupFixture a;
    a.withAttachments();
    const LeaseRows lease = writeBackupSample(*a.db);
    const QString kept = a.attachments->put(QByteArray("lease scan"));
    const QString gone = a.attachments->put(QByteArray("id card scan"));
    const QString binned = a.attachments->put(QByteArray("old photo"));
    addAttachment(*a.db, lease, QStringLiteral("att-1"), kept, QStringLiteral("lease.pdf"));
    addAttachment(*a.db, lease, QStringLiteral("att-2"), gone, QStringLiteral("id-card.jpg"));
    // This row shares its content with the one before, so a single missing file leaves two rows
    // without one. The count expected further down is therefore 2 and not 1.
    addAttachment(*a.db, lease, QStringLiteral("att-3"), gone, QStringLiteral("id-card-copy.jpg"));
    addAttachment(*a.db, lease, QStringLiteral("att-4"), binned, QStringLiteral("old.jpg"));
    ASSERT_TRUE(awaitResult(a.db->run<Unit>([](DbSession& s) -> VoidResult {
                    // Marks the row as deleted but leaves it in the table, so the backup carries
                    // it and the restore has to pass over it when counting.
                    s.execute(QStringLiteral("UPDATE attachments SET deleted_at = 1 WHERE id = 'att-4'"));
                    return Unit{};
                })).isOk());
    // The files go while their rows stay. The backup must still succeed and leave out what it
    // cannot find.
    QFile::remove(a.attachments->fileFor(gone));
    QFile::remove(a.attachments->fileFor(binned));
    const Result<QString> archive = a.backup();
    ASSERT_TRUE(archive.isOk());
    // Confirms the starting point: if the archive did carry the entry, the counts below would test
    // nothing.
    ASSERT_FALSE(ZipMemoryReader(backup_archive::open(readFile(archive.value()), kTestPassphrase))
                     .contains(QStringLiteral("attachments/") + gone));

    const struct {
        const char* name;
        bool holdsTheContent;
        int unrestored;
        QStringList missing;
    } cases[] = {
        {"a new installation", false, 2, {QStringLiteral("id-card-copy.jpg"), QStringLiteral("id-card.jpg")}},
        {"one that holds the content", true, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackupFixture b({}, kOtherInstallationKey);
        b.withAttachments();
        // The same bytes get the same address in both installations, so both rows that share this
        // content find their file and the count falls from 2 to 0.
        if (c.holdsTheContent) b.attachments->put(QByteArray("id card scan"));
        const Result<RestoreOutcome> r = b.restore(archive.value());
        ASSERT_TRUE(r.isOk()) << r.failure().as<BackupFailure>()->detail.toStdString();
        EXPECT_EQ(r.value().unrestoredAttachments, c.unrestored);
        b.closeDb();
        ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(b.folders, *b.clock).isOk());
        b.openDb();
        // The blob that was in the archive comes back in both cases, so a missing entry does not
        // hold up the others.
        EXPECT_EQ(b.attachments->get(kept), QByteArray("lease scan"));
        IntegrityService integrity(*b.db, b.folders, *b.clock, b.attachments);
        const Result<IntegrityReport> report = awaitResult(integrity.check());
        ASSERT_TRUE(report.isOk());
        // The same expected number serves for the restore's outcome and for the health check,
        // which keeps the two ways of counting in step.
        EXPECT_EQ(report.value().count(QStringLiteral("orphanAttachmentRows")), c.unrestored);
        EXPECT_EQ(report.value().count(QStringLiteral("unreadableAttachmentFiles")), 0);
        for (const IntegrityIssue& issue : report.value().issues)
            if (issue.key == QStringLiteral("orphanAttachmentRows")) {
                EXPECT_EQ(issue.names, c.missing);
            }
    }
}

// The database's check fails only after every attachment entry was stored:
// the files the restore added go again, with the folders it made, and what
// this installation held before (a content of the archive among it) stays
// byte for byte.
TEST(BackupService, AFailedRestoreTakesAwayTheAttachmentFilesItAdded) {
    BackupFixture a;
    a.withAttachments();
    const LeaseRows lease = writeBackupSample(*a.db);
    const QList<QByteArray> contents = {"lease scan", "id card scan", "deed scan"};
    for (int i = 0; i < contents.size(); ++i)
        addAttachment(*a.db, lease, QStringLiteral("att-%1").arg(i), a.attachments->put(contents[i]));
    const Result<QString> archive = a.backup();
    ASSERT_TRUE(archive.isOk());
    Entries entries = entriesOf(archive.value());
    // The next step patches the entry at index 1 by position, so the test must stop if the
    // database is not there.
    ASSERT_EQ(entries.at(1).first, QStringLiteral("db.sqlite"));
    // The database comes before the blobs and names them, but fails its check after
    // them: it claims a version its manifest does not.
    const int older = kCurrentSchemaVersion - 1;
    // Bytes 60 to 63 of an SQLite header hold user_version with the highest byte first, so the
    // shifts run 24, 16, 8, 0. A version of 300, for example, would be written as 0, 0, 1, 44.
    for (int i = 0; i < 4; ++i) entries[1].second[60 + i] = char((older >> (24 - 8 * i)) & 0xff);

    BackupFixture b({}, kOtherInstallationKey);
    b.withAttachments();
    // This installation already holds one of the archive's three contents, encrypted under its own
    // key. The clean-up after the failure must not take it for a file that the restore added.
    b.attachments->put(contents[1]);
    b.attachments->put(QByteArray("a photo of this office only"));
    const QString root = b.attachments->root();
    // Files are recorded with their bytes and folders by path, so that a rewritten file or a
    // leftover empty folder shows as well as a missing one.
    const QStringList held = filesWithBytes(root);
    const QStringList heldFolders = pathsUnder(root, QDir::Dirs | QDir::NoDotAndDotDot);
    const QString path = b.root + QStringLiteral("/usb/damaged-database.dvbk");
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(backup_archive::seal(zipInMemory(entries), kTestPassphrase));
    }
    const Result<RestoreOutcome> r = b.restore(path);
    ASSERT_TRUE(r.isErr());
    // This detail shows that the refusal came from the database check, which runs after the blobs
    // were stored, and not from an earlier one.
    EXPECT_EQ(r.failure().as<BackupFailure>()->detail, backup_details::kDamagedDatabase);
    EXPECT_EQ(filesWithBytes(root), held);
    EXPECT_EQ(pathsUnder(root, QDir::Dirs | QDir::NoDotAndDotDot), heldFolders);
    EXPECT_FALSE(QFile::exists(b.dataDir() + QStringLiteral("/dalvor.db.restore")));

    // The archive as written brings the two missing files.
    const Result<RestoreOutcome> good = b.restore(archive.value());
    ASSERT_TRUE(good.isOk());
    // Of the three contents one was already held, so a good restore adds two files.
    EXPECT_EQ(filesWithBytes(root).size(), held.size() + 2);
}

// A tampered archive whose attachment entry inflates to hundreds of megabytes
// of zeros from a few hundred kilobytes is refused as damaged as soon as the
// entry outgrows what a blob can be, while the archive is first read: nothing
// is stored or staged, and no more than the slack was ever inflated.
TEST(BackupService, AnAttachmentEntryThatInflatesFarPastABlobIsRefusedAsDamaged) {
    BackupFixture a;
    a.withAttachments();
    const LeaseRows lease = writeBackupSample(*a.db);
    const QString hex = a.attachments->put(QByteArray("lease scan"));
    addAttachment(*a.db, lease, QStringLiteral("att-1"), hex);
    const Result<QString> archive = a.backup();
    ASSERT_TRUE(archive.isOk());
    const Entries entries = entriesOf(archive.value());

    BackupFixture b({}, kOtherInstallationKey);
    b.withAttachments();
    const QString path = b.root + QStringLiteral("/usb/inflating.dvbk");
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The writers are chained: the ZIP writer hands its output to the sealing writer, which
        // hands it to the file. The 512 MiB pass through in pieces of 1 MiB and are never in
        // memory as a whole.
        backup_archive::ArchiveWriter sealed(kTestPassphrase, [&out](const char* d, qint64 n) { out.write(d, n); });
        ZipStreamWriter zip([&sealed](const char* d, qint64 n) { sealed.write(d, n); });
        const QByteArray zeros(1 << 20, '\0');
        for (const auto& [name, bytes] : entries) {
            zip.beginEntry(name);
            // The entry keeps the name of a real attachment, so the check on names lets it pass
            // and its size is what remains to be judged.
            if (name == QStringLiteral("attachments/") + hex)
                for (int i = 0; i < 512; ++i) zip.write(zeros);  // 512 MiB
            else
                zip.write(bytes);
            zip.endEntry();
        }
        // The order matters: finishing the ZIP still writes through the sealing writer, so that
        // one is finished last.
        zip.finish();
        sealed.finish();
    }
    // The file stays below 8 MiB, so its size on disk gives nothing away and the excess shows
    // during inflation.
    ASSERT_LT(QFileInfo(path).size(), 8 << 20);
    BackupServiceOptions options;
    options.attachments = b.attachments;
    // A slack of 65,536 bytes lies far below the 512 MiB entry. The fixture's service is replaced
    // because the options are handed over when it is built.
    options.blobGrowthSlack = 64 * 1024;
    b.service = std::make_unique<BackupService>(*b.db, b.folders, *b.clock, b.store, SecretBytes::fromText(b.keyText), options);
    const Result<RestoreOutcome> r = b.restore(path);
    ASSERT_TRUE(r.isErr());
    EXPECT_EQ(r.failure().as<BackupFailure>()->detail, backup_details::kDamagedArchive);
    // Even the folder for attachments must not exist, which is stricter than finding it empty.
    EXPECT_FALSE(QFile::exists(b.attachments->root())) << "nothing stored";
    // The pattern takes in staged files and their unfinished forms, all of which begin with the
    // database's name and a dot.
    EXPECT_TRUE(QDir(b.dataDir()).entryList({QStringLiteral("dalvor.db.*")}, QDir::Files).isEmpty()) << "nothing staged";
}

TEST(BackupService, RestoreRefusesBadArchivesWithTheirTextsAndStagesNothing) {
    BackupFixture f;
    const QString dir = tempDir(QStringLiteral("backup-inputs/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Relative to this app's schema: each new version would otherwise turn a refusal into a restore.
    const int now = kCurrentSchemaVersion;
    // A real backup supplies a complete database for the cases to alter, so each altered archive
    // differs from a good one in the point it tests.
    const Result<QString> own = f.backup();
    ASSERT_TRUE(own.isOk());
    QByteArray goodDb;
    for (const auto& [name, bytes] : entriesOf(own.value()))
        if (name == QStringLiteral("db.sqlite")) goodDb = bytes;
    // An entry that was not found would leave this empty, and the cases below would then be
    // refused for the wrong reason.
    ASSERT_FALSE(goodDb.isEmpty());
    // The same office a version earlier (its tables are that version's too).
    QByteArray olderDb = goodDb;
    // Writes the previous version into bytes 60 to 63 of the SQLite header, where user_version is
    // stored highest byte first.
    for (int i = 0; i < 4; ++i) olderDb[60 + i] = char(((now - 1) >> (24 - 8 * i)) & 0xff);
    const auto archiveOf = [&](const QList<std::pair<QString, QByteArray>>& entries) {
        return backup_archive::seal(zipInMemory(entries), kTestPassphrase);
    };
    // This archive is accepted as it stands, so a refusal of a copy made from it comes from the
    // one byte changed.
    const QByteArray good = archiveOf({{QStringLiteral("manifest.json"), manifestWith(now)}, {QStringLiteral("db.sqlite"), goodDb}});
    // Flips the lowest bit of one byte of the sealed file. The offset decides which part is hit: 0
    // the leading letters, 5 the salt, 25 the nonce, 40 the tag, and the last byte the ciphertext.
    const auto changedAt = [&](qsizetype at) {
        QByteArray b = good;
        b[at] = char(b[at] ^ 0x01);
        return b;
    };
    QByteArray newer = good;
    // Byte 4 is the format version, so the file claims version 4 where this program writes 3.
    newer[4] = 4;
    QByteArray bigDb = goodDb;
    // The 204,800 bytes added are twice the 102,400 byte cap of the case that uses this database,
    // so it exceeds the cap whatever the database's own size.
    bigDb.append(QByteArray(200 * 1024, '\0'));

    // The one case that stages a file stands last. The cases share a data folder, and a staged
    // file would still be there when a later case expects none. A new refusal therefore belongs
    // above it.
    const struct Case {
        const char* name;
        QByteArray file;
        QString passphrase;
        QString detail;  // empty: staged
        // Cases that give no cap of their own get 1 GiB, far more than their entries need.
        qint64 cap = qint64(1) << 30;
    } cases[] = {
        {"48 bytes", QByteArray("DVBK\x01", 5) + QByteArray(43, '\0'), kTestPassphrase, QStringLiteral("not an .dvbk file")},
        {"other magic", changedAt(0), kTestPassphrase, QStringLiteral("not an .dvbk file")},
        {"version 4", newer, kTestPassphrase, QStringLiteral("backup from newer app")},
        {"wrong passphrase", good, QStringLiteral("not the passphrase"), QStringLiteral("wrong passphrase or corrupted file")},
        {"salt changed", changedAt(5), kTestPassphrase, QStringLiteral("wrong passphrase or corrupted file")},
        {"nonce changed", changedAt(25), kTestPassphrase, QStringLiteral("wrong passphrase or corrupted file")},
        {"tag changed", changedAt(40), kTestPassphrase, QStringLiteral("the backup file is damaged")},
        // The passphrase opens the start of the ZIP: the file was changed, not mistyped.
        {"ciphertext changed", changedAt(good.size() - 1), kTestPassphrase, QStringLiteral("the backup file is damaged")},
        {"no db.sqlite", archiveOf({{QStringLiteral("manifest.json"), manifestWith(now)}}), kTestPassphrase,
         QStringLiteral("backup missing entries")},
        {"entry name differs in case", archiveOf({{QStringLiteral("manifest.json"), manifestWith(now)}, {QStringLiteral("DB.sqlite"), goodDb}}),
         kTestPassphrase, QStringLiteral("the backup holds a file no backup writes")},
        {"a newer schema", archiveOf({{QStringLiteral("manifest.json"), manifestWith(now + 1)}, {QStringLiteral("db.sqlite"), goodDb}}),
         kTestPassphrase, QStringLiteral("backup needs a newer app version")},
        {"database from a newer schema", archiveOf({{QStringLiteral("manifest.json"), manifestWith(now)}, {QStringLiteral("db.sqlite"), plainDatabase(dir, now + 1)}}),
         kTestPassphrase, QStringLiteral("backup needs a newer app version")},
        {"garbage db.sqlite", archiveOf({{QStringLiteral("manifest.json"), manifestWith(now)}, {QStringLiteral("db.sqlite"), QByteArray(4096, 'x')}}),
         kTestPassphrase, QStringLiteral("the backup's database is damaged")},
        {"damaged pages", archiveOf({{QStringLiteral("manifest.json"), manifestWith(now)}, {QStringLiteral("db.sqlite"), goodDb.left(100) + QByteArray(goodDb.size() - 100, '\xff')}}),
         kTestPassphrase, QStringLiteral("the backup's database is damaged")},
        {"over-cap entry", archiveOf({{QStringLiteral("manifest.json"), manifestWith(now)}, {QStringLiteral("db.sqlite"), bigDb}}),
         kTestPassphrase, QStringLiteral("backup entry too large"), 100 * 1024},
        {"an older schema is staged", archiveOf({{QStringLiteral("manifest.json"), manifestWith(now - 1)}, {QStringLiteral("db.sqlite"), olderDb}}),
         kTestPassphrase, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QStringLiteral("/case.dvbk");
        QFile::remove(path);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.file);
        }
        BackupServiceOptions options;
        options.maxEntryBytes = c.cap;
        // The cap is an option of the service, so each case builds its own on the shared database,
        // folders and key.
        BackupService service(*f.db, f.folders, *f.clock, f.store, SecretBytes::fromText(f.keyText), options);
        const Result<RestoreOutcome> r = awaitResult(service.restoreBackup(c.passphrase, path));
        // The trailing star also finds unfinished files whose names continue after the staged
        // file's, not just the staged file.
        const QStringList left = QDir(f.dataDir()).entryList({QStringLiteral("dalvor.db.restore*")}, QDir::Files);
        if (c.detail.isEmpty()) {
            ASSERT_TRUE(r.isOk());
            // The time is read from the archive's manifest and handed on unchanged, with all six
            // decimals.
            EXPECT_EQ(r.value().createdAt, QStringLiteral("2025-03-01T11:05:09.123456Z"));
            EXPECT_EQ(left, QStringList{QStringLiteral("dalvor.db.restore")});
        } else {
            ASSERT_TRUE(r.isErr());
            // The refusals share one code, so the detail is what tells a wrong passphrase from a
            // damaged file or a newer version.
            EXPECT_EQ(r.failure().code(), QStringLiteral("DVR-2002"));
            EXPECT_EQ(r.failure().as<BackupFailure>()->detail, c.detail);
            EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(',')).toStdString();
        }
    }
}

// One limit binds both ways: a backup that would write an entry over it fails
// before any archive exists, and what a backup writes restores under it.
TEST(BackupService, TheEntryLimitBindsTheBackupAsTheRestore) {
    BackupFixture f;
    f.withAttachments();
    const LeaseRows lease = writeBackupSample(*f.db);
    // The content is 3,145,728 bytes of zeros with the first byte of each 4,096 byte block set to
    // the block's number, which wraps after 255.
    QByteArray scan(3 << 20, '\0');
    for (qsizetype i = 0; i < scan.size(); i += 4096) scan[i] = char(i / 4096);
    addAttachment(*f.db, lease, QStringLiteral("att-big"), f.attachments->put(scan));
    struct Case {
        const char* name;
        qint64 cap;
        bool written;
    };
    // The caps lie 1,024 bytes below and above the attachment's 3,145,728 bytes, so the same data
    // fails under one and passes under the other. The failing cases come first, because they
    // expect a backup folder without files.
    for (const Case& c : std::vector<Case>{{"the database over the limit", 4 * 1024, false},
                                           {"an attachment over the limit", (3 << 20) - 1024, false},
                                           {"everything under the limit", (3 << 20) + 1024, true}}) {
        SCOPED_TRACE(c.name);
        BackupServiceOptions options;
        options.attachments = f.attachments;
        options.maxEntryBytes = c.cap;
        f.service = std::make_unique<BackupService>(*f.db, f.folders, *f.clock, f.store, SecretBytes::fromText(f.keyText), options);
        const Result<QString> r = f.backup();
        // The working snapshot lies beside the database under a name that begins with dalvor.db
        // and a dot; it has to be gone after a failure as well as after a success.
        const QStringList snapshots = QDir(f.dataDir()).entryList({QStringLiteral("dalvor.db.*")}, QDir::Files);
        EXPECT_TRUE(snapshots.isEmpty()) << snapshots.join(QLatin1Char(',')).toStdString();
        if (!c.written) {
            ASSERT_TRUE(r.isErr());
            EXPECT_EQ(r.failure().as<BackupFailure>()->detail, QStringLiteral("backup entry too large"));
            EXPECT_TRUE(f.backupFiles().isEmpty());
            continue;
        }
        ASSERT_TRUE(r.isOk());
        // Restoring under the same cap shows that a backup does not write an entry that its own
        // limit would refuse.
        EXPECT_TRUE(f.restore(r.value()).isOk());
    }
}

TEST(BackupService, ASecondRestoreReplacesTheFirstStagedFile) {
    BackupFixture f;
    ASSERT_TRUE(f.backup().isOk());
    // The lease is written between the two backups, so the first archive holds no contract and the
    // second holds one. The count at the end tells which of them is staged.
    writeLease(*f.db, 1);
    f.clock->advanceMs(1000);
    const Result<QString> later = f.backup();
    ASSERT_TRUE(later.isOk());
    const QStringList files = f.backupFiles();
    ASSERT_TRUE(f.restore(f.backupsDir() + QLatin1Char('/') + files.first()).isOk());
    ASSERT_TRUE(f.restore(later.value()).isOk());
    // The staged file is opened directly with the installation's key, without a swap, so what the
    // second restore left is seen as it lies on disk.
    auto staged = SqliteConnection::open(f.dataDir() + QStringLiteral("/dalvor.db.restore"), f.keyText.toUtf8());
    EXPECT_EQ(std::get<std::int64_t>(staged->queryUncached(QStringLiteral("SELECT count(*) FROM contracts")).at(0, 0)), 1);
}

TEST(BackupService, AFailedWriteLeavesNoFileNoRecordAndTheGoodArchives) {
    // The hook captures this flag by reference, so the test can let the disk fail later without
    // building a new service.
    bool failWrites = false;
    BackupServiceOptions options;
    options.writeArchive = [&failWrites](QFile& file, const QByteArray& bytes) -> qint64 {
        if (!failWrites) return file.write(bytes);
        // Half the bytes really reach the file before the error, so there is a partial file to
        // clean up.
        file.write(bytes.left(bytes.size() / 2));
        return -1;  // the disk filled up half-way
    };
    BackupFixture f(options);
    writeLease(*f.db, 1);
    // Eight archives are as many as pruning keeps. The clock moves on after each so that no two
    // share a name.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(f.backup().isOk());
        f.clock->advanceMs(1000);
    }
    const QStringList good = f.backupFiles();
    const QString lastAt = f.text(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_backup_at'"));
    const std::int64_t journal = f.scalar(QStringLiteral("SELECT count(*) FROM change_log"));

    failWrites = true;
    const Result<QString> failed = f.backup();
    ASSERT_TRUE(failed.isErr());
    EXPECT_EQ(failed.failure().code(), QStringLiteral("DVR-2002"));
    EXPECT_FALSE(failed.failure().as<BackupFailure>()->detail.contains(kTestPassphrase));
    // Pruning must find nothing to remove here. Had the failed write left something that counts as
    // an archive, it would be the ninth and push a good one out.
    f.service->pruneRetention().waitForFinished();
    EXPECT_EQ(f.backupFiles(), good);
    EXPECT_EQ(good.size(), 8);
    EXPECT_EQ(f.text(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_backup_at'")), lastAt);
    // The setting and the journal are compared with their state before the failure, so a backup
    // that did not finish leaves no record of itself.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM change_log")), journal);
    EXPECT_TRUE(f.workFolders().isEmpty());
}

TEST(BackupService, ListsAndPrunesOnlyArchivesByWhenTheyWereWritten) {
    BackupFixture f;
    const QString dir = f.service->defaultBackupDir();
    QStringList names;
    for (int i = 1; i <= 9; ++i) names << QStringLiteral("dalvor-2026-01-0%1T10-00-00.dvbk").arg(i);
    // None of these is an archive to the listing: a wrong suffix, a suffix in capitals and a
    // partial file. Two carry dates older than all the archives, so they would go first if they
    // were ranked.
    const QStringList others = {QStringLiteral("notes.txt"), QStringLiteral("dalvor-2020-01-01T00-00-00.DVBK"),
                                QStringLiteral("dalvor-2020-01-02T00-00-00.dvbk.partial")};
    for (const QString& n : names + others) {
        QFile out(dir + QLatin1Char('/') + n);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
    // A folder may end in the archive suffix too; the count of nine below shows that it is not
    // listed.
    QDir(dir).mkdir(QStringLiteral("folder.dvbk"));
    // Modified times run against the names: listing and pruning follow the times.
    for (int i = 0; i < names.size(); ++i) {
        QFile file(dir + QLatin1Char('/') + names[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The first name gets 20 February and the ninth 12 February, so the name with the latest
        // date belongs to the oldest file.
        file.setFileTime(QDateTime(QDate(2026, 2, 20 - i), QTime(8, 0)), QFileDevice::FileModificationTime);
    }
    const std::vector<BackupInfo> listed = f.service->listBackups();
    ASSERT_EQ(listed.size(), 9u);
    // The list runs from the newest file to the oldest by modified time, which here is also the
    // order of the names.
    EXPECT_EQ(listed.front().name, names.first());
    EXPECT_EQ(listed.front().size, 1);
    EXPECT_EQ(listed.back().name, names.last());

    f.service->pruneRetention().waitForFinished();
    const QStringList left = f.backupFiles();
    // Nine archives are one too many, and the one that goes has the latest date in its name but
    // the oldest modified time.
    EXPECT_FALSE(left.contains(names.last()));
    for (int i = 0; i + 1 < names.size(); ++i) EXPECT_TRUE(left.contains(names[i]));
    for (const QString& n : others) EXPECT_TRUE(left.contains(n));
}

// Archives written before the clock went back claim later times: they count
// as older, and the archive just written is never pruned.
TEST(BackupService, PruningKeepsTheArchiveJustWrittenAndRanksFutureTimesOlder) {
    BackupFixture f;
    const QString dir = f.service->defaultBackupDir();
    QStringList future;
    // These eight files are dated 1 to 8 March 2027, a year or more ahead of the fixture's clock.
    for (int i = 1; i <= 8; ++i) {
        future << dir + QStringLiteral("/dalvor-2027-03-0%1T09-00-00.dvbk").arg(i);
        QFile out(future.last());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.setFileTime(QDateTime(QDate(2027, 3, i), QTime(9, 0)), QFileDevice::FileModificationTime);
    }
    const QString fresh = dir + QStringLiteral("/dalvor-2026-03-01T09-00-00.dvbk");
    {
        QFile out(fresh);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.setFileTime(f.clock->now(), QFileDevice::FileModificationTime);
    }
    // The path tells the pruning which archive was just written. By modified time alone it would
    // be the oldest of the nine and the one to go.
    f.service->pruneRetention(fresh).waitForFinished();
    EXPECT_TRUE(QFile::exists(fresh));
    // Among times that lie in the future the usual order still holds, so 1 March 2027 goes before
    // the other seven.
    EXPECT_FALSE(QFile::exists(future.first()));  // the oldest of those from "the future"
    EXPECT_EQ(f.backupFiles().size(), 8);
}

// Created under umask 022, Documents/Dalvor is as private as its subfolders;
// one an older version made wider is narrowed.
TEST(BackupService, TheDalvorDocumentsFolderIsPrivate) {
    BackupFixture f;
    // The umask belongs to the whole process, so the old value is kept and put back at the end.
    // Under 022 a folder made without further care would get mode 0755.
    const mode_t old = ::umask(022);
    const QString dalvor = f.folders.documents() + QStringLiteral("/Dalvor");
    // The folder has to be made anew under this umask; one that the fixture left would not show
    // which mode it is created with.
    QDir(dalvor).removeRecursively();
    f.service->defaultBackupDir();
    EXPECT_EQ(modeOf(dalvor), 0700);
    ::chmod(QFile::encodeName(dalvor).constData(), 0755);
    // The second call meets a folder that exists and is too wide, so the mode has to be set on
    // existing folders and not just on creation.
    f.service->defaultBackupDir();
    EXPECT_EQ(modeOf(dalvor), 0700);
    EXPECT_EQ(modeOf(dalvor + QStringLiteral("/backups")), 0700);
    ::umask(old);
}

TEST(BackupService, TheLastBackupTimeFollowsTheSetting) {
    BackupFixture f;
    auto last = f.service->watchLastBackupAt();
    // The query delivers its first value through the event loop, so the test waits for the data
    // state before it looks at the value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return last->state() == LiveQueryBase::State::Data; }, test::kAwaitLimitMs));
    EXPECT_EQ(*last->value(), std::nullopt);
    ASSERT_TRUE(f.backup().isOk());
    // Two levels are checked: the query has delivered a value, and that value holds a time. A
    // delivered value without a time means that no backup is recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return last->value() && last->value()->has_value(); }, test::kAwaitLimitMs));
    EXPECT_EQ(**last->value(), f.clock->now());
    execSql(*f.db, {QStringLiteral("UPDATE app_settings SET value = 'abc' WHERE key = 'last_backup_at'")});
    // A text that is no number reads as no backup at all, and not as a time near the epoch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !last->value()->has_value(); }, test::kAwaitLimitMs));
}

TEST(BackupService, StartupSwapCases) {
    BackupFixture f;
    f.closeDb();
    const QString data = f.dataDir();
    // An assertion inside a lambda leaves just the lambda, so after a failed write the test itself
    // goes on.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    QDir(data).removeRecursively();

    // No data folder, then no staged file: nothing changes.
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock).isOk());
    EXPECT_FALSE(QDir(data).exists());
    QDir().mkpath(data);
    // Short words take the place of real databases. The swap moves files without opening them, so
    // their content tells afterwards which file ended up where.
    write(data + QStringLiteral("/dalvor.db"), "live");
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock).isOk());
    // The whole folder is compared, so a stray copy or mark left by a start without a staged file
    // would show.
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{QStringLiteral("dalvor.db")});

    // A staged file with a live database and its side files.
    write(data + QStringLiteral("/dalvor.db-wal"), "wal");
    write(data + QStringLiteral("/dalvor.db-shm"), "shm");
    write(data + QStringLiteral("/dalvor.db-journal"), "journal");
    write(data + QStringLiteral("/dalvor.db.restore"), "staged");
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock).isOk());
    // The clock has not moved since the swap, so its present time gives the name of the saved
    // copy.
    const QString saved = QStringLiteral("dalvor.db.pre-restore-") + QString::number(f.clock->nowMs());
    // The mark names the copy until the swapped data is seen to open.
    QStringList expected = {QStringLiteral("dalvor.db"), saved, saved + QStringLiteral("-shm"), saved + QStringLiteral("-wal"),
                            QStringLiteral("dalvor.db.restored")};
    QStringList files = QDir(data).entryList(QDir::Files);
    files.sort();
    expected.sort();
    // The write-ahead log and its shared memory file move along with the saved copy, while the old
    // rollback journal is gone. Left in place, any of them would lie beside a database they do not
    // belong to.
    EXPECT_EQ(files, expected);
    EXPECT_EQ(readFile(data + QStringLiteral("/dalvor.db")), QByteArray("staged"));
    EXPECT_EQ(readFile(data + QLatin1Char('/') + saved), QByteArray("live"));
    EXPECT_EQ(readFile(data + QLatin1Char('/') + saved + QStringLiteral("-wal")), QByteArray("wal"));
    EXPECT_EQ(modeOf(data + QLatin1Char('/') + saved), 0600);
    // The mark holds the copy's bare file name without a folder.
    EXPECT_EQ(readFile(data + QStringLiteral("/dalvor.db.restored")), saved.toUtf8());

    // A staged file and no live database: renamed, no copy.
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    write(data + QStringLiteral("/dalvor.db.restore"), "staged");
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock).isOk());
    // With no earlier database there is nothing to go back to, so neither a copy nor a mark is
    // written.
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{QStringLiteral("dalvor.db")});
}

// A put-back stopped after the copy's main file went back (its log still under
// the copy's name), or before the mark went: the next start finishes it, and
// the restored file's log is never left beside the data put back.
TEST(BackupService, AStartFinishesAPutBackThatWasStopped) {
    BackupFixture f;
    f.closeDb();
    const QString data = f.dataDir();
    QDir(data).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(data));
    // The number is a time in milliseconds, as in the names that a swap gives its copies.
    const QString copy = QStringLiteral("dalvor.db.pre-restore-1765000000000");
    const auto write = [&data](const QString& name, const QByteArray& bytes) {
        QFile out(data + QLatin1Char('/') + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    // This is the state after the main file went back: it lies under the live name, its log still
    // has the copy's name, and the mark is still there.
    write(QStringLiteral("dalvor.db"), "before");
    write(copy + QStringLiteral("-wal"), "its log");
    write(QStringLiteral("dalvor.db.restored"), copy.toUtf8());
    QString named;
    // No staged file exists, so what this call changes is the finishing of the put-back.
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock, &named).isOk());
    EXPECT_TRUE(named.isEmpty()) << "nothing left to put back";
    QStringList files = QDir(data).entryList(QDir::Files);
    files.sort();
    // The log has followed its database to the live name. Without it, changes that had not yet
    // reached the main file would be lost.
    EXPECT_EQ(files, (QStringList{QStringLiteral("dalvor.db"), QStringLiteral("dalvor.db-wal")}));
    EXPECT_EQ(readFile(data + QStringLiteral("/dalvor.db-wal")), QByteArray("its log"));

    // Only the mark was left: it goes.
    write(QStringLiteral("dalvor.db.restored"), copy.toUtf8());
    // The mark names a copy that no longer exists under any name, so there is nothing to move and
    // the mark alone is cleared.
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock, &named).isOk());
    EXPECT_TRUE(named.isEmpty());
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/dalvor.db.restored")));
}

// A swap that fails once the live database was moved aside puts it back: the
// next opening finds the office as it was, and the staged file waits for the
// next start.
TEST(BackupService, AFailedSwapLeavesTheOldDatabaseInPlace) {
    BackupFixture f;
    writeBackupSample(*f.db);
    const QStringList before = dumpAll(*f.db);
    f.closeDb();
    const QString live = f.dataDir() + QStringLiteral("/dalvor.db");
    // Read after the database is closed, so nothing writes to the file between this reading and
    // the comparison.
    const QByteArray liveBytes = readFile(live);
    {
        QFile staged(live + QStringLiteral(".restore"));
        ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
        staged.write("staged");
    }
    // A journal that cannot be deleted stops the swap after the move.
    ASSERT_TRUE(QDir().mkpath(live + QStringLiteral("-journal/held")));

    QString copy;
    EXPECT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock, &copy).isErr());
    // The path of a saved copy is reported on success; after a failure that was undone there is no
    // copy to name.
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(readFile(live), liveBytes);
    EXPECT_EQ(readFile(live + QStringLiteral(".restore")), QByteArray("staged"));
    // All kinds of entries are searched, so neither the copy nor one of its side files may be left
    // under the copy's name.
    EXPECT_TRUE(QDir(f.dataDir()).entryList({QStringLiteral("*pre-restore*")}, QDir::AllEntries).isEmpty());

    // Both obstacles go by hand before reopening: the folder that blocks the journal's name, and
    // the staged file, which holds a word and not a database.
    ASSERT_TRUE(QDir(live + QStringLiteral("-journal")).removeRecursively());
    ASSERT_TRUE(QFile::remove(live + QStringLiteral(".restore")));
    f.openDb();
    // Equal bytes show that the file is back; equal rows show that it also opens with its key and
    // reads as before.
    EXPECT_EQ(dumpAll(*f.db), before);
}

// A backup or restore killed half-way leaves its working folder (with the plain
// copy), a partial archive or an unchecked staged file; the next start removes
// them before it opens anything, and keeps finished archives and other files.
TEST(BackupService, StartRemovesWhatAKilledBackupOrRestoreLeft) {
    BackupFixture f;
    f.closeDb();
    // Creates the parent folders too, so leftovers can be placed where the fixture has made no
    // folder yet. One byte is enough, as they are judged by name and place.
    const auto put = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    // A working folder's name starts with dvbk, followed here by six random-looking characters,
    // and the clean-up has to remove it with its content.
    const QString work = f.folders.temporary() + QStringLiteral("/dvbkAbC123");
    put(work + QStringLiteral("/db.sqlite"));
    put(f.backupsDir() + QStringLiteral("/dalvor-2026-03-01T09-00-00.dvbk.partial"));
    put(f.backupsDir() + QStringLiteral("/dalvor-2026-02-01T09-00-00.dvbk"));
    put(f.dataDir() + QStringLiteral("/dalvor.db.restore.checking"));
    put(f.dataDir() + QStringLiteral("/dalvor.db.restore.checking.partial"));
    put(f.dataDir() + QStringLiteral("/dalvor.db.restored.partial"));
    // The snapshot can leave a journal, a log and a shared memory file beside it, and all four
    // have to go.
    const QStringList snapshot = {QStringLiteral("/dalvor.db.snapshot"), QStringLiteral("/dalvor.db.snapshot-journal"),
                                  QStringLiteral("/dalvor.db.snapshot-wal"), QStringLiteral("/dalvor.db.snapshot-shm")};
    for (const QString& name : snapshot) put(f.dataDir() + name);
    // Shares the first letters with a working folder but is a plain file of another name, so it
    // shows that the clean-up does not go by the prefix alone.
    put(f.folders.temporary() + QStringLiteral("/dvbk-notes.txt"));

    // No restore is staged here, so the clean-up has to run on an ordinary start as well.
    ASSERT_TRUE(BackupService::applyStagedRestoreIfAny(f.folders, *f.clock).isOk());
    EXPECT_FALSE(QFileInfo::exists(work));
    // The finished archive stays while the partial one beside it is removed.
    EXPECT_EQ(f.backupFiles(), QStringList{QStringLiteral("dalvor-2026-02-01T09-00-00.dvbk")});
    EXPECT_FALSE(QFileInfo::exists(f.dataDir() + QStringLiteral("/dalvor.db.restore.checking")));
    EXPECT_FALSE(QFileInfo::exists(f.dataDir() + QStringLiteral("/dalvor.db.restore.checking.partial")));
    EXPECT_FALSE(QFileInfo::exists(f.dataDir() + QStringLiteral("/dalvor.db.restored.partial")));
    for (const QString& name : snapshot) EXPECT_FALSE(QFileInfo::exists(f.dataDir() + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(f.folders.temporary() + QStringLiteral("/dvbk-notes.txt")));
}

}  // namespace
}  // namespace dv::test
