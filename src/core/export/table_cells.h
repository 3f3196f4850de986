#pragma once

#include <QString>

namespace dv {

// A cell that spreadsheets should take as a number: an optional minus sign, ASCII digits
// with grouping commas, optionally a point and digits. At least one digit; a whole part
// with a leading zero ("0101", an id or a phone number) stays text so the zero survives,
// and so does one with more significant digits than a spreadsheet keeps.
inline constexpr int kSpreadsheetDigits = 15;
bool isNumberCell(const QString& text);

// A cell as a spreadsheet takes it: a number without the left-to-right mark a
// negative amount carries for the screen (formatMoneyPlain), any other text as it is.
QString spreadsheetCell(const QString& text);

}  // namespace dv
