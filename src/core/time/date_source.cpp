/*
 * Notices when the clock's local date changes and announces it. Both timers and the call queued by
 * today() end in check(), which compares the clock's date with announced_, the last date told to
 * listeners, and emits only on a difference.
 */
#include "core/time/date_source.h"

#include "core/formatting/calendar_date.h"

#include <QTimeZone>

#include <algorithm>

namespace dv {
namespace {
// The midnight timer fires this late, so the clock has surely crossed.
constexpr qint64 kPastMidnightMs = 50;
// Timers take an int; a longer wait is cut and simply checks once more.
constexpr qint64 kLongestWaitMs = 6 * 3600 * 1000;
}  // namespace

DateSource::DateSource(const Clock& clock, QObject* parent) : QObject(parent), clock_(clock), announced_(clock.today()) {
    midnight_.setSingleShot(true);
    midnight_.setTimerType(Qt::PreciseTimer);
    connect(&midnight_, &QTimer::timeout, this, &DateSource::check);
    connect(&coarse_, &QTimer::timeout, this, &DateSource::check);
}

QDate DateSource::today() {
    const QDate d = clock_.today();
    // pending_ lets many reads before the next check() queue just one.
    if (d != announced_ && !pending_) {
        pending_ = true;
        QMetaObject::invokeMethod(this, &DateSource::check, Qt::QueuedConnection);
    }
    return d;
}

QString DateSource::todayIso() { return formatIsoDate(today()); }

void DateSource::start(int coarseCheckMs) {
    coarse_.start(coarseCheckMs);
    armMidnight();
}

qint64 DateSource::msUntilMidnight() const {
    const QDateTime now = clock_.now();
    // Built from the calendar date, not by adding 24 hours: a day with a clock change is shorter
    // or longer.
    const QDateTime next(now.date().addDays(1), QTime(0, 0), now.timeZone());
    return std::max<qint64>(0, now.msecsTo(next));
}

void DateSource::armMidnight() {
    if (!coarse_.isActive()) return;
    // At 10:00 on an ordinary day the 14 hours are cut to 6, and check() arms the timer again at
    // 16:00.
    midnight_.start(static_cast<int>(std::min(msUntilMidnight() + kPastMidnightMs, kLongestWaitMs)));
}

void DateSource::check() {
    pending_ = false;
    const QDate d = clock_.today();
    armMidnight();
    if (d == announced_) return;
    // Stored before the signal, so a slot that calls today() queues no further check.
    announced_ = d;
    emit dateChanged(d);
}

}  // namespace dv
