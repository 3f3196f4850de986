#pragma once

#include "app/startup/startup_services.h"

#include <functional>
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

using StartupOutcome = std::variant<StartupReady, StartupError>;

// Runs the steps that must finish before the first view: staged restore,
// notifier, database key, preferences. Stops at the first failure. The key is
// asked for without waiting: `done` gets the outcome once it has answered
// (at once when an earlier step fails), and never once `context` is gone.
// `services` outlive the answer.
void runStartupSteps(StartupServices& services, QObject* context, std::function<void(StartupOutcome)> done);

// The message for a start that failed, in Arabic and English together: the
// language preference may be what could not be read.
QString startupFailureMessage(const StartupError& error);

}  // namespace dv
