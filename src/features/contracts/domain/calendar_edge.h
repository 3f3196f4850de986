#pragma once

#include <QDate>

#include <chrono>

namespace dv {

// The one crossing between the schedule's calendar days and Qt's: the
// repositories and the Umm al-Qura table speak QDate. Both count whole days,
// so no time of day or zone enters either way.
inline QDate toQDate(std::chrono::year_month_day d) {
    return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                 static_cast<int>(static_cast<unsigned>(d.day())));
}

inline std::chrono::year_month_day toYearMonthDay(QDate d) {
    return std::chrono::year(d.year()) / std::chrono::month(static_cast<unsigned>(d.month())) /
           std::chrono::day(static_cast<unsigned>(d.day()));
}

}  // namespace dv
