#include "core/export/csv_export.h"

#include "core/export/table_cells.h"

namespace dv {

namespace {

QString csvCell(const QString& text) {
    QString cell = text;
    static const QString formulaStarts = QStringLiteral("=+@\t\r");
    if (!cell.isEmpty() &&
        (formulaStarts.contains(cell[0]) || (cell[0] == QLatin1Char('-') && !isNumberCell(cell))))
        cell.prepend(QLatin1Char('\''));
    if (cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('\n'))) {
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
    QStringList lines;
    for (const QStringList& r : rows) lines.append(csvLine(r));
    QString text = csvLine(headers) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    if (totals) text += QLatin1Char('\n') + csvLine(*totals);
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
