/*
 * Builds a workbook with a single sheet as five XML parts, packs them in memory and writes the
 * result to the reports folder. Headers, rows and totals all take the same path through rowXml to
 * cellXml, which chooses between a number and inline text. Text is first filtered to legal
 * characters, then escaped for XML, then given the sheet's own escapes; that order matters. Cells
 * carry no references, so their place follows from their order alone.
 */
#include "core/export/xlsx_export.h"

#include "core/archive/zip_memory.h"
#include "core/export/table_cells.h"

#include <QRegularExpression>

#include <memory>
#include <stdexcept>

namespace dv {

namespace {

// XML accepts a declaration only at the very start of a document, so part() puts nothing before
// it, not even a byte-order mark.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// XML 1.0 allows tab, line feed, carriage return and U+0020..U+D7FF, U+E000..U+FFFD and
// the supplementary planes; anything else would make the workbook unreadable.
QString xmlChars(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A valid pair is copied whole and the index moves past both halves. A lone half falls
        // through to the range test, which drops it: D83D DE00 stays, D83D by itself goes.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD))
            out += text[i];
    }
    return out;
}

QString escaped(const QString& text) {
    QString s = xmlChars(text);
    // The ampersand goes first; after the others it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    s.replace(QLatin1String("&"), QLatin1String("&amp;"));
    s.replace(QLatin1String("<"), QLatin1String("&lt;"));
    s.replace(QLatin1String(">"), QLatin1String("&gt;"));
    s.replace(QLatin1String("\""), QLatin1String("&quot;"));
    return s;
}

// The sheet's own escape _xHHHH_ carries what XML would change: a CR (read back
// as LF by every XML parser) and an underscore that would start such an escape.
QString escapedCellText(const QString& text) {
    // A CR becomes "_x000D_", whose "_" would close a "_xHHHH" before it.
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}[_\r])"));
    // Works on text already escaped for XML, which still holds its CRs. Underscores come before
    // CRs, or the "_x000D_" written for a CR would be escaped itself. The pattern consumes only
    // the underscore and looks ahead at the rest, so in "_x0041_x0042_" the first two are both
    // caught, and "_x0041_" becomes "_x005F_x0041_".
    QString s = escaped(text);
    s.replace(escapeLike, QStringLiteral("_x005F_"));
    s.replace(QLatin1Char('\r'), QLatin1String("_x000D_"));
    return s;
}

QString cellXml(const QString& shown, bool mayBeNumber) {
    // An empty cell still has to be written: without it, the cells after it would move one column
    // over.
    if (shown.isEmpty()) return QStringLiteral("<c/>");
    const QString text = spreadsheetCell(shown);
    // Grouping commas are for reading only and are not valid in a stored number: "1,250.50" is
    // written as 1250.50. A number in a column not marked numeric goes on as text, commas
    // included.
    if (mayBeNumber && isNumberCell(text)) return QStringLiteral("<c t=\"n\"><v>%1</v></c>").arg(QString(text).remove(QLatin1Char(',')));
    const QString clean = escapedCellText(text);
    // Text made up only of characters that XML forbids is empty by now, though the shown text was
    // not.
    if (clean.isEmpty()) return QStringLiteral("<c/>");
    return QStringLiteral("<c t=\"inlineStr\"><is><t xml:space=\"preserve\">%1</t></is></c>").arg(clean);
}

// Column indexes count from 0. Without a set, any column may hold numbers; an empty set makes
// every cell text.
QString rowXml(const QStringList& cells, const std::optional<QSet<int>>& numericColumns) {
    QString out = QStringLiteral("<row>");
    for (int i = 0; i < cells.size(); ++i) out += cellXml(cells[i], !numericColumns || numericColumns->contains(i));
    return out + QStringLiteral("</row>");
}

QByteArray part(const QString& body) { return QByteArray(kDeclaration) + body.toUtf8(); }

}  // namespace

QString safeSheetName(const QString& name) {
    QString out;
    // Illegal characters are dropped before the length is checked, so they use up none of the 31
    // places and each surrogate left has its partner.
    for (const QChar c : xmlChars(name)) out += QStringLiteral("\\/?*[]:").contains(c) ? QChar(u'_') : c;
    // The limit counts UTF-16 units. If the 31st is the first half of a pair, the cut falls after
    // 30, since half a character would make the XML invalid.
    if (out.size() > 31) out.truncate(out[30].isHighSurrogate() ? 30 : 31);
    // Trimming only tests for a blank name; any other name keeps its outer spaces.
    return out.trimmed().isEmpty() ? QStringLiteral("Sheet1") : out;
}

QList<std::pair<QString, QByteArray>> xlsxParts(const QStringList& headers, const QList<QStringList>& rows,
                                                bool rightToLeft, const QString& sheetName,
                                                const std::optional<QStringList>& totals,
                                                const std::optional<QSet<int>>& numericColumns) {
    // Headers follow the numeric rule too: a heading "2024" becomes a number unless numericColumns
    // leaves its column out.
    QString sheetRows = rowXml(headers, numericColumns);
    for (const QStringList& r : rows) sheetRows += rowXml(r, numericColumns);
    if (totals) sheetRows += rowXml(*totals, numericColumns);

    // Part names, content types and relationship targets must agree, so renaming a part means
    // changing each place that mentions it. The two rId1 do not clash, as an id counts only within
    // its own .rels part. The sheet name is shortened before it is escaped, so "&" takes one
    // place, not five. The sheet's two values are inserted in one arg call, so a "%1" in a cell
    // stays as text.
    return {
        {QStringLiteral("[Content_Types].xml"),
         part(QStringLiteral(
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n"
             "</Types>"))},
        {QStringLiteral("_rels/.rels"),
         part(QStringLiteral(
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
             "Target=\"xl/workbook.xml\"/>\n"
             "</Relationships>"))},
        {QStringLiteral("xl/workbook.xml"),
         part(QStringLiteral(
                  "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n"
                  "<sheets><sheet name=\"%1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>\n"
                  "</workbook>")
                  .arg(escaped(safeSheetName(sheetName))))},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         part(QStringLiteral(
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet1.xml\"/>\n"
             "</Relationships>"))},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         part(QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
                             "<sheetViews><sheetView rightToLeft=\"%1\" workbookViewId=\"0\"/></sheetViews>\n"
                             "<sheetData>%2</sheetData>\n"
                             "</worksheet>")
                  .arg(rightToLeft ? QStringLiteral("true") : QStringLiteral("false"), sheetRows))},
    };
}

QByteArray xlsxBytes(const QList<std::pair<QString, QByteArray>>& parts) { return zipInMemory(parts); }

QString exportXlsx(const ExportTarget& target, const QStringList& headers, const QString& baseName,
                   const QList<QStringList>& rows, bool rightToLeft, const QString& sheetName,
                   const std::optional<QStringList>& totals, const std::optional<QSet<int>>& numericColumns) {
    // The workbook is complete in memory before exportOutPath creates the folder and picks a free
    // name.
    const QByteArray bytes = xlsxBytes(xlsxParts(headers, rows, rightToLeft, sheetName, totals, numericColumns));
    const QString path = exportOutPath(target, baseName, QStringLiteral("xlsx"));
    writeFileAtomically(path, bytes);
    return path;
}

}  // namespace dv
