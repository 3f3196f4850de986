#pragma once

#include "app/scope/organization_source.h"
#include "app/shell/shell_services.h"
#include "core/os/app_folders.h"
#include "core/security/secret_bytes.h"
#include "core/security/secure_store.h"
#include "core/time/clock.h"
#include "features/backup/domain/backup_info.h"
#include "features/seam/feature_services.h"
#include "features/updates/data/network_access_factory.h"

#include <QObject>

#include <memory>
#include <optional>

class QSettings;

namespace dv {

class AppDatabase;
class AppLockState;
class AssetLoader;
class AttachmentServices;  // attachments feature
class FilePicker;          // attachments feature
class SystemOpener;
class ContractInsightsRepository;  // contracts feature
class ContractsRepository;         // contracts feature
class PaymentInsightsRepository;   // payments feature
class PaymentsRepository;          // payments feature
class GeoRepository;
class MapsLinkResolver;
class Notifier;                    // notifications feature
struct NotificationServices;       // notifications feature
class AppPrefs;
class AppRouter;
struct BackupServices;
class InstallerLauncher;
class DvSnackBarHost;
class SectionPages;
class SystemOpener;
class TrayService;
class UpdateController;
class UpdateService;

// The run-long services, each made on first use. Tests and the screenshot
// program build one with Overrides to fix what the machine would decide.
// Features reach it only as FeatureServices; what they offer each other lives
// in registry(), filled by their register functions (registered_features.cpp),
// so a new repository never adds a member here.
class AppScope final : public QObject, public FeatureServices {
    Q_OBJECT
public:
    struct Overrides {
        std::shared_ptr<SecureStore> secureStore;           // required
        std::shared_ptr<OrganizationSource> organization;   // default: the database's organisation
        ShellHooks shellHooks;
        // Fill the shell hooks left empty from the scope's own services (the
        // settings store, the update banner). The application run sets it;
        // fixtures leave it off so that no shell opens a database or the network.
        bool serviceHooks = false;
        NetworkAccessFactory http;                          // default: a plain QNetworkAccessManager
        std::shared_ptr<const AssetLoader> assets;          // default: the embedded assets
        std::function<bool()> trayAvailable;                // default: the desktop's answer
        std::shared_ptr<Clock> clock;                       // default: the system clock
        std::shared_ptr<AppFolders> folders;                // default: the system folders
        std::shared_ptr<SystemOpener> opener;               // default: the desktop's opener
        std::shared_ptr<FilePicker> filePicker;             // default: the system's file dialog
        std::shared_ptr<Notifier> notifier;                 // default: the desktop's notices
        QString initialLocation = QStringLiteral("/dashboard");
        // Closes this run and opens it again once a restore is staged (start-up
        // leaves its event loop with kReopenAfterRestore). None: the cover stays
        // and the next start swaps the restore in.
        std::function<void()> reopenRun;
    };

    // `prefsStore` outlives the scope. The key (guarded memory) is shared with
    // the database's opening and copied nowhere else.
    AppScope(DbKey dbKey, QSettings& prefsStore, Overrides overrides, QObject* parent = nullptr);
    ~AppScope() override;

    const DbKey& dbKey() const { return dbKey_; }
    Clock& clock() override { return *o_.clock; }
    AppFolders& folders() override { return *o_.folders; }
    SecureStore& secureStore() override { return *o_.secureStore; }
    SystemOpener& opener() override;
    Navigator& navigator() override;
    SnackBars& snackBars() override;
    ServiceRegistry& registry() override { return registry_; }
    // The bars' host; start-up attaches the main window.
    DvSnackBarHost& snackBarHost();
    OrganizationSource& organization();
    // The run's one database, opened by its first job.
    AppDatabase& database() override;
    // The city and district lists, seeded on first use.
    GeoRepository& geo();
    // Reads pasted map links; follows short links on the maps service's hosts only.
    MapsLinkResolver& mapsLinks();
    // The update check of the run, started when first asked for.
    UpdateController& updates();
    AppPrefs& prefs();
    AppLockState& lock();
    AppRouter& router();
    ShellServices& shell();
    TrayService& tray();
    SectionPages& pages();
    BackupServices& backup();  // backup feature
    // Finishing a restore (RestoreHooks): from begin on the shell is covered and
    // the database takes no writes; finish reopens the run, cancel lifts both.
    void beginRestore();
    void finishRestore(const RestoreOutcome& outcome = {});
    // What the restore that ended this run brought back; none before one.
    const std::optional<RestoreOutcome>& finishedRestore() const { return finishedRestore_; }
    void cancelRestore();
    bool restoreUnderway() const { return restoreUnderway_; }
    // The run opens data a restore swapped in: a failure that is not the
    // file's own keeps them for the next start, and its page says so.
    void setOpensRestoredData(bool on) { opensRestoredData_ = on; }
    bool opensRestoredData() const { return opensRestoredData_; }
    // --- contracts ---
    ContractsRepository& contracts();
    ContractInsightsRepository& contractInsights();
    // --- end contracts ---
    // --- payments ---
    PaymentsRepository& payments();
    PaymentInsightsRepository& paymentInsights();
    // --- end payments ---
    // --- attachments ---
    AttachmentServices& attachments();
    // --- end attachments ---
    // --- notifications ---
    NotificationServices& notifications();
    Notifier& notifier();
    // --- end notifications ---

signals:
    // The shell is covered by "Finishing the restore…" (true) or shown again.
    void restoreCovering(bool covered);

private:
    ShellHooks shellHooks();
    void setDatabaseReadOnly(bool on, std::function<void()> then = {});

    bool restoreUnderway_ = false;
    bool opensRestoredData_ = false;
    std::optional<RestoreOutcome> finishedRestore_;
    DbKey dbKey_;
    QSettings& prefsStore_;
    Overrides o_;
    std::unique_ptr<AppDatabase> database_;
    std::unique_ptr<GeoRepository> geo_;
    std::unique_ptr<MapsLinkResolver> mapsLinks_;
    std::unique_ptr<DvSnackBarHost> snackBars_;
    ServiceRegistry registry_{*this};  // after the database: its services go first
    std::shared_ptr<OrganizationSource> organization_;
    std::unique_ptr<InstallerLauncher> launcher_;
    std::unique_ptr<UpdateService> updateService_;
    std::unique_ptr<UpdateController> updates_;
    std::unique_ptr<AppLockState> lock_;
    std::unique_ptr<AppRouter> router_;
    std::unique_ptr<ShellServices> shell_;
    std::unique_ptr<TrayService> tray_;
    std::unique_ptr<SectionPages> pages_;
    std::unique_ptr<BackupServices> backup_;  // backup feature
    std::unique_ptr<ContractsRepository> contracts_;                // contracts feature
    std::unique_ptr<ContractInsightsRepository> contractInsights_;  // contracts feature
    std::unique_ptr<PaymentsRepository> payments_;                  // payments feature
    std::unique_ptr<PaymentInsightsRepository> paymentInsights_;    // payments feature
    // --- attachments ---
    std::unique_ptr<SystemOpener> attachmentOpener_;
    std::unique_ptr<AttachmentServices> attachments_;
    // --- end attachments ---
    std::unique_ptr<NotificationServices> notifications_;  // notifications feature
};

}  // namespace dv
