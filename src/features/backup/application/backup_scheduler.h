#pragma once

#include "core/logging/app_logger.h"

#include <QFuture>
#include <QObject>

#include <QPromise>

#include <memory>
#include <optional>

namespace dv {

class AppDatabase;
class BackupService;
class Clock;
class IntegrityService;

// One check of the automatic backup: when the switch is on and the interval
// has passed, repair what can be repaired, write a backup with the stored
// passphrase and prune the folder. The shell's hourly loop runs it; a check
// that begins while one runs is skipped, so two never write at once.
class BackupScheduler final : public QObject {
    Q_OBJECT
public:
    BackupScheduler(AppDatabase& db, IntegrityService& integrity, BackupService& backups, const Clock& clock,
                    AppLogger logger = AppLogger::of(QStringLiteral("backup-scheduler")), QObject* parent = nullptr);

    // Finishes on the UI thread when the check is over (or skipped).
    QFuture<void> check();
    bool isChecking() const { return checking_; }

private:
    struct Settings {
        bool enabled = false;
        std::optional<QString> interval;
        std::optional<QString> lastBackupAt;
    };
    void afterSettings(const Settings& settings);
    void afterRepair(const QString& passphrase);
    void finish();

    AppDatabase& db_;
    IntegrityService& integrity_;
    BackupService& backups_;
    const Clock& clock_;
    AppLogger log_;
    bool checking_ = false;
    std::shared_ptr<QPromise<void>> done_;
};

}  // namespace dv
