#pragma once

#include "core/domain/money.h"

#include <QString>

#include <optional>

namespace dv {

// "1,234,567.89", "-0.05", "0.00": grouped whole part, always two decimals, no
// currency. Integer arithmetic only; every int64 amount is written exactly. A
// negative amount is led by a left-to-right mark (U+200E), so its minus stays
// before its digits in a right-to-left line (exports drop it: spreadsheetCell).
QString formatMoneyPlain(Money amount);
// formatMoneyPlain, or "—" for zero (list cells and statement lines).
QString formatMoneyPlainOrDash(Money amount);

// formatMoneyPlain, a space, then `symbol` or, when none is given, the current
// currency word.
QString formatMoney(Money amount, const std::optional<QString>& symbol = std::nullopt);

// "ر.س" when the language code is exactly "ar", else "SAR"; returns the new
// word. Set and read on the UI thread.
QString setCurrencyLocale(const QString& languageCode);
QString currentCurrencyWord();
// The word setCurrencyLocale would set, without setting it.
QString currencyWordFor(const QString& languageCode);

// An amount typed by a user: trimmed, digits folded, "," and "٬" removed, then
// one to 13 digits with an optional "." and one or two decimals. Anything else
// (a sign, "٫", a third decimal) gives nothing.
std::optional<Money> parseMoney(const QString& text);

}  // namespace dv
