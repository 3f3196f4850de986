#include "core/formatting/money_text.h"

#include "core/formatting/digits.h"

#include <algorithm>
#include <cstdint>

namespace dv {
namespace {

QString& currencyWord() {
    // The interface starts in Arabic.
    static QString word = QStringLiteral("ر.س");
    return word;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

QString formatMoneyPlain(Money amount) {
    const std::int64_t a = amount.amount();
    // The magnitude as unsigned, so INT64_MIN needs no negation in signed range.
    const std::uint64_t magnitude = a < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(a)
                                          : static_cast<std::uint64_t>(a);
    const std::uint64_t cents = magnitude % 100;
    const QString whole = QString::number(magnitude / 100);

    QString out;
    out.reserve(whole.size() + whole.size() / 3 + 5);
    // A left-to-right mark before the minus makes the digits and the sign one
    // left-to-right run: in a right-to-left line the sign otherwise takes the
    // line's direction and is drawn after the figure ("1,234.56-").
    if (a < 0) out += QChar(0x200E) + QLatin1Char('-');
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += QLatin1Char(',');
        out += whole[i];
    }
    out += QLatin1Char('.');
    out += QLatin1Char(char('0' + cents / 10));
    out += QLatin1Char(char('0' + cents % 10));
    return out;
}

QString formatMoneyPlainOrDash(Money amount) {
    return amount.amount() == 0 ? QStringLiteral("—") : formatMoneyPlain(amount);
}

QString formatMoney(Money amount, const std::optional<QString>& symbol) {
    return formatMoneyPlain(amount) + QLatin1Char(' ') + symbol.value_or(currencyWord());
}

QString currencyWordFor(const QString& languageCode) {
    return languageCode == QLatin1String("ar") ? QStringLiteral("ر.س") : QStringLiteral("SAR");
}

QString setCurrencyLocale(const QString& languageCode) {
    currencyWord() = currencyWordFor(languageCode);
    return currencyWord();
}

QString currentCurrencyWord() { return currencyWord(); }

std::optional<Money> parseMoney(const QString& text) {
    QString s = foldDigits(text.trimmed());
    s.remove(QLatin1Char(','));
    s.remove(QChar(0x066C));

    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? s : s.left(dot);
    const QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    const auto allDigits = [](const QString& t) { return std::all_of(t.begin(), t.end(), isAsciiDigit); };
    if (whole.isEmpty() || whole.size() > 13 || !allDigits(whole)) return std::nullopt;
    if (dot >= 0 && (fraction.isEmpty() || fraction.size() > 2 || !allDigits(fraction))) return std::nullopt;

    // At most 13 digits: far inside int64.
    std::int64_t minor = 0;
    for (QChar c : whole) minor = minor * 10 + (c.unicode() - u'0');
    const QString cents = (fraction + QStringLiteral("00")).left(2);
    minor = minor * 100 + (cents[0].unicode() - u'0') * 10 + (cents[1].unicode() - u'0');
    return Money(minor);
}

}  // namespace dv
