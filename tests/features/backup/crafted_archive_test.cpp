// Archives sealed with the office's passphrase but made by hand (a faulty
// writer, a damaged copy, someone who knows the passphrase): each is refused
// with its named reason, bounded, and leaves the receiving office, its
// attachments and its data folder as they were; a few that a genuine writer
// could make restore.
#include "backup_test_fixture.h"

#include "core/db/sqlite_connection.h"
#include "features/attachments/data/attachment_store.h"
#include "features/backup/data/backup_error.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

namespace dv::test {
namespace {

// The genuine archive the crafted ones are made from: an office with two attachments.
struct Sample {
    Entries entries;   // as the backup wrote them (format 3)
    QByteArray plain;  // its database entry
    QString scratch;   // a folder for reshaping databases
};

Sample& sample() {
    static Sample s = [] {
        Sample out;
        BackupFixture a;
        a.withAttachments();
        const LeaseRows lease = writeBackupSample(*a.db);
        addAttachment(*a.db, lease, QStringLiteral("att-1"), a.attachments->put(QByteArray("lease scan")));
        addAttachment(*a.db, lease, QStringLiteral("att-2"), a.attachments->put(QByteArray("id card scan")));
        const Result<QString> archive = a.backup();
        if (archive.isErr()) return out;
        out.entries = entriesOf(archive.value());
        for (const auto& [name, bytes] : out.entries)
            if (name == archive_entries::kDatabase) out.plain = bytes;
        out.scratch = a.root + QStringLiteral("-scratch");
        QDir().mkpath(out.scratch);
        return out;
    }();
    return s;
}

Entries withDatabase(Entries entries, const QByteArray& database) {
    for (auto& [name, bytes] : entries)
        if (name == archive_entries::kDatabase) bytes = database;
    return entries;
}

Entries withManifest(Entries entries, const QByteArray& manifest) {
    entries[0].second = manifest;
    return entries;
}

QByteArray firstFormat(const Entries& entries) { return backup_archive::seal(zipInMemory(entries), kTestPassphrase); }

void putBe32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xff);
}

// The sample's database with every table dropped, at `version`; its pages keep
// the geometry a backup writes.
QByteArray tableless(int version) {
    const QString path = sample().scratch + QStringLiteral("/tableless-%1.sqlite").arg(version);
    QFile::remove(path);
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(sample().plain);
    }
    {
        auto c = SqliteConnection::open(path, {});
        c->executeUncached(QStringLiteral("PRAGMA foreign_keys = OFF"));
        for (int pass = 0; pass < 3; ++pass) {
            const SqlRows names = c->queryUncached(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
            for (std::size_t i = 0; i < names.size(); ++i) {
                try {
                    c->executeUncached(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(std::get<QString>(names.at(i, 0))));
                } catch (const DbException&) {  // a full-text table's parts go with it
                }
            }
        }
        c->executeUncached(QStringLiteral("PRAGMA user_version = %1").arg(version));
        c->executeUncached(QStringLiteral("VACUUM"));
    }
    return readFile(path);
}

// The sample's database at another version (its tables stay).
QByteArray atVersion(int version) {
    QByteArray b = sample().plain;
    putBe32(b, 60, quint32(version));
    return b;
}

// The sample's database with page 1 claiming pages of `pageSize` bytes, as many as make its length.
QByteArray relabelledPages(int pageSize) {
    QByteArray db = sample().plain;
    db[16] = char(pageSize >> 8);
    db[17] = char(pageSize & 0xff);
    putBe32(db, 28, quint32(db.size() / pageSize));
    return db;
}

// A first-format archive whose database entry's header declares `declared` bytes.
QByteArray declaringDatabaseOf(quint32 declared) {
    QByteArray zip = zipInMemory(withManifest(
        {{archive_entries::kManifest, {}}, {archive_entries::kDatabase, sample().plain}}, manifestOf(1)));
    const QByteArray header = QByteArray("PK\x03\x04", 4);
    for (qsizetype at = zip.indexOf(header); at >= 0; at = zip.indexOf(header, at + 4)) {
        if (zip.mid(at + 30, archive_entries::kDatabase.size()) != archive_entries::kDatabase.toUtf8()) continue;
        for (int i = 0; i < 4; ++i) zip[at + 22 + i] = char((declared >> (8 * i)) & 0xff);  // little-endian
    }
    return backup_archive::seal(zip, kTestPassphrase);
}

QString fakeAddress(int i) { return QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0')); }

// The sample's entries and `count` attachment entries of `bytes` each that no row names.
Entries withExtraBlobs(int count, const std::function<QByteArray(int)>& bytes) {
    Entries out = sample().entries;
    for (int i = 0; i < count; ++i) out.append({archive_entries::attachmentEntry(fakeAddress(i)), bytes(i)});
    return out;
}

// Every folder under `root` that holds nothing.
QStringList emptyFolders(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        if (QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) out << dir;
    }
    return out;
}

struct Crafted {
    const char* name;
    std::function<QByteArray()> archive;
    QString detail;  // empty: restores
    bool diskFills = false;
};

class CraftedArchive : public ::testing::TestWithParam<Crafted> {};

TEST_P(CraftedArchive, IsRefusedWithItsReasonAndLeavesTheOfficeAsItWas) {
    ASSERT_FALSE(sample().plain.isEmpty());
    const Crafted& c = GetParam();
    const QByteArray file = c.archive();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_LT(file.size(), 16 << 20) << "a small archive";

    BackupFixture b({}, kOtherInstallationKey);
    b.withAttachments();
    writeLease(*b.db, 1);
    b.attachments->put(QByteArray("a photo of this office only"));
    BackupServiceOptions options;
    options.attachments = b.attachments;
    if (c.diskFills) {
        // The disk fills half-way through the second blob: what the store throws when a write finds no room.
        options.writeBlob = [calls = std::make_shared<int>(0)](const AttachmentStore& store, const QString& hex,
                                                                const AttachmentStore::BlobSource& source, QByteArrayView key) {
            if ((*calls)++ == 0) return store.putBlob(hex, source, key);
            char piece[64];
            source(piece, sizeof piece);
            throw AttachmentStoreError(AttachmentStoreError::Kind::NoRoom, "cannot write " + store.fileFor(hex).toStdString() + ".tmp");
        };
    }
    b.service = std::make_unique<BackupService>(*b.db, b.folders, *b.clock, b.store, SecretBytes::fromText(b.keyText), options);
    const QStringList office = dumpAll(*b.db);
    const QString root = b.attachments->root();
    const QStringList held = filesWithBytes(root);
    const QString path = b.root + QStringLiteral("/usb/crafted.dvbk");
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
    }

    const Result<RestoreOutcome> r = b.restore(path);
    const QStringList staged = QDir(b.dataDir()).entryList({QStringLiteral("dalvor.db.*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(emptyFolders(root).isEmpty()) << emptyFolders(root).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(dumpAll(*b.db), office);
    if (c.detail.isEmpty()) {
        ASSERT_TRUE(r.isOk()) << r.failure().as<BackupFailure>()->detail.toStdString();
        EXPECT_EQ(staged, QStringList{QStringLiteral("dalvor.db.restore")});
        EXPECT_EQ(filesWithBytes(root).size(), held.size() + 2) << "the two blobs its rows name, nothing else";
        return;
    }
    ASSERT_TRUE(r.isErr());
    EXPECT_EQ(r.failure().code(), QStringLiteral("DVR-2002"));
    EXPECT_EQ(r.failure().as<BackupFailure>()->detail, c.detail);
    EXPECT_TRUE(staged.isEmpty()) << staged.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(filesWithBytes(root), held);
}

namespace d = backup_details;

const Crafted kCrafted[] = {
    {"TablelessAtVersionZero", [] { return sealedInChunks(withDatabase(sample().entries, tableless(0)), 3); }, d::kDamagedDatabase},
    {"TablelessAtVersionZeroFirstFormat",
     [] { return firstFormat(withManifest(withDatabase(sample().entries.mid(0, 2), tableless(0)), manifestOf(1))); },
     d::kDamagedDatabase},
    {"TablelessAtTheCurrentVersion",
     [] { return sealedInChunks(withDatabase(sample().entries, tableless(kCurrentSchemaVersion)), 3); }, d::kDamagedDatabase},
    {"TablelessAtTheCurrentVersionFirstFormat",
     [] {
         return firstFormat(withManifest(withDatabase(sample().entries.mid(0, 2), tableless(kCurrentSchemaVersion)), manifestOf(1)));
     },
     d::kDamagedDatabase},
    // Formats 2 and 3 take both versions from one build at one moment.
    {"ADatabaseOlderThanItsManifest",
     [] { return sealedInChunks(withDatabase(sample().entries, atVersion(kCurrentSchemaVersion - 1)), 3); }, d::kDamagedDatabase},
    {"AManifestOlderThanItsDatabase",
     [] { return sealedInChunks(withManifest(sample().entries, manifestOf(3, kCurrentSchemaVersion - 1)), 3); },
     d::kDamagedDatabase},
    // The first format's manifest may name the fixed 10 over a later database: restored.
    {"AFirstFormatManifestNamingTenOverALaterDatabase",
     [] { return firstFormat(withManifest(sample().entries, manifestOf(1, 10))); }, QString()},
    {"AFirstFormatDatabaseOverWhatMemoryHolds", [] { return declaringDatabaseOf(0xC0000000u); }, d::kTooLarge},
    // Below what the cipher takes (refused before it sees them), and within it.
    {"PageOneClaimingPagesOf512Bytes", [] { return sealedInChunks(withDatabase(sample().entries, relabelledPages(512)), 3); },
     d::kDamagedDatabase},
    {"PageOneClaimingPagesOf1024Bytes", [] { return sealedInChunks(withDatabase(sample().entries, relabelledPages(1024)), 3); },
     d::kDamagedDatabase},
    {"AnUnknownEntryInflating",
     [] {
         Entries entries = sample().entries;
         entries.insert(1, {QStringLiteral("notes.txt"), QByteArray(64 << 20, '\0')});
         return sealedInChunks(entries, 3);
     },
     d::kTamperedArchive},
    {"ThousandsOfSmallAttachmentEntriesInflating",
     [] { return sealedInChunks(withExtraBlobs(3000, [](int) { return QByteArray(64 << 10, '\0'); }), 3); }, d::kDamagedArchive},
    // Entries that inflate no further than blobs but that no row names: nothing is written for them.
    {"ThousandsOfAttachmentEntriesNoRowNames",
     [] {
         return sealedInChunks(withExtraBlobs(3000,
                                              [](int i) {
                                                  QByteArray noise(200, '\0');
                                                  QRandomGenerator rng(quint32(i + 1));
                                                  for (char& ch : noise) ch = char(rng.generate());
                                                  return noise;
                                              }),
                               3);
     },
     QString()},
    {"ADiskThatFillsWhileAttachmentsAreWritten", [] { return sealedInChunks(sample().entries, 3); }, d::kNoRoom, true},
};

INSTANTIATE_TEST_SUITE_P(Restore, CraftedArchive, ::testing::ValuesIn(kCrafted),
                         [](const ::testing::TestParamInfo<Crafted>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dv::test
