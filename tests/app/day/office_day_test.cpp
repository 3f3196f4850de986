// An office's working day through the real frame, in Arabic and again in
// English: onboarding, an owner, a building of 3 floors of 2 units, two
// tenants, a Hijri monthly lease on the dialog's default dates and a Gregorian
// quarterly one, a partial payment, a full payment and a void, the receipt and
// the statement read back from their PDFs, an expense with VAT, a reminder to
// a tenant, the clock past midnight, the nine reports with one export per
// format, a backup and a restore, a maintenance request with a cost, then a
// renewal and a termination. After each step the figures must agree wherever
// they show (contract page, tenant page, property page, expenses page,
// dashboard, reports, search palette); every expected figure is this file's
// own arithmetic, never read from the code under test.
#include "office_day.h"

#include "core/formatting/digits.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/pdf_probe.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace dv::test {
namespace {

constexpr std::int64_t kHijriRent = 300000;      // 3,000.00 a month, VAT exempt
constexpr std::int64_t kQuarterRent = 900000;    // 9,000.00 a quarter, VAT exempt
constexpr std::int64_t kPartial = 100000;        // 1,000.00 of the Hijri lease's first month
constexpr std::int64_t kVoided = 50000;          // 500.00, recorded then voided

struct DayCase {
    const char* language;
    friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.language; }
};

class OfficeDayTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(OfficeDayTest, AWorkingDayAgreesAcrossScreens) {
    const bool english = QLatin1String(GetParam().language) == QLatin1String("en");
    OfficeDay day(english);
    const QDate today(2026, 12, 14);

    // Onboarding: the office's names, the default VAT and calendar.
    const QString officeAr = QStringLiteral("مكتب الريان");
    const QString officeEn = QStringLiteral("Al Rayyan");
    ASSERT_TRUE(day.onboard(officeAr, officeEn));

    // An owner and a building of 3 floors of 2 units: none let.
    const QString owner = QStringLiteral("مالك اليوم");
    ASSERT_TRUE(day.addOwner(owner));  // owners are not in the search index
    const QString tower = QStringLiteral("برج اليوم");
    const QString towerId = day.addBuilding(tower, owner, 3, 2);
    ASSERT_FALSE(towerId.isEmpty());
    EXPECT_EQ(day.scalar(QStringLiteral("SELECT count(*) FROM property_nodes WHERE property_id = ?1 AND is_rentable = 1 "
                                        "AND deleted_at IS NULL"),
                         {towerId}),
              6);
    EXPECT_EQ(day.propertyOccupancy(towerId, {0, 6}), (QList<std::int64_t>{0, 6}));
    EXPECT_TRUE(day.searchFinds(tower, towerId));
    const QString unitA = day.text(QStringLiteral("SELECT id FROM property_nodes WHERE property_id = ?1 AND is_rentable = 1 "
                                                  "AND deleted_at IS NULL ORDER BY rowid LIMIT 1"),
                                   {towerId});
    const QString unitB = day.text(QStringLiteral("SELECT id FROM property_nodes WHERE property_id = ?1 AND is_rentable = 1 "
                                                  "AND deleted_at IS NULL ORDER BY rowid LIMIT 1 OFFSET 1"),
                                   {towerId});

    // Two tenants.
    const QString salem = day.addTenant(QStringLiteral("سالم الدوسري"), QStringLiteral("0551234567"));
    const QString huda = day.addTenant(QStringLiteral("هدى القحطاني"), QStringLiteral("0557654321"));
    ASSERT_FALSE(salem.isEmpty());
    ASSERT_FALSE(huda.isEmpty());
    EXPECT_TRUE(day.searchFinds(QStringLiteral("هدى القحطاني"), huda));

    // A Hijri monthly lease on the dialog's default dates, a Gregorian quarterly one over a year.
    const QString hijri = day.addContract(unitA, salem, QStringLiteral("hijri"), QStringLiteral("monthly"), QStringLiteral("3000"));
    ASSERT_FALSE(hijri.isEmpty());
    const QString quarterly = day.addContract(unitB, huda, QStringLiteral("gregorian"), QStringLiteral("quarterly"),
                                              QStringLiteral("9000"), today, today.addYears(1).addDays(-1));
    ASSERT_FALSE(quarterly.isEmpty());
    const QString hijriNo = day.text(QStringLiteral("SELECT contract_no FROM contracts WHERE id = ?1"), {hijri});
    const QString quarterlyNo = day.text(QStringLiteral("SELECT contract_no FROM contracts WHERE id = ?1"), {quarterly});
    EXPECT_EQ(day.scalar(QStringLiteral("SELECT count(*) FROM installments WHERE contract_id = ?1 AND cancelled_at IS NULL"), {hijri}),
              12);
    EXPECT_EQ(day.scalar(QStringLiteral("SELECT count(*) FROM installments WHERE contract_id = ?1"), {quarterly}), 4);
    const std::int64_t hijriDue = 12 * kHijriRent;
    const std::int64_t quarterlyDue = 4 * kQuarterRent;
    EXPECT_EQ(day.contractFigures(hijri, {hijriDue, 0, hijriDue, 0}), (QList<std::int64_t>{hijriDue, 0, hijriDue, 0}));
    EXPECT_EQ(day.contractFigures(quarterly, {quarterlyDue, 0, quarterlyDue, 0}),
              (QList<std::int64_t>{quarterlyDue, 0, quarterlyDue, 0}));
    EXPECT_EQ(day.propertyOccupancy(towerId, {2, 6}), (QList<std::int64_t>{2, 6}));
    EXPECT_TRUE(day.searchFinds(hijriNo, hijri));

    // A partial payment, a full one, and a third that is voided.
    const QString partial = day.recordPayment(hijriNo, QStringLiteral("1000"));
    const QString full = day.recordPayment(quarterlyNo, QStringLiteral("9000"));
    const QString mistaken = day.recordPayment(hijriNo, QStringLiteral("500"));
    ASSERT_FALSE(partial.isEmpty());
    ASSERT_FALSE(full.isEmpty());
    ASSERT_FALSE(mistaken.isEmpty());
    ASSERT_TRUE(day.voidReceipt(mistaken, QStringLiteral("سند مكرر")));
    EXPECT_EQ(paidAmountMismatches(day.scope().database()), QStringList());
    EXPECT_EQ(day.scalar(QStringLiteral("SELECT coalesce(sum(amount_minor), 0) FROM payments WHERE voided_at IS NULL")),
              kPartial + kQuarterRent);
    EXPECT_EQ(day.contractFigures(hijri, {hijriDue, kPartial, hijriDue - kPartial, 0}),
              (QList<std::int64_t>{hijriDue, kPartial, hijriDue - kPartial, 0}));
    EXPECT_EQ(day.contractFigures(quarterly, {quarterlyDue, kQuarterRent, quarterlyDue - kQuarterRent, 0}),
              (QList<std::int64_t>{quarterlyDue, kQuarterRent, quarterlyDue - kQuarterRent, 0}));
    EXPECT_EQ(day.tenantCollected(salem, kPartial), kPartial) << "the voided " << kVoided << " does not count";
    EXPECT_EQ(day.tenantCollected(huda, kQuarterRent), kQuarterRent);
    EXPECT_TRUE(day.searchFinds(full, day.text(QStringLiteral("SELECT id FROM payments WHERE receipt_no = ?1"), {full})));

    // The receipt and the statement, read back from their PDFs.
    const QStringList receipt = day.receiptText(quarterly, full);
    ASSERT_FALSE(receipt.isEmpty());
    EXPECT_TRUE(receipt.join(QString()).contains(QStringLiteral("9,000.00"))) << receipt.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(receipt.join(QString()).contains(full));
    EXPECT_TRUE(receipt.join(QString()).contains(squeezed(english ? officeEn : officeAr)))
        << receipt.join(QStringLiteral(" | ")).toStdString();
    const QStringList statement = day.statementText(hijri);
    ASSERT_FALSE(statement.isEmpty());
    const QString statementAll = statement.join(QString());
    EXPECT_TRUE(statementAll.contains(hijriNo));
    EXPECT_TRUE(statementAll.contains(QStringLiteral("1,000.00")));

    // An expense of 1,000.00 with 15 % VAT: the expenses page counts it with its
    // VAT, the dashboard's cash flow without, each caption saying which.
    const std::int64_t expense = 100000, expenseVat = expense * 15 / 100;
    ASSERT_TRUE(day.addExpense(QStringLiteral("صيانة المصعد"), QStringLiteral("1000")));
    EXPECT_EQ(day.expensesThisMonth(expense + expenseVat),
              (OfficeDay::Figure{expense + expenseVat, day.t("مصروفات هذا الشهر (شامل الضريبة)", "Expenses this month (incl. VAT)")}));
    EXPECT_EQ(day.dashboardMoneyOut(expense),
              (OfficeDay::Figure{expense, day.t("مصروفات (غير شامل الضريبة)", "Expenses (excl. VAT)")}));
    const std::int64_t collected = kPartial + kQuarterRent;
    const std::int64_t occupancy = 2 * 100 / 6;
    EXPECT_EQ(day.dashboardKpis({collected, 0, occupancy}), (QList<std::int64_t>{collected, 0, occupancy}));

    // A reminder to the quarterly lease's tenant: every variable is filled from
    // her next open installment, the second quarter of 9,000.00 due 14/03/2027.
    const OfficeDay::Reminder reminder = day.reminder(huda, QStringLiteral("tnt.rent_upcoming"));
    EXPECT_FALSE(reminder.warnsOfBlanks);
    const QString reminderBody = foldDigits(reminder.body);
    for (const QString& part : {QStringLiteral("هدى القحطاني"), QStringLiteral("9,000.00"), QStringLiteral("14/03/2027"), quarterlyNo})
        EXPECT_TRUE(reminderBody.contains(part)) << part.toStdString() << " in " << reminderBody.toStdString();
    EXPECT_TRUE(reminderBody.contains(officeAr) || reminderBody.contains(officeEn)) << reminderBody.toStdString();
    EXPECT_FALSE(reminderBody.contains(QStringLiteral("{{"))) << reminderBody.toStdString();

    // Past midnight the Hijri lease's first month, due yesterday with 2,000.00
    // still open, is overdue on the contract's page and in the dashboard's arrears.
    day.moveClockTo(QDateTime(today.addDays(1), QTime(0, 0, 5)));
    const std::int64_t overdue = kHijriRent - kPartial;
    EXPECT_EQ(day.contractFigures(hijri, {hijriDue, kPartial, hijriDue - kPartial, overdue}),
              (QList<std::int64_t>{hijriDue, kPartial, hijriDue - kPartial, overdue}));
    EXPECT_EQ(day.contractFigures(quarterly, {quarterlyDue, kQuarterRent, quarterlyDue - kQuarterRent, 0}),
              (QList<std::int64_t>{quarterlyDue, kQuarterRent, quarterlyDue - kQuarterRent, 0}));
    EXPECT_EQ(day.dashboardKpis({collected, overdue, occupancy}), (QList<std::int64_t>{collected, overdue, occupancy}));

    // The nine reports on their default periods (this year to today, or as of
    // today), and one export in each format.
    const auto cell = [](const std::optional<QStringList>& row, int column) {
        return row && column < row->size() ? OfficeDay::digits(row->at(column)) : -1;
    };
    const auto rowOf = [](const ReportData& r, const QString& first) -> std::optional<QStringList> {
        for (const QStringList& row : r.rows)
            if (!row.isEmpty() && row.front() == first) return row;
        return std::nullopt;
    };
    std::map<QString, QString> written;
    for (const ReportKind kind : kAllReportKinds) {
        SCOPED_TRACE(reportKey(kind).toStdString());
        const ReportData r = day.report(kind);
        switch (kind) {
        case ReportKind::Income:
            EXPECT_EQ(r.rows.size(), 2u) << "the voided receipt is not income";
            EXPECT_EQ(cell(r.totals, 5), collected);
            written[QStringLiteral("pdf")] = day.exportReport(QStringLiteral("pdf"));
            break;
        case ReportKind::Expenses:
            EXPECT_EQ(cell(r.totals, 4), expense) << "the amount without its VAT";
            EXPECT_EQ(cell(r.totals, 5), expenseVat);
            written[QStringLiteral("xlsx")] = day.exportReport(QStringLiteral("xlsx"));
            break;
        case ReportKind::Vat:
            ASSERT_EQ(r.rows.size(), 2u);  // output and input; the net is the totals row
            EXPECT_EQ(cell(r.rows[0], 1), 0) << "rent is VAT exempt";
            EXPECT_EQ(cell(r.rows[1], 1), expenseVat);
            EXPECT_EQ(cell(r.totals, 1), expenseVat);
            break;
        case ReportKind::CashFlow: {
            ASSERT_FALSE(r.rows.empty());
            const QStringList december = r.rows.back();
            EXPECT_EQ(cell(december, 1), collected);
            EXPECT_EQ(cell(december, 2), expense);
            written[QStringLiteral("csv")] = day.exportReport(QStringLiteral("csv"));
            break;
        }
        case ReportKind::Overdue:
            EXPECT_EQ(cell(r.totals, 5), overdue);
            break;
        case ReportKind::Contracts: EXPECT_EQ(r.rows.size(), 2u); break;
        case ReportKind::Tenants:
            EXPECT_EQ(cell(rowOf(r, QStringLiteral("سالم الدوسري")), 4), overdue);
            EXPECT_EQ(cell(rowOf(r, QStringLiteral("هدى القحطاني")), 4), 0);
            break;
        case ReportKind::Vacancy:
            EXPECT_EQ(std::count_if(r.rows.begin(), r.rows.end(),
                                    [](const QStringList& row) { return row.value(3) == QLatin1String("vacant"); }),
                      4);
            break;
        case ReportKind::Maintenance: EXPECT_TRUE(r.rows.empty()); break;
        }
    }
    for (const auto& [format, path] : written) {
        EXPECT_TRUE(path.endsWith(QLatin1Char('.') + format)) << format.toStdString() << ": " << path.toStdString();
        EXPECT_GT(QFileInfo(path).size(), 0) << format.toStdString();
    }
    EXPECT_EQ(written.size(), 3u);

    // A backup and a restore of it: the run reopens on the same figures.
    ASSERT_TRUE(day.backUp());
    ASSERT_TRUE(day.restoreNewestBackup());
    EXPECT_EQ(day.contractFigures(hijri, {hijriDue, kPartial, hijriDue - kPartial, overdue}),
              (QList<std::int64_t>{hijriDue, kPartial, hijriDue - kPartial, overdue}));
    EXPECT_EQ(day.tenantCollected(huda, kQuarterRent), kQuarterRent);
    EXPECT_EQ(day.expensesThisMonth(expense + expenseVat).value, expense + expenseVat);
    EXPECT_EQ(day.dashboardKpis({collected, overdue, occupancy}), (QList<std::int64_t>{collected, overdue, occupancy}));

    // A maintenance request started, costed at 400.00 and completed on the
    // reopened run: the cost joins money out as an expense of its own.
    const std::int64_t repair = 40000;
    const QString ticket = day.maintenanceTicket(QStringLiteral("تسريب مياه"), towerId, QStringLiteral("400"));
    ASSERT_FALSE(ticket.isEmpty());
    EXPECT_EQ(day.text(QStringLiteral("SELECT status FROM maintenance_tickets WHERE id = ?1"), {ticket}), QStringLiteral("done"));
    EXPECT_EQ(day.expensesThisMonth(expense + expenseVat + repair).value, expense + expenseVat + repair);
    EXPECT_EQ(day.dashboardMoneyOut(expense + repair).value, expense + repair);
    const ReportData tickets = day.report(ReportKind::Maintenance);
    ASSERT_EQ(tickets.rows.size(), 1u);
    EXPECT_EQ(OfficeDay::digits(tickets.rows[0].value(4)), repair);

    // A renewal before the end keeps the unit let; a termination ends the other lease.
    const QString renewal = day.renew(quarterly);
    ASSERT_FALSE(renewal.isEmpty());
    EXPECT_EQ(day.text(QStringLiteral("SELECT status FROM contracts WHERE id = ?1"), {quarterly}), QStringLiteral("renewed"));
    EXPECT_EQ(day.propertyOccupancy(towerId, {2, 6}), (QList<std::int64_t>{2, 6}));
    ASSERT_TRUE(day.terminate(hijri, today.addDays(20), QStringLiteral("إخلاء")));
    EXPECT_EQ(paidAmountMismatches(day.scope().database()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Languages, OfficeDayTest, ::testing::Values(DayCase{"ar"}, DayCase{"en"}),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
}  // namespace dv::test
