#pragma once

#include "core/time/clock.h"

#include <QDate>
#include <QObject>
#include <QTimer>

namespace dv {

// The run's "today": the clock's local date (in the zone of the clock's own
// time) and a signal when it changes, so that whatever counts with today moves
// at midnight while the application stays open. A timer is set for the next
// local midnight and armed again after each change; a coarse periodic check
// catches what the timer cannot see: a resume from sleep (timers stand still
// while the machine sleeps) and a clock set forward or back.
class DateSource final : public QObject {
    Q_OBJECT
public:
    static constexpr int kCoarseCheckMs = 60'000;

    explicit DateSource(const Clock& clock, QObject* parent = nullptr);

    // The clock's date now. A change first seen here is announced on the next
    // turn of the event loop, so nothing is redrawn in the middle of a read.
    QDate today();
    QString todayIso();

    // Arms the midnight timer and the coarse check (the application's scope
    // does; a database in a test is moved by check() alone).
    void start(int coarseCheckMs = kCoarseCheckMs);
    bool started() const { return coarse_.isActive(); }
    // Milliseconds from the clock's now to its next local midnight.
    qint64 msUntilMidnight() const;

    // Reads the clock and announces a new date at once: the timers call it,
    // and a test calls it after moving its clock.
    void check();

signals:
    // Once per change, forward or back.
    void dateChanged(QDate today);

private:
    void armMidnight();

    const Clock& clock_;
    QDate announced_;
    bool pending_ = false;
    QTimer midnight_;
    QTimer coarse_;
};

}  // namespace dv
