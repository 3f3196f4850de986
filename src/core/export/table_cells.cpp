#include "core/export/table_cells.h"

#include <QRegularExpression>

namespace dv {

bool isNumberCell(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9,]+(\\.[0-9]+)?$"));
    if (!pattern.match(text).hasMatch()) return false;
    QString whole = text.section(QLatin1Char('.'), 0, 0);
    if (whole.startsWith(QLatin1Char('-'))) whole.remove(0, 1);
    whole.remove(QLatin1Char(','));
    if (whole.isEmpty() || (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))) return false;
    // A spreadsheet keeps 15 significant digits; a longer run (an IBAN part, a
    // long reference) would come back changed.
    QString fraction = text.section(QLatin1Char('.'), 1);
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    return whole.size() + fraction.size() <= kSpreadsheetDigits;
}

QString spreadsheetCell(const QString& text) {
    if (text.startsWith(QChar(0x200E)) && isNumberCell(text.mid(1))) return text.mid(1);
    return text;
}

}  // namespace dv
