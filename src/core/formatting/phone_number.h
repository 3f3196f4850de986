#pragma once

#include <QString>

namespace dv {

// The stored form of a Saudi phone number: "0500000000", "500000000",
// "966500000000" and "+966 50 000 0000" all become "+966500000000". Other numbers
// keep only their digits (and a leading "+" when typed); a text without digits
// is returned trimmed, as typed.
QString normalizePhone(const QString& text);

// The digits in local form for search: "+966 50 000 0000" is "0500000000".
QString phoneDigits(const QString& text);

// Whether a search text is a number a user typed to find a phone or an ID:
// only digits, white space, "-", "+", "(" and ")", with three digits or more.
bool looksNumeric(const QString& text);

}  // namespace dv
