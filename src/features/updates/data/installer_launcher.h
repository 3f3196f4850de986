#pragma once

#include "core/domain/result.h"

#include <QString>
#include <QStringList>

namespace dv {

// Starts a downloaded installer as a process the application neither waits for
// nor talks to.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    virtual VoidResult startDetached(const QString& program, const QStringList& arguments) = 0;
};

class DetachedProcessLauncher final : public InstallerLauncher {
public:
    VoidResult startDetached(const QString& program, const QStringList& arguments) override;
};

}  // namespace dv
