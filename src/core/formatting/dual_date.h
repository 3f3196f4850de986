#pragma once

#include <QDate>
#include <QString>

namespace dv {

// Dates shown in the Gregorian and the Umm al-Qura calendar together. Numbers
// are ASCII digits in both languages. A locale beginning with "ar" is Arabic,
// every other English. A date outside the Hijri span shows its Gregorian part
// alone: these texts are for display and never throw for it.

// "14/3/1937 · 1/1/1356هـ", the same in every language. Throws DateFormatError
// when the text is not an ISO date.
QString formatShortDate(const QString& isoDate);
// The same of a valid date.
QString formatShortDate(QDate date);

// Arabic "01/01/1356هـ الموافق 14/03/1937م"; English "14/03/1937 (01/01/1356 AH)".
QString formatDualDate(QDate date, const QString& locale = QStringLiteral("ar"));

// "March 2024" / "مارس 2024" and "March" / "مارس" from "2024-03" or a full ISO
// date. Throws DateFormatError on fewer than two parts or a part that is not an
// integer.
QString formatMonthYear(const QString& yearMonth, const QString& locale);
QString formatMonthName(const QString& yearMonth, const QString& locale);

// "March 2024 · Ramadan 1445". Also makes the locale's language the one
// hijriMonthName() answers in from now on.
QString formatDualMonth(QDate date, const QString& locale);

// For list cells and documents: formatShortDate of stored text; an empty or
// unreadable text is shown as it is.
QString shortDateCell(const QString& isoDate);
// A list cell's date on two lines: `line` 0 the Gregorian date, 1 the Hijri one
// under it (empty when the date has none); half the width of one line.
QString shortDateCellLine(const QString& isoDate, int line);

}  // namespace dv
