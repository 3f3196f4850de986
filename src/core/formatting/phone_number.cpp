/*
 * Reduces typed phone text to ASCII digits and rewrites Saudi spellings, in +966 form for storage
 * and in local form for search; the number test counts its digits in the search form.
 */
#include "core/formatting/phone_number.h"

#include "core/formatting/digits.h"

#include <algorithm>

namespace dv {

QString normalizePhone(const QString& text) {
    const QString trimmed = foldDigits(text.trimmed());
    const bool plus = trimmed.startsWith(QLatin1Char('+'));
    const QString digits = asciiDigitsOnly(trimmed);
    if (digits.isEmpty()) return text.trimmed();
    if (digits.startsWith(QLatin1String("966"))) return QLatin1Char('+') + digits;
    // mid(1) drops the leading zero before the country code goes on: "0500000000" becomes "+966"
    // and "500000000".
    if (digits.startsWith(QLatin1String("05")) && digits.size() == 10) return QStringLiteral("+966") + digits.mid(1);
    if (digits.startsWith(QLatin1Char('5')) && digits.size() == 9) return QStringLiteral("+966") + digits;
    return plus ? QLatin1Char('+') + digits : digits;
}

QString phoneDigits(const QString& text) {
    const QString digits = asciiDigitsOnly(foldDigits(text));
    return digits.startsWith(QLatin1String("966")) ? QLatin1Char('0') + digits.mid(3) : digits;
}

bool looksNumeric(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    const bool allowed = std::all_of(t.begin(), t.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9) ||
               c.isSpace() || u == u'-' || u == u'+' || u == u'(' || u == u')';
    });
    // Digits are counted in local form, so "+966" alone shrinks to "0", one digit, and does not
    // count as numeric.
    return allowed && phoneDigits(text).size() >= 3;
}

}  // namespace dv
