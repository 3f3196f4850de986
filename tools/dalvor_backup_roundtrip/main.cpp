// dalvor-backup-roundtrip: backs up a large office and restores it on a second
// installation through the real BackupService, then compares them. Each phase
// is a process of its own so that its time and peak memory stand alone.
//   dalvor-backup-roundtrip --phase prepare --work W [--attachments-mb 3072] [--attachment-mb 100]
//   dalvor-backup-roundtrip --phase backup|restore|start|compare --work W
//   dalvor-backup-roundtrip --phase inflate|restore-inflated --work W [--inflate-mb 3072]
//   dalvor-backup-roundtrip --phase craft-first-format|craft-page-count|restore-crafted --work W [--inflate-mb 3072]
//   dalvor-backup-roundtrip --phase craft-large-first-format|craft-declared-first-format|craft-unknown-entry|
//                                   craft-many-attachments|craft-tableless --work W [--inflate-mb 3072]
// "inflate" rewrites W/archive.dvbk into W/inflated.dvbk whose first
// attachment entry inflates to that many MB of zeros; "restore-inflated"
// restores it on a fresh installation, which must refuse it as damaged.
// "craft-first-format" writes W/crafted.dvbk, an archive of the first format
// whose database entry is a small database followed by that many MB of zeros;
// "craft-page-count" one of the current format whose page 1 claims that many
// MB of pages the entry does not hold; "restore-crafted" restores it on a
// fresh installation holding an attachment, which must refuse it with a named
// reason and keep its data folder and attachments as they were. The other
// crafts: a first-format database entry of that many MB that deflates about 50
// times (within the growth bound, past what memory can hold), one whose header
// declares that many MB, an entry of a name no backup writes inflating to that
// many MB, 3,000 attachment entries of 1 MB of zeros each, and a database with
// no tables at the current version.
// W/a/support/data/dalvor.db with its key text in W/a.key is the office
// (scripts/backup_roundtrip.sh puts them there); the second installation
// is made in W/b with a key of its own and a database of its own, which the
// restore replaces. "restore" stages the archive as the restore card does;
// "start" is the next start's share: the swap and the database's opening.
#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/db/sqlite_connection.h"
#include "core/os/app_folders.h"
#include "core/security/secret_bytes.h"
#include "core/security/secure_store.h"
#include "core/time/clock.h"
#include "features/attachments/data/attachment_store.h"
#include "core/archive/zip_memory.h"
#include "core/archive/zip_stream.h"
#include "core/db/schema/schema_snapshot.h"
#include "features/backup/application/backup_service.h"
#include "features/backup/data/archive_entries.h"
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_error.h"
#include "features/backup/data/database_pages.h"
#include "features/backup/data/staged_restore.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sodium.h>
#include <zlib.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

using namespace dv;

namespace {

// Separate processes write and open the archives, so they must share one passphrase. The crafted
// and inflated archives are sealed with it too, which means a refusal comes from what they hold
// and not from a wrong passphrase.
const QString kPassphrase = QStringLiteral("round trip passphrase 2026");

// std::exit does not unwind the stack, so local objects, an open Installation among them, are not
// destroyed. The status 1 is the same one compare returns when it finds a difference.
[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "dalvor-backup-roundtrip: %s\n", qPrintable(message));
    std::exit(1);
}

// Trimming keeps a line end that a script may leave after the key from becoming part of it. An
// absent file ends the process, while an empty one gives an empty key text.
QString readKey(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("no key file ") + path);
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Waits on the calling thread but keeps its event loop turning, so events posted to this thread
// are still delivered while the work runs. The 5 ms sleep avoids a busy loop and can add about
// that much to the measured time of each call.
template <typename T>
T wait(QFuture<T> f) {
    while (!f.isFinished()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return f.result();
}

// One office with its folders, database, attachments and service, put together from a root folder
// and a key text. Members are initialised in the order they are declared, so folders and clock
// must stay above db and attachments, whose initialisers read them. Destruction runs the other
// way: service goes first, while everything handed to it still exists.
struct Installation {
    // The same key text serves the database, the attachment master key and the service. It has to
    // be one that attachmentMasterKey can turn into a key, since the result is dereferenced at
    // once.
    Installation(const QString& root, const QString& keyText)
        : folders(root), key(keyText), db(appDatabaseConfig(AppDatabase::defaultPath(folders), keyText, clock)),
          attachments(std::make_shared<const AttachmentStore>(folders.applicationSupport() + QStringLiteral("/attachments"),
                                                              *attachmentMasterKey(keyText))) {
        BackupServiceOptions options;
        options.attachments = attachments;
        service = std::make_unique<BackupService>(db, folders, *clock, store, SecretBytes::fromText(keyText), options);
    }
    FixedFolders folders;
    QString key;
    // Has its initialiser here because the constructor's list already passes it to db. Moved below
    // db, it would be read before it is set.
    std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    MemorySecureStore store;
    AppDatabase db;
    std::shared_ptr<const AttachmentStore> attachments;
    std::unique_ptr<BackupService> service;
};

// Content that does not compress, as scans and photos mostly do not.
QByteArray noise(qint64 size, quint64 seed) {
    // The bytes are a fixed function of the seed, so a repeated run produces the same content. The
    // 32-byte generator key is the seed's low byte repeated: seed 1 gives 32 bytes of 0x01, and
    // seeds that differ by a multiple of 256 give the same bytes.
    QByteArray out(size, '\0');
    randombytes_buf_deterministic(out.data(), size_t(size), reinterpret_cast<const unsigned char*>(QByteArray(32, char(seed)).constData()));
    return out;
}

// Works on the office in place. The row ids are fixed (roundtrip-0, roundtrip-1 and so on) and the
// content is repeatable, so a second run with the same sizes replaces its rows instead of adding
// more.
void prepare(const QString& work, qint64 totalMb, qint64 eachMb) {
    Installation a(work + QStringLiteral("/a"), readKey(work + QStringLiteral("/a.key")));
    // An office made empty (to measure the attachments alone) gets one tenant to hang them on.
    const auto tenant = wait(a.db.run<Unit>([](DbSession& s) -> Result<Unit> {
        // Inserts only when the table is empty. The attachment rows below are built by selecting
        // from tenants, and with no tenant that INSERT would add nothing and report no error.
        s.execute(QStringLiteral("INSERT INTO tenants (id, created_at, updated_at, full_name_ar) "
                                 "SELECT 'roundtrip-tenant', 1, 1, 'roundtrip' WHERE NOT EXISTS (SELECT 1 FROM tenants)"));
        return Unit{};
    }));
    if (tenant.isErr()) fail(QStringLiteral("cannot add a tenant"));
    // Rounds up so that a remainder gets a piece of its own: 3072 MB in pieces of 100 gives (3072
    // + 99) / 100 = 31. A total of 0 gives no pieces. eachMb must be at least 1, which main sees
    // to.
    const qint64 count = (totalMb + eachMb - 1) / eachMb;
    for (qint64 i = 0; i < count; ++i) {
        // The last piece takes only what is left: for i = 30 that is min(100, 3072 - 3000) = 72
        // MB. One piece is held at a time, so memory follows the piece size and not the total.
        const QByteArray content = noise(std::min(eachMb, totalMb - i * eachMb) * 1024 * 1024, quint64(i + 1));
        // The file is stored before its row is written, so a run stopped in between leaves no row
        // that names an absent file. The returned name goes into file_sha256, which is where
        // compare looks for it.
        const QString hex = a.attachments->put(content);
        const QString id = QStringLiteral("roundtrip-%1").arg(i);
        // Captures the size and not the content, so the task does not hold on to the piece's
        // bytes.
        const auto done = wait(a.db.run<Unit>([id, hex, size = content.size()](DbSession& s) -> Result<Unit> {
            s.execute(QStringLiteral("INSERT OR REPLACE INTO attachments (id, created_at, updated_at, entity_table, entity_id, kind, "
                                     "file_sha256, file_ext, original_name, size_bytes) SELECT ?1, 1, 1, 'tenants', id, "
                                     "'document', ?2, 'pdf', 'scan.pdf', ?3 FROM tenants LIMIT 1"),
                      {id, hex, std::int64_t(size)});
            return Unit{};
        }));
        if (done.isErr()) fail(QStringLiteral("cannot add an attachment row"));
    }
    std::printf("prepare: %lld attachments, %lld MB\n", static_cast<long long>(count), static_cast<long long>(totalMb));
}

void backup(const QString& work) {
    Installation a(work + QStringLiteral("/a"), readKey(work + QStringLiteral("/a.key")));
    const Result<QString> r = wait(a.service->createBackup(kPassphrase));
    if (r.isErr()) fail(QStringLiteral("backup failed: ") + r.failure().as<BackupFailure>()->detail);
    // QFile::rename does not overwrite an existing file, so an archive from an earlier run has to
    // go first. That happens only after the new backup has succeeded; a failed one leaves the
    // earlier archive in place.
    QFile::remove(work + QStringLiteral("/archive.dvbk"));
    if (!QFile::rename(r.value(), work + QStringLiteral("/archive.dvbk"))) fail(QStringLiteral("cannot move the archive"));
    std::printf("backup: archive %lld bytes\n", static_cast<long long>(QFileInfo(work + QStringLiteral("/archive.dvbk")).size()));
}

// 32 random bytes as URL-safe Base64 text, 44 characters with the padding. A new value on each
// call gives every second installation and every crafted database a key of its own.
QString newKeyText() {
    QByteArray raw(32, '\0');
    randombytes_buf(raw.data(), size_t(raw.size()));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding));
}

void restore(const QString& work) {
    // Starts from nothing, so that neither files nor a staged restore from an earlier run can
    // affect this one.
    QDir(work + QStringLiteral("/b")).removeRecursively();
    const QString keyText = newKeyText();
    // The key is written out because start and compare run as later processes and can open the
    // second installation only with this text. Closing the file flushes it before the restore
    // begins.
    QFile keyFile(work + QStringLiteral("/b.key"));
    if (!keyFile.open(QIODevice::WriteOnly) || keyFile.write(keyText.toUtf8()) < 0) fail(QStringLiteral("cannot write b.key"));
    keyFile.close();
    {
        // The inner block ends the installation, and with it the open database, before the phase
        // reports. The swap is left to the start phase.
        Installation b(work + QStringLiteral("/b"), keyText);
        // A new installation's own office, which the restore then replaces.
        if (wait(b.db.run<Unit>([](DbSession&) -> Result<Unit> { return Unit{}; })).isErr())
            fail(QStringLiteral("cannot open the second installation's database"));
        const Result<RestoreOutcome> r = wait(b.service->restoreBackup(kPassphrase, work + QStringLiteral("/archive.dvbk")));
        if (r.isErr()) fail(QStringLiteral("restore failed: ") + r.failure().as<BackupFailure>()->detail);
        // A restore can succeed as a whole and still count attachments it could not bring over. A
        // round trip has to carry all of them, so a count above zero fails the phase.
        if (r.value().unrestoredAttachments > 0)
            fail(QStringLiteral("%1 attachments could not be restored").arg(r.value().unrestoredAttachments));
    }
    std::printf("restore: staged\n");
}

// What the next start adds: the swap, then the database opened as the
// application opens it, up to its first answer.
void start(const QString& work) {
    const FixedFolders folders(work + QStringLiteral("/b"));
    SystemClock clock;
    QElapsedTimer step;
    step.start();
    // Has to run before the Installation below is made, because that one opens the database at the
    // very path the swap replaces.
    if (BackupService::applyStagedRestoreIfAny(folders, clock).isErr()) fail(QStringLiteral("the staged restore did not apply"));
    // restart returns the elapsed milliseconds and sets the timer back to zero, so the second
    // figure covers the opening alone. An elapsed 1200 prints as 1.2 s.
    std::printf("start: swapped in, %.1f s\n", double(step.restart()) / 1000.0);
    Installation b(work + QStringLiteral("/b"), readKey(work + QStringLiteral("/b.key")));
    const auto first = wait(b.db.run<std::int64_t>([](DbSession& s) -> Result<std::int64_t> {
        return std::get<std::int64_t>(s.select(QStringLiteral("SELECT count(*) FROM tenants")).at(0, 0));
    }));
    if (first.isErr()) fail(QStringLiteral("the restored database did not open"));
    std::printf("start: database open, %lld tenants, %.1f s\n", static_cast<long long>(first.value()), double(step.elapsed()) / 1000.0);
}

// The archive again, entry by entry, with the first attachment entry's data
// replaced by zeros: a few megabytes that inflate to gigabytes.
void inflate(const QString& work, qint64 megabytes) {
    QFile in(work + QStringLiteral("/archive.dvbk"));
    if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("no archive.dvbk: run the backup phase first"));
    // Data runs through a chain: reader opens the sealed archive, zip inflates its entries,
    // rewritten deflates them again, sealed seals that stream and the callback writes it to the
    // file. Everything moves in pieces of at most 1 MB, so the size of the archive does not decide
    // the memory used.
    backup_archive::ArchiveReader reader(in, kPassphrase);
    ZipStreamReader zip(reader);
    QFile out(work + QStringLiteral("/inflated.dvbk"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(QStringLiteral("cannot write inflated.dvbk"));
    backup_archive::ArchiveWriter sealed(kPassphrase, [&out](const char* d, qint64 n) {
        if (out.write(d, n) != n) fail(QStringLiteral("cannot write inflated.dvbk"));
    });
    ZipStreamWriter rewritten([&sealed](const char* d, qint64 n) { sealed.write(d, n); });
    QByteArray piece(1 << 20, '\0');
    bool replaced = false;
    for (QString name; zip.next(&name);) {
        rewritten.beginEntry(name);
        // The slash in the prefix matters: attachments.key does not match and is copied unchanged.
        // The replaced entry keeps its name, and its old data is left unread as the loop moves on
        // to the next entry.
        if (!replaced && name.startsWith(QStringLiteral("attachments/"))) {
            replaced = true;
            const QByteArray zeros(1 << 20, '\0');
            for (qint64 i = 0; i < megabytes; ++i) rewritten.write(zeros);
        } else {
            for (qint64 n; (n = zip.read(piece.data(), piece.size(), std::numeric_limits<qint64>::max())) > 0;)
                rewritten.write(piece.constData(), n);
        }
        rewritten.endEntry();
    }
    // The order is fixed. Finishing the ZIP still writes its central directory through sealed, so
    // the seal can be closed only afterwards.
    rewritten.finish();
    sealed.finish();
    if (!replaced) fail(QStringLiteral("the archive has no attachment entry"));
    std::printf("inflate: inflated.dvbk %lld bytes, one entry inflating to %lld MB\n",
                static_cast<long long>(out.size()), static_cast<long long>(megabytes));
}

void restoreInflated(const QString& work) {
    QDir(work + QStringLiteral("/c")).removeRecursively();
    // The key stays in memory only, since no later phase opens this installation.
    Installation c(work + QStringLiteral("/c"), newKeyText());
    const Result<RestoreOutcome> r = wait(c.service->restoreBackup(kPassphrase, work + QStringLiteral("/inflated.dvbk")));
    if (r.isOk()) fail(QStringLiteral("the inflated archive was restored"));
    const QString detail = r.failure().as<BackupFailure>()->detail;
    // Printed before the checks, so the reason can be seen even when it turns out to be the wrong
    // one.
    std::printf("restore-inflated: refused: %s\n", qPrintable(detail));
    if (detail != backup_details::kDamagedArchive) fail(QStringLiteral("refused for another reason"));
    // The installation was new and stored nothing itself, so an attachments folder here can only
    // mean that the refused restore had already begun to write.
    if (QFileInfo::exists(c.folders.applicationSupport() + QStringLiteral("/attachments"))) fail(QStringLiteral("attachments were stored"));
}

// The time is fixed and only the format number varies: 1 for the first format,
// backup_archive::kVersion for the current one.
QByteArray craftedManifest(int format) { return archive_entries::manifest(format, QStringLiteral("2026-02-01T08:00:00.000000Z")); }

// A small database as a backup's entry holds it: encrypted, then read back plain page by page.
QByteArray smallDatabase(const QString& work) {
    const QString path = work + QStringLiteral("/crafted-source.db");
    QFile::remove(path);
    const QByteArray key = newKeyText().toUtf8();
    // The connection is not kept beyond this statement, so none is held here when the file is read
    // back below. The single table is not one of the application's.
    SqliteConnection::open(path, key)->executeUncached(QStringLiteral("CREATE TABLE t (x TEXT)"));
    QByteArray out;
    database_pages::readPlain(path, key, [&out](const char* d, qint64 n) { out.append(d, n); });
    QFile::remove(path);
    return out;
}

// Every craft writes to the same name, so restore-crafted takes whichever craft ran last. A short
// write counts as a failure, because a cut-off archive could be refused for the wrong reason.
void writeCrafted(const QString& work, const QByteArray& bytes) {
    QFile out(work + QStringLiteral("/crafted.dvbk"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write crafted.dvbk"));
    std::printf("craft: crafted.dvbk %lld bytes\n", static_cast<long long>(bytes.size()));
}

// The first format seals one ZIP whole: this one is made in memory, its database entry streamed in.
void craftFirstFormat(const QString& work, qint64 megabytes) {
    QByteArray zipBytes;
    // Zeros deflate roughly a thousand times, so 3072 MB of them add only about 3 MB to zipBytes.
    // That is what makes it possible to hold the whole ZIP in memory until seal takes it in one
    // piece.
    ZipStreamWriter zip([&zipBytes](const char* d, qint64 n) { zipBytes.append(d, n); }, Z_BEST_COMPRESSION);
    zip.beginEntry(QStringLiteral("manifest.json"));
    zip.write(craftedManifest(1));
    zip.endEntry();
    zip.beginEntry(QStringLiteral("db.sqlite"));
    zip.write(smallDatabase(work));
    const QByteArray zeros(1 << 20, '\0');
    for (qint64 i = 0; i < megabytes; ++i) zip.write(zeros);
    zip.endEntry();
    zip.finish();
    writeCrafted(work, backup_archive::seal(zipBytes, kPassphrase));
}

void craftPageCount(const QString& work, qint64 megabytes) {
    QByteArray database = smallDatabase(work);
    // An SQLite header keeps the page size in bytes 16 and 17, high byte first: 0x10 0x00 gives
    // (16 << 8) | 0 = 4096. The uchar casts keep a byte above 127 from turning negative.
    const int pageSize = (int(uchar(database[16])) << 8) | int(uchar(database[17]));
    const auto pages = quint32(megabytes * 1024 * 1024 / pageSize);
    // Bytes 28 to 31 hold the database's size in pages, again high byte first. With 3072 MB and
    // pages of 4096 bytes that is 786432, or 0x000C0000, written as 00 0C 00 00. The rest of the
    // database stays as it was, so only the claim is false.
    for (int i = 0; i < 4; ++i) database[28 + i] = char((pages >> (24 - 8 * i)) & 0xff);
    QByteArray out;
    backup_archive::ArchiveWriter sealed(kPassphrase, [&out](const char* d, qint64 n) { out.append(d, n); });
    ZipStreamWriter zip([&sealed](const char* d, qint64 n) { sealed.write(d, n); }, Z_BEST_COMPRESSION);
    zip.beginEntry(QStringLiteral("manifest.json"));
    zip.write(craftedManifest(backup_archive::kVersion));
    zip.endEntry();
    zip.beginEntry(QStringLiteral("db.sqlite"));
    zip.write(database);
    zip.endEntry();
    zip.finish();
    sealed.finish();
    writeCrafted(work, out);
}

// A sealed archive of the current format with these entries.
QByteArray sealedEntries(const QList<std::pair<QString, std::function<void(ZipStreamWriter&)>>>& entries) {
    // Entries are written in list order. Each function is called only when its entry is open, so
    // large contents are produced while they are being deflated and never stand in memory as a
    // whole. The ZIP is finished before the seal, since its closing records still pass through it.
    QByteArray out;
    backup_archive::ArchiveWriter sealed(kPassphrase, [&out](const char* d, qint64 n) { out.append(d, n); });
    ZipStreamWriter zip([&sealed](const char* d, qint64 n) { sealed.write(d, n); });
    for (const auto& [name, write] : entries) {
        zip.beginEntry(name);
        write(zip);
        zip.endEntry();
    }
    zip.finish();
    sealed.finish();
    return out;
}

// Captures the array by value, because callers pass temporaries that are gone by the time
// sealedEntries calls the function.
std::function<void(ZipStreamWriter&)> bytesOf(const QByteArray& bytes) {
    return [bytes](ZipStreamWriter& zip) { zip.write(bytes); };
}

// Writes the same 1 MB buffer over and over, so an entry of any size costs 1 MB of memory here.
std::function<void(ZipStreamWriter&)> zerosOf(qint64 megabytes) {
    return [megabytes](ZipStreamWriter& zip) {
        const QByteArray zeros(1 << 20, '\0');
        for (qint64 i = 0; i < megabytes; ++i) zip.write(zeros);
    };
}

// A database of the current version as a backup's entry holds it: its tables, read back plain.
QByteArray currentDatabase(const QString& work, bool withTables) {
    const QString path = work + QStringLiteral("/crafted-current.db");
    QFile::remove(path);
    const QString keyText = newKeyText();
    if (withTables) {
        FixedFolders folders(work + QStringLiteral("/crafted-office"));
        QDir(folders.applicationSupport()).removeRecursively();
        {
            // Opening through AppDatabase lets the application build its own tables, and the empty
            // task only forces that opening. The block closes the database again before its file
            // is read below.
            AppDatabase db(appDatabaseConfig(path, keyText, std::make_shared<SystemClock>()));
            if (wait(db.run<Unit>([](DbSession&) -> Result<Unit> { return Unit{}; })).isErr()) fail(QStringLiteral("cannot make a database"));
        }
    } else {
        SqliteConnection::open(path, keyText.toUtf8())->executeUncached(QStringLiteral("PRAGMA user_version = %1").arg(kCurrentSchemaVersion));
    }
    QByteArray out;
    database_pages::readPlain(path, keyText.toUtf8(), [&out](const char* d, qint64 n) { out.append(d, n); });
    QFile::remove(path);
    return out;
}

// 1 MB pieces of which 20 KB do not compress: the whole deflates about 50 times.
void craftLargeFirstFormat(const QString& work, qint64 megabytes) {
    QByteArray zipBytes;
    ZipStreamWriter zip([&zipBytes](const char* d, qint64 n) { zipBytes.append(d, n); });
    zip.beginEntry(QStringLiteral("manifest.json"));
    zip.write(craftedManifest(1));
    zip.endEntry();
    zip.beginEntry(QStringLiteral("db.sqlite"));
    zip.write(smallDatabase(work));
    QByteArray piece(1 << 20, '\0');
    for (qint64 i = 0; i < megabytes; ++i) {
        // Replaces 20 KB with 20 KB, so the piece stays exactly 1 MB. The noise stays near 20 KB
        // and the zeros shrink to about 1 KB, hence the factor of about 50: 3072 MB becomes a ZIP
        // of some 65 MB. A seed that changes with i gives neighbouring pieces different noise.
        piece.replace(0, 20 << 10, noise(20 << 10, quint64(i + 7)));
        zip.write(piece);
    }
    zip.endEntry();
    zip.finish();
    writeCrafted(work, backup_archive::seal(zipBytes, kPassphrase));
}

// A first-format archive whose database entry's header declares `megabytes` MB.
void craftDeclaredFirstFormat(const QString& work, qint64 megabytes) {
    QByteArray zip = zipInMemory({{QStringLiteral("manifest.json"), craftedManifest(1)}, {QStringLiteral("db.sqlite"), smallDatabase(work)}});
    // The field has 32 bits, and ZIP keeps 0xFFFFFFFF as the sign that the size stands in a ZIP64
    // record, so the value stops one below it. 3072 MB fits as 0xC0000000; 4096 MB would be cut to
    // 0xFFFFFFFE.
    const auto declared = quint32(std::min<qint64>(megabytes << 20, 0xFFFFFFFE));
    const QByteArray header("PK\x03\x04", 4);
    // Walks over the local file headers by their signature. The same four bytes could also turn up
    // inside compressed data, so the name at offset 30 is tested before anything is changed. The
    // uncompressed size sits at offset 22, low byte first: 0xC0000000 goes in as 00 00 00 C0. The
    // central directory has another signature and keeps the true size.
    for (qsizetype at = zip.indexOf(header); at >= 0; at = zip.indexOf(header, at + 4))
        if (zip.mid(at + 30, 9) == "db.sqlite")
            for (int i = 0; i < 4; ++i) zip[at + 22 + i] = char((declared >> (8 * i)) & 0xff);
    writeCrafted(work, backup_archive::seal(zip, kPassphrase));
}

void craftUnknownEntry(const QString& work, qint64 megabytes) {
    // The odd entry stands before the database, so a reader that goes in order meets it first. The
    // manifest and the database around it are ordinary, which leaves the entry as the one thing to
    // refuse.
    writeCrafted(work, sealedEntries({{QStringLiteral("manifest.json"), bytesOf(craftedManifest(backup_archive::kVersion))},
                                      {QStringLiteral("notes.txt"), zerosOf(megabytes)},
                                      {QStringLiteral("db.sqlite"), bytesOf(currentDatabase(work, true))}}));
}

void craftManyAttachments(const QString& work) {
    QList<std::pair<QString, std::function<void(ZipStreamWriter&)>>> entries{
        {QStringLiteral("manifest.json"), bytesOf(craftedManifest(backup_archive::kVersion))},
        {QStringLiteral("db.sqlite"), bytesOf(currentDatabase(work, true))},
        {QStringLiteral("attachments.key"), bytesOf(QByteArray(32, 'k'))}};
    // The names are the counter in hexadecimal, padded with zeros to the 64 digits of a SHA-256:
    // 255 becomes 62 zeros and ff. They are distinct but are not the hashes of the content. No
    // entry is large; only the 3,000 MB they make together is.
    for (int i = 0; i < 3000; ++i)
        entries.append({archive_entries::attachmentEntry(QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'))), zerosOf(1)});
    writeCrafted(work, sealedEntries(entries));
}

void craftTableless(const QString& work) {
    // The version number matches the current one, so looking at it alone could not tell this
    // database from a real one; only the absent tables do.
    writeCrafted(work, sealedEntries({{QStringLiteral("manifest.json"), bytesOf(craftedManifest(backup_archive::kVersion))},
                                      {QStringLiteral("db.sqlite"), bytesOf(currentDatabase(work, false))}}));
}

// Every file under a folder with its size.
QStringList filesUnder(const QString& root) {
    // Hidden files count too, so a leftover with a leading dot is seen. The list is sorted because
    // QDirIterator promises no order and two lists are compared as they stand. It holds names and
    // sizes, not contents, and a folder that does not exist gives an empty list.
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out << QDir(root).relativeFilePath(path) + QLatin1Char(' ') + QString::number(QFileInfo(path).size());
    }
    out.sort();
    return out;
}

void restoreCrafted(const QString& work) {
    QDir(work + QStringLiteral("/c")).removeRecursively();
    Installation c(work + QStringLiteral("/c"), newKeyText());
    // Opening the database first puts a real office in the data folder, so the refusal is tested
    // against an installation in use.
    if (wait(c.db.run<Unit>([](DbSession&) -> Result<Unit> { return Unit{}; })).isErr())
        fail(QStringLiteral("cannot open the installation's database"));
    c.attachments->put(QByteArray("a scan of this office's own"));
    const QString data = c.folders.applicationSupport() + QStringLiteral("/data");
    // Taken after the office's own attachment is stored and before the restore, so any later
    // difference comes from the restore.
    const QStringList attachmentsBefore = filesUnder(c.attachments->root());
    QElapsedTimer timer;
    timer.start();
    const Result<RestoreOutcome> r = wait(c.service->restoreBackup(kPassphrase, work + QStringLiteral("/crafted.dvbk")));
    if (r.isOk()) fail(QStringLiteral("the crafted archive was restored"));
    const QString detail = r.failure().as<BackupFailure>()->detail;
    // Only the first line of the reason is printed, but the test below compares the full text.
    std::printf("restore-crafted: refused in %.1f s: %s\n", double(timer.elapsed()) / 1000.0, qPrintable(detail.section(QLatin1Char('\n'), 0, 0)));
    namespace d = backup_details;
    if (!QStringList{d::kDamagedArchive, d::kDamagedDatabase, d::kTamperedArchive, d::kTooLarge, d::kNoRoom}.contains(detail))
        fail(QStringLiteral("refused for a reason that is not named"));
    // The pattern needs a dot after dalvor.db, so the database itself and SQLite's own
    // dalvor.db-wal and dalvor.db-shm do not match. What it finds are files a restore put beside
    // the database and did not clear away.
    const QStringList left = QDir(data).entryList({QStringLiteral("dalvor.db.*")}, QDir::Files);
    if (!left.isEmpty()) fail(QStringLiteral("left in the data folder: ") + left.join(QLatin1Char(',')));
    if (filesUnder(c.attachments->root()) != attachmentsBefore) fail(QStringLiteral("the attachments changed"));
}

// Every row of a table folded into one hash, value by value.
// Left out: what the backup itself recorded after its copy (its time, its
// journal row and that row's counter) and the planner's statistics, which
// every opening samples again.
QString rowsCompared(const QString& table) {
    // The result is a WHERE condition for tableHash. A condition of 0 selects no row, so such a
    // table counts as equal on both sides with 0 rows, while 1 keeps every row.
    if (table == QLatin1String("app_settings")) return QStringLiteral("key <> 'last_backup_at'");
    if (table == QLatin1String("change_log")) return QStringLiteral("entity_table <> 'backups'");
    if (table == QLatin1String("sqlite_sequence")) return QStringLiteral("name <> 'change_log'");
    if (table == QLatin1String("sqlite_stat1")) return QStringLiteral("0");
    return QStringLiteral("1");
}

// Reads one table from either database on the shared connection and returns a 32-byte hash, with
// the row count in rows. No ORDER BY is given, so rows are hashed as SQLite returns them and the
// same rows in another order would give another hash.
QByteArray tableHash(sqlite3* db, const QString& schema, const QString& table, qint64* rows) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, 32);
    const QByteArray sql = QStringLiteral("SELECT * FROM %1.\"%2\" WHERE %3").arg(schema, table, rowsCompared(table)).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) fail(QString::fromUtf8(sqlite3_errmsg(db)));
    *rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++*rows;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // The type goes into the hash ahead of the value, so the integer 1, the text '1' and
            // NULL all count as different. For NULL the type is all that is added.
            const unsigned char type = static_cast<unsigned char>(sqlite3_column_type(stmt, i));
            crypto_generichash_update(&state, &type, 1);
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, i);
                const double d = sqlite3_column_double(stmt, i);
                // Numbers go in as their 8 raw bytes, so floating-point values must match bit for
                // bit and not merely print alike.
                crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(type == SQLITE_INTEGER ? static_cast<const void*>(&v) : &d), 8);
            } else if (type != SQLITE_NULL) {
                // The pointer is fetched before the length because reading a column as text may
                // convert it, and sqlite3_column_bytes then reports the converted size.
                const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, i)) : sqlite3_column_blob(stmt, i);
                const int n = sqlite3_column_bytes(stmt, i);
                // The length goes in before the bytes so that the border between values cannot
                // shift: 'ab' followed by 'c' hashes differently from 'a' followed by 'bc'.
                crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&n), sizeof n);
                if (n > 0) crypto_generichash_update(&state, static_cast<const unsigned char*>(p), size_t(n));
            }
        }
    }
    sqlite3_finalize(stmt);
    // The loop also ends on an error. Anything but SQLITE_DONE means the table was read only in
    // part, and a hash of that must not be compared.
    if (rc != SQLITE_DONE) fail(QString::fromUtf8(sqlite3_errmsg(db)));
    QByteArray out(32, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(out.data()), 32);
    return out;
}

int compare(const QString& work) {
    const QString aKey = readKey(work + QStringLiteral("/a.key"));
    const QString bKey = readKey(work + QStringLiteral("/b.key"));
    auto c = SqliteConnection::open(work + QStringLiteral("/a/support/data/dalvor.db"), aKey.toUtf8());
    // Attaches the restored database to the office's connection under its own key, so the same
    // code reads both and only the schema name differs. Path and key are bound as parameters and
    // need no quoting.
    backup_files::execWithKey(c->handle(), "ATTACH DATABASE ?1 AS restored KEY ?2", work + QStringLiteral("/b/support/data/dalvor.db"),
                              bKey.toUtf8());
    // The list comes from the office. Virtual tables are left out, but the ordinary tables in
    // which a full-text index keeps its data stay on it. A listed table that the restored database
    // lacks ends the run when its SELECT is prepared.
    const SqlRows tables = c->queryUncached(QStringLiteral(
        "SELECT name FROM main.sqlite_master WHERE type = 'table' AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name"));
    int differ = 0;
    qint64 totalRows = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const QString name = std::get<QString>(tables.at(i, 0));
        qint64 aRows = 0, bRows = 0;
        const QByteArray a = tableHash(c->handle(), QStringLiteral("main"), name, &aRows);
        const QByteArray b = tableHash(c->handle(), QStringLiteral("restored"), name, &bRows);
        totalRows += aRows;
        if (a != b || aRows != bRows) {
            ++differ;
            std::printf("compare: table %s differs (%lld rows, restored %lld)\n", qPrintable(name), static_cast<long long>(aRows),
                        static_cast<long long>(bRows));
        }
    }
    std::printf("compare: %zu tables, %lld rows, %d differ\n", tables.size(), static_cast<long long>(totalRows), differ);

    // Each store is opened with the master key of its own installation. An attachment therefore
    // counts as restored only if it can be read under the second installation's key.
    const AttachmentStore aStore(work + QStringLiteral("/a/support/attachments"), *attachmentMasterKey(aKey));
    const AttachmentStore bStore(work + QStringLiteral("/b/support/attachments"), *attachmentMasterKey(bKey));
    // Several rows may name the same stored file; DISTINCT counts it once.
    const SqlRows hexes = c->queryUncached(QStringLiteral("SELECT DISTINCT file_sha256 FROM main.attachments WHERE file_sha256 IS NOT NULL"));
    int same = 0, bad = 0;
    for (std::size_t i = 0; i < hexes.size(); ++i) {
        const QString hex = std::get<QString>(hexes.at(i, 0));
        if (!aStore.isReadable(hex)) continue;  // missing in the office itself: not carried
        // isReadable decrypts and checks the content's SHA-256 against its name.
        if (bStore.isReadable(hex)) ++same;
        else ++bad;
    }
    std::printf("compare: %d attachments identical, %d missing or damaged\n", same, bad);
    return differ == 0 && bad == 0 ? 0 : 1;
}

// Linux reports ru_maxrss in kilobytes, so dividing by 1024 gives MB. It is the highest value
// since the process began and never falls, which is why phases sharing a process could not be told
// apart.
void usage(const char* phase, QElapsedTimer& timer) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%s: %.1f s, peak resident memory %ld MB\n", phase, double(timer.elapsed()) / 1000.0, ru.ru_maxrss / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Has to come before any use of libsodium's random bytes or hashing. It returns 1 when the
    // library is already set up, so only a negative value is a failure.
    if (sodium_init() < 0) fail(QStringLiteral("libsodium did not start"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Backs up and restores a large office through the backup service."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("phase"), QStringLiteral("prepare, backup, restore, start or compare."), QStringLiteral("name")});
    parser.addOption({QStringLiteral("work"), QStringLiteral("The working folder."), QStringLiteral("path")});
    parser.addOption({QStringLiteral("attachments-mb"), QStringLiteral("Attachments to add (MB)."), QStringLiteral("n"), QStringLiteral("3072")});
    parser.addOption({QStringLiteral("attachment-mb"), QStringLiteral("Size of each (MB)."), QStringLiteral("n"), QStringLiteral("100")});
    parser.addOption({QStringLiteral("inflate-mb"), QStringLiteral("What the inflated entry grows to (MB)."), QStringLiteral("n"), QStringLiteral("3072")});
    // Handles --help and unknown options itself by ending the process, so the lines below see only
    // a valid command line.
    parser.process(app);
    const QString phase = parser.value(QStringLiteral("phase"));
    const QString work = QFileInfo(parser.value(QStringLiteral("work"))).absoluteFilePath();
    // Tests the raw option and not work, because the absolute path of an empty name need not be
    // empty.
    if (parser.value(QStringLiteral("work")).isEmpty()) fail(QStringLiteral("--work is required"));
    QElapsedTimer timer;
    timer.start();
    // Only compare reports through this value; the other phases end the process in fail when
    // something is wrong.
    int status = 0;
    // The piece size is raised to at least 1 because prepare divides by it. Text that is not a
    // number converts to 0, so it becomes 1 MB here, and for the total it means no attachments.
    if (phase == QLatin1String("prepare"))
        prepare(work, parser.value(QStringLiteral("attachments-mb")).toLongLong(), std::max(1LL, parser.value(QStringLiteral("attachment-mb")).toLongLong()));
    else if (phase == QLatin1String("backup"))
        backup(work);
    else if (phase == QLatin1String("restore"))
        restore(work);
    else if (phase == QLatin1String("start"))
        start(work);
    else if (phase == QLatin1String("compare"))
        status = compare(work);
    else if (phase == QLatin1String("inflate"))
        inflate(work, parser.value(QStringLiteral("inflate-mb")).toLongLong());
    else if (phase == QLatin1String("restore-inflated"))
        restoreInflated(work);
    else if (phase == QLatin1String("craft-first-format"))
        craftFirstFormat(work, parser.value(QStringLiteral("inflate-mb")).toLongLong());
    else if (phase == QLatin1String("craft-page-count"))
        craftPageCount(work, parser.value(QStringLiteral("inflate-mb")).toLongLong());
    else if (phase == QLatin1String("craft-large-first-format"))
        craftLargeFirstFormat(work, parser.value(QStringLiteral("inflate-mb")).toLongLong());
    else if (phase == QLatin1String("craft-declared-first-format"))
        craftDeclaredFirstFormat(work, parser.value(QStringLiteral("inflate-mb")).toLongLong());
    else if (phase == QLatin1String("craft-unknown-entry"))
        craftUnknownEntry(work, parser.value(QStringLiteral("inflate-mb")).toLongLong());
    else if (phase == QLatin1String("craft-many-attachments"))
        craftManyAttachments(work);
    else if (phase == QLatin1String("craft-tableless"))
        craftTableless(work);
    else if (phase == QLatin1String("restore-crafted"))
        restoreCrafted(work);
    else
        fail(QStringLiteral("--phase must be prepare, backup, restore, start, compare, inflate, restore-inflated, craft-first-format, "
                            "craft-page-count, craft-large-first-format, craft-declared-first-format, craft-unknown-entry, "
                            "craft-many-attachments, craft-tableless or restore-crafted"));
    // Reached only by a phase that did not end in fail. A compare that found differences still
    // prints its time and memory before returning 1.
    usage(qPrintable(phase), timer);
    return status;
}
