/*
 * Keeps the run's lock status in step with the lock store's answers: load() settles the first
 * value, a matching unlock() opens it, and listeners hear of real changes alone.
 */
#include "features/settings_branding/application/app_lock_state.h"

#include "core/async/continue_on.h"

#include <QPointer>

namespace dv {

AppLockState::AppLockState(AppLockStore store, QObject* parent) : QObject(parent), store_(store) {}

void AppLockState::load() {
    continueOn(store_.exists(), this, [this](const Result<bool>& exists) {
        if (exists.isErr()) {
            // An unreadable state keeps a locked application locked.
            if (status_ == Status::Loading) set(Status::Failed);
            return;
        }
        if (status_ == Status::Unlocked && exists.value()) return;  // unlocked for the rest of the run
        set(exists.value() ? Status::Locked : Status::Unlocked);
    });
}

QFuture<Result<bool>> AppLockState::unlock(const QString& password) {
    QPointer<AppLockState> self(this);
    // A wrong password and a store error both leave the status alone; the caller tells them apart
    // by the result, which is passed on unchanged.
    return continueOn(store_.verify(password), this, [self](Result<bool> r) {
        if (self && r.isOk() && r.value()) self->set(Status::Unlocked);
        return r;
    });
}

void AppLockState::set(Status s) {
    if (s == status_) return;
    status_ = s;
    emit changed(s);
}

}  // namespace dv
