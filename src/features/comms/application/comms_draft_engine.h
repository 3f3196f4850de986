#pragma once

#include "core/logging/app_logger.h"

#include <QFuture>

#include <chrono>

namespace dv {

class AppDatabase;
class Clock;

// How an evaluation shares the database worker: it drafts in slices, each
// one job and one transaction, and posts the next only once the last has
// ended, so the jobs posted meanwhile (a list, a payment) run between them.
struct DraftSlices {
    std::chrono::milliseconds budget{25};  // a slice stops drafting past this (its job stays well under 100 ms on a busy machine)
    int maxCandidates = 2000;              // and after this many occasions looked at
    int pageRows = 200;                    // occasions read by one query, in key order
};

// Drafts the tenant reminders of the switched-on rules: before an installment
// falls due, on its due day, weekly while it is overdue past the grace days,
// and before a lease ends. One outbox draft per occasion, kept unique by its
// dedup key, so a run may repeat or overlap another harmlessly. Nothing is
// sent: the drafts wait in the review queue, which fills as each slice commits.
class CommsDraftEngine {
public:
    CommsDraftEngine(AppDatabase& db, const Clock& clock, AppLogger log = AppLogger::of(QStringLiteral("comms")));

    void setSlices(DraftSlices slices) { slices_ = slices; }

    // The number of drafts this run created. Never fails: a draft that cannot
    // be made is logged and skipped; an error outside a single draft ends the
    // run with the drafts committed so far, as does the database closing. The
    // engine may go before the run ends.
    QFuture<int> evaluate() const;

private:
    AppDatabase& db_;
    const Clock& clock_;
    AppLogger log_;
    DraftSlices slices_;
};

}  // namespace dv
