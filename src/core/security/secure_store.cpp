#include "core/security/secure_store.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace dv {
namespace {

// Runs `call` on the next turn of the event loop and hands its value to the
// future; a store gone by then answers `gone`.
template <typename T, typename Call>
QFuture<T> later(std::weak_ptr<int> alive, T gone, Call call) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [promise, alive = std::move(alive), gone = std::move(gone), call = std::move(call)]() mutable {
                           promise->addResult(alive.expired() ? gone : call());
                           promise->finish();
                       });
    return future;
}

}  // namespace

QFuture<SecureStore::ReadResult> ImmediateSecureStore::readAsync(const QString& key) {
    return later<ReadResult>(alive_, {Status::Unavailable, {}, QStringLiteral("store closed")},
                             [this, key] { return read(key); });
}

QFuture<SecureStore::Status> ImmediateSecureStore::writeAsync(const QString& key, const QByteArray& value) {
    return later<Status>(alive_, Status::Unavailable, [this, key, value] { return write(key, value); });
}

QFuture<SecureStore::Status> ImmediateSecureStore::removeAsync(const QString& key) {
    return later<Status>(alive_, Status::Unavailable, [this, key] { return remove(key); });
}

}  // namespace dv
