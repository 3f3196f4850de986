/*
 * Checks the spreadsheet export at two levels. One test writes a real file and opens it as a zip,
 * while the others take the parts from xlsxParts before zipping and look at their XML. The parts
 * have a fixed order that the tests index into: 2 is the workbook and 4 the sheet. Much of the
 * detail is in how a cell is written, as a number when its text is a plain one of limited length
 * and otherwise as inline text with escapes, which readCells undoes to prove that the text
 * survives.
 */
#include "core/export/xlsx_export.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "support/test_env.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <zip.h>

using namespace dv;

namespace {

// One file inside the zip. Its compression method is kept so that a test can tell a deflated entry
// from a stored one.
struct Entry {
    QString name;
    QByteArray data;
    zip_uint16_t method;
};

// Reads the entries in archive order, so an index here can be matched with the expected part. If
// the file cannot be opened it records a failed check and returns an empty list, and the caller's
// size check then ends the test.
std::vector<Entry> readZip(const QString& path) {
    int err = 0;
    zip_t* za = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &err);
    // EXPECT and not ASSERT, because a fatal check returns without a value and so cannot be used
    // in a function that returns one.
    EXPECT_NE(za, nullptr);
    std::vector<Entry> out;
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        // st.size is the unpacked size, so the buffer has room for the whole entry.
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.push_back({QString::fromUtf8(st.name), data, st.comp_method});
    }
    zip_close(za);
    return out;
}

// Returns the XML of the single data row. The header row is skipped by cutting after the first
// closing row tag, which is six characters long, and with no total row the data row runs up to the
// end of the sheet data.
QString sheetData(const QStringList& cells) {
    const auto parts = xlsxParts({"H"}, {cells}, false, QStringLiteral("S"), std::nullopt);
    const QString sheet = QString::fromUtf8(parts[4].second);
    const qsizetype a = sheet.indexOf("</row>") + 6;
    return sheet.mid(a, sheet.indexOf("</sheetData>") - a);
}

}  // namespace

TEST(XlsxExport, FivePartsInOrderDeflatedAndReadableBack) {
    const QString root = test::tempDir("xlsx");
    const FixedFolders folders(root);
    const FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 12)));
    const QString path = exportXlsx({folders, clock}, {QString::fromUtf8("المستأجر"), "Amount"}, "tenants",
                                    {{QString::fromUtf8("محمد"), "1,000.00"}}, true,
                                    QString::fromUtf8("تقرير <الإيجارات>"), QStringList{"Total", "1,000.00"});
    EXPECT_EQ(path, root + "/documents/Dalvor/reports/tenants-2026-01-05_093012.xlsx");
    const std::vector<Entry> entries = readZip(path);
    ASSERT_EQ(entries.size(), 5u);
    const char* names[] = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                           "xl/worksheets/sheet1.xml"};
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i].name, QString::fromLatin1(names[i]));
        EXPECT_EQ(entries[i].method, ZIP_CM_DEFLATE);
        EXPECT_TRUE(entries[i].data.startsWith(decl)) << names[i];
    }
    EXPECT_EQ(entries[0].data, decl +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n"
        "</Types>");
    EXPECT_TRUE(entries[1].data.contains("Target=\"xl/workbook.xml\""));
    // The title becomes an attribute value in the XML, so its angle brackets have to be written as
    // entities.
    EXPECT_TRUE(entries[2].data.contains(
        QString::fromUtf8("<sheet name=\"تقرير &lt;الإيجارات&gt;\" sheetId=\"1\" r:id=\"rId1\"/>").toUtf8()));
    EXPECT_TRUE(entries[3].data.contains("Target=\"worksheets/sheet1.xml\""));
    // The whole sheet is compared. 1,000.00 loses its comma but keeps both decimals as a number,
    // in the data row and the total alike, and the true passed to the export appears as
    // rightToLeft.
    EXPECT_EQ(entries[4].data, decl +
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
        "<sheetViews><sheetView rightToLeft=\"true\" workbookViewId=\"0\"/></sheetViews>\n"
        "<sheetData><row><c t=\"inlineStr\"><is><t xml:space=\"preserve\">" + QString::fromUtf8("المستأجر").toUtf8() +
        "</t></is></c><c t=\"inlineStr\"><is><t xml:space=\"preserve\">Amount</t></is></c></row>"
        "<row><c t=\"inlineStr\"><is><t xml:space=\"preserve\">" + QString::fromUtf8("محمد").toUtf8() +
        "</t></is></c><c t=\"n\"><v>1000.00</v></c></row>"
        "<row><c t=\"inlineStr\"><is><t xml:space=\"preserve\">Total</t></is></c><c t=\"n\"><v>1000.00</v></c></row>"
        "</sheetData>\n</worksheet>");
}

TEST(XlsxExport, CellKinds) {
    // Puts the text in as given, so the cases below spell out their own XML escapes.
    const auto text = [](const char* t) {
        return QStringLiteral("<c t=\"inlineStr\"><is><t xml:space=\"preserve\">%1</t></is></c>").arg(QString::fromUtf8(t));
    };
    // A number may have fifteen digits, counted on both sides of the point: 1,234,567,890,123.45
    // has 13 + 2 and is a number, while 12,345,678,901,234.56 has 14 + 2 and stays text. A
    // spreadsheet keeps about fifteen digits, so a longer one would be altered. Text that already
    // looks like an escape, such as _x0041_, has its first underscore escaped, or a reader would
    // turn it into A.
    const struct { const char* cell; QString xml; } cases[] = {
        {"1,000.00", "<c t=\"n\"><v>1000.00</v></c>"},
        {"-250", "<c t=\"n\"><v>-250</v></c>"},
        {"\u200E-1,250.00", "<c t=\"n\"><v>-1250.00</v></c>"},  // as the screen shows it, its mark dropped
        {"0", "<c t=\"n\"><v>0</v></c>"},
        {"0.50", "<c t=\"n\"><v>0.50</v></c>"},
        {"", "<c/>"},
        {"0501234567", text("0501234567")},  // a phone number keeps its leading zero
        {"0101", text("0101")},
        {",", text(",")},
        {"-", text("-")},
        {"١٢٣", text("١٢٣")},  // Arabic-Indic digits are not taken as numbers
        {"2026/01/01", text("2026/01/01")},
        {"+966500000000", text("+966500000000")},
        {"a & <b> \"c\"", text("a &amp; &lt;b&gt; &quot;c&quot;")},
        {"bad\x01\x0B" "char\t", text("badchar\t")},
        {"\x02", "<c/>"},
        {"a\rb", text("a_x000D_b")},
        {"_x0041_", text("_x005F_x0041_")},
        // Found by fuzzing: the CR's own escape starts with "_" and would close "_x0041" into "A".
        {"_x0041\r", text("_x005F_x0041_x000D_")},
        {"123456789012345", "<c t=\"n\"><v>123456789012345</v></c>"},
        {"1234567890123456", text("1234567890123456")},
        {"1,234,567,890,123.45", "<c t=\"n\"><v>1234567890123.45</v></c>"},
        {"12,345,678,901,234.56", text("12,345,678,901,234.56")},
        {"1234567890123.40", "<c t=\"n\"><v>1234567890123.40</v></c>"},
    };
    for (const auto& c : cases) EXPECT_EQ(sheetData({QString::fromUtf8(c.cell)}), "<row>" + c.xml + "</row>") << c.cell;
    // Half of a surrogate pair is no character and has no valid UTF-8 form, so it is dropped and
    // only the x remains.
    EXPECT_EQ(sheetData({QString(QChar(0xD800)) + "x"}), "<row>" + text("x") + "</row>");  // lone surrogate
}

TEST(XlsxExport, OnlyTheNumericColumnsHoldNumbersWhenTheyAreNamed) {
    // A report names its amount columns: a unit code "12" or a receipt "2025" stays text.
    const auto parts = xlsxParts({"Code", "Amount"}, {{"12", "1,500.00"}}, false, QStringLiteral("S"),
                                 QStringList{"2025", "1,500.00"}, QSet<int>{1});
    // Columns count from zero, so the 1 in the set is Amount. The same limit applies to the total
    // row, where 2025 stays text.
    const QString sheet = QString::fromUtf8(parts[4].second);
    EXPECT_TRUE(sheet.contains("<row><c t=\"inlineStr\"><is><t xml:space=\"preserve\">12</t></is></c>"
                               "<c t=\"n\"><v>1500.00</v></c></row>"));
    EXPECT_TRUE(sheet.contains("<t xml:space=\"preserve\">2025</t>"));
    // Naming a column as numeric does not force its header into a number cell.
    EXPECT_FALSE(sheet.contains("<v>Amount</v>"));
}

namespace {
// The cells' texts as a spreadsheet reads them: XML parsed, _xHHHH_ decoded.
QStringList readCells(const QByteArray& sheet) {
    // Texts and numbers are gathered in document order. An empty cell adds nothing, so positions
    // match the input only when the cells have content.
    QStringList cells;
    QXmlStreamReader xml(sheet);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("t")) {
            const QString raw = xml.readElementText();
            static const QRegularExpression esc(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
            QString decoded;
            qsizetype at = 0;
            // at marks the end of the last escape: the text since then is copied and the escape
            // becomes one character. Matches do not overlap, so _x005F_x0041_ gives an underscore
            // followed by x0041_, which is the original text and not an A.
            for (auto it = esc.globalMatch(raw); it.hasNext();) {
                const auto m = it.next();
                decoded += raw.mid(at, m.capturedStart() - at) + QChar(m.captured(1).toUShort(nullptr, 16));
                at = m.capturedEnd();
            }
            cells << decoded + raw.mid(at);
        } else if (xml.name() == QLatin1String("v")) {
            cells << xml.readElementText();
        }
    }
    return cells;
}
}  // namespace

TEST(XlsxExport, CellsReadBackFromTheSheetXml) {
    // An XML parser turns a raw CR LF into one LF, so a\r\nb comes back whole only if its CR was
    // written as an escape.
    const QStringList cells = {"paid\r=x", "a\r\nb", "_x0041__x0042_", "_x0041_x0042_", "123456789012345678",
                               "SA0380000000608010167519", "1,000.00"};
    // The cells go in as the header row, which passes through the same number test: 1,000.00 comes
    // back without its comma, while the 18 digits of 123456789012345678 stay whole as text.
    const auto parts = xlsxParts(cells, {}, true, QStringLiteral("S"), std::nullopt);
    QStringList want = cells;
    want.last() = "1000.00";
    EXPECT_EQ(readCells(parts[4].second), want);
}

TEST(XlsxExport, SheetNames) {
    EXPECT_EQ(safeSheetName(QStringLiteral("a/b\\c?d*e[f]g:h")), QStringLiteral("a_b_c_d_e_f_g_h"));
    // Excel takes at most 31 characters in a sheet name.
    EXPECT_EQ(safeSheetName(QString(40, QChar('x'))).size(), 31);
    EXPECT_EQ(safeSheetName(QString()), QStringLiteral("Sheet1"));
    EXPECT_EQ(safeSheetName(QStringLiteral("  ")), QStringLiteral("Sheet1"));
    EXPECT_EQ(safeSheetName(QStringLiteral("\x01")), QStringLiteral("Sheet1"));
    // Thirty letters and an emoji of two UTF-16 units make 32. A plain cut at 31 would leave half
    // the emoji, so all of it goes and 30 letters remain.
    const QString emoji = QString(30, QChar('x')) + QString::fromUtf8("😀");
    EXPECT_EQ(safeSheetName(emoji), QString(30, QChar('x')));  // a pair is never cut in half
    // An empty name gets its default inside xlsxParts too, so a caller need not clean the name
    // first.
    const auto parts = xlsxParts({"H"}, {}, false, QString(), std::nullopt);
    EXPECT_TRUE(parts[2].second.contains("name=\"Sheet1\""));
    EXPECT_TRUE(parts[4].second.contains("rightToLeft=\"false\""));
}
