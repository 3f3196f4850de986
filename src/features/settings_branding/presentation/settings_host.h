#pragma once

#include "features/backup/domain/backup_info.h"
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
class FilePicker;
class IntegrityService;
class UpdateController;

// How a restore is finished by the frame. `begin` covers the shell with
// "Finishing the restore…" and stops every write to the database; `finish`
// (after the staging, with what it brought back) closes the run's database,
// swaps the staged copy in and opens it again; `cancel` (after a failed
// staging) lifts both. Empty ones do nothing.
struct RestoreHooks {
    std::function<void()> begin;
    std::function<void(const RestoreOutcome&)> finish;
    std::function<void()> cancel;
};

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
    RestoreHooks restore = {};
    // Chooses an archive outside the backups folder; none: only the folder's are offered.
    FilePicker* archivePicker = nullptr;
};

}  // namespace dv
