#pragma once

#include "app/startup/startup_services.h"

#include <variant>

namespace dv {

struct StartupReady {
    DbKey dbKey;
    std::shared_ptr<SecureStore> secureStore;
    std::unique_ptr<QSettings> preferences;
};

struct StartupError {
    QString step;  // "restore", "notifier", "key", "preferences"
    QString code;  // the failure's code
    QString explanation;  // the step's own two-language message; may be empty
};

// Runs the steps that must finish before the first view: staged restore,
// notifier, database key, preferences. Stops at the first failure.
std::variant<StartupReady, StartupError> runStartupSteps(StartupServices& services);

// The message for a start that failed, in Arabic and English together: the
// language preference may be what could not be read.
QString startupFailureMessage(const StartupError& error);

}  // namespace dv
