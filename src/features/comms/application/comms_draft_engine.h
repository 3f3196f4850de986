#pragma once

#include "core/logging/app_logger.h"

#include <QFuture>

namespace dv {

class AppDatabase;
class Clock;

// Drafts the tenant reminders of the switched-on rules: before an installment
// falls due, on its due day, weekly while it is overdue past the grace days,
// and before a lease ends. One outbox draft per occasion, kept unique by its
// dedup key, so a run may repeat or overlap another harmlessly. Nothing is
// sent: the drafts wait in the review queue.
class CommsDraftEngine {
public:
    CommsDraftEngine(AppDatabase& db, const Clock& clock, AppLogger log = AppLogger::of(QStringLiteral("comms")));

    // The number of drafts this run created. Never fails: a draft that cannot
    // be made is logged and skipped; an error outside a single draft ends the
    // run with the drafts made so far.
    QFuture<int> evaluate() const;

private:
    AppDatabase& db_;
    const Clock& clock_;
    AppLogger log_;
};

}  // namespace dv
