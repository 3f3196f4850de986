#pragma once

#include "app/startup/startup_services.h"

namespace dv {

// The start-up steps as far as this build has them: nothing is staged, the
// notifier and the database key come with their own parts. The secure store
// is kept in memory until the keyring store is wired in, so a lock set during
// a run does not outlive it.
class PendingStartupServices final : public StartupServices {
public:
    VoidResult applyStagedRestore() override { return okVoid(); }
    VoidResult initNotifier() override { return okVoid(); }
    std::shared_ptr<SecureStore> secureStore() override;
    Result<QString> obtainDatabaseKey() override { return QString(); }
};

}  // namespace dv
