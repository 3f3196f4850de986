#pragma once

#include "core/formatting/hijri_calendar.h"

#include <QDate>
#include <QString>

#include <optional>

namespace dv {

// Typed Hijri dates of the date picker: day, month and four-digit year joined by
// "/" or "-", Arabic-Indic digits accepted, ends trimmed. Years 1300 to 1600 are
// read; a day beyond its month's length is refused.
std::optional<HijriDate> parseHijriEntry(const QString& text);

// The Gregorian day of a typed Hijri date; none when the text is refused or the
// date lies outside the span the calendar table converts.
std::optional<QDate> gregorianFromHijriEntry(const QString& text);

// "5/9/1446": plain numbers without leading zeros. Empty outside the convertible span.
QString hijriEntryText(QDate date);

}  // namespace dv
