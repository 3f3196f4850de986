#pragma once

#include "core/security/secret_bytes.h"
#include "core/security/secure_store.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace dv {

// Why the database key could not be had. The application shows message()
// (both languages, since the language preference lives in the database) and stops.
struct DbKeyFailure {
    enum class Kind {
        KeyringUnavailable,  // no keyring answered
        KeyringError,        // the keyring answered with an error, or did not keep the key
        KeyMissing,          // no key stored, yet an encrypted database file exists
    };
    Kind kind = Kind::KeyringError;
    QString detail;  // for the log; never holds a secret

    QString message() const;
};

struct DbKeyOutcome {
    std::shared_ptr<const SecretBytes> key;  // set when failure is empty; the run's one copy
    std::optional<DbKeyFailure> failure;
    bool ok() const { return !failure.has_value(); }
};

// The key of the database file, kept in secure storage and made once.
class DbKeyStore {
public:
    static const QString kEntryName;

    // Reads the stored key. Only when none is stored and no encrypted database
    // file exists is a new one made, stored and read back: a keyring that
    // answers "no value" while locked would otherwise replace the only key.
    // Answers on a later turn of the event loop; `store` outlives the answer.
    static QFuture<DbKeyOutcome> obtain(SecureStore& store, const QString& databasePath);

    // 32 random bytes as base64url with padding (44 characters).
    static QString newKey();
};

}  // namespace dv
