#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace dv {

// Named secrets protected by the user's keyring (database key, backup
// passphrase, lock record).
//
// Every call answers on a later turn of the event loop and none waits: the
// keyring's answer reaches only the main thread's loop, so waiting for it
// would mean a nested loop. Callers on the UI thread continue with
// `continueOn(answer, context, ...)`, so an answer that comes after its caller was deleted
// simply finds no one; start-up asks for the database key inside the
// application's own loop, before the window exists.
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
    // Answer on a later turn of the event loop, never before returning.
    virtual QFuture<ReadResult> readAsync(const QString& key) = 0;
    virtual QFuture<Status> writeAsync(const QString& key, const QByteArray& value) = 0;
    virtual QFuture<Status> removeAsync(const QString& key) = 0;
};

// A store that never waits (memory, tests): its own calls answer at once and
// the async forms hand them over on the next turn of the event loop.
class ImmediateSecureStore : public SecureStore {
public:
    virtual ReadResult read(const QString& key) = 0;
    virtual Status write(const QString& key, const QByteArray& value) = 0;
    virtual Status remove(const QString& key) = 0;

    QFuture<ReadResult> readAsync(const QString& key) override;
    QFuture<Status> writeAsync(const QString& key, const QByteArray& value) override;
    QFuture<Status> removeAsync(const QString& key) override;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // answers due after the store is gone see it expired
};

// In memory; for tests and nothing else.
class MemorySecureStore final : public ImmediateSecureStore {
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
