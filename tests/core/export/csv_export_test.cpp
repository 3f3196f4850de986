#include "core/export/csv_export.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

using dv::csvBytes;

namespace {
QByteArray bom(const char* text) { return QByteArray("\xEF\xBB\xBF") + QByteArray(text); }
}  // namespace

TEST(CsvExport, LinesAndLineFeeds) {
    // No rows: still no line feed after the last line, and no empty record.
    EXPECT_EQ(csvBytes({"A", "B"}, {}, std::nullopt), bom("A,B"));
    EXPECT_EQ(csvBytes({"A", "B"}, {}, QStringList{"T", "9"}), bom("A,B\nT,9"));
    EXPECT_EQ(csvBytes({"A", "B"}, {{"1", "2"}, {"3", "4"}}, QStringList{"T", "10"}), bom("A,B\n1,2\n3,4\nT,10"));
    EXPECT_EQ(csvBytes({QString::fromUtf8("الاسم")}, {{QString::fromUtf8("محمد")}}, std::nullopt),
              bom("\xD8\xA7\xD9\x84\xD8\xA7\xD8\xB3\xD9\x85\n\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF"));
}

TEST(CsvExport, QuotingAndFormulaGuard) {
    const struct { const char* cell; const char* written; } cases[] = {
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"1,000.00", "\"1,000.00\""},
        {"-250", "-250"},
        {"\u200E-1,250.00", "\"-1,250.00\""},  // a negative amount as the screen shows it: a number, its mark dropped
        {"\u200E-x", "\u200E-x"},
        {"-", "'-"},
        {"-x", "'-x"},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+966500000000", "'+966500000000"},
        {"@cmd", "'@cmd"},
        {"\tx", "'\tx"},
        {"\r", "\"'\r\""},
        {"paid\r=x", "\"paid\r=x\""},
        {" =1+1", "' =1+1"},
        {"\n@x", "\"'\n@x\""},
        {"  -x", "'  -x"},
        {" -5", " -5"},
        {"=a,b", "\"'=a,b\""},
        {"a=b", "a=b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvBytes({QString::fromUtf8(c.cell)}, {}, std::nullopt), bom(c.written)) << c.cell;
}

namespace {
// Reads records the way spreadsheets and Python's csv module do: CR, LF and
// CRLF all end a record outside quotes.
QList<QStringList> readCsv(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    QList<QStringList> records;
    QStringList record;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += text[++i];
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record << cell;
            cell.clear();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            records << (record << cell);
            record.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    records << (record << cell);
    return records;
}
}  // namespace

// What a spreadsheet reads back: the same number of rows and cells, and no cell
// whose visible start is a formula.
TEST(CsvExport, ReadsBackCellForCell) {
    const QStringList cells = {"paid\r=cmd|' /C calc'!A0", "\r=cmd|' /C calc'!A0", "a\r\nb", " =1+1",
                               "\n+1", "x,\"y\"", "-250", "-1234567890123456"};
    const QList<QStringList> rows{cells, {"1", "2", "3", "4", "5", "6", "7", "8"}};
    const QList<QStringList> back = readCsv(csvBytes({"A", "B", "C", "D", "E", "F", "G", "H"}, rows, QStringList{"T"}));
    ASSERT_EQ(back.size(), 4);
    EXPECT_EQ(back[3], QStringList{"T"});
    ASSERT_EQ(back[1].size(), cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString& got = back[1][i];
        EXPECT_TRUE(got == cells[i] || got == "'" + cells[i]) << cells[i].toStdString();
        const QString visible = got.trimmed();
        EXPECT_FALSE(visible.startsWith('=') || visible.startsWith('+') || visible.startsWith('@')) << got.toStdString();
    }
    EXPECT_EQ(back[1][0], cells[0]);  // text before the CR: nothing to guard
    EXPECT_EQ(back[1][6], "-250");
    EXPECT_EQ(back[1][7], "'-1234567890123456");  // too long for a number: kept as text
    EXPECT_EQ(back[2][0], "1");
}

TEST(CsvExport, WritesUnderReportsFolder) {
    const QString root = dv::test::tempDir("csv");
    const dv::FixedFolders folders(root);
    const dv::FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 12)));
    const QString path = dv::exportCsv({folders, clock}, {"A"}, QStringLiteral("rent-roll"), {{"1"}}, std::nullopt);
    EXPECT_EQ(path, root + "/documents/Dalvor/reports/rent-roll-2026-01-05_093012.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bom("A\n1"));
}
