/*
 * Checks how the database key is obtained from a secure store: made and stored on a first start,
 * handed back unchanged later, and refused when the store fails or an encrypted file has lost its
 * key. The tests go through obtain(), which waits for the asynchronous answer, with a store in
 * memory and a path whose folder exists but whose file does not. What decides the outcome is the
 * pair of stored value and file on disk, so a test sets up either or both first.
 */
#include "core/db/db_key_store.h"
#include "core/db/sqlite_connection.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace dv::test {
namespace {

// Accepts every write and keeps nothing, as a keyring in a bad state may.
class ForgetfulStore final : public ImmediateSecureStore {
public:
    ReadResult read(const QString&) override { return {Status::NotFound, {}, {}}; }
    Status write(const QString&, const QByteArray&) override { return Status::Ok; }
    Status remove(const QString&) override { return Status::Ok; }
};

DbKeyOutcome obtain(SecureStore& store, const QString& path) { return awaitResult(DbKeyStore::obtain(store, path)); }

class DbKeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = tempDir(QStringLiteral("key")) + QStringLiteral("/data/dalvor.db");
        QDir().mkpath(QFileInfo(path).absolutePath());
    }
    // An empty key makes a plain file. The CREATE TABLE matters: SQLite writes nothing on opening
    // alone, so without it there would be no content to tell encrypted from plain.
    void makeFile(const QByteArray& key) { SqliteConnection::open(path, key)->executeUncached(QStringLiteral("CREATE TABLE t (x)")); }
    QString path;
    MemorySecureStore store;
};

TEST_F(DbKeyStoreTest, FirstStartMakesAndStoresA44CharacterKey) {
    const DbKeyOutcome first = obtain(store, path);
    ASSERT_TRUE(first.ok());
    const QString text = QString::fromLatin1(first.key->copy());
    // 32 bytes are 256 bits; at 6 bits a character that is 43 characters, and one "=" fills the
    // last group to 44.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}=$")).match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(first.key->equals(store.read(DbKeyStore::kEntryName).value));
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);

    const DbKeyOutcome again = obtain(store, path);
    EXPECT_EQ(again.key->copy(), first.key->copy());
    EXPECT_NE(DbKeyStore::newKey(), text);
}

TEST_F(DbKeyStoreTest, StoredValueIsReturnedAsItIsAndAnEmptyOneIsReplaced) {
    store.write(DbKeyStore::kEntryName, "short'key");
    EXPECT_TRUE(obtain(store, path).key->equals("short'key"));
    // An empty stored value counts as no key. No file exists here, so a new key of 44 characters
    // may take its place.
    store.write(DbKeyStore::kEntryName, "");
    EXPECT_EQ(obtain(store, path).key->size(), 44u);
}

TEST_F(DbKeyStoreTest, MissingKeyBesideAnEncryptedFileStopsWithoutWriting) {
    makeFile("the-lost-key");
    const DbKeyOutcome r = obtain(store, path);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->kind, DbKeyFailure::Kind::KeyMissing);
    EXPECT_FALSE(store.contains(DbKeyStore::kEntryName));
}

TEST_F(DbKeyStoreTest, MissingKeyBesideAPlainFileMakesOne) {
    makeFile({});
    EXPECT_TRUE(obtain(store, path).ok());
}

TEST_F(DbKeyStoreTest, KeyringFailuresStopTheStart) {
    struct Case {
        SecureStore::Status status;
        DbKeyFailure::Kind kind;
    };
    for (const Case& c : {Case{SecureStore::Status::Unavailable, DbKeyFailure::Kind::KeyringUnavailable},
                          Case{SecureStore::Status::Error, DbKeyFailure::Kind::KeyringError}}) {
        store.failWith(c.status);
        const DbKeyOutcome r = obtain(store, path);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.failure->kind, c.kind);
        EXPECT_TRUE(r.failure->message().contains(QStringLiteral("حلقة المفاتيح")));
        EXPECT_TRUE(r.failure->message().contains(QStringLiteral("keyring")));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DbKeyStoreTest, KeyThatTheKeyringDidNotKeepIsAFailure) {
    // The write reports Ok but the next read finds nothing, so trusting the write's status alone
    // would miss this.
    ForgetfulStore forgetful;
    const DbKeyOutcome r = obtain(forgetful, path);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->kind, DbKeyFailure::Kind::KeyringError);
}

}  // namespace
}  // namespace dv::test
