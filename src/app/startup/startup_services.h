#pragma once

#include "core/domain/result.h"
#include "core/security/secret_bytes.h"
#include "core/security/secure_store.h"

#include <QFuture>
#include <QSettings>

#include <memory>

namespace dv {

class Notifier;

// The start-up steps that belong to other parts of the application, in the
// order they run. Each failure stops the start.
class StartupServices {
public:
    virtual ~StartupServices() = default;
    // A restore staged by the previous run replaces the database file.
    virtual VoidResult applyStagedRestore() = 0;
    // The copy of the database that swap replaced; empty when nothing was swapped.
    virtual QString preRestoreCopy() const { return {}; }
    virtual VoidResult initNotifier() = 0;
    // The desktop notices set up by initNotifier; none where there are none.
    virtual std::shared_ptr<Notifier> notifier() { return nullptr; }
    // The secure store of the run (the key and the lock record live there).
    virtual std::shared_ptr<SecureStore> secureStore() = 0;
    // The database key, made and stored on the first run; answered on a later
    // turn of the event loop.
    virtual QFuture<Result<DbKey>> obtainDatabaseKey() = 0;
    // The per-user preferences store.
    virtual std::unique_ptr<QSettings> openPreferences() { return std::make_unique<QSettings>(); }
    // What the user should know about the last failed step, in Arabic and
    // English; empty when the code says it all.
    virtual QString failureMessage() const { return {}; }
};

}  // namespace dv
