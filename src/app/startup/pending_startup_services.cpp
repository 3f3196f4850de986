#include "app/startup/pending_startup_services.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/db_key_store.h"
#include "core/logging/app_logger.h"
#include "core/security/keychain_secure_store.h"
#include "core/time/clock.h"
#include "features/backup/application/backup_service.h"
#include "features/notifications/data/desktop_notifier.h"

#include <QCoreApplication>

namespace dv {

// --- backup: the restore staged by the previous run ---
VoidResult PendingStartupServices::applyStagedRestore() {
    const VoidResult r = BackupService::applyStagedRestoreIfAny(folders_, SystemClock(), &preRestoreCopy_);
    if (r.isErr())
        failureMessage_ = QStringLiteral(
            "تعذّر وضع النسخة الاحتياطية المستعادة مكان قاعدة البيانات؛ بقيت في مجلد البيانات باسم dalvor.db.restore.\n"
            "The restored backup could not replace the database; it is still in the data folder as dalvor.db.restore.");
    return r;
}
// --- end backup ---

// --- notifications ---
VoidResult PendingStartupServices::initNotifier() {
    notifier_ = std::make_shared<DesktopNotifier>();
    return notifier_->init();
}
// --- end notifications ---

std::shared_ptr<SecureStore> PendingStartupServices::secureStore() {
    if (!store_) store_ = std::make_shared<KeychainSecureStore>();
    return store_;
}

// These services outlive the loop that answers the key (runApplication's own).
QFuture<Result<DbKey>> PendingStartupServices::obtainDatabaseKey() {
    return continueOn(DbKeyStore::obtain(*secureStore(), AppDatabase::defaultPath(folders_)), QCoreApplication::instance(), [this](const DbKeyOutcome& outcome) -> Result<DbKey> {
            if (outcome.ok()) return outcome.key;
            keyFailed(*outcome.failure);
            return UnexpectedFailure{};
        });
}

void PendingStartupServices::keyFailed(const DbKeyFailure& failure) {
    AppLogger::of(QStringLiteral("bootstrap")).error(QStringLiteral("the database key could not be had"), failure.detail);
    failureMessage_ = failure.message();
    // In the private keyring session of scripts/run.sh the keyring was opened
    // with a passphrase given at start: a key that is missing or unreadable
    // there almost always means that passphrase was not the first one.
    if (qEnvironmentVariableIsSet("DALVOR_KEYRING_SESSION") && failure.kind != DbKeyFailure::Kind::KeyringUnavailable)
        failureMessage_ = QStringLiteral(
                              "عبارة مرور حلقة المفاتيح لم تفتح المفتاح المحفوظ. أعد التشغيل بالعبارة التي استُخدمت أول مرة "
                              "(DALVOR_KEYRING_PASSPHRASE).\n"
                              "The keyring passphrase did not unlock the stored key. Start again with the passphrase used "
                              "the first time (DALVOR_KEYRING_PASSPHRASE).\n\n") +
                          failureMessage_;
}

}  // namespace dv
