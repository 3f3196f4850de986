#include "core/security/keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace dv {
namespace {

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

void runJob(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : service_(std::move(service)) {}

SecureStore::ReadResult KeychainSecureStore::read(const QString& key) {
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(key);
    runJob(job);
    ReadResult result;
    result.status = statusOf(job.error());
    if (result.status == Status::Ok)
        result.value = job.binaryData();
    else
        result.error = job.errorString();
    return result;
}

SecureStore::Status KeychainSecureStore::write(const QString& key, const QByteArray& value) {
    QKeychain::WritePasswordJob job(service_);
    job.setKey(key);
    job.setBinaryData(value);
    runJob(job);
    return statusOf(job.error());
}

SecureStore::Status KeychainSecureStore::remove(const QString& key) {
    QKeychain::DeletePasswordJob job(service_);
    job.setKey(key);
    runJob(job);
    return statusOf(job.error());
}

}  // namespace dv
