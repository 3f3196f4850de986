#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

#include <QTimeZone>

namespace dv {

// The calendar dates the money figures count between, taken from the run's
// date when a figure's stream opens and when the date moves. Dates are ISO texts, which order as the
// calendar does.
struct CalendarBounds {
    QString today;
    QString monthStart;      // the 1st of today's month
    QString prevMonthStart;  // the 1st of the month before (December of last year in January)
    QString yearStart;       // 1 January of today's year
    std::int64_t monthStartMs = 0;  // midnight of monthStart in the clock's time zone

    // `now` is the clock's local time; its zone decides where midnight falls.
    static CalendarBounds at(const QDateTime& now);
    // The same for a given day, its midnights in `zone`.
    static CalendarBounds on(QDate today, const QTimeZone& zone);
};

}  // namespace dv
