#pragma once

#include "app/startup/startup_services.h"

namespace dv {

class AppFolders;

// The start-up steps as far as this build has them: the keyring store and the
// database key are real; nothing is staged yet and the notifier comes with
// its own part.
class PendingStartupServices final : public StartupServices {
public:
    // `folders` locate the database file whose key is read; they outlive this object.
    explicit PendingStartupServices(const AppFolders& folders) : folders_(folders) {}

    VoidResult applyStagedRestore() override;  // backup feature
    VoidResult initNotifier() override { return okVoid(); }
    std::shared_ptr<SecureStore> secureStore() override;
    Result<DbKey> obtainDatabaseKey() override;
    QString failureMessage() const override { return failureMessage_; }

private:
    const AppFolders& folders_;
    std::shared_ptr<SecureStore> store_;
    QString failureMessage_;
};

}  // namespace dv
