/*
 * The tests drive AppLockStore against a MemorySecureStore, then AppLockState on top of such a
 * store. Records planted directly under kRecordKey check the reading side, and records written by
 * setPassword are taken apart to check the writing side. Store calls return futures, which await
 * turns into results, while the state's moves out of Loading are waited for with settles. Each
 * test that needs a secure store declares it first, so it is destroyed after the objects built
 * over it.
 */
#include "features/settings_branding/application/app_lock_state.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {
// Waiting through qWaitFor keeps this thread's events running, so a future that is completed by a
// posted event can finish. The check is an EXPECT because ASSERT macros cannot be used in a
// function that returns a value.
template <typename T>
T await(QFuture<T> f) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isFinished(); }, test::kAwaitLimitMs));
    return f.result();
}
bool settles(const AppLockState& lock, AppLockState::Status status) {
    return QTest::qWaitFor([&] { return lock.status() == status; }, test::kAwaitLimitMs);
}
const QString kPassword = QStringLiteral("سر 1234");
// A fixed record for kPassword lets verify be checked against stored data instead of only against
// what setPassword has just written.
const QByteArray kKnownRecord = R"({"salt":"AAECAwQFBgcICQoLDA0ODw==","hash":"A9aB4UFC7JI37XdIuQwar3UJ2klYYeW7tQI26pcximI="})";
}  // namespace

TEST(AppLockStoreTest, DerivationMatchesThePublishedPbkdf2Sha256Vector) {
    // RFC 7914, section 11: P="passwd", S="salt", c=1 (first 32 bytes).
    EXPECT_EQ(AppLockStore::derive("passwd", "salt", 1).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
}

TEST(AppLockStoreTest, KnownRecordVerifiesOnlyTheExactPassword) {
    MemorySecureStore secure;
    AppLockStore store(secure);
    EXPECT_TRUE(await(store.verify(QStringLiteral("anything"))).value());  // no record: no lock
    ASSERT_EQ(secure.write(QLatin1String(AppLockStore::kRecordKey), kKnownRecord), SecureStore::Status::Ok);
    EXPECT_TRUE(await(store.verify(kPassword)).value());
    EXPECT_FALSE(await(store.verify(QStringLiteral("سر 1234 "))).value());  // spaces count
    EXPECT_FALSE(await(store.verify(QString())).value());
}

TEST(AppLockStoreTest, SetPasswordWritesSaltThenHashAndANewSaltEachTime) {
    MemorySecureStore secure;
    AppLockStore store(secure);
    ASSERT_TRUE(await(store.setPassword(QStringLiteral("abcd"))).isOk());
    const QByteArray first = secure.read(QLatin1String(AppLockStore::kRecordKey)).value;
    ASSERT_TRUE(await(store.setPassword(QStringLiteral("abcd"))).isOk());
    const QByteArray second = secure.read(QLatin1String(AppLockStore::kRecordKey)).value;

    EXPECT_NE(first, second);
    for (const QByteArray& rec : {first, second}) {
        ASSERT_TRUE(rec.startsWith("{\"salt\":\"")) << rec.constData();
        const QJsonObject o = QJsonDocument::fromJson(rec).object();
        // Base64 turns each started group of 3 bytes into 4 characters: a 16-byte salt gives 6
        // groups, so 24 characters, and a 32-byte hash gives 11 groups, so 44.
        EXPECT_EQ(o.value("salt").toString().size(), 24);
        EXPECT_EQ(o.value("hash").toString().size(), 44);
        // The order is checked in the raw text because QJsonObject sorts its keys, so the parsed
        // object cannot show which field was written first.
        EXPECT_LT(rec.indexOf("\"salt\""), rec.indexOf("\"hash\""));
        const QByteArray salt = QByteArray::fromBase64(o.value("salt").toString().toLatin1());
        EXPECT_EQ(o.value("hash").toString().toLatin1(), AppLockStore::derive("abcd", salt).toBase64());
    }
    EXPECT_TRUE(await(store.verify(QStringLiteral("abcd"))).value());
    EXPECT_FALSE(await(store.verify(QStringLiteral("abce"))).value());
}

TEST(AppLockStoreTest, MalformedRecordsVerifyFalseWithoutThrowingButStillMeanALock) {
    MemorySecureStore secure;
    AppLockStore store(secure);
    // Each entry breaks the record in another way: no JSON, an array instead of an object, no
    // fields, a hash that is too short, a salt that is not base64, and numbers in place of texts.
    // The presence of a record decides that there is a lock, not whether it can be read.
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{}"),
                                  QByteArray(R"({"salt":"AAEC","hash":"short"})"),
                                  QByteArray(R"({"salt":"@@@","hash":"A9aB4UFC7JI37XdIuQwar3UJ2klYYeW7tQI26pcximI="})"),
                                  QByteArray(R"({"salt":1,"hash":2})")}) {
        ASSERT_EQ(secure.write(QLatin1String(AppLockStore::kRecordKey), bad), SecureStore::Status::Ok);
        EXPECT_TRUE(await(store.exists()).value()) << bad.constData();
        const Result<bool> r = await(store.verify(kPassword));
        ASSERT_TRUE(r.isOk()) << bad.constData();
        EXPECT_FALSE(r.value()) << bad.constData();
    }
}

TEST(AppLockStoreTest, FailingSecureStoreIsAnErrorNotAnAnswer) {
    MemorySecureStore secure;
    AppLockStore store(secure);
    // The error has to stay distinct from a missing record, since verify answers true when there
    // is no record.
    secure.failWith(SecureStore::Status::Unavailable);
    EXPECT_TRUE(await(store.exists()).isErr());
    EXPECT_TRUE(await(store.verify(kPassword)).isErr());
    EXPECT_TRUE(await(store.setPassword(kPassword)).isErr());
}

TEST(AppLockStateTest, StartsLockedWithARecordAndUnlocksOnlyWithTheRightPassword) {
    MemorySecureStore secure;
    ASSERT_EQ(secure.write(QLatin1String(AppLockStore::kRecordKey), kKnownRecord), SecureStore::Status::Ok);
    AppLockState lock{AppLockStore(secure)};
    EXPECT_EQ(lock.status(), AppLockState::Status::Loading);
    lock.load();
    EXPECT_EQ(lock.status(), AppLockState::Status::Loading);  // the keyring answers later
    ASSERT_TRUE(settles(lock, AppLockState::Status::Locked));
    EXPECT_FALSE(await(lock.unlock(QStringLiteral("wrong"))).value());
    EXPECT_EQ(lock.status(), AppLockState::Status::Locked);
    EXPECT_TRUE(await(lock.unlock(kPassword)).value());
    EXPECT_EQ(lock.status(), AppLockState::Status::Unlocked);
    lock.load();  // the record still exists, but the run stays unlocked
    // Waiting with settles would prove nothing here: the status is already Unlocked, so it would
    // return at once. Running events for 20 ms gives the second load time to answer.
    QTest::qWait(20);
    EXPECT_EQ(lock.status(), AppLockState::Status::Unlocked);
}

TEST(AppLockStateTest, NoRecordMeansUnlockedAndAnUnreadableFirstReadMeansFailed) {
    MemorySecureStore secure;
    AppLockState open{AppLockStore(secure)};
    open.load();
    EXPECT_TRUE(settles(open, AppLockState::Status::Unlocked));

    // The store starts failing only after the first state has settled, so the failure meets the
    // second state's very first read.
    secure.failWith(SecureStore::Status::Error);
    AppLockState broken{AppLockStore(secure)};
    broken.load();
    EXPECT_TRUE(settles(broken, AppLockState::Status::Failed));
    EXPECT_TRUE(await(broken.unlock(kPassword)).isErr());
    EXPECT_EQ(broken.status(), AppLockState::Status::Failed);
}
