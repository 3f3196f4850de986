#pragma once

#include "core/db/tables/notifications_table.h"
#include "core/logging/app_logger.h"
#include "features/notifications/domain/notification_texts.h"

#include <QFuture>

#include <cstdint>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

// Turns the state of the database into reminder notifications: installments
// coming due and overdue, contracts ending and ended, documents expiring,
// maintenance due and an old backup. One row per finding, kept unique by its
// dedup key, so runs may repeat or overlap harmlessly. Never updates or
// deletes a notification.
class NotificationEngine {
public:
    // How a run is cut into database jobs: each reads at most `scan` entries
    // of what a rule walks (the owed installments, the running or expired
    // leases, by id; documents and tickets by rowid) and writes at most `rows`
    // findings (a job of a few
    // tens of milliseconds at a large office).
    struct Slices {
        std::size_t rows = 200;
        std::int64_t scan = 10000;
    };

    NotificationEngine(AppDatabase& db, const Clock& clock, AppLogger log = AppLogger::of(QStringLiteral("notifications")));
    NotificationEngine(AppDatabase& db, const Clock& clock, AppLogger log, Slices slices);

    // Runs the seven rules once, in order, and gives the rows this call
    // inserted in insertion order. Never fails: a failure is logged and ends
    // the run with the rows inserted before it. Each slice is a job of its
    // own, written in one transaction, the next posted when it has ended (so
    // what others posted meanwhile runs between); when the database closes
    // part-way the run ends before its next slice and gives the rows it
    // committed.
    QFuture<std::vector<Notification>> evaluate(const NotificationTexts& texts) const;

private:
    AppDatabase& db_;
    const Clock& clock_;
    AppLogger log_;
    Slices slices_;
};

}  // namespace dv
