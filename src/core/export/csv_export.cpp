#include "core/export/csv_export.h"

#include "core/export/table_cells.h"

#include <algorithm>

namespace dv {

namespace {

// Spreadsheets skip leading blanks and line breaks when they decide whether a
// cell is a formula, so the guard looks past them.
bool looksLikeFormula(const QString& cell) {
    if (cell.isEmpty()) return false;
    if (cell[0] == QLatin1Char('\t') || cell[0] == QLatin1Char('\r')) return true;
    qsizetype i = 0;
    while (i < cell.size() && cell[i].isSpace()) ++i;
    if (i == cell.size()) return false;
    static const QString formulaStarts = QStringLiteral("=+@");
    return formulaStarts.contains(cell[i]) || (cell[i] == QLatin1Char('-') && !isNumberCell(cell.mid(i)));
}

QString csvCell(const QString& text) {
    QString cell = spreadsheetCell(text);
    if (looksLikeFormula(cell)) cell.prepend(QLatin1Char('\''));
    // A lone CR ends a record for most readers, just as LF does.
    static const QString quoteWhen = QStringLiteral("\",\n\r");
    if (std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return quoteWhen.contains(c); })) {
        cell.replace(QLatin1String("\""), QLatin1String("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

QString csvLine(const QStringList& cells) {
    QStringList out;
    out.reserve(cells.size());
    for (const QString& c : cells) out.append(csvCell(c));
    return out.join(QLatin1Char(','));
}

}  // namespace

QByteArray csvBytes(const QStringList& headers, const QList<QStringList>& rows,
                    const std::optional<QStringList>& totals) {
    // One line feed between lines and none after the last, with or without rows.
    QStringList lines{csvLine(headers)};
    for (const QStringList& r : rows) lines.append(csvLine(r));
    if (totals) lines.append(csvLine(*totals));
    const QString text = lines.join(QLatin1Char('\n'));
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString exportCsv(const ExportTarget& target, const QStringList& headers, const QString& baseName,
                  const QList<QStringList>& rows, const std::optional<QStringList>& totals) {
    const QByteArray bytes = csvBytes(headers, rows, totals);
    const QString path = exportOutPath(target, baseName, QStringLiteral("csv"));
    writeFileAtomically(path, bytes);
    return path;
}

}  // namespace dv
