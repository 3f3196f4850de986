/*
 * Checks the property statement dialog from its opening to the files it writes. A test opens the
 * dialog over a seeded property, waits until loading ends, then reads the table model, the widgets
 * or the exported file. The model's rows are the opening balance, the period's lines and the
 * totals, in that order, and the row numbers used in the tests rest on this. The clock sets the
 * default period and the stamp in file names, and the current language sets the texts, so both
 * must be in place before a dialog opens.
 */
#include "features/properties/presentation/property_statement.h"

#include "core/archive/zip_memory.h"
#include "core/export/xlsx_export.h"
#include "core/os/app_folders.h"
#include "features/properties/properties_feature.h"
#include "features/statements/presentation/statement_table.h"
#include "features/statements/presentation/statement_table_model.h"
#include "l10n/bi_text.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/property_fixtures.h"
#include "support/pdf_probe.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/inline_snack_bars.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"
#include "support/test_env.h"
#include "ui/table/table_column.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// The clock stands at 2025-03-15 10:15:00 local time. The property "P-0007"
// took 2,000.00 and spent 750.00 before the year (opening 1,250.00), then on
// 2025-02-10 spent 300.00 (written first) and took 100.00.
class PropertyStatementTest : public ::testing::Test {
protected:
    PropertyStatementTest() {
        CurrentLanguage::set(QStringLiteral("en"));
        // The day becomes the end of the default period, and day and time together give the stamp
        // 2025-03-15_101500 in the file names.
        f.data.owned()->clock->set(QDateTime(QDate(2025, 3, 15), QTime(10, 15)));
        f.add(registerPropertiesFeature);
        property = addPropertyWithUnits(db(), {.name = QStringLiteral("عمارة الياسمين"), .code = QStringLiteral("P-0007"), .units = 1});
        const QString tenant = seedTenant(db(), {.fullNameAr = QStringLiteral("خالد")});
        const QString contract = seedContract(db(), {.startDate = QStringLiteral("2024-01-01"), .endDate = QStringLiteral("2025-12-31"),
                                                     .tenantIds = {tenant}, .unitIds = {property.unitIds[0]}});
        seedPayment(db(), {.contractId = contract, .tenantId = tenant, .receiptNo = QStringLiteral("R-0"),
                           .paidOn = QStringLiteral("2024-12-10"), .amountMinor = 200000});
        seedExpense(db(), {.propertyId = property.propertyId, .expenseDate = QStringLiteral("2024-12-11"), .amountMinor = 75000});
        seedExpense(db(), {.propertyId = property.propertyId, .expenseDate = QStringLiteral("2025-02-10"), .amountMinor = 30000,
                           .description = QStringLiteral("كهرباء")});
        seedPayment(db(), {.contractId = contract, .tenantId = tenant, .receiptNo = QStringLiteral("R-1"),
                           .paidOn = QStringLiteral("2025-02-10"), .amountMinor = 10000});
    }
    // The language is static state that outlives the fixture, so it is set back to Arabic for the
    // tests that run next in the process.
    ~PropertyStatementTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    AppDatabase& db() { return f.data.db(); }
    // Returns once loading has ended, so callers can read the rows at once. A timeout is recorded
    // as a failure, but the dialog is still returned.
    StatementDialog* open(const PropertyFixtureIds& p, const QString& name = QStringLiteral("عمارة الياسمين")) {
        StatementDialog* d = openPropertyStatement(f, p.propertyId, name, p.code, &f.window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d->isLoading(); }, test::kAwaitLimitMs));
        return d;
    }
    QString cell(StatementDialog* d, int row, int column) { return d->model()->index(row, column).data().toString(); }
    // Takes the text colour from the model's foreground role, so nothing has to be painted to
    // check it.
    QColor color(StatementDialog* d, int row, int column) {
        return d->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    }
    QString reports() { return f.folders().documents() + QStringLiteral("/Dalvor/reports"); }
    // The dialog's own notice: it shows while the dialog is open.
    static QString snackText(StatementDialog* d) { return d->notices().current() ? d->notices().current()->textLabel()->text() : QString(); }

    FeatureFixture f;
    PropertyFixtureIds property;
};

}  // namespace

TEST_F(PropertyStatementTest, OpensOnTheYearSoFarWithAPaymentBeforeAnExpense) {
    StatementDialog* d = open(property);
    EXPECT_EQ(d->from(), QDate(2025, 1, 1));
    EXPECT_EQ(d->to(), QDate(2025, 3, 15));
    EXPECT_EQ(d->headers(), (QStringList{QStringLiteral("Date"), QStringLiteral("Item"), QStringLiteral("Money in"),
                                         QStringLiteral("Expenses (excl. VAT)"), QStringLiteral("Net")}));
    ASSERT_EQ(d->model()->rowCount(), 4);
    // Before the year 200000 came in and 75000 went out, which leaves 125000 minor units.
    EXPECT_EQ(cell(d, 0, 4), QStringLiteral("1,250.00"));
    EXPECT_EQ(cell(d, 1, 1), QStringLiteral("Receipt R-1")) << "whom it is from on the line under it";
    EXPECT_EQ(d->model()->index(1, 1).data(SubTextRole).toString(), QStringLiteral("خالد"));
    EXPECT_EQ(color(d, 1, 2), DvTheme::tokens().success);
    // In the table a side without money shows a dash; in the CSV the same field is empty.
    EXPECT_EQ(cell(d, 1, 3), QStringLiteral("—"));
    EXPECT_TRUE(cell(d, 2, 1).endsWith(QStringLiteral(" — كهرباء"))) << cell(d, 2, 1).toStdString();
    EXPECT_EQ(color(d, 2, 3), DvTheme::tokens().expenseAccent);
    // 1,250.00 + 100.00 - 300.00 = 1,050.00, which the totals row repeats as the closing net.
    EXPECT_EQ(cell(d, 2, 4), QStringLiteral("1,050.00"));
    EXPECT_EQ(color(d, 2, 4), DvTheme::tokens().textPrimary);
    EXPECT_EQ(cell(d, 3, 1), QStringLiteral("Total"));
    EXPECT_EQ(cell(d, 3, 4), QStringLiteral("1,050.00"));
    EXPECT_TRUE(d->exportButton(QStringLiteral("csv"))->isEnabled());
    // The totals row has a view of its own. That view shows row 3 and hides row 0, and the body
    // hides row 3, so the totals do not appear twice.
    EXPECT_TRUE(d->table()->totals()->isRowHidden(0) && !d->table()->totals()->isRowHidden(3)) << "the totals row stays fixed";
    EXPECT_TRUE(d->table()->body()->isRowHidden(3));
}

TEST_F(PropertyStatementTest, AnEmptyPeriodShowsTheOpeningOrSaysSo) {
    StatementDialog* d = open(property);
    // January lies between the December rows and those of 10 February, so only the opening and the
    // totals remain.
    d->setPeriod(QDate(2025, 1, 1), QDate(2025, 1, 31));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->isLoading(); }, test::kAwaitLimitMs));
    ASSERT_EQ(d->model()->rowCount(), 2);
    // In and out are sums over the period and come to zero, while the net still carries the
    // opening.
    EXPECT_EQ((QStringList{cell(d, 1, 2), cell(d, 1, 3), cell(d, 1, 4)}),
              (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("1,250.00")}));
    EXPECT_TRUE(d->table()->isVisibleTo(d));
    // An opening without lines is enough to show the table but not to allow an export.
    for (const char* format : {"pdf", "xlsx", "csv"}) EXPECT_FALSE(d->exportButton(QString::fromLatin1(format))->isEnabled());

    const auto bare = addPropertyWithUnits(db(), {.name = QStringLiteral("أرض"), .code = QStringLiteral("P-0008"), .units = 1});
    StatementDialog* empty = open(bare, QStringLiteral("أرض"));
    // With neither an opening nor lines, a message takes the table's place. isVisibleTo asks
    // whether the table would show along with its dialog, so the check does not need the dialog on
    // screen.
    EXPECT_FALSE(empty->table()->isVisibleTo(empty));
    EXPECT_EQ(empty->statusLabel()->text(), QStringLiteral("No data in this period"));
}

TEST_F(PropertyStatementTest, ANegativeNetIsDangerLineByLineAndInTheTotals) {
    const auto spent = addPropertyWithUnits(db(), {.name = QStringLiteral("مستودع"), .code = QStringLiteral("P-0009"), .units = 1});
    seedExpense(db(), {.propertyId = spent.propertyId, .expenseDate = QStringLiteral("2025-02-01"), .amountMinor = 5000});
    StatementDialog* d = open(spent, QStringLiteral("مستودع"));
    // Opening, one expense and totals: the opening row is present even when nothing came before
    // the period.
    ASSERT_EQ(d->model()->rowCount(), 3);
    // The left-to-right mark ahead of the minus keeps the sign in front of the digits inside
    // right-to-left text.
    EXPECT_EQ(cell(d, 1, 4), QStringLiteral("\u200E-50.00"));
    EXPECT_EQ(color(d, 1, 4), DvTheme::tokens().danger);
    EXPECT_EQ(color(d, 2, 4), DvTheme::tokens().danger);
}

TEST_F(PropertyStatementTest, TheCsvIsNamedByCodeAndStampWithQuotedAmountsAndEmptyZeros) {
    StatementDialog* d = open(property);
    const std::optional<QString> path = d->exportAs(QStringLiteral("csv"));
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QDir::cleanPath(*path), reports() + QStringLiteral("/property-statement-P-0007-2025-03-15_101500.csv"));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark; its three bytes are cut off by mid(3) before the text is split.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Without a line break at the end, the split yields no empty last item and the count of five
    // is exact.
    EXPECT_FALSE(bytes.endsWith('\n'));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // Accepts either line ending: if splitting on CRLF leaves a single piece, the text is split on
    // LF instead.
    const QStringList lines = text.split(QStringLiteral("\r\n")).size() > 1 ? text.split(QStringLiteral("\r\n")) : text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);  // header, opening, two lines, totals
    // An amount with a thousands comma has to be quoted, or it would read as two fields; 100.00 in
    // the next lines needs no quotes.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Opening balance,,,\"1,250.00\""))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("100.00,,\"1,350.00\""))) << lines[2].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral(",Total,100.00,300.00,\"1,050.00\""));
}

TEST_F(PropertyStatementTest, ACodeWithPathCharactersStillWritesDirectlyIntoTheReportsFolder) {
    const auto odd = addPropertyWithUnits(db(), {.name = QStringLiteral("غريب"), .code = QStringLiteral("../a/b:c"), .units = 1});
    // Gives the period a line, since a period without lines has its export buttons disabled.
    seedExpense(db(), {.propertyId = odd.propertyId, .expenseDate = QStringLiteral("2025-02-01"), .amountMinor = 100});
    StatementDialog* d = open(odd, QStringLiteral("غريب"));
    const std::optional<QString> path = d->exportAs(QStringLiteral("csv"));
    ASSERT_TRUE(path.has_value());
    const QFileInfo written(*path);
    // The same folder on both sides proves that the slashes in the code neither made a subfolder
    // nor led out of the reports folder.
    EXPECT_EQ(written.absolutePath(), QFileInfo(reports()).absoluteFilePath());
    // The leading dots are dropped, and each slash and the colon become an underscore: ../a/b:c
    // gives _a_b_c.
    EXPECT_EQ(written.fileName(), QStringLiteral("property-statement-_a_b_c-2025-03-15_101500.csv"));
    EXPECT_FALSE(written.fileName().contains(QLatin1Char(':')));
}

TEST_F(PropertyStatementTest, TheWorkbookSheetNameIsMadeSafe) {
    // A worksheet name may hold at most 31 characters and no colon or slash. The prefix "Property
    // statement — " takes 21 of them, which leaves ten for a name far longer than that.
    const QString name = QStringLiteral("Tower: North/South wing, block 12 of the old market");
    StatementDialog* d = open(property, name);
    const std::optional<QString> path = d->exportAs(QStringLiteral("xlsx"));
    ASSERT_TRUE(path.has_value());
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An xlsx file is a zip archive with the sheet names in xl/workbook.xml, so this checks the
    // name actually written to disk.
    const QString workbook = QString::fromUtf8(ZipMemoryReader(file.readAll()).read(QStringLiteral("xl/workbook.xml"), 1 << 20));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<sheet name=\"([^\"]*)\"")).match(workbook);
    ASSERT_TRUE(m.hasMatch());
    const QString sheet = m.captured(1);
    EXPECT_EQ(sheet, safeSheetName(QStringLiteral("Property statement — ") + name));
    EXPECT_LE(sheet.size(), 31);
    EXPECT_FALSE(sheet.contains(QLatin1Char(':')) || sheet.contains(QLatin1Char('/')));
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("Property statement — Tower_")));
}

TEST_F(PropertyStatementTest, TheArabicPdfCarriesTheTitleAndTheOpeningRow) {
    // Replaces the fixture's English before the dialog opens, so that the statement is built with
    // Arabic texts.
    CurrentLanguage::set(QStringLiteral("ar"));
    StatementDialog* d = open(property);
    const std::optional<QString> pdf = d->exportAs(QStringLiteral("pdf"));
    ASSERT_TRUE(pdf.has_value());
    const QString text = squeezed(pdfPageTexts(*pdf).join(QString()));
    // The export itself has been checked by now; only reading the text back depends on the outside
    // tool.
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    EXPECT_TRUE(text.contains(squeezed(QStringLiteral("كشف حساب العقار"))));
    EXPECT_TRUE(text.contains(squeezed(QStringLiteral("رصيد سابق"))));
}

TEST_F(PropertyStatementTest, AReportsFolderThatCannotBeWrittenGivesTheFailureSnackBar) {
    StatementDialog* d = open(property);
    // A file where the reports folder should be.
    QDir().mkpath(QFileInfo(reports()).path());
    // A plain file under the folder's name keeps the folder from being created, which leaves the
    // export nowhere to write.
    QFile blocker(reports());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(d->exportAs(QStringLiteral("xlsx")).has_value());
    // The notice is polled for, as it may come after exportAs returns. Only the prefix is
    // compared, and the reason behind it is left open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText(d).startsWith(QStringLiteral("Export failed: ")); }, test::kAwaitLimitMs))
        << snackText(d).toStdString();
}
