#pragma once

#include "app/startup/startup_services.h"

namespace dv {

class AppFolders;
struct DbKeyFailure;

// The start-up steps: the staged restore, the desktop notices, the keyring
// store and the database key.
class PendingStartupServices final : public StartupServices {
public:
    // `folders` locate the database file whose key is read; they outlive this object.
    explicit PendingStartupServices(const AppFolders& folders) : folders_(folders) {}

    VoidResult applyStagedRestore() override;  // backup feature
    QString preRestoreCopy() const override { return preRestoreCopy_; }
    VoidResult initNotifier() override;  // notifications feature
    std::shared_ptr<Notifier> notifier() override { return notifier_; }
    std::shared_ptr<SecureStore> secureStore() override;
    QFuture<Result<DbKey>> obtainDatabaseKey() override;
    QString failureMessage() const override { return failureMessage_; }

private:
    void keyFailed(const DbKeyFailure& failure);

    const AppFolders& folders_;
    std::shared_ptr<SecureStore> store_;
    std::shared_ptr<Notifier> notifier_;
    QString failureMessage_;
    QString preRestoreCopy_;
};

}  // namespace dv
