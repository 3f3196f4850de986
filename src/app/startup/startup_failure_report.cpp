#include "app/startup/startup_failure_report.h"

#include "app/startup/startup_sequence.h"

#include <QMessageBox>

namespace dv {

bool StartupFailureReport::dialogWanted() { return !qEnvironmentVariableIsSet("DALVOR_VIRTUAL_DISPLAY"); }

void StartupFailureReport::show(const StartupError& error, std::FILE* err) {
    const QString message = startupFailureMessage(error);
    std::fprintf(err, "%s\n", message.toUtf8().constData());
    std::fflush(err);
    if (dialogWanted()) QMessageBox::critical(nullptr, QStringLiteral("Dalvor"), message);
}

}  // namespace dv
