/*
 * Keeps one password record in the secure store and checks passwords against it. setPassword()
 * draws a salt, derives a hash and writes both as JSON; verify() reads that record back, derives
 * again with the stored salt and compares. Derivation is slow by design, so it runs on a worker,
 * while the continuations that touch the store run on the application object's thread. Store
 * failures come back as errors, but a damaged record counts as a wrong password, so it cannot
 * unlock.
 */
#include "features/settings_branding/application/app_lock_store.h"

#include "core/async/continue_on.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QtConcurrent>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace dv {
namespace {

// Failures are told apart in this log category alone, since callers get the same UnexpectedFailure
// for each.
Q_LOGGING_CATEGORY(lcLock, "dv.applock")

std::optional<QByteArray> strictBase64(const QJsonValue& v) {
    // Empty text decodes without error to zero bytes, so callers must check the length themselves.
    if (!v.isString()) return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

AppFailure storeFailure(const char* what, const QString& detail) {
    qCWarning(lcLock) << what << detail;  // the store's text never holds the secret
    return UnexpectedFailure{};
}

}  // namespace

// Gives an empty array on failure, which recordMatches() detects by size and setPassword() by
// emptiness. The iteration count is not part of the record, so changing kIterations makes existing
// records reject their right password.
QByteArray AppLockStore::derive(const QByteArray& password, const QByteArray& salt, int iterations) {
    QByteArray out(kHashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                     iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data()));
    return ok == 1 ? out : QByteArray();
}

// Base64 has no characters that JSON must escape, so joining the text is enough. A 16-byte salt
// takes 24 characters and a 32-byte hash 44, which makes a record of 89 bytes.
QByteArray AppLockStore::makeRecord(const QByteArray& salt, const QByteArray& hash) {
    // Written by hand: QJsonDocument would sort the members.
    return "{\"salt\":\"" + salt.toBase64() + "\",\"hash\":\"" + hash.toBase64() + "\"}";
}

bool AppLockStore::recordMatches(const QByteArray& record, const QString& password) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(record, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcLock) << "lock record is not a JSON object; treating the password as wrong";
        return false;
    }
    const auto salt = strictBase64(doc.object().value(QLatin1String("salt")));
    const auto hash = strictBase64(doc.object().value(QLatin1String("hash")));
    // The exact hash length matters for the comparison below, which reads kHashBytes from both
    // sides.
    if (!salt || salt->isEmpty() || !hash || hash->size() != kHashBytes) {
        qCWarning(lcLock) << "lock record lacks a valid salt or hash; treating the password as wrong";
        return false;
    }
    const QByteArray derived = derive(password.toUtf8(), *salt);
    if (derived.size() != kHashBytes) {
        qCWarning(lcLock) << "key derivation failed";
        return false;
    }
    // Unlike memcmp, this takes the same time wherever the first difference lies, so timing does
    // not tell how much of the hash matched.
    return CRYPTO_memcmp(derived.constData(), hash->constData(), kHashBytes) == 0;
}

QFuture<Result<bool>> AppLockStore::exists() const {
    return continueOn(store_.readAsync(QLatin1String(kRecordKey)), QCoreApplication::instance(), [](const SecureStore::ReadResult& r) -> Result<bool> {
        switch (r.status) {
        case SecureStore::Status::Ok: return true;
        case SecureStore::Status::NotFound: return false;
        default: return storeFailure("lock record could not be read:", r.error);
        }
    });
}

QFuture<Result<bool>> AppLockStore::verify(const QString& password) const {
    // Compared off the UI thread.
    return continueOn(store_.readAsync(QLatin1String(kRecordKey)), QCoreApplication::instance(),
        [password](const SecureStore::ReadResult& r) -> QFuture<Result<bool>> {
            if (r.status == SecureStore::Status::NotFound) return QtFuture::makeReadyFuture(Result<bool>(true));
            // Stays an error instead of false, so that a failing store is not taken for a wrong
            // password.
            if (r.status != SecureStore::Status::Ok)
                return QtFuture::makeReadyFuture(Result<bool>(storeFailure("lock record could not be read:", r.error)));
            // The task holds copies of the record and password and calls a static function, so it
            // does not need this object to live on.
            return QtConcurrent::run([record = r.value, password] { return Result<bool>(recordMatches(record, password)); });
        });
}

QFuture<VoidResult> AppLockStore::setPassword(const QString& password) const {
    // The continuation takes the store's address, not this object, so only the store has to
    // outlive the write.
    SecureStore* store = &store_;
    // The secure store is used from the thread that owns the application.
    return continueOn(QtConcurrent::run([password]() -> QByteArray {
               QByteArray salt(kSaltBytes, '\0');
               // An empty record is the worker's sign of failure; the next step then returns an
               // error before writing, and an earlier record stays in place.
               if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return {};
               const QByteArray hash = derive(password.toUtf8(), salt);
               return hash.isEmpty() ? QByteArray() : makeRecord(salt, hash);
           }),
        QCoreApplication::instance(), [store](const QByteArray& record) -> QFuture<VoidResult> {
            if (record.isEmpty()) return QtFuture::makeReadyFuture(VoidResult(storeFailure("lock record could not be made", {})));
            return continueOn(store->writeAsync(QLatin1String(kRecordKey), record), QCoreApplication::instance(), [](SecureStore::Status status) -> VoidResult {
                if (status != SecureStore::Status::Ok) return storeFailure("lock record could not be written", {});
                return okVoid();
            });
        });
}

QFuture<VoidResult> AppLockStore::clear() const {
    return continueOn(store_.removeAsync(QLatin1String(kRecordKey)), QCoreApplication::instance(), [](SecureStore::Status status) -> VoidResult {
        // Nothing to remove is the wanted end state, so clearing twice succeeds both times.
        if (status == SecureStore::Status::Ok || status == SecureStore::Status::NotFound) return okVoid();
        return storeFailure("lock record could not be removed", {});
    });
}

}  // namespace dv
