/*
 * Supplies the column titles of a statement and the safe part of its file name.
 */
#include "features/statements/domain/statement_data.h"

#include "l10n/bi_text.h"

namespace dv {

QStringList StatementColumns::headers() const {
    return {bi(QStringLiteral("التاريخ"), QStringLiteral("Date")), bi(QStringLiteral("البيان"), QStringLiteral("Item")), first,
            second, balance};
}

// With prefix "st-" the record "../A/7" first becomes ".._A_7", then "_A_7", giving "st-_A_7". The
// prefix is joined as it is, so it must already suit a file name.
QString statementFileStem(const QString& prefix, const QString& record) {
    QString part;
    // Walks whole code points, so a character outside the 16-bit range gives one "_" instead of
    // two.
    for (const char32_t u : record.toUcs4()) {
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' ||
                          u == '_' || u == '-';
        part += kept ? QChar(char16_t(u)) : QChar(u'_');
    }
    while (part.startsWith(QLatin1Char('.'))) part.remove(0, 1);
    return prefix + part;
}

}  // namespace dv
