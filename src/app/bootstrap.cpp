#include "app/bootstrap.h"

#include "app/root/root_view.h"
#include "app/scope/app_scope.h"
#include "app/startup/database_file_step.h"
#include "app/startup/error_handlers.h"
#include "app/startup/pending_startup_services.h"
#include "app/startup/restore_reopen.h"
#include "app/startup/single_instance.h"
#include "app/startup/startup_sequence.h"
#include "app/startup/startup_timing.h"
#include "app/startup/startup_failure_report.h"
#include "app/window/main_window.h"
#include "app/window/system_tray_host.h"
#include "core/logging/app_logger.h"
#include "core/logging/log_sinks.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "features/notifications/data/desktop_notifier.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/theme/dv_theme.h"

#include <QMessageBox>
#include <QTimer>

#include <optional>

namespace dv {

namespace {

// One run of the window over one scope, until its event loop ends. A restore
// staged in it ends the loop with kReopenAfterRestore: the scope, and with it
// the database's connection, is gone before start-up swaps the copy in.
int runWindow(StartupReady& ready, StartupServices& services, SingleInstance* instance, const RestoreSwap* restored,
              std::optional<RestoreOutcome>& finished, QString& unopenedCode) {
    AppScope::Overrides overrides;
    overrides.secureStore = ready.secureStore;
    overrides.serviceHooks = true;
    overrides.notifier = services.notifier();  // notifications feature
    overrides.reopenRun = [] { QCoreApplication::exit(kReopenAfterRestore); };
    AppScope scope(ready.dbKey, *ready.preferences, std::move(overrides));
    scope.setOpensRestoredData(restored && restored->applied);
    // The office's record is asked for before the window is built: the
    // database opens (its key derivation is most of that) on its worker while
    // the window, the lock check and the first paint go on here.
    scope.organization();

    MainWindow window(scope.tray());
    scope.snackBarHost().attach(&window);
    auto* root = new RootView(scope);
    window.setCentralWidget(root);
    if (restored && restored->applied) root->coverUntilOpened();
    // Swapped-in data that does not open ends the run, so start-up puts the copy from before back.
    if (restored)
        watchRestoredOpening(*restored, scope.organization(), scope.database(), scope.folders(), &window,
                             [&unopenedCode](const QString& code) {
                                 unopenedCode = code;
                                 QCoreApplication::exit(kPutBackAfterRestore);
                             });
    window.showCentred();
    startup_timing::markOnFirstPaint(&window, startup_timing::kWindowShown);
    // The tray after the window joins its close button; notices fall back to its balloon.
    const std::shared_ptr<TrayHost> trayHost = SystemTrayHost::forDesktop();
    scope.tray().init(trayHost, &window);
    if (auto* desktop = dynamic_cast<DesktopNotifier*>(services.notifier().get())) desktop->setTray(trayHost);
    if (instance) QObject::connect(instance, &SingleInstance::activated, &window, [&window] { bringToFront(&window); });
    // "The backup was restored" only once the restored office opened, never beside a failure page.
    if (restored && restored->applied)
        whenDataOpened(scope.organization(), &window,
                       [&scope, restored] { scope.snackBars().show(restoreNotice(*restored, scope.opener())); });
    else if (restored)
        scope.snackBars().show(restoreNotice(*restored, scope.opener()));
    const int status = QApplication::exec();
    finished = scope.finishedRestore();
    return status;
}

}  // namespace

int runWithServices(StartupServices& services, SingleInstance* instance) {
    // The keyring answers only through the application's loop: the steps run
    // in a first turn of it, which ends once they have answered.
    std::optional<StartupOutcome> outcome;
    {
        QObject steps;
        QTimer::singleShot(0, &steps, [&services, &steps, &outcome] {
            runStartupSteps(services, &steps, [&outcome](StartupOutcome o) {
                outcome = std::move(o);
                QCoreApplication::exit(0);
            });
        });
        const int status = QApplication::exec();
        if (!outcome) return status;  // the run was ended before the steps answered
    }
    if (auto* error = std::get_if<StartupError>(&*outcome)) {
        StartupFailureReport::show(*error);
        return 1;
    }
    auto& ready = std::get<StartupReady>(*outcome);
    if (const QString notice = setAsideEmptyDatabaseFile(SystemFolders(), SystemClock()); !notice.isEmpty()) {
        // Nobody could answer a dialog on the virtual display: the notice goes to standard error there.
        if (StartupFailureReport::dialogWanted())
            QMessageBox::information(nullptr, QStringLiteral("Dalvor"), notice);
        else
            std::fprintf(stderr, "%s\n", notice.toUtf8().constData());
    }
    // A restore the start-up swapped in (the last run ended before it could) is told as well.
    std::optional<RestoreSwap> restored;
    if (!services.preRestoreCopy().isEmpty()) restored = RestoreSwap{true, services.preRestoreCopy(), {}};
    for (;;) {
        std::optional<RestoreOutcome> finished;
        QString unopenedCode;
        const int status = runWindow(ready, services, instance, restored ? &*restored : nullptr, finished, unopenedCode);
        if (status == kPutBackAfterRestore && restored) {
            restored = putBackAfterUnopened(SystemFolders(), *restored, unopenedCode);
            continue;
        }
        if (status != kReopenAfterRestore) return status;
        restored = swapStagedRestore(SystemFolders(), SystemClock());
        if (finished) restored->unrestoredAttachments = finished->unrestoredAttachments;
    }
}

void nameApplicationAndLog(const AppFolders& folders) {
    QApplication::setApplicationName(QStringLiteral("Dalvor"));
    QApplication::setOrganizationName(QStringLiteral("Dalvor"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Before anything logs: warnings and errors to standard error and the log file.
    AppLogger::init(false, defaultLogSinks(folders));
}

int runApplication(int argc, char** argv) {
    startup_timing::start();
    installErrorHandlers();
    DalvorApplication app(argc, argv);
    SystemFolders folders;
    nameApplicationAndLog(folders);
    // Before anything touches the database: one Dalvor per user and data folder.
    SingleInstance instance(dataFolderOf(folders));
    if (const int status = endOfLaterStart(instance.start(QApplication::arguments().mid(1))); status >= 0)
        return status;
    DvTheme::loadFonts();
    PendingStartupServices services(folders);
    return runWithServices(services, &instance);
}

}  // namespace dv
