/*
 * Exercises the opening of database files: new, plain, under another key and of a newer schema.
 * Each test opens through the DbTest fixture, runs a query and then reads what the fixture's hooks
 * recorded in lastOpen and creations. The hooks run as part of the opening, so a query has to be
 * awaited before those are read. Tests that look at the file's bytes or reopen it under other
 * conditions drop db first, which closes it.
 */
#include "core/db/database_file.h"
#include "core/db/sqlite_connection.h"
#include "db_fixture.h"
#include "support/fixtures/app_db_fixture.h"

#include <QDir>
#include <QFile>

namespace dv::test {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives -1 when the job fails. No real count is negative, so the tests use -1 to mean that the
// database could not be queried.
std::int64_t noteCount(AppDatabase& db) {
    auto r = await(db.run<std::int64_t>([](DbSession& s) -> Result<std::int64_t> {
        return std::get<std::int64_t>(s.select(QStringLiteral("SELECT count(*) FROM notes")).at(0, 0));
    }));
    return r.isOk() ? r.value() : -1;
}

class DatabaseOpening : public DbTest, public ::testing::WithParamInterface<QString> {};

TEST_P(DatabaseOpening, NewFileIsEncryptedAndReopensWithItsKey) {
    open(GetParam());
    addNote(QStringLiteral("n1"), QStringLiteral("أول"));
    EXPECT_EQ(lastOpen.versionBefore, 0);
    db.reset();

    ASSERT_TRUE(QFile::exists(path));  // the data folder was made too
    EXPECT_NE(fileBytes(path).left(15), QByteArray("SQLite format 3"));
    EXPECT_EQ(inspectDatabaseFile(path), DatabaseFileKind::Other);
    // An empty key opens the file as plain SQLite, which must fail on encrypted content.
    EXPECT_THROW(SqliteConnection::open(path, {}), DbException);

    open(GetParam());
    EXPECT_EQ(noteCount(*db), 1);
    EXPECT_EQ(lastOpen.versionBefore, 1);
    // Still 1 after two openings: onCreate ran for the new file only.
    EXPECT_EQ(creations, 1);
}

// The second key holds single quotes, which would end an SQL string literal early if the key were
// put into one unescaped.
INSTANTIATE_TEST_SUITE_P(Keys, DatabaseOpening,
                         ::testing::Values(DbKeyStore::newKey(), QStringLiteral("it's a key with 'quotes'")),
                         // Names that stay the same from build to build, whatever the random key.
                         [](const auto& info) { return std::string(info.index == 0 ? "RandomKey" : "KeyWithQuotes"); });

TEST_F(DbTest, PlainFileIsEncryptedWithItsRowsAndVersionAndOnlyOnce) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // Opened without a key, so the rows are written in plain form. The block closes this
        // connection before the file is inspected and converted.
        auto plain = SqliteConnection::open(path, {});
        plain->queryUncached(QStringLiteral("PRAGMA journal_mode = WAL"));
        plain->executeUncached(NotesTable(nullptr).createTableSql());
        for (int i = 0; i < 50; ++i)
            plain->execute(QStringLiteral("INSERT INTO notes (id, title, created_at) VALUES (?1, ?2, 1)"),
                           {QStringLiteral("n%1").arg(i), QStringLiteral("عنوان %1").arg(i)});
        // Matches the schema version open() asks for by default, so the file counts as already
        // created and onCreate stays unused.
        plain->executeUncached(QStringLiteral("PRAGMA user_version = 1"));
    }
    ASSERT_EQ(inspectDatabaseFile(path), DatabaseFileKind::Plain);

    open();
    EXPECT_EQ(noteCount(*db), 50);
    EXPECT_TRUE(lastOpen.convertedFromPlain);
    EXPECT_EQ(lastOpen.versionBefore, 1);  // the export kept the schema version
    EXPECT_EQ(creations, 0);
    db.reset();
    EXPECT_EQ(inspectDatabaseFile(path), DatabaseFileKind::Other);
    // No working file may be left beside the database once the conversion is done.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".encrypting")));

    open();
    EXPECT_EQ(noteCount(*db), 50);
    EXPECT_FALSE(lastOpen.convertedFromPlain);
}

TEST_F(DbTest, FileUnderAnotherKeyFailsEveryQueryAndKeepsItsBytesAndTheStoredKey) {
    open(QStringLiteral("the-first-key"));
    addNote(QStringLiteral("n1"), QStringLiteral("kept"));
    db.reset();
    const QByteArray before = fileBytes(path);

    MemorySecureStore store;
    ASSERT_EQ(store.write(DbKeyStore::kEntryName, "another-key"), SecureStore::Status::Ok);
    // The store already holds a key, so obtain() hands that one back although it does not fit the
    // file.
    const DbKeyOutcome key = awaitResult(DbKeyStore::obtain(store, path));
    ASSERT_TRUE(key.ok());
    open(key.key);
    // Asked twice, since a failed opening must keep failing later queries too and not only the
    // first.
    EXPECT_EQ(noteCount(*db), -1);
    EXPECT_EQ(noteCount(*db), -1);
    EXPECT_TRUE(db->openFailure().has_value());
    db.reset();

    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(store.read(DbKeyStore::kEntryName).value, QByteArray("another-key"));
    open(QStringLiteral("the-first-key"));
    EXPECT_EQ(noteCount(*db), 1);
}

TEST_F(DbTest, QueriesBeforeTheOpeningShareOneOpening) {
    open();
    auto a = db->run<std::int64_t>([](DbSession&) -> Result<std::int64_t> { return 1; });
    auto b = db->run<std::int64_t>([](DbSession&) -> Result<std::int64_t> { return 2; });
    // The order in which the two operands are awaited is unspecified, but the sum is 3 either way.
    EXPECT_EQ(await(b).value() + await(a).value(), 3);
    EXPECT_EQ(creations, 1);
}

TEST_F(DbTest, FileOfANewerSchemaIsNotOpened) {
    open(QStringLiteral("k"), 3);
    addNote(QStringLiteral("n1"), QStringLiteral("x"));
    db.reset();
    open(QStringLiteral("k"), 2);
    // Awaiting this query ensures the opening has been tried, so openFailure() below holds a
    // message to look into.
    EXPECT_EQ(noteCount(*db), -1);
    EXPECT_TRUE(db->openFailure()->contains(QStringLiteral("newer")));
}

TEST_F(DbTest, ForeignKeysAreEnforced) {
    open();
    auto r = await(db->run<Unit>([this](DbSession& s) -> Result<Unit> {
        // No note was ever added, so the tag refers to a missing row and the insert has to fail.
        s.insert(*tags, TagsCompanion::insert(QStringLiteral("t1"), QStringLiteral("missing"), QStringLiteral("x")));
        return Unit{};
    }));
    EXPECT_TRUE(r.isErr());
}

}  // namespace
}  // namespace dv::test
