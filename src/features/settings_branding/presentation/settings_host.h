#pragma once

#include "features/updates/domain/update_info.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <optional>

namespace dv {

class AppLockState;
class AppPrefs;
class AutoStartLauncher;
class BackupService;
class IntegrityService;
class UpdateController;

// What the settings cards reach above the feature layer: the run's
// preferences, lock state, backup services, tray flag, autostart and update
// check. The application scope provides it; tests build one over fakes.
struct SettingsHost {
    AppPrefs& prefs;
    AppLockState& lock;
    BackupService& backups;
    IntegrityService& integrity;
    std::shared_ptr<const AutoStartLauncher> autoStart;
    std::function<bool()> closeToTray;
    std::function<void(bool)> setCloseToTray;
    // A newer version, or none (also when the check could not finish).
    std::function<QFuture<std::optional<UpdateInfo>>()> checkForUpdate;
    // The run's update controller when the run has made one; none: "Update now" does nothing.
    std::function<UpdateController*()> updates;
};

}  // namespace dv
