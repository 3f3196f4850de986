#include "app/startup/startup_sequence.h"

#include <QLoggingCategory>

namespace dv {
namespace {
Q_LOGGING_CATEGORY(lcStartup, "dv.bootstrap")

StartupError failed(const char* step, const QString& code) {
    qCCritical(lcStartup) << "start-up step failed:" << step << code;
    return {QString::fromLatin1(step), code};
}
}  // namespace

std::variant<StartupReady, StartupError> runStartupSteps(StartupServices& services) {
    qCInfo(lcStartup) << "starting Dalvor [prod]";
    if (auto r = services.applyStagedRestore(); r.isErr()) return failed("restore", r.failure().code());
    if (auto r = services.initNotifier(); r.isErr()) return failed("notifier", r.failure().code());
    auto store = services.secureStore();
    if (!store) return failed("key", AppFailure(UnexpectedFailure{}).code());
    auto key = services.obtainDatabaseKey();
    if (key.isErr()) return failed("key", key.failure().code());
    auto prefs = services.openPreferences();
    if (!prefs || prefs->status() != QSettings::NoError)
        return failed("preferences", AppFailure(UnexpectedFailure{}).code());
    return StartupReady{key.value(), std::move(store), std::move(prefs)};
}

QString startupFailureMessage(const StartupError& e) {
    return QStringLiteral("تعذّر تشغيل دالفور (%1). الرمز: %2\nDalvor could not start (%1). Code: %2")
        .arg(e.step, e.code);
}

}  // namespace dv
