#pragma once

#include "core/security/secure_store.h"

namespace dv {

// The user's keyring through qtkeychain (Secret Service on Linux). Each call
// waits for its answer in a local event loop. There is no fallback to a file:
// without a keyring every call answers Unavailable.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("dalvor"));

    ReadResult read(const QString& key) override;
    Status write(const QString& key, const QByteArray& value) override;
    Status remove(const QString& key) override;

private:
    QString service_;
};

}  // namespace dv
