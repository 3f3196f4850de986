#pragma once

#include "features/settings_branding/application/app_lock_store.h"

#include <QObject>

namespace dv {

// Whether the running application is locked. It starts locked exactly when a
// lock record exists and is unlocked once by the right password; a password
// set during the run applies from the next start.
class AppLockState final : public QObject {
    Q_OBJECT
public:
    enum class Status { Loading, Locked, Unlocked, Failed };

    explicit AppLockState(AppLockStore store, QObject* parent = nullptr);

    Status status() const { return status_; }
    // Reads whether a record exists (the answer comes later). While a later
    // read runs the previous value stays; only the first read shows Loading.
    void load();
    // True and unlocked when the password matches or no record exists.
    QFuture<Result<bool>> unlock(const QString& password);
    QFuture<VoidResult> enable(const QString& password) { return store_.setPassword(password); }
    const AppLockStore& store() const { return store_; }

signals:
    void changed(dv::AppLockState::Status status);

private:
    void set(Status s);
    AppLockStore store_;
    Status status_ = Status::Loading;
};

}  // namespace dv
