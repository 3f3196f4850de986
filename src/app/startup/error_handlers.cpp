#include "app/startup/error_handlers.h"

#include <QLoggingCategory>

#include <cstdio>
#include <exception>

namespace dv {
namespace {
Q_LOGGING_CATEGORY(lcZone, "dv.zone")

QtMessageHandler previousHandler = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (previousHandler) previousHandler(type, ctx, msg);
    else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, ctx, msg)));
}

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
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{type} %{category}: %{message}"));
    previousHandler = qInstallMessageHandler(messageHandler);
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
