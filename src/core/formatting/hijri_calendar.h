#pragma once

#include <QDate>
#include <QString>

namespace dv {

// A day of the Umm al-Qura calendar.
struct HijriDate {
    int day = 1;    // 1 to 30
    int month = 1;  // 1 to 12
    int year = 1356;

    friend bool operator==(const HijriDate&, const HijriDate&) = default;
};

// Conversions follow the official Umm al-Qura month-start table shipped in the
// assets. The span is 1 Muharram 1356 (14 March 1937) to the end of 1500
// (16 November 2077); anything outside it throws HijriRangeError.
HijriDate hijriFromGregorian(QDate date);
QDate gregorianFromHijri(const HijriDate& date);

// The same month step as addMonthsClamped, on the Hijri calendar; the day is
// clamped to the new month's length.
HijriDate hijriAddMonthsClamped(const HijriDate& date, int months);

// 29 or 30 (one month of the table, 1364-08, has 28).
int daysInHijriMonth(int year, int month);

// Whether a Gregorian date lies inside the convertible span.
bool hijriCovers(QDate date);

// Month names, 1 to 12, in Arabic or English.
QString hijriMonthName(int month, bool arabic);

// The month names' language as last chosen by formatDualMonth (Arabic at start);
// the name in that language.
void setHijriNamesArabic(bool arabic);
QString hijriMonthName(int month);

}  // namespace dv
