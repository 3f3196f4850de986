/*
 * Runs ReportsRepository against a fixture database and compares the formatted cells and totals it
 * returns. A ReportsTest case writes raw installments, payments, allocations, expenses or tickets,
 * then asks for a report kind through run, which waits for the result and hands back its data.
 * Each such case starts with two separate premises, so an owner or property filter has something
 * to leave out. Amounts go in as minor units and come back as text, 150000 as "1,500.00", so the
 * checks cover formatting as well as sums. The rounding of a VAT share is checked on its own,
 * without a database.
 */
#include "features/contracts/scoped_time_zone.h"
#include "core/formatting/dual_date.h"
#include "features/reports/data/reports_repository.h"
#include "l10n/bi_text.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/fixture_builder.h"
#include "support/fixtures/payment_fixtures.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace dv {
namespace {

using test::runSql;

// An ill-formed string gives an invalid QDate and no error, so a mistyped literal would reach the
// repository as an invalid date.
QDate d(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Two premises ("a" and "b", each its own owner and property), a contract on
// each with its primary tenant, and helpers for raw rows.
struct ReportsTest : ::testing::Test {
    // Members are built in declaration order, and fx has to come first: the repository and both
    // premises take its database while they are constructed. It is also destroyed last, after the
    // repository. GoogleTest makes a new fixture object for each test, so ids such as "i1" can
    // recur from test to test.
    test::FixtureBuilder fx;
    ReportsRepository reports{fx.db()};
    // Premises a gets two units and two tenants, b one of each. SetUp gives a contract only to the
    // first unit and first tenant of a, which leaves a free unit for the vacancy report and a
    // tenant with zero dues for the tenants report.
    test::ContractPremises a = test::writeContractPremises(fx.db(), QStringLiteral("a"), 2, 2);
    test::ContractPremises b = test::writeContractPremises(fx.db(), QStringLiteral("b"), 1, 1);

    void SetUp() override {
        // Term and status are left to the row's defaults. The tests below rely on them: both
        // contracts must cover 2025 and be over by 2026.
        test::writeContractRow(fx.db(), {.id = QStringLiteral("ca"), .contractNo = QStringLiteral("C-2025-0001"),
                                         .nodeIds = {a.nodeIds[0]}, .tenantIds = {a.tenantIds[0]}});
        test::writeContractRow(fx.db(), {.id = QStringLiteral("cb"), .contractNo = QStringLiteral("C-2025-0002"),
                                         .nodeIds = {b.nodeIds[0]}, .tenantIds = {b.tenantIds[0]}});
    }
    // The reports about a single day (overdue, tenants, vacancy) take that day from `to`. A failed
    // fetch is recorded with its code by EXPECT, since ASSERT cannot be used in a function that
    // returns a value, and empty data comes back. The test then goes on, so check the row count
    // with ASSERT before reading rows by index.
    ReportData run(const QString& kind, const char* from, const char* to, ReportFilters filters = {}) {
        const auto r = test::awaitResult(reports.fetch(kind, d(from), d(to), filters));
        EXPECT_TRUE(r.isOk()) << (r.isErr() ? r.failure().code().toStdString() : "");
        return r.isOk() ? r.value() : ReportData{};
    }
    // The period is one day long, its start and end both being the due day. The paid part goes
    // straight into the row, so a partly paid installment can be set up without writing a payment.
    void installment(const QString& id, const QString& contract, const char* due, std::int64_t base, std::int64_t vat,
                     std::int64_t paid = 0, bool cancelled = false) {
        test::writeInstallmentRow(fx.db(), {.id = id, .contractId = contract, .periodStart = QString::fromLatin1(due),
                                            .periodEnd = QString::fromLatin1(due), .baseMinor = base, .vatMinor = vat,
                                            .paidMinor = paid, .cancelled = cancelled});
    }
    void payment(const QString& id, const QString& contract, const QString& tenant, const char* paidOn,
                 std::int64_t amount, bool voided = false) {
        test::writeContractPayment(fx.db(), id, contract, tenant, amount, voided);
        // The payment writer is given no date, so the day is set afterwards; the row must already
        // exist for the UPDATE to find it.
        runSql(fx.db(), {QStringLiteral("UPDATE payments SET paid_on = '%1' WHERE id = '%2'").arg(QLatin1String(paidOn), id)});
    }
    void allocation(const QString& id, const QString& paymentId, const QString& installmentId, std::int64_t amount) {
        test::writeAllocationRow(fx.db(), id, paymentId, installmentId, amount, 1);
    }
    // The scope follows from the property: with one the expense is "property", without one
    // "general". A general expense drops out of a report filtered by owner or property. A missing
    // VAT amount is kept apart from a VAT of zero.
    void expense(const QString& id, const char* date, std::int64_t amount, std::optional<std::int64_t> vat,
                 std::optional<QString> propertyId = std::nullopt) {
        test::addExpenseRow(fx.db(), {.id = id, .expenseDate = QString::fromLatin1(date), .amountMinor = amount,
                                      .vatAmountMinor = vat,
                                      .scope = propertyId ? QStringLiteral("property") : QStringLiteral("general"),
                                      .propertyId = propertyId});
    }
};

// The share is allocated * vat / total, with halves rounded away from zero on both sides: 1 * 1 /
// 2 gives 1 and -1 * 1 / 2 gives -1. A total of zero yields 0 instead of a division by zero.
TEST(VatShare, RoundsEachAllocationHalfAwayFromZero) {
    struct Case { std::int64_t allocated, vat, total, share; };
    // 5000 * 750 / 5750 is 652.17 and becomes 652; 750 * 750 / 5750 is 97.83 and becomes 98.
    // Together they make the full 750 of tax, the two allocations used in the VAT report test
    // below.
    const Case cases[] = {
        {5000, 750, 5750, 652}, {750, 750, 5750, 98}, {1, 1, 2, 1},  {0, 750, 5750, 0},
        {100, 0, 100, 0},       {100, 15, 0, 0},      {-1, 1, 2, -1},
        // A product far beyond 64 bits stays exact.
        {4'000'000'000'000'000'000, 3'000'000'000'000'000'000, 9'000'000'000'000'000'000, 1'333'333'333'333'333'333},
    };
    for (const Case& c : cases) EXPECT_EQ(vatShareOf(c.allocated, c.vat, c.total), c.share) << c.allocated << " " << c.vat;
}

TEST_F(ReportsTest, VatIsCashBasisPerAllocationAndNetsInputVat) {
    installment(QStringLiteral("i1"), QStringLiteral("ca"), "2025-01-01", 5000, 750, 5750);
    payment(QStringLiteral("p1"), QStringLiteral("ca"), a.tenantIds[0], "2025-01-05", 5000);
    payment(QStringLiteral("p2"), QStringLiteral("ca"), a.tenantIds[0], "2025-01-06", 900);  // 150 kept as credit
    allocation(QStringLiteral("al1"), QStringLiteral("p1"), QStringLiteral("i1"), 5000);
    allocation(QStringLiteral("al2"), QStringLiteral("p2"), QStringLiteral("i1"), 750);
    // A voided payment and a deleted allocation count nowhere.
    installment(QStringLiteral("i2"), QStringLiteral("ca"), "2025-02-01", 1000, 150);
    // The allocation of the voided payment stays in place, so the report has to drop it because of
    // the payment's state and not for lack of an allocation.
    payment(QStringLiteral("p3"), QStringLiteral("ca"), a.tenantIds[0], "2025-01-07", 1150, true);
    allocation(QStringLiteral("al3"), QStringLiteral("p3"), QStringLiteral("i2"), 1150);
    payment(QStringLiteral("p4"), QStringLiteral("ca"), a.tenantIds[0], "2025-01-08", 1150);
    allocation(QStringLiteral("al4"), QStringLiteral("p4"), QStringLiteral("i2"), 1150);
    // The reverse of p3: the payment stays valid and only its allocation is deleted. So p4 adds
    // nothing to VAT but still counts in the income report further down.
    runSql(fx.db(), {QStringLiteral("UPDATE payment_allocations SET deleted_at = 1 WHERE id = 'al4'")});
    expense(QStringLiteral("e1"), "2025-01-10", 10000, 1500);
    // No VAT amount at all: it adds nothing to the input side, which stays at the 1500 of e1.
    expense(QStringLiteral("e2"), "2025-01-11", 2000, std::nullopt);

    const ReportData vat = run(QStringLiteral("vat"), "2025-01-01", "2025-01-31");
    ASSERT_EQ(vat.rows.size(), 2u);
    EXPECT_EQ(vat.rows[0], (QStringList{QStringLiteral("output"), QStringLiteral("7.50")}));  // 652 + 98
    EXPECT_EQ(vat.rows[1], (QStringList{QStringLiteral("input"), QStringLiteral("15.00")}));
    // Net is output less input, 750 - 1500 = -750. The left-to-right mark before the minus keeps
    // the sign on the left of the number within Arabic text, and it is part of the cell, so the
    // comparison needs it.
    EXPECT_EQ(vat.totals, (QStringList{QStringLiteral("net"), QStringLiteral("\u200E-7.50")}));

    // The property filter keeps the output of contract "ca" and drops the general expense.
    const ReportData filtered = run(QStringLiteral("vat"), "2025-01-01", "2025-01-31", {.propertyId = b.propertyId});
    // The filter names premises b, while the allocations belong to contract "ca" on premises a and
    // both expenses are general, so neither side has anything to count.
    EXPECT_EQ(filtered.rows[0][1], QStringLiteral("0.00"));
    EXPECT_EQ(filtered.rows[1][1], QStringLiteral("0.00"));

    // A backwards period is no error. VAT keeps its two rows and shows zeros, whereas cash flow
    // returns no rows for one.
    const ReportData backwards = run(QStringLiteral("vat"), "2025-02-01", "2025-01-01");
    ASSERT_EQ(backwards.rows.size(), 2u);
    EXPECT_EQ(backwards.rows[0][1], QStringLiteral("0.00"));
    EXPECT_EQ(backwards.rows[1][1], QStringLiteral("0.00"));
    EXPECT_EQ(backwards.totals->at(1), QStringLiteral("0.00"));

    // Income counts whole payments, credit included, but no voided one.
    const ReportData income = run(QStringLiteral("income"), "2025-01-01", "2025-01-31");
    ASSERT_EQ(income.rows.size(), 3u);
    EXPECT_EQ(income.rows[0].mid(1), (QStringList{QStringLiteral("p1"), QStringLiteral("مستأجر 1"),
                                                   QStringLiteral("C-2025-0001"), QStringLiteral("cash"),
                                                   QStringLiteral("50.00")}));
    // p1, p2 and p4 give 5000 + 900 + 1150 = 7050. The 150 of p2 that was never allocated is
    // included, unlike in the VAT report.
    EXPECT_EQ(income.totals, (QStringList(5, QString()) << QStringLiteral("70.50")));
    // Rows come oldest first. The expected days go through shortDateCell, so the check holds
    // whatever form that function gives a date.
    EXPECT_EQ((QStringList{income.rows[0][0], income.rows[1][0], income.rows[2][0]}),
              (QStringList{shortDateCell(QStringLiteral("2025-01-05")), shortDateCell(QStringLiteral("2025-01-06")),
                           shortDateCell(QStringLiteral("2025-01-08"))}));
    EXPECT_TRUE(run(QStringLiteral("income"), "2025-01-01", "2025-01-31", {.ownerId = b.ownerId}).rows.empty());
}

TEST_F(ReportsTest, CashFlowCountsExpensesWithoutVatMonthByMonth) {
    payment(QStringLiteral("p1"), QStringLiteral("ca"), a.tenantIds[0], "2025-01-05", 150000);
    // The 3000 of VAT is held beside the amount: cash flow shows 200.00 for this expense, not
    // 230.00.
    expense(QStringLiteral("e1"), "2025-01-10", 20000, 3000, a.propertyId);
    expense(QStringLiteral("e2"), "2025-03-02", 5000, 750, a.propertyId);
    expense(QStringLiteral("e3"), "2025-03-20", 1000, std::nullopt);  // general: gone under a filter

    const ReportData all = run(QStringLiteral("cash_flow"), "2025-01-01", "2025-12-31");
    // Months without any movement get no row, so March follows January directly.
    ASSERT_EQ(all.rows.size(), 2u);
    EXPECT_EQ(all.rows[0], (QStringList{QStringLiteral("2025-01"), QStringLiteral("1,500.00"), QStringLiteral("200.00"),
                                        QStringLiteral("1,300.00")}));
    // March has no income and 5000 + 1000 of expenses, hence a negative net with the left-to-right
    // mark before its sign.
    EXPECT_EQ(all.rows[1], (QStringList{QStringLiteral("2025-03"), QStringLiteral("0.00"), QStringLiteral("60.00"),
                                        QStringLiteral("\u200E-60.00")}));
    EXPECT_EQ(all.totals, (QStringList{QString(), QStringLiteral("1,500.00"), QStringLiteral("260.00"),
                                       QStringLiteral("1,240.00")}));
    // The payment and e1 belong to owner a and keep the January row, so index 1 is still March;
    // without the general e3 it falls from 60.00 to 50.00.
    EXPECT_EQ(run(QStringLiteral("cash_flow"), "2025-01-01", "2025-12-31", {.ownerId = a.ownerId}).rows[1][2],
              QStringLiteral("50.00"));
    EXPECT_TRUE(run(QStringLiteral("cash_flow"), "2025-12-31", "2025-01-01").rows.empty());

    const ReportData expenses = run(QStringLiteral("expenses"), "2025-01-01", "2025-12-31", {.propertyId = a.propertyId});
    ASSERT_EQ(expenses.rows.size(), 2u);
    EXPECT_EQ(expenses.rows[0][4], QStringLiteral("200.00"));
    EXPECT_EQ(expenses.rows[0][5], QStringLiteral("30.00"));
    EXPECT_EQ(expenses.totals, (QStringList(4, QString()) << QStringLiteral("250.00") << QStringLiteral("37.50")));
}

TEST_F(ReportsTest, OverdueListsWhatIsOpenAsOfTheDate) {
    // Open is base plus VAT less paid, 100000 + 15000 - 15000 = 100000, and from 1 to 10 March it
    // is 9 days late.
    installment(QStringLiteral("i1"), QStringLiteral("ca"), "2025-03-01", 100000, 15000, 15000);
    installment(QStringLiteral("i2"), QStringLiteral("ca"), "2025-03-10", 100000, 0);  // due on the as-of date
    installment(QStringLiteral("i3"), QStringLiteral("ca"), "2025-02-01", 100000, 0, 0, true);  // cancelled
    installment(QStringLiteral("i4"), QStringLiteral("ca"), "2025-03-11", 100000, 0);            // after it
    installment(QStringLiteral("i5"), QStringLiteral("ca"), "2025-01-01", 5000, 0, 5000);        // paid
    installment(QStringLiteral("i6"), QStringLiteral("cb"), "2025-03-05", 7000, 0);

    const ReportData r = run(QStringLiteral("overdue"), "2000-01-01", "2025-03-10");
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].mid(1), (QStringList{QStringLiteral("مستأجر 1"), QStringLiteral("C-2025-0001"),
                                              QStringLiteral("1,150.00"), QStringLiteral("150.00"),
                                              QStringLiteral("1,000.00"), QStringLiteral("9")}));
    // Rows run by due day, so i6 of the other contract, due on 5 March, stands between i1 and i2.
    EXPECT_EQ(r.rows[1][6], QStringLiteral("5"));
    EXPECT_EQ(r.rows[2][5], QStringLiteral("1,000.00"));
    // Due on the as-of date itself: the amount is listed as open, but the days-late cell is empty,
    // not "0".
    EXPECT_EQ(r.rows[2][6], QString());
    // 100000 + 7000 + 100000 = 207000; the days column has no total.
    EXPECT_EQ(r.totals, (QStringList(5, QString()) << QStringLiteral("2,070.00") << QString()));
    EXPECT_EQ(run(QStringLiteral("overdue"), "2000-01-01", "2025-03-10", {.propertyId = b.propertyId}).rows.size(), 1u);

    // The tenants report sums what is overdue per primary tenant: the installment due on the as-of date is
    // listed above but is not yet overdue. One without contracts shows zeros.
    const ReportData tenants = run(QStringLiteral("tenants"), "2000-01-01", "2025-03-10");
    ASSERT_EQ(tenants.rows.size(), 3u);
    // Only the 100000 still open on i1 counts here. i2, due on the as-of date, would have made it
    // 2,000.00.
    EXPECT_EQ(tenants.rows[0], (QStringList{QStringLiteral("مستأجر 1"), QString(), QString(), QStringLiteral("1"),
                                            QStringLiteral("1,000.00")}));
    EXPECT_EQ(tenants.rows[1][3], QStringLiteral("1"));
    EXPECT_EQ(tenants.rows[2], (QStringList{QStringLiteral("مستأجر 2"), QString(), QString(), QStringLiteral("0"),
                                            QStringLiteral("0.00")}));
    EXPECT_EQ(run(QStringLiteral("tenants"), "2000-01-01", "2025-03-10", {.ownerId = b.ownerId}).rows.size(), 1u);
}

// "Overdue dues" is the figure the tenants list shows on the same day: an
// installment counts from the day after it falls due.
TEST_F(ReportsTest, TenantsDuesAreOverdueOnlyAfterTheDueDay) {
    installment(QStringLiteral("i1"), QStringLiteral("cb"), "2025-03-10", 1000000, 0);
    installment(QStringLiteral("i2"), QStringLiteral("cb"), "2025-03-10", 245000, 0, 0);
    installment(QStringLiteral("i3"), QStringLiteral("cb"), "2025-03-11", 50000, 0, 20000);
    // On the 11th the first two are a day late: 1000000 + 245000 = 1245000. On the 12th the third
    // adds 50000 - 20000 = 30000, which makes 1275000.
    const struct {
        const char* asOf;
        QString dues;
    } cases[] = {
        {"2025-03-09", QStringLiteral("0.00")},
        {"2025-03-10", QStringLiteral("0.00")},      // both fall due today: not yet overdue
        {"2025-03-11", QStringLiteral("12,450.00")},  // the third falls due today
        {"2025-03-12", QStringLiteral("12,750.00")},  // its unpaid part is added
    };
    for (const auto& c : cases) {
        const ReportData r = run(QStringLiteral("tenants"), "2000-01-01", c.asOf, {.ownerId = b.ownerId});
        ASSERT_EQ(r.rows.size(), 1u) << c.asOf;
        EXPECT_EQ(r.rows[0][4], c.dues) << c.asOf;
    }
}

// A stored label reads in the interface language the report was asked in;
// a category without an English name keeps its Arabic one.
TEST_F(ReportsTest, ExpenseCategoriesFollowTheInterfaceLanguage) {
    runSql(fx.db(), {QStringLiteral("INSERT INTO expense_categories (id, name_ar, name_en, created_at, updated_at) "
                                    "VALUES ('ec-own', 'ضيافة', NULL, 1, 1)")});
    expense(QStringLiteral("e1"), "2025-03-01", 1000, std::nullopt);
    // Written directly because the expense helper takes no category; e1 keeps the default one,
    // which has a name in both languages.
    test::addExpenseRow(fx.db(), {.id = QStringLiteral("e2"), .expenseDate = QStringLiteral("2025-03-02"),
                                  .amountMinor = 2000, .categoryId = QStringLiteral("ec-own")});
    const struct {
        const char* language;
        QStringList categories;
    } cases[] = {
        {"ar", {QStringLiteral("متنوعة"), QStringLiteral("ضيافة")}},
        {"en", {QStringLiteral("Miscellaneous"), QStringLiteral("ضيافة")}},
    };
    for (const auto& c : cases) {
        // The language must be set before the fetch starts, and run waits for the result, so it
        // holds for the whole report.
        CurrentLanguage::set(QString::fromLatin1(c.language));
        const ReportData r = run(QStringLiteral("expenses"), "2025-03-01", "2025-03-31");
        // Set back before the checks: a failing ASSERT leaves the test at once and would carry the
        // language over into later tests.
        CurrentLanguage::set(QStringLiteral("ar"));
        ASSERT_EQ(r.rows.size(), 2u) << c.language;
        EXPECT_EQ((QStringList{r.rows[0][1], r.rows[1][1]}), c.categories) << c.language;
    }
}

TEST_F(ReportsTest, ContractsAndVacancyFollowTheTerms) {
    // No tenants are given, which is what leaves the tenant cell of this contract empty below.
    test::writeContractRow(fx.db(), {.id = QStringLiteral("cc"), .contractNo = QStringLiteral("C-2024-0009"),
                                     .status = QStringLiteral("terminated"), .startDate = QStringLiteral("2024-06-01"),
                                     .endDate = QStringLiteral("2025-05-31"), .nodeIds = {a.nodeIds[1]}});
    runSql(fx.db(), {QStringLiteral("UPDATE contracts SET created_at = 5 WHERE id = 'cc'"),
                     QStringLiteral("UPDATE property_nodes SET code = '0101' WHERE id = '%1'").arg(a.nodeIds[1])});

    const ReportData contracts = run(QStringLiteral("contracts"), "2025-03-01", "2025-03-31");
    ASSERT_EQ(contracts.rows.size(), 3u);
    EXPECT_EQ(contracts.rows[0][0], QStringLiteral("C-2024-0009"));  // newest first
    EXPECT_EQ(contracts.rows[0][1], QString());                      // no primary tenant
    EXPECT_EQ(contracts.rows[0][5], QStringLiteral("terminated"));
    EXPECT_TRUE(run(QStringLiteral("contracts"), "2026-01-01", "2026-12-31").rows.empty());
    // A period given backwards still lists the terms covering both days.
    EXPECT_EQ(run(QStringLiteral("contracts"), "2025-06-30", "2025-03-01").rows.size(), 2u);

    // An active contract covers 2025; the same unit is vacant once its term is over.
    const ReportData during = run(QStringLiteral("vacancy"), "2000-01-01", "2025-06-30", {.propertyId = a.propertyId});
    ASSERT_EQ(during.rows.size(), 2u);
    EXPECT_EQ(during.rows[0][3], QStringLiteral("occupied"));
    // The contract on this unit is terminated and its term ended a month before the as-of date, so
    // it no longer occupies the unit.
    EXPECT_EQ(during.rows[1], (QStringList{QStringLiteral("برج النخيل"), QStringLiteral("وحدة 2"),
                                           QStringLiteral("0101"), QStringLiteral("vacant")}));
    EXPECT_EQ(run(QStringLiteral("vacancy"), "2000-01-01", "2026-01-01", {.propertyId = a.propertyId}).rows[0][3],
              QStringLiteral("vacant"));
    EXPECT_EQ(run(QStringLiteral("vacancy"), "2000-01-01", "2025-06-30").rows.size(), 3u);
}

TEST_F(ReportsTest, MaintenanceTakesTheLocalDayOfOpening) {
    // The zone must be in force before openedAt is computed, since QDateTime reads the day and
    // time as local, and must stay so while the report picks its days.
    const test::ScopedTimeZone riyadh("Asia/Riyadh");
    const qint64 openedAt = QDateTime(d("2025-03-01"), QTime(0, 30)).toMSecsSinceEpoch();  // 21:30 UTC the day before
    test::addTicketWithEvents(fx.db(), {.id = QStringLiteral("t1"), .propertyId = a.propertyId,
                                        .costMinor = 150000, .openedAt = openedAt});
    // One millisecond later than t1, which fixes the order: the list is newest first, so t2 is row
    // 0 and t1 row 1.
    test::addTicketWithEvents(fx.db(), {.id = QStringLiteral("t2"), .propertyId = b.propertyId, .openedAt = openedAt + 1});

    const ReportData march = run(QStringLiteral("maintenance"), "2025-03-01", "2025-03-31");
    ASSERT_EQ(march.rows.size(), 2u);
    EXPECT_EQ(march.rows[1][1], QStringLiteral("تسريب مياه"));
    EXPECT_EQ(march.rows[1][4], QStringLiteral("1,500.00"));
    // A ticket without a cost shows an empty cell, not "0.00", and the total is that of t1 alone.
    EXPECT_EQ(march.rows[0][4], QString());
    EXPECT_EQ(march.totals, (QStringList(4, QString()) << QStringLiteral("1,500.00")));
    // The opening instant is still 28 February in UTC; a report that took UTC days would list both
    // tickets here.
    EXPECT_TRUE(run(QStringLiteral("maintenance"), "2025-02-01", "2025-02-28").rows.empty());
    EXPECT_EQ(run(QStringLiteral("maintenance"), "2025-03-01", "2025-03-01", {.ownerId = b.ownerId}).rows.size(), 1u);
}

// Days are found from the zone's offset between its changes: each ticket
// keeps the local day it was opened on, on either side of a change, east
// and west of UTC, and in the hour that comes twice.
TEST_F(ReportsTest, MaintenanceDaysHoldAcrossTheZonesOffsetChanges) {
    struct Case {
        const char* zone;
        const char* from;
        const char* to;
        std::vector<std::pair<const char*, QTime>> opened;  // local days and times, oldest first
    };
    // Times close to midnight show a wrong offset. In Berlin 00:30 on 31 March is 22:30 UTC the
    // day before; with the winter offset it would read 23:30 on the 30th. In New York 00:10 on 10
    // March is 04:10 UTC, which the winter offset would put at 23:10 on the 9th.
    const Case cases[] = {
        {"Europe/Berlin", "2025-03-29", "2025-03-31",
         {{"2025-03-29", QTime(23, 30)}, {"2025-03-30", QTime(0, 30)}, {"2025-03-30", QTime(3, 30)},
          {"2025-03-30", QTime(23, 30)}, {"2025-03-31", QTime(0, 30)}}},
        {"Europe/Berlin", "2025-10-26", "2025-10-27",
         {{"2025-10-26", QTime(2, 30)}, {"2025-10-26", QTime(23, 59)}, {"2025-10-27", QTime(0, 1)}}},
        {"America/New_York", "2025-03-08", "2025-03-10",
         {{"2025-03-08", QTime(23, 30)}, {"2025-03-09", QTime(23, 30)}, {"2025-03-10", QTime(0, 10)}}},
    };
    // The cases share one database, so the counter runs on across them to keep ids unique, and
    // their periods must not overlap or one case would list the tickets of another.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone + std::string(" ") + c.from);
        const test::ScopedTimeZone zone(c.zone);
        QStringList expected;  // newest first, as listed
        for (const auto& [day, time] : c.opened) {
            test::addTicketWithEvents(fx.db(), {.id = QStringLiteral("z%1").arg(++n), .propertyId = a.propertyId,
                                                .openedAt = QDateTime(d(day), time).toMSecsSinceEpoch()});
            // The cases give their tickets oldest first, so prepending yields the newest-first
            // order of the report.
            expected.prepend(shortDateCell(QString::fromLatin1(day)));
        }
        const ReportData r = run(QStringLiteral("maintenance"), c.from, c.to);
        QStringList days;
        for (const QStringList& row : r.rows) days << row[0];
        EXPECT_EQ(days, expected);
    }
}

TEST_F(ReportsTest, AnUnknownKindFailsWithItsName) {
    const auto r = test::awaitResult(reports.fetch(QStringLiteral("x"), d("2025-01-01"), d("2025-01-31")));
    ASSERT_TRUE(r.isErr());
    // as gives null for a failure of another type, so the pointer is checked before the field
    // errors are read.
    const auto* invalid = r.failure().as<ValidationFailure>();
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->fieldErrors.value(QStringLiteral("kind")), QStringLiteral("unknown report x"));
}

}  // namespace
}  // namespace dv
