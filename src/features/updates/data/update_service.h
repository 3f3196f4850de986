#pragma once

#include "core/domain/result.h"
#include "core/logging/app_logger.h"
#include "features/updates/data/network_access_factory.h"
#include "features/updates/data/update_settings.h"
#include "features/updates/domain/update_info.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

namespace dv {

class AppFolders;
class InstallerLauncher;

// Finds a newer release in the signed feed, downloads and verifies its
// installer, and starts it. Keeps no state between calls; every transfer has
// its own HTTP client. Results arrive on the UI thread.
class UpdateService final : public QObject {
public:
    // Logs to the application's "updates" logger.
    UpdateService(UpdateSettings settings, const AppFolders& folders, NetworkAccessFactory http,
                  InstallerLauncher& launcher, QObject* parent = nullptr);
    UpdateService(UpdateSettings settings, const AppFolders& folders, NetworkAccessFactory http,
                  InstallerLauncher& launcher, AppLogger log, QObject* parent = nullptr);

    // The newer release, or none. Never fails: a failure is logged and gives none.
    QFuture<std::optional<UpdateInfo>> checkForUpdate();

    // The path of the downloaded installer whose digest matched; onProgress is
    // called after each chunk. On failure nothing of the download is left.
    QFuture<Result<QString>> downloadInstaller(const UpdateInfo& info,
                                               std::function<void(DownloadProgress)> onProgress);

    // Starts the installer detached with its silent-install switches.
    VoidResult launchInstaller(const QString& file);

    static QStringList installerArguments();

private:
    bool isAllowedDownloadUrl(const QUrl& url) const;

    UpdateSettings settings_;
    const AppFolders& folders_;
    NetworkAccessFactory http_;
    InstallerLauncher& launcher_;
    AppLogger log_;
};

}  // namespace dv
