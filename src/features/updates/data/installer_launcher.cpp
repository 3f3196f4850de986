#include "features/updates/data/installer_launcher.h"

#include <QProcess>

namespace dv {

VoidResult DetachedProcessLauncher::startDetached(const QString& program, const QStringList& arguments) {
    // An argument list, never a command line: nothing in the path is interpreted.
    if (!QProcess::startDetached(program, arguments)) return UnexpectedFailure{};
    return okVoid();
}

}  // namespace dv
