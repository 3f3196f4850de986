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
// The blocking calls (read, write, remove) wait for the keyring, which means a
// nested event loop: they are for start-up only, before the event loop and any
// window exist. Once the application runs, callers on the UI thread use the
// *Async forms and continue with `.then(context, ...)`, so an answer that comes
// after its caller was deleted simply finds no one.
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

    // Answer on a later turn of the event loop, never before returning. The
    // default runs the blocking call on that later turn (fine for a store that
    // never waits, such as the memory store); the keyring store overrides them.
    virtual QFuture<ReadResult> readAsync(const QString& key);
    virtual QFuture<Status> writeAsync(const QString& key, const QByteArray& value);
    virtual QFuture<Status> removeAsync(const QString& key);

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // answers due after the store is gone see it expired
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
