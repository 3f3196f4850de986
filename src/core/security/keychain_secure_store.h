#pragma once

#include "core/security/secure_store.h"

namespace dv {

// The user's keyring through qtkeychain (Secret Service on Linux). Every call
// answers through its job's finished signal, which the keyring library sends
// on the main thread's loop. There is no fallback to a file: without a
// keyring every call answers Unavailable.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("dalvor"));

    QFuture<ReadResult> readAsync(const QString& key) override;
    QFuture<Status> writeAsync(const QString& key, const QByteArray& value) override;
    QFuture<Status> removeAsync(const QString& key) override;

private:
    QString service_;
};

}  // namespace dv
