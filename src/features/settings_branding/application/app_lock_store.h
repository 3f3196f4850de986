#pragma once

#include "core/domain/result.h"
#include "core/security/secure_store.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace dv {

// The application-lock password as a salted PBKDF2-HMAC-SHA256 record in the
// secure store; the password itself is never stored. Secure-store calls run on
// the calling thread; the key derivation runs on a worker thread.
class AppLockStore {
public:
    static constexpr const char* kRecordKey = "dalvor.applock.v1";
    static constexpr int kIterations = 200000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;

    explicit AppLockStore(SecureStore& store) : store_(store) {}

    // Whether any record is stored; a failing store is an error.
    QFuture<Result<bool>> exists() const;
    // True with no record; else whether `password` derives to the stored hash.
    // A record that is not the expected JSON verifies false and is logged.
    QFuture<Result<bool>> verify(const QString& password) const;
    // Stores a new record with a fresh salt, replacing any earlier one.
    QFuture<VoidResult> setPassword(const QString& password) const;
    QFuture<VoidResult> clear() const;

    static QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations = kIterations);
    // {"salt":"<base64>","hash":"<base64>"}, members in that order.
    static QByteArray makeRecord(const QByteArray& salt, const QByteArray& hash);
    // Compares in constant time; never throws.
    static bool recordMatches(const QByteArray& record, const QString& password);

private:
    SecureStore& store_;
};

}  // namespace dv
