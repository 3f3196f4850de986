#pragma once

#include "core/security/secure_store.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

#include <memory>
#include <type_traits>

namespace dv::test {

// A memory store that answers some time later, as the keyring does: deferred
// deletions and queued signals run before the answer comes. A caller on the UI
// thread that continues without a context where it may be deleted is then
// caught by the sanitizers.
class SlowSecureStore final : public SecureStore {
public:
    explicit SlowSecureStore(std::shared_ptr<MemorySecureStore> values = std::make_shared<MemorySecureStore>())
        : values_(std::move(values)) {}

    QFuture<ReadResult> readAsync(const QString& key) override {
        return later([values = values_, key] { return values->read(key); });
    }
    QFuture<Status> writeAsync(const QString& key, const QByteArray& value) override {
        return later([values = values_, key, value] { return values->write(key, value); });
    }
    QFuture<Status> removeAsync(const QString& key) override {
        return later([values = values_, key] { return values->remove(key); });
    }
    MemorySecureStore& values() { return *values_; }

private:
    template <typename Call>
    static QFuture<std::invoke_result_t<Call>> later(Call call) {
        using T = decltype(call());
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        QTimer::singleShot(20, QCoreApplication::instance(), [promise, call] {
            promise->addResult(call());
            promise->finish();
        });
        return promise->future();
    }
    std::shared_ptr<MemorySecureStore> values_;
};

}  // namespace dv::test
