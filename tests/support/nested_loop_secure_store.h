#pragma once

#include "core/security/secure_store.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace dv::test {

// A memory store whose blocking calls wait in a nested event loop, as the
// keyring store's do: deferred deletions and queued signals run inside them.
// A caller on the UI thread that uses a blocking call where it may be
// deleted is then caught by the sanitizers.
class NestedLoopSecureStore final : public SecureStore {
public:
    explicit NestedLoopSecureStore(std::shared_ptr<MemorySecureStore> values = std::make_shared<MemorySecureStore>())
        : values_(std::move(values)) {}

    ReadResult read(const QString& key) override {
        spin();
        return values_->read(key);
    }
    Status write(const QString& key, const QByteArray& value) override {
        spin();
        return values_->write(key, value);
    }
    Status remove(const QString& key) override {
        spin();
        return values_->remove(key);
    }
    MemorySecureStore& values() { return *values_; }

private:
    static void spin() {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    std::shared_ptr<MemorySecureStore> values_;
};

}  // namespace dv::test
