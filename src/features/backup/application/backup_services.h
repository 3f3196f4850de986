#pragma once

#include "features/backup/application/backup_scheduler.h"
#include "features/backup/application/backup_service.h"
#include "features/backup/application/integrity_service.h"

namespace dv {

// The run's backup service, integrity service and scheduler over one database,
// built together because the scheduler drives the other two.
struct BackupServices {
    BackupServices(AppDatabase& db, const AppFolders& folders, const Clock& clock, SecureStore& store, DbKey key,
                   BackupServiceOptions options = {})
        : backups(db, folders, clock, store, std::move(key), options),
          integrity(db, folders, clock, options.attachments),
          scheduler(db, integrity, backups, clock) {}

    BackupService backups;
    IntegrityService integrity;
    BackupScheduler scheduler;
};

}  // namespace dv
