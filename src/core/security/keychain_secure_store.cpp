/*
 * Turns each read, write or removal of a named secret into one keyring job and a future for its
 * outcome. The three methods build the matching job, give it the key and pass it to startAsync()
 * with a small function that translates the finished job. Keyring error codes are reduced to the
 * store's own statuses on the way back, so callers never handle a keychain type.
 */
#include "core/security/keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <QPromise>

#include <memory>

namespace dv {
namespace {

// Codes without a case of their own, such as a refused access, become Error.
SecureStore::Status statusOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
        return SecureStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return SecureStore::Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:  // what a missing D-Bus session gives
        return SecureStore::Status::Unavailable;
    default:
        return SecureStore::Status::Error;
    }
}

// Fills either the value or the error text, never both.
SecureStore::ReadResult readResultOf(const QKeychain::ReadPasswordJob& job) {
    SecureStore::ReadResult result;
    result.status = statusOf(job.error());
    if (result.status == SecureStore::Status::Ok)
        result.value = job.binaryData();
    else
        result.error = job.errorString();
    return result;
}

// Starts a job that deletes itself once finished; `answer` turns it into the future's value.
template <typename T, typename JobT, typename Answer>
QFuture<T> startAsync(JobT* job, Answer answer) {
    job->setAutoDelete(true);
    // With the fallback off, a missing keyring ends in an error and not in a plain-text settings
    // entry.
    job->setInsecureFallback(false);
    // QPromise can only be moved, so the slot shares it by pointer, which also keeps it alive
    // after this function returns.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job, answer = std::move(answer)] {
        promise->addResult(answer(*job));
        promise->finish();
    });
    // Started only once the slot is connected, so the finish cannot be missed.
    job->start();
    return future;
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : service_(std::move(service)) {}

QFuture<SecureStore::ReadResult> KeychainSecureStore::readAsync(const QString& key) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    return startAsync<ReadResult>(job, [](const QKeychain::ReadPasswordJob& j) { return readResultOf(j); });
}

QFuture<SecureStore::Status> KeychainSecureStore::writeAsync(const QString& key, const QByteArray& value) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setBinaryData(value);
    return startAsync<Status>(job, [](const QKeychain::WritePasswordJob& j) { return statusOf(j.error()); });
}

QFuture<SecureStore::Status> KeychainSecureStore::removeAsync(const QString& key) {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    return startAsync<Status>(job, [](const QKeychain::DeletePasswordJob& j) { return statusOf(j.error()); });
}

}  // namespace dv
