#pragma once

#include "core/security/secure_store.h"

namespace dv {

// The user's keyring through qtkeychain (Secret Service on Linux). The blocking
// calls wait for their answer in a local event loop (start-up only); the async
// ones answer through the job's finished signal. There is no fallback to a
// file: without a keyring every call answers Unavailable.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("dalvor"));

    ReadResult read(const QString& key) override;
    Status write(const QString& key, const QByteArray& value) override;
    Status remove(const QString& key) override;
    QFuture<ReadResult> readAsync(const QString& key) override;
    QFuture<Status> writeAsync(const QString& key, const QByteArray& value) override;
    QFuture<Status> removeAsync(const QString& key) override;

private:
    QString service_;
};

}  // namespace dv
