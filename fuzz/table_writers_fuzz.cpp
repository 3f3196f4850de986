// The CSV and XLSX writers: any cells are written without a crash, and the
// workbook read back is well-formed XML holding the same cells (less the
// characters XML cannot carry; numbers without their grouping commas).
#include "core/archive/zip_memory.h"
#include "core/export/csv_export.h"
#include "core/export/table_cells.h"
#include "core/export/xlsx_export.h"
#include "fuzz_input.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// What a cell can keep in XML 1.0.
QString xmlKept(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A proper pair encodes one character above U+FFFF, so both halves are copied and the
        // index skips the second. A lone half falls through to the filter below and is dropped.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
            continue;
        }
        const char16_t u = c.unicode();
        // Of the control characters below 0x20 only tab, line feed and carriage return stay: "a",
        // 0x01, "b" becomes "ab".
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD)) continue;
        out += c;
    }
    return out;
}

// When isNumberCell accepts "1,234", the cell is expected back as "1234"; other text keeps its
// commas.
QString expectedCell(const QString& text) {
    if (dv::isNumberCell(text)) return QString(text).remove(QLatin1Char(','));
    return xmlKept(text);
}

// The sheet's _xHHHH_ escapes turned back into characters.
QString unescaped(const QString& s) {
    static const QRegularExpression esc(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype at = 0;
    // Matches are taken left to right without overlap, and decoded output is not scanned again. So
    // "_x005F_x000D_" gives "_" and then the untouched "x000D_", which is the literal text
    // "_x000D_" and not a carriage return.
    for (auto it = esc.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(at, m.capturedStart() - at);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        at = m.capturedEnd();
    }
    return out + s.mid(at);
}

QList<QStringList> cellsOf(const QByteArray& sheet) {
    QXmlStreamReader xml(sheet);
    QList<QStringList> rows;
    QString cell;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) rows.append(QStringList());
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            inCell = true;
            cell.clear();
        }
        // The reader may deliver a cell's text in several pieces, and it may sit in nested
        // elements, so it is gathered until the closing tag.
        if (inCell && xml.isCharacters()) cell += xml.text();
        if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            inCell = false;
            // Unescaping waits for the whole text, as an escape could be split between pieces. A
            // cell without text still adds an empty string, which keeps the later columns in
            // place.
            if (!rows.isEmpty()) rows.last().append(unescaped(cell));
        }
    }
    // A parse error also makes atEnd() true, so the loop ends on broken XML and the error has to
    // be checked here.
    if (xml.hasError()) dv::fuzz::broken("sheet is not well-formed XML", xml.errorString());
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Rows split at 0x1E, cells at 0x1F; the first row is the header.
    const QStringList lines = dv::fuzz::text(data, size).split(QChar(0x1E));
    // Splitting keeps empty parts, so an empty input still gives one header with empty text.
    QStringList headers = lines.value(0).split(QChar(0x1F));
    QList<QStringList> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) rows.append(lines[i].split(QChar(0x1F)));
    dv::csvBytes(headers, rows, std::nullopt);
    // The parity of the input's length sets the flag, so inputs reach both settings.
    const auto parts = dv::xlsxParts(headers, rows, size % 2 == 0, headers.value(0), std::nullopt);
    const dv::ZipMemoryReader zip(dv::xlsxBytes(parts));
    for (const QString& name : zip.names()) {
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels"))) continue;
        // The cap is 64 MiB for each part. Exceptions from the reader are not caught here, so one
        // ends the run as a failure.
        QXmlStreamReader xml(zip.read(name, 1 << 26));
        while (!xml.atEnd()) xml.readNext();
        if (xml.hasError()) dv::fuzz::broken("part is not well-formed XML", name + QLatin1Char(' ') + xml.errorString());
    }
    const QList<QStringList> got = cellsOf(zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), 1 << 26));
    QList<QStringList> want;
    for (const QStringList& r : QList<QStringList>{headers} + rows) {
        QStringList cells;
        for (const QString& c : r) cells << expectedCell(c);
        want << cells;
    }
    if (got == want) return 0;
    // Past the end of the shorter table value() gives an empty row, so a row missing from the
    // sheet shows as [] beside its wanted cells. The first difference aborts.
    for (qsizetype r = 0; r < std::max(got.size(), want.size()); ++r)
        if (got.value(r) != want.value(r))
            dv::fuzz::broken("cells read back differ in row", QStringLiteral("%1: got [%2] want [%3]")
                                                                    .arg(r)
                                                                    .arg(got.value(r).join(QLatin1Char('|')).toHtmlEscaped(),
                                                                         want.value(r).join(QLatin1Char('|')).toHtmlEscaped()));
    return 0;
}
