#include "app/startup/error_handlers.h"

#include "core/logging/app_logger.h"
#include "core/logging/qt_message_routing.h"

#include <QLoggingCategory>

#include <cstdio>
#include <exception>

namespace dv {
namespace {
Q_LOGGING_CATEGORY(lcZone, "dv.zone")

void onTerminate() {
    const char* what = "unknown";
    try {
        if (auto e = std::current_exception()) std::rethrow_exception(e);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "uncaught error: %s\n", what);
    std::abort();
}
}  // namespace

void installErrorHandlers() {
    // Qt's messages (database jobs, the opening, the toolkit) go where the
    // application's own records go: standard error and the log file.
    routeQtMessages(LogRoot::process());
    std::set_terminate(onTerminate);
}

bool DalvorApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCCritical(lcZone) << "uncaught error:" << e.what();
    } catch (...) {
        qCCritical(lcZone) << "uncaught error: unknown exception";
    }
    return false;
}

}  // namespace dv
