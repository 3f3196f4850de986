#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace dv {

// Calendar dates are QDate values (no time of day, no zone); a QDateTime passed
// in counts by its own calendar date.

// "2024-03-05": year left-filled to four digits, month and day to two.
QString formatIsoDate(QDate date);
QString formatIsoDate(const QDateTime& at);

// Reads "year-month-day" (single digits allowed, further parts ignored). Month and
// day overflow carries over as calendar arithmetic does: "2024-02-30" is 1 March
// 2024. Throws DateFormatError on fewer than three parts, a part that is not a
// decimal integer, or a day before year 1.
QDate parseIsoDate(const QString& text);

// Whole calendar days from `from` to `to`; negative when `to` is earlier. Counted
// on the calendar, so a daylight-saving change in between never loses a day.
qint64 daysBetween(QDate from, QDate to);
qint64 daysBetween(const QDateTime& from, const QDateTime& to);

// The date `months` months after the base's month, on `anchorDay` or on that
// month's last day when the month is shorter. The base's own day plays no part.
QDate addMonthsClamped(QDate base, int months, int anchorDay);

// Days of a Gregorian month (28 to 31).
int daysInMonth(int year, int month);

}  // namespace dv
