#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace dv {

// Named secrets protected by the user's keyring (database key, backup
// passphrase, lock record). Calls block until the keyring answers.
class SecureStore {
public:
    enum class Status {
        Ok,
        NotFound,     // no value; a locked keyring also reads like this
        Unavailable,  // no keyring answered (no D-Bus session, no service)
        Error,
    };
    struct ReadResult {
        Status status = Status::Error;
        QByteArray value;
        QString error;  // never contains the secret
    };

    virtual ~SecureStore() = default;
    virtual ReadResult read(const QString& key) = 0;
    virtual Status write(const QString& key, const QByteArray& value) = 0;
    virtual Status remove(const QString& key) = 0;
};

// In memory; for tests and nothing else.
class MemorySecureStore final : public SecureStore {
public:
    ReadResult read(const QString& key) override {
        if (failWith_) return {*failWith_, {}, QStringLiteral("forced failure")};
        auto it = values_.constFind(key);
        if (it == values_.constEnd()) return {Status::NotFound, {}, {}};
        return {Status::Ok, *it, {}};
    }
    Status write(const QString& key, const QByteArray& value) override {
        if (failWith_) return *failWith_;
        values_.insert(key, value);
        return Status::Ok;
    }
    Status remove(const QString& key) override {
        if (failWith_) return *failWith_;
        values_.remove(key);
        return Status::Ok;
    }
    // Makes every later call fail with the given status (a locked or absent keyring).
    void failWith(std::optional<Status> s) { failWith_ = s; }
    bool contains(const QString& key) const { return values_.contains(key); }

private:
    QHash<QString, QByteArray> values_;
    std::optional<Status> failWith_;
};

}  // namespace dv
