#include "core/security/secret_bytes.h"
#include "core//db/database_file.h"
#include "core/db/sqlite_connection.h"
#include "core/domain/database_problem.h"
#include "db_fixture.h"
#include "support/full_disk_vfs.h"
#include "support/fixtures/sqlite_fault_layer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <sqlite3.h>

#include <cerrno>
#include <functional>

namespace dv::test {
namespace {

QByteArray digest(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

const QString kKey = QStringLiteral("test-key-0123456789abcdefghijklmnopqrstuvwx=");

class OpeningFailures : public DbTest {
public:
    using DbTest::path;

    // The failure the first job of a run gets.
    AppFailure firstJobFailure(const QString& key, int schemaVersion = 1, std::function<void(DbSession&, int)> upgrade = {}) {
        db.reset();
        AppDatabaseConfig config;
        config.path = path;
        config.key = SecretBytes::fromText(key);
        config.clock = clock;
        config.hooks.schemaVersion = schemaVersion;
        config.hooks.onCreate = [](DbSession& s) { s.executeOnce(NotesTable(nullptr).createTableSql()); };
        config.hooks.onUpgrade = std::move(upgrade);
        db = std::make_unique<AppDatabase>(std::move(config));
        auto r = await(db->run<Unit>([](DbSession&) -> Result<Unit> { return Unit{}; }));
        db.reset();
        return r.isErr() ? r.failure() : AppFailure(ValidationFailure{});
    }

    // The failure when the engine answers the opening of a file with data with `code`; the file stays as it was.
    AppFailure failureOfTheMachine(int code) {
        writeNotes(5, kKey.toUtf8());
        const QByteArray before = digest(path);
        AppFailure f = [&] {
            SqliteFaultLayer layer([code](SqliteFaultLayer::Call call, int) { return call == SqliteFaultLayer::Call::Open ? code : 0; });
            return firstJobFailure(kKey);
        }();
        EXPECT_EQ(digest(path), before);
        return f;
    }

    void writeNotes(int count, const QByteArray& key) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto c = SqliteConnection::open(path, key);
        if (!key.isEmpty()) c->queryUncached(QStringLiteral("PRAGMA journal_mode = WAL"));  // as the application leaves it
        c->executeUncached(NotesTable(nullptr).createTableSql());
        c->executeUncached(QStringLiteral("BEGIN"));
        for (int i = 0; i < count; ++i)
            c->execute(QStringLiteral("INSERT INTO notes (id, title, created_at) VALUES (?1, ?2, 1)"),
                       {QStringLiteral("n%1").arg(i), QString(300, QChar(u'ن'))});
        c->executeUncached(QStringLiteral("COMMIT"));
        c->executeUncached(QStringLiteral("PRAGMA user_version = 1"));
    }
};

struct Case {
    const char* name;
    std::function<AppFailure(OpeningFailures&)> run;  // sets the scene, opens, gives the failure
    DatabaseProblem problem;
    const char* englishWords;  // what the English text must say
    bool advisesRestore;
};

// Every opening failure reaches the user as what happened and what to do, in
// both languages, and leaves the file as it was.
TEST_F(OpeningFailures, EachFailureSaysWhatHappened) {
    const Case cases[] = {
        {"disk full during the conversion",
         [](OpeningFailures& t) {
             t.writeNotes(200, {});
             const QByteArray before = digest(t.path);
             AppFailure f = [&] {
                 FullDiskVfs full(32 * 1024);
                 return t.firstJobFailure(kKey);
             }();
             EXPECT_EQ(digest(t.path), before);
             EXPECT_FALSE(QFile::exists(t.path + QStringLiteral(".encrypting")));
             return f;
         },
         DatabaseProblem::DiskFull, "twice its size", false},
        {"file held by another Dalvor",
         [](OpeningFailures& t) {
             t.writeNotes(5, kKey.toUtf8());
             auto other = SqliteConnection::open(t.path, kKey.toUtf8());
             other->queryUncached(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
             other->executeUncached(QStringLiteral("BEGIN EXCLUSIVE"));
             return t.firstJobFailure(kKey);
         },
         DatabaseProblem::InUse, "another copy of Dalvor", false},
        {"wrong key",
         [](OpeningFailures& t) {
             t.writeNotes(5, kKey.toUtf8());
             const QByteArray before = digest(t.path);
             AppFailure f = t.firstJobFailure(QStringLiteral("another-key"));
             EXPECT_EQ(digest(t.path), before);
             return f;
         },
         DatabaseProblem::WrongKeyOrDamaged, "key does not open the file", true},
        {"damaged page before a version step",
         [](OpeningFailures& t) {
             t.writeNotes(200, kKey.toUtf8());
             QFile f(t.path);
             EXPECT_TRUE(f.open(QIODevice::ReadWrite));
             EXPECT_GT(f.size(), 20 * 4096);
             f.seek(12 * 4096 + 700);  // a page of rows, which opening alone never reads
             f.write(QByteArray(64, '\x5a'));
             f.close();
             const QByteArray before = digest(t.path);
             bool stepRan = false;
             AppFailure failure = t.firstJobFailure(kKey, 2, [&](DbSession&, int) { stepRan = true; });
             EXPECT_FALSE(stepRan);
             EXPECT_EQ(digest(t.path), before);
             return failure;
         },
         DatabaseProblem::Damaged, "damaged", true},
        {"a version step that fails on the file's tables",
         [](OpeningFailures& t) {
             t.writeNotes(5, kKey.toUtf8());
             return t.firstJobFailure(kKey, 2, [](DbSession& s, int) {
                 s.executeOnce(QStringLiteral("ALTER TABLE notes_v0 ADD COLUMN pinned INTEGER"));
             });
         },
         DatabaseProblem::UpgradeFailed, "could not be brought", true},
        // What the engine answers when the machine fails it: the file is not at fault.
        {"disk error", [](OpeningFailures& t) { return t.failureOfTheMachine(SQLITE_IOERR_READ); },
         DatabaseProblem::DiskError, "check the disk", false},
        {"no permission", [](OpeningFailures& t) { return t.failureOfTheMachine(SQLITE_CANTOPEN); },
         DatabaseProblem::NoAccess, "no permission", false},
        {"read-only disk", [](OpeningFailures& t) { return t.failureOfTheMachine(SQLITE_READONLY); },
         DatabaseProblem::ReadOnly, "can only be read", false},
        {"out of memory", [](OpeningFailures& t) { return t.failureOfTheMachine(SQLITE_NOMEM); },
         DatabaseProblem::OutOfMemory, "ran out of memory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a fresh folder per case
        const AppFailure failure = c.run(*this);
        ASSERT_TRUE(failure.is<DatabaseOpenFailure>()) << failure.code().toStdString();
        EXPECT_EQ(failure.as<DatabaseOpenFailure>()->problem, c.problem);
        EXPECT_EQ(databaseProblemOfCode(failure.code()), c.problem);
        const DatabaseProblemText text = databaseProblemText(c.problem);
        EXPECT_TRUE(text.bodyEn.contains(QString::fromUtf8(c.englishWords), Qt::CaseInsensitive)) << text.bodyEn.toStdString();
        EXPECT_EQ(text.bodyEn.contains(QStringLiteral("backup")), c.advisesRestore);
        EXPECT_EQ(text.bodyAr.contains(QStringLiteral("نسخة احتياطية")), c.advisesRestore);
        EXPECT_FALSE(text.titleAr.isEmpty() || text.titleEn.isEmpty());
        EXPECT_EQ(isFileProblem(c.problem), c.advisesRestore) << "a restore helps only where the file is at fault";
    }
}

// A file checked whole just before it was put in place (a staged restore) is
// not read whole again before its version step: on an office of gigabytes
// that is minutes of a start. The mark is gone after that opening.
TEST_F(OpeningFailures, AFileJustCheckedWholeIsNotReadAgainBeforeItsStep) {
    writeNotes(200, kKey.toUtf8());
    SqliteConnection::open(path, kKey.toUtf8())
        ->executeUncached(QStringLiteral("PRAGMA application_id = %1").arg(kCheckedWholeMark));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(12 * 4096 + 700);  // a page of rows the step does not read: a whole read would stop there
        f.write(QByteArray(64, '\x5a'));
    }
    bool stepRan = false;
    const AppFailure failure = firstJobFailure(kKey, 2, [&](DbSession&, int) { stepRan = true; });
    EXPECT_TRUE(failure.is<ValidationFailure>()) << failure.code().toStdString();  // the job ran: no opening failure
    EXPECT_TRUE(stepRan);
    const SqlRows mark = SqliteConnection::open(path, kKey.toUtf8())->queryUncached(QStringLiteral("PRAGMA application_id"));
    EXPECT_EQ(std::get<std::int64_t>(mark.at(0, 0)), 0);
}

// A whole-file check before a version step that could not read a page (the
// system failed the read, whatever the engine says after it) found nothing
// about the file: the machine's cause is told, no step runs, the file stays.
TEST_F(OpeningFailures, AWholeFileCheckThatCouldNotReadFindsNoDamage) {
    constexpr int kReadInTheCheck = 15;  // the opening reads the first few pages, the check all 40 or so
    writeNotes(200, kKey.toUtf8());
    const QByteArray before = digest(path);
    bool stepRan = false;
    AppFailure failure = ValidationFailure{};
    {
        SystemFailure readError(SqliteFaultLayer::Call::Read, kReadInTheCheck, SQLITE_IOERR_CORRUPTFS, EIO);
        failure = firstJobFailure(kKey, 2, [&](DbSession&, int) { stepRan = true; });
        EXPECT_TRUE(readError.fired());
    }
    ASSERT_TRUE(failure.is<DatabaseOpenFailure>()) << failure.code().toStdString();
    EXPECT_EQ(failure.as<DatabaseOpenFailure>()->problem, DatabaseProblem::DiskError);
    EXPECT_FALSE(stepRan);
    EXPECT_EQ(digest(path), before);
}

TEST_F(OpeningFailures, AnEmptyFileIsKeptAsideUnderADatedNameAndTold) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile(path).open(QIODevice::WriteOnly);
    const QString kept = setAsideEmptyDatabase(path, QStringLiteral("2026-01-15_103000"));
    EXPECT_EQ(kept, path + QStringLiteral(".empty-2026-01-15_103000"));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(path));
    const DatabaseProblemText notice = emptyDatabaseNotice(kept);
    EXPECT_TRUE(notice.bodyEn.contains(kept) && notice.bodyAr.contains(kept));
    EXPECT_TRUE(notice.bodyEn.contains(QStringLiteral("empty")));

    // A file with data is never moved.
    writeNotes(1, kKey.toUtf8());
    EXPECT_TRUE(setAsideEmptyDatabase(path, QStringLiteral("2026-01-15_103000")).isEmpty());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(OpeningFailures, TheConversionWaitsForAnotherAndDoesNotRepeatIt) {
    writeNotes(3, {});
    QLockFile other(path + QStringLiteral(".convert.lock"));
    ASSERT_TRUE(other.tryLock(0));
    try {
        encryptPlainDatabase(path, kKey.toUtf8(), 200);
        ADD_FAILURE() << "converted under another's lock";
    } catch (const DbException& e) {
        EXPECT_EQ(databaseProblemOf(e.sqliteCode()), DatabaseProblem::InUse);
    }
    other.unlock();
    EXPECT_TRUE(encryptPlainDatabase(path, kKey.toUtf8()));
    EXPECT_FALSE(encryptPlainDatabase(path, kKey.toUtf8()));  // already done: nothing to convert
}

}  // namespace
}  // namespace dv::test
