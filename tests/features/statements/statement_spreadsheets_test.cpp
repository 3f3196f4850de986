// The statements' spreadsheets read back as the table exports do: amounts are
// numbers, the date and the item stay text, the totals row says what it is.
#include "core/archive/zip_memory.h"
#include "core/db/tables/app_database_tables.h"
#include "core/export/table_cells.h"
#include "features/properties/data/property_insights_repository.h"
#include "features/properties/presentation/property_statement.h"
#include "features/statements/presentation/statement_dialog.h"
#include "features/tenants/data/tenant_insights_repository.h"
#include "features/tenants/presentation/tenant_statement.h"
#include "l10n/bi_text.h"
#include "support/fixtures/feature_fixture.h"
#include "support/test_env.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// An item that is only digits, a grouped amount, a negative balance and a zero.
StatementData sample() {
    // Amounts are in hundredths and the balances add up: -25000 + 150000 = 125000, then 125000 -
    // 2000000 = -1875000, which is also the closing balance. Keep them consistent when changing a
    // line, as the test below expects these figures in the files.
    return StatementData{.openingMinor = -25000,
                         .lines = {{QStringLiteral("2026-02-01"), QStringLiteral("1001"), 150000, 0, 125000},
                                   {QStringLiteral("2026-03-01"), QStringLiteral("RCP-2026-000002"), 0, 2000000, -1875000}},
                         .totalFirstMinor = 150000,
                         .totalSecondMinor = 2000000,
                         .closingMinor = -1875000};
}

// An unreadable file gives empty bytes; the row counts checked later then fail instead of this
// helper.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each row's cells as (type, value): "n" for a number, "s" for text, "" for empty.
QList<QList<std::pair<QString, QString>>> sheetRows(const QString& path) {
    // An xlsx file is a zip archive, and the rows are read straight from the XML of its first
    // sheet.
    const QString sheet = QString::fromUtf8(ZipMemoryReader(fileBytes(path)).read(QStringLiteral("xl/worksheets/sheet1.xml"), 1 << 20));
    static const QRegularExpression row(QStringLiteral("<row>(.*?)</row>"));
    // Matches either a self-closed cell or one with content, group 2 being its type and group 4
    // its content. It knows only the plain form with at most a t attribute; a cell or row written
    // with other attributes would be passed over.
    static const QRegularExpression cell(QStringLiteral("<c( t=\"(\\w+)\")?(/>|>(.*?)</c>)"));
    // Takes the text of a number's <v> or of a string's <t>, the latter with or without
    // attributes.
    static const QRegularExpression value(QStringLiteral("<(?:v|t[^>]*)>(.*?)</"));
    QList<QList<std::pair<QString, QString>>> out;
    for (auto r = row.globalMatch(sheet); r.hasNext();) {
        QList<std::pair<QString, QString>> cells;
        for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();) {
            const auto m = c.next();
            // A type other than "n" counts as text. So <c t="n"><v>1500.00</v></c> becomes ("n",
            // "1500.00"), and a bare <c/> becomes a pair of empty strings.
            const QString type = m.captured(2) == QStringLiteral("n") ? QStringLiteral("n") : m.captured(2).isEmpty() ? QString() : QStringLiteral("s");
            cells.append({type, value.match(m.captured(4)).captured(1)});
        }
        out.append(cells);
    }
    return out;
}

// A CSV line's cells, quotes taken off.
QStringList csvCells(const QString& line) {
    QStringList cells;
    // A cell is either quoted, where commas and doubled quotes may occur, or a run without commas.
    // Group 2 is the comma after it, or empty at the end of the line.
    static const QRegularExpression cell(QStringLiteral("(\"(?:[^\"]|\"\")*\"|[^,]*)(,|$)"));
    for (auto m = cell.globalMatch(line); m.hasNext();) {
        const auto c = m.next();
        QString text = c.captured(1);
        // Drops the outer quotes first and then halves the doubled ones: "1,500.00" in quotes
        // gives 1,500.00 as one cell.
        if (text.startsWith(QLatin1Char('"'))) text = text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        cells << text;
        // Stops at the end of the line. The pattern can also match an empty string there, which
        // would add a cell that is not in the file.
        if (c.captured(2).isEmpty()) break;
    }
    return cells;
}

}  // namespace

// Runs the real tenant and property configurations in both languages. Only their load is replaced,
// so one known statement passes through the columns and export path of both.
TEST(StatementSpreadsheets, AmountsAreNumbersDatesAndItemsTextAndTheTotalsRowIsLabelled) {
    FeatureFixture f;
    const TenantInsightsRepository tenants(f.database(), f.clock());
    const PropertyInsightsRepository properties(f.database(), f.clock());
    Tenant tenant;
    tenant.id = QStringLiteral("t-0001-abcdef");
    tenant.fullNameAr = QStringLiteral("سالم");
    const struct {
        const char* name;
        StatementConfig config;
    } statements[] = {
        {"tenant", tenantStatementConfig(tenants, tenant)},
        {"property", propertyStatementConfig(properties, QStringLiteral("p-1"), QStringLiteral("عمارة الياسمين"), QStringLiteral("P-0007"))},
    };
    for (const char* language : {"ar", "en"}) {
        // The language is shared state, so it is set before the expected label and the dialog are
        // made.
        CurrentLanguage::set(QString::fromLatin1(language));
        const QString total = bi(QStringLiteral("الإجمالي"), QStringLiteral("Total"));
        for (const auto& s : statements) {
            SCOPED_TRACE(std::string(s.name) + " " + language);
            // A copy, because the table entry is used again for the second language and must keep
            // its own load.
            StatementConfig config = s.config;
            config.load = [](const QString&, const QString&) { return QtFuture::makeReadyFuture(Result<StatementData>(sample())); };
            StatementDialog d(config, {f.folders(), f.clock(), f.opener()});
            ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isLoading(); }, kAwaitLimitMs));

            const std::optional<QString> xlsx = d.exportAs(QStringLiteral("xlsx"));
            ASSERT_TRUE(xlsx.has_value());
            const auto rows = sheetRows(*xlsx);
            ASSERT_EQ(rows.size(), 5);  // headers, opening, two lines, totals
            for (const auto& cell : rows[0]) EXPECT_EQ(cell.first, QStringLiteral("s"));
            // The opening row: its date as the table exports write it, its balance a number.
            EXPECT_EQ(rows[1][0], std::make_pair(QStringLiteral("s"), d.exportRows()[0][0]));
            // Columns are date, item, first amount, second amount, balance. The sheet holds plain
            // decimals without grouping: -25000 hundredths is -250.00.
            EXPECT_EQ(rows[1][4], std::make_pair(QStringLiteral("n"), QStringLiteral("-250.00")));
            EXPECT_EQ(rows[2][1], std::make_pair(QStringLiteral("s"), QStringLiteral("1001"))) << "an item is text, digits or not";
            EXPECT_EQ(rows[2][2], std::make_pair(QStringLiteral("n"), QStringLiteral("1500.00")));
            // The first line has nothing in its second amount, so that cell has neither a type nor
            // a value.
            EXPECT_EQ(rows[2][3], std::make_pair(QString(), QString())) << "a zero amount is an empty cell";
            EXPECT_EQ(rows[3][3], std::make_pair(QStringLiteral("n"), QStringLiteral("20000.00")));
            EXPECT_EQ(rows[3][4], std::make_pair(QStringLiteral("n"), QStringLiteral("-18750.00")));
            EXPECT_EQ(rows[4][1], std::make_pair(QStringLiteral("s"), total));
            EXPECT_EQ(rows[4][2], std::make_pair(QStringLiteral("n"), QStringLiteral("1500.00")));
            EXPECT_EQ(rows[4][4], std::make_pair(QStringLiteral("n"), QStringLiteral("-18750.00")));

            const std::optional<QString> csv = d.exportAs(QStringLiteral("csv"));
            ASSERT_TRUE(csv.has_value());
            // The first three bytes are skipped so that they do not become part of the first
            // header. Five pieces after the split also means that no line break follows the totals
            // row.
            const QStringList lines = QString::fromUtf8(fileBytes(*csv).mid(3)).split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 5);
            const QStringList opening = csvCells(lines[1]), first = csvCells(lines[2]), totals = csvCells(lines[4]);
            EXPECT_EQ(opening[0], d.exportRows()[0][0]);
            // The CSV groups thousands where the sheet does not, so this cell contains a comma and
            // must be read through csvCells rather than a plain split.
            EXPECT_EQ(first[2], QStringLiteral("1,500.00"));
            EXPECT_EQ(totals[1], total);
            // Every amount a spreadsheet reads as a number, the date never.
            for (const QStringList& cells : {opening, first, totals}) {
                EXPECT_FALSE(isNumberCell(cells[0])) << cells[0].toStdString();
                // Columns 2 to 4 are the amounts. An empty cell is accepted because a zero is
                // written that way; grouped text such as 1,500.00 must still count as a number.
                for (int column : {2, 3, 4})
                    EXPECT_TRUE(cells[column].isEmpty() || isNumberCell(cells[column])) << cells[column].toStdString();
            }
        }
    }
    // Puts the language back to Arabic, so later tests in the same process do not run in English.
    CurrentLanguage::set(QStringLiteral("ar"));
}
