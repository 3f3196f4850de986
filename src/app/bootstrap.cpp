#include "app/bootstrap.h"

#include "app/root/root_view.h"
#include "app/scope/app_scope.h"
#include "app/startup/error_handlers.h"
#include "app/startup/pending_startup_services.h"
#include "app/startup/startup_sequence.h"
#include "app/startup/startup_failure_report.h"
#include "app/window/main_window.h"
#include "core/logging/app_logger.h"
#include "core/logging/log_sinks.h"
#include "core/os/app_folders.h"
#include "ui/theme/dv_theme.h"

#include <QMessageBox>

namespace dv {

int runWithServices(StartupServices& services) {
    auto outcome = runStartupSteps(services);
    if (auto* error = std::get_if<StartupError>(&outcome)) {
        StartupFailureReport::show(*error);
        return 1;
    }
    auto& ready = std::get<StartupReady>(outcome);
    AppScope::Overrides overrides;
    overrides.secureStore = ready.secureStore;
    overrides.serviceHooks = true;
    AppScope scope(ready.dbKey, *ready.preferences, std::move(overrides));

    MainWindow window(scope.tray());
    window.setCentralWidget(new RootView(scope));
    window.showCentred();
    return QApplication::exec();
}

int runApplication(int argc, char** argv) {
    installErrorHandlers();
    DalvorApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dalvor"));
    QApplication::setOrganizationName(QStringLiteral("Dalvor"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    SystemFolders folders;
    // Before anything logs: warnings and errors to standard error and the log file.
    AppLogger::init(false, defaultLogSinks(folders));
    DvTheme::loadFonts();
    PendingStartupServices services(folders);
    return runWithServices(services);
}

}  // namespace dv
