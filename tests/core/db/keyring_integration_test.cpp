// Runs against a real keyring only inside the private D-Bus session that
// scripts/keyring_session.sh sets up (the ctest entry dv_keyring_integration).

#include "core/db/db_key_store.h"
#include "core/db/sqlite_connection.h"
#include "core/security/keychain_secure_store.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace dv::test {
namespace {

bool insideKeyringSession() { return qEnvironmentVariableIsSet("DALVOR_KEYRING_TEST"); }

// Pass the future straight from the call, since it must still be unfinished on entry. qWaitFor
// runs the event loop while waiting, so an answer delivered as an event on this thread can arrive.
template <typename T>
T answerOf(QFuture<T> future) {
    EXPECT_FALSE(future.isFinished());  // never answered before returning
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, test::kAwaitLimitMs));
    return future.result();
}

DbKeyOutcome obtain(SecureStore& store, const QString& path) { return answerOf(DbKeyStore::obtain(store, path)); }

class KeyringIntegration : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so outside the private session these
    // tests do not touch a keyring.
    void SetUp() override {
        if (!insideKeyringSession()) GTEST_SKIP() << "needs scripts/keyring_session.sh";
    }
    KeychainSecureStore store{QStringLiteral("dalvor-test")};
};

// Every call is answered later, without a nested loop.
TEST_F(KeyringIntegration, StoresReadsAndRemovesASecret) {
    // The zero byte and the accented letter show that the secret is kept as bytes: read as a C
    // string it would end after the first word.
    const QByteArray secret("sécret\0with a zero", 18);
    EXPECT_EQ(answerOf(store.writeAsync(QStringLiteral("probe"), secret)), SecureStore::Status::Ok);
    const SecureStore::ReadResult read = answerOf(store.readAsync(QStringLiteral("probe")));
    EXPECT_EQ(read.status, SecureStore::Status::Ok);
    EXPECT_EQ(read.value, secret);
    EXPECT_EQ(answerOf(store.removeAsync(QStringLiteral("probe"))), SecureStore::Status::Ok);
    // A removed entry must read as NotFound and not as Error, because a first start is told from a
    // broken keyring by that difference.
    EXPECT_EQ(answerOf(store.readAsync(QStringLiteral("probe"))).status, SecureStore::Status::NotFound);
}

TEST_F(KeyringIntegration, DatabaseKeyIsMadeOnceAndThenReadBack) {
    const QString path = tempDir(QStringLiteral("keyring")) + QStringLiteral("/dalvor.db");
    const DbKeyOutcome first = obtain(store, path);
    ASSERT_TRUE(first.ok()) << first.failure->detail.toStdString();
    EXPECT_EQ(first.key->size(), 44u);
    EXPECT_EQ(obtain(store, path).key->copy(), first.key->copy());
    // Takes the key out again, since other tests of this fixture look for the same entry name in
    // the same store.
    answerOf(store.removeAsync(DbKeyStore::kEntryName));
}

// Two sessions over one keyring (dv_keyring_locked): the first unlocks it and
// makes the key and the file; the second starts it with a wrong passphrase,
// so it stays locked and answers "no value".
QString sharedDatabase() { return qEnvironmentVariable("DALVOR_TEST_DB"); }

TEST_F(KeyringIntegration, UnlockedSessionMakesTheKeyAndTheFile) {
    if (sharedDatabase().isEmpty()) GTEST_SKIP() << "run by dv_keyring_locked";
    const DbKeyOutcome made = obtain(store, sharedDatabase());
    ASSERT_TRUE(made.ok());
    // Leaves a file with encrypted content for the second session. Without the table there would
    // be nothing on disk to show that a key once existed.
    SqliteConnection::open(sharedDatabase(), made.key->copy())->executeUncached(QStringLiteral("CREATE TABLE t (x)"));
}

TEST_F(KeyringIntegration, LockedSessionIsNotTakenForAFirstRun) {
    if (sharedDatabase().isEmpty()) GTEST_SKIP() << "run by dv_keyring_locked";
    // The locked keyring looks the same as an empty one, so the file is the sole sign that this is
    // no first run. Making a new key here would give one that cannot open the existing data.
    const DbKeyOutcome locked = obtain(store, sharedDatabase());
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.failure->kind, DbKeyFailure::Kind::KeyMissing);
}

TEST(KeychainSecureStore, WithoutASessionBusEveryCallIsUnavailable) {
    if (insideKeyringSession()) GTEST_SKIP() << "a session bus is running";
    // The address is set before the store is made and stays set for the rest of the process. The
    // test is skipped in a keyring session, whose real address it would replace.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/dalvor-test-bus");
    KeychainSecureStore store(QStringLiteral("dalvor-test"));
    // answerOf also requires this failure to come later, so callers meet one order of events
    // whether the bus is there or not.
    EXPECT_EQ(answerOf(store.readAsync(QStringLiteral("x"))).status, SecureStore::Status::Unavailable);
    EXPECT_EQ(answerOf(store.writeAsync(QStringLiteral("x"), "y")), SecureStore::Status::Unavailable);
    const DbKeyOutcome r = obtain(store, tempDir(QStringLiteral("nobus")) + QStringLiteral("/dalvor.db"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->kind, DbKeyFailure::Kind::KeyringUnavailable);
}

}  // namespace
}  // namespace dv::test
