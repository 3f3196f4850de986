// The reports whose statements are shaped for speed (income in its index's
// order, output VAT from the installments carrying VAT, money per month by
// ranges, dues from the open and overpaid installments, active contracts
// counted per tenant, overdue rows from the open installments' index, names
// and numbers read from their own indexes) against plain statements of the
// same rules, on a mixed office, over several periods and every filter.
#include "core/db/app_database.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/reports/data/report_queries.h"
#include "features/reports/data/reports_repository.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/fixture_builder.h"
#include "support/fixtures/payment_fixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace dv {
namespace {

using test::runSql;

// Limits a contract by ?3, a property, and ?4, an owner; null lifts that limit. %1 stands for the
// contract id and is filled in at both places. The two tests are separate, so one unit may satisfy
// the property and another the owner: a contract with units in a and b passes for a's property
// with b's owner.
const QString kByContract = QStringLiteral(
    "(?3 IS NULL OR EXISTS (SELECT 1 FROM contract_units fcu JOIN property_nodes fn ON fn.id = fcu.node_id "
    "WHERE fcu.contract_id = %1 AND fcu.deleted_at IS NULL AND fn.property_id = ?3)) "
    "AND (?4 IS NULL OR EXISTS (SELECT 1 FROM contract_units fcu JOIN property_nodes fn ON fn.id = fcu.node_id "
    "JOIN properties fp ON fp.id = fn.property_id WHERE fcu.contract_id = %1 AND fcu.deleted_at IS NULL "
    "AND fp.owner_id = ?4))");
// Here both limits look at the expense's own property, unlike the contract filter above. An
// expense without a property fails either comparison, so it counts just when no filter is set.
const QString kByOwnProperty = QStringLiteral(
    "(?3 IS NULL OR e.property_id = ?3) "
    "AND (?4 IS NULL OR EXISTS (SELECT 1 FROM properties fp WHERE fp.id = e.property_id AND fp.owner_id = ?4))");
// Days are stored as ISO text, whose order is the order of the dates, and both ends of the period
// belong to it. The alias p has to name the payments table wherever this is inserted.
const QString kCounted = QStringLiteral(
    "p.deleted_at IS NULL AND p.voided_at IS NULL AND p.paid_on >= ?1 AND p.paid_on <= ?2");

// Every allocation of a counted payment, one row each.
const QString kPlainOutputVat =
    QStringLiteral("SELECT a.amount_minor, i.vat_amount_minor, i.base_amount_minor + i.vat_amount_minor "
                   "FROM payment_allocations a JOIN payments p ON p.id = a.payment_id "
                   "JOIN installments i ON i.id = a.installment_id WHERE a.deleted_at IS NULL AND %1 "
                   "AND i.base_amount_minor + i.vat_amount_minor > 0 AND %2")
        .arg(kCounted, kByContract.arg(QStringLiteral("p.contract_id")));
// The first seven characters are the month: 2025-03-31 gives 2025-03. A month without a counted
// payment gives no row.
const QString kPlainMoneyIn =
    QStringLiteral("SELECT substr(p.paid_on, 1, 7) AS month, sum(p.amount_minor) FROM payments p WHERE %1 AND %2 "
                   "GROUP BY month")
        .arg(kCounted, kByContract.arg(QStringLiteral("p.contract_id")));
// The same grouping for expenses, by the day of the expense. There is no voided state to test
// here, just deletion.
const QString kPlainMoneyOut =
    QStringLiteral("SELECT substr(e.expense_date, 1, 7) AS month, sum(e.amount_minor) FROM expenses e "
                   "WHERE e.deleted_at IS NULL AND e.expense_date >= ?1 AND e.expense_date <= ?2 AND %1 GROUP BY month")
        .arg(kByOwnProperty);
// What a tenant owes through contracts where it is the primary tenant. An overpaid installment
// counts as a negative balance and lowers the sum. The due date must lie before ?2, so an
// installment due on that very day is left out here, though the overdue statement below takes it
// in. ?1 is not used.
const QString kPlainDues = QStringLiteral(
    "SELECT t.id, coalesce((SELECT sum(i.base_amount_minor + i.vat_amount_minor - i.paid_amount_minor) "
    "FROM contract_tenants ct JOIN installments i ON i.contract_id = ct.contract_id WHERE ct.tenant_id = t.id "
    "AND ct.role = 'primary' AND ct.deleted_at IS NULL AND i.deleted_at IS NULL AND i.cancelled_at IS NULL "
    "AND i.due_date < ?2), 0) FROM tenants t WHERE t.deleted_at IS NULL ORDER BY t.full_name_ar, t.rowid");
// A contract's primary tenant: the first live primary link.
const QString kPlainPrimaryName = QStringLiteral(
    "(SELECT t.full_name_ar FROM contract_tenants ct JOIN tenants t ON t.id = ct.tenant_id WHERE ct.contract_id = %1 "
    "AND ct.role = 'primary' AND ct.deleted_at IS NULL ORDER BY ct.rowid LIMIT 1)");
// Open installments due up to and including ?2, however long before the period they fell due. The
// filter fills %1 and the tenant's name %2, though the name comes first in the text. The EXISTS
// leaves out a contract without a live primary link. Row ids settle equal due dates, so the order
// is fixed and rows can be compared by position.
const QString kPlainOverdueKeys =
    QStringLiteral("SELECT i.due_date, (SELECT c.contract_no FROM contracts c WHERE c.id = i.contract_id), "
                   "i.paid_amount_minor, %2 FROM installments i WHERE i.deleted_at IS NULL AND i.cancelled_at IS NULL "
                   "AND i.due_date <= ?2 AND i.paid_amount_minor < i.base_amount_minor + i.vat_amount_minor "
                   "AND EXISTS (SELECT 1 FROM contract_tenants ct WHERE ct.contract_id = i.contract_id "
                   "AND ct.role = 'primary' AND ct.deleted_at IS NULL) AND %1 ORDER BY i.due_date, i.rowid")
        .arg(kByContract.arg(QStringLiteral("i.contract_id")), kPlainPrimaryName.arg(QStringLiteral("i.contract_id")));
// Takes contracts that overlap the period, not just those that start in it: one running from
// 2024-06-01 to 2025-05-31 belongs to 2025-02-15..2025-07-10. In a backwards period, a contract
// that runs over both its days still matches.
const QString kPlainContracts =
    QStringLiteral("SELECT c.contract_no, coalesce(%1, ''), c.start_date, c.end_date, c.rent_amount_minor, c.status "
                   "FROM contracts c WHERE c.deleted_at IS NULL AND c.start_date <= ?2 AND c.end_date >= ?1 AND %2 "
                   "ORDER BY c.created_at DESC, c.rowid DESC")
        .arg(kPlainPrimaryName.arg(QStringLiteral("c.id")), kByContract.arg(QStringLiteral("c.id")));
// Every tenant with its primary phone and its live links to active
// contracts, of any role.
const QString kPlainTenantCells = QStringLiteral(
    "SELECT t.full_name_ar, coalesce(t.national_id, ''), coalesce((SELECT ph.number_display FROM tenant_phones ph "
    "WHERE ph.tenant_id = t.id AND ph.deleted_at IS NULL AND ph.is_primary = 1 ORDER BY ph.rowid LIMIT 1), ''), "
    "(SELECT count(*) FROM contract_tenants ct, contracts c WHERE c.id = ct.contract_id AND ct.tenant_id = t.id "
    "AND ct.deleted_at IS NULL AND c.status = 'active') FROM tenants t WHERE t.deleted_at IS NULL "
    "ORDER BY t.full_name_ar, t.rowid");

// The columns stand in the order of the report's cells. Creation time and then receipt number
// settle the order of payments made on one day.
const QString kPlainIncome =
    QStringLiteral("SELECT p.paid_on, p.receipt_no, t.full_name_ar, c.contract_no, p.method, p.amount_minor "
                   "FROM payments p JOIN tenants t ON t.id = p.tenant_id JOIN contracts c ON c.id = p.contract_id "
                   "WHERE %1 AND %2 ORDER BY p.paid_on, p.created_at, p.receipt_no")
        .arg(kCounted, kByContract.arg(QStringLiteral("p.contract_id")));

// A small deterministic sequence, so the office is the same at every run.
struct Sequence {
    // Unsigned, so the multiplication wraps round by definition instead of overflowing.
    std::uint32_t state = 12345;
    // Gives a number from 0 to n - 1; n must be above zero. The first call with 900 gives 138.
    int next(int n) {
        state = state * 1103515245u + 12345u;
        // The lowest eight bits are dropped because in a generator of this kind, with a power of
        // two as its modulus, they repeat after few steps.
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    }
};

// Counts from zero: day(0) is 2025-01-01 and day(364) is 2025-12-31.
QString day(int dayOfYear) { return QDate(2025, 1, 1).addDays(dayOfYear).toString(Qt::ISODate); }

struct ReportQueryShapesTest : ::testing::Test {
    // Must stay the first member, since the members below are initialised from its database in the
    // order they are declared.
    test::FixtureBuilder fx;
    ReportsRepository reports{fx.db()};
    // Both premises are written while the fixture is constructed, so their ids are ready when
    // SetUp starts.
    test::ContractPremises a = test::writeContractPremises(fx.db(), QStringLiteral("a"), 3, 3);
    test::ContractPremises b = test::writeContractPremises(fx.db(), QStringLiteral("b"), 2, 2);

    // Contracts on a, on b and on both; installments with and without VAT,
    // open, paid, overpaid, cancelled and deleted; payments over the year,
    // some voided; allocations, some deleted; expenses with and without a
    // property and VAT.
    void SetUp() override {
        // These three lists run in parallel: one index gives a contract, its units and its tenant.
        const QStringList contracts = {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4")};
        // The last contract has a unit in each property, which makes it the one of these four that
        // answers to either property's filter.
        const QList<QStringList> nodes = {{a.nodeIds[0]}, {a.nodeIds[1]}, {b.nodeIds[0]}, {a.nodeIds[2], b.nodeIds[1]}};
        const QList<QString> tenants = {a.tenantIds[0], a.tenantIds[1], b.tenantIds[0], a.tenantIds[2]};
        for (int c = 0; c < contracts.size(); ++c)
            test::writeContractRow(fx.db(), {.id = contracts[c], .contractNo = contracts[c].toUpper(), .nodeIds = nodes[c],
                                             .tenantIds = {tenants[c]}});
        // One sequence feeds everything below. Adding, removing or moving a draw changes the
        // values that follow it, and with them the counts checked at the end of the test.
        Sequence seq;
        QStringList installments;
        // Installments go round the four contracts, so contract c owns numbers c, c + 4, up to c +
        // 44. The allocations below rely on this.
        for (int n = 0; n < 48; ++n) {
            const int c = n % 4;
            // The base is drawn before the VAT. The first base is 1000 + 7 * 138 = 1966; 15
            // percent of it is 294, with the fraction dropped. About one in three carries no VAT.
            const std::int64_t base = 1000 + 7 * seq.next(900), vat = seq.next(3) == 0 ? 0 : base * 15 / 100;
            const int state = seq.next(6);  // 0-1 open, 2 partly paid, 3 paid, 4 overpaid, 5 cancelled
            // With a base of 1966 and VAT of 294, partly paid is 655, paid is 2260 and overpaid is
            // 2271. Open and cancelled ones have 0.
            const std::int64_t paid = state == 2 ? base / 3 : state == 3 ? base + vat : state == 4 ? base + vat + 11 : 0;
            const QString id = QStringLiteral("i%1").arg(n);
            test::writeInstallmentRow(fx.db(), {.id = id, .contractId = contracts[c], .seqNo = n + 1,
                                                .periodStart = day(n * 7), .periodEnd = day(n * 7 + 27),
                                                .baseMinor = base, .vatMinor = vat, .paidMinor = paid,
                                                .cancelled = state == 5});
            installments << id;
        }
        // Links beyond one primary per contract: a contract no longer active,
        // co-tenants (one link deleted), and phones (two primaries, a deleted one).
        test::writeContractRow(fx.db(), {.id = QStringLiteral("c5"), .contractNo = QStringLiteral("C5"),
                                         .status = QStringLiteral("expired"), .nodeIds = {a.nodeIds[0]},
                                         .tenantIds = {a.tenantIds[1], b.tenantIds[0]}});
        // Its co-tenants already hold c1 and c4, which is how a tenant comes to have more than one
        // active link. It ends on 2025-05-31, a day before the backwards period's first date.
        test::writeContractRow(fx.db(), {.id = QStringLiteral("c6"), .contractNo = QStringLiteral("C6"),
                                         .startDate = QStringLiteral("2024-06-01"), .endDate = QStringLiteral("2025-05-31"),
                                         .nodeIds = {b.nodeIds[0]}, .tenantIds = {b.tenantIds[1], a.tenantIds[0], a.tenantIds[2]}});
        // The tenant has two primary phones, and the plain statement settles on the one with the
        // lower row id.
        test::writeTenantPhone(fx.db(), QStringLiteral("ph1"), a.tenantIds[0], QStringLiteral("0500000001"), true);
        test::writeTenantPhone(fx.db(), QStringLiteral("ph2"), a.tenantIds[0], QStringLiteral("0500000002"), true);
        test::writeTenantPhone(fx.db(), QStringLiteral("ph3"), a.tenantIds[1], QStringLiteral("0500000003"), false);
        test::writeTenantPhone(fx.db(), QStringLiteral("ph4"), b.tenantIds[0], QStringLiteral("0500000004"), true);
        // The statements test deleted_at for null alone, so 1 serves as well as a real time.
        runSql(fx.db(), {QStringLiteral("UPDATE contract_tenants SET deleted_at = 1 WHERE id = 'c6-ct-2'"),
                         QStringLiteral("UPDATE tenant_phones SET deleted_at = 1 WHERE id = 'ph4'")});
        // Spreads the due dates a week apart, from 2025-01-01 to 2025-11-26, so that each period's
        // last day cuts the installments at a different point.
        runSql(fx.db(), {QStringLiteral("UPDATE installments SET due_date = period_start"),
                         QStringLiteral("UPDATE installments SET deleted_at = 1 WHERE id IN ('i7', 'i30')")});
        for (int n = 0; n < 60; ++n) {
            const int c = seq.next(4);
            const QString id = QStringLiteral("p%1").arg(n);
            test::writeContractPayment(fx.db(), id, contracts[c], tenants[c], 500 + seq.next(5000), seq.next(9) == 0);
            // The day is set afterwards, anywhere from the first to the last day of 2025.
            runSql(fx.db(), {QStringLiteral("UPDATE payments SET paid_on = '%1' WHERE id = '%2'").arg(day(seq.next(365)), id)});
            // A payment gets none, one or two allocations, drawn from the 12 installments of its
            // own contract: c + 4 * 11 is at most 47, the last index. Their amounts need not add
            // up to the payment.
            for (int k = 0, parts = seq.next(3); k < parts; ++k)
                test::writeAllocationRow(fx.db(), QStringLiteral("al%1-%2").arg(n).arg(k), id,
                                         installments[c + 4 * seq.next(12)], 1 + seq.next(3000), 1);
        }
        // Payment p5 is deleted without touching its allocations, so a statement that looked at
        // the allocation's own deletion mark alone would count too much.
        runSql(fx.db(), {QStringLiteral("UPDATE payment_allocations SET deleted_at = 1 WHERE rowid % 7 = 0"),
                         QStringLiteral("UPDATE payments SET deleted_at = 1 WHERE id = 'p5'")});
        for (int n = 0; n < 30; ++n) {
            const int where = seq.next(3);
            // Draws one of three cases: no property, a's or b's. The scope below follows from it,
            // so a general expense never carries a property.
            const std::optional<QString> property =
                where == 0 ? std::nullopt : std::optional<QString>(where == 1 ? a.propertyId : b.propertyId);
            const std::int64_t amount = 100 + seq.next(9000);
            test::addExpenseRow(fx.db(), {.id = QStringLiteral("e%1").arg(n), .expenseDate = day(seq.next(365)),
                                          .amountMinor = amount,
                                          .vatAmountMinor = seq.next(2) ? std::optional<std::int64_t>(amount * 15 / 100)
                                                                        : std::nullopt,
                                          .scope = property ? QStringLiteral("property") : QStringLiteral("general"),
                                          .propertyId = property});
        }
        runSql(fx.db(), {QStringLiteral("UPDATE expenses SET deleted_at = 1 WHERE id = 'e3'")});
    }

    // Runs a plain statement as a job on the database and waits for it. A failed statement is
    // reported and gives no rows, so the caller goes on to its size checks instead of reading a
    // missing value.
    SqlRows select(const QString& sql, const std::vector<SqlValue>& binds) {
        const auto r = test::awaitResult(fx.db().run<SqlRows>([sql, binds](DbSession& s) -> Result<SqlRows> {
            return s.select(sql, binds);
        }));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : SqlRows{};
    }
    // Runs a report the way callers do, through the repository, with the same handling of a
    // failure.
    ReportData run(ReportKind kind, QDate from, QDate to, const ReportFilters& filters) {
        const auto r = test::awaitResult(reports.fetch(kind, from, to, filters));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : ReportData{};
    }
};

std::int64_t intAt(const SqlRows& rows, std::size_t r, int c) { return intOrZero(rows.at(r, c)); }
// A cell without text reads as an empty string, so a missing value and an empty one compare as
// equal here.
QString textAt(const SqlRows& rows, std::size_t r, int c) { return textOrNone(rows.at(r, c)).value_or(QString()); }

// Goes through 5 periods with 6 filters each, 30 rounds, and compares five reports in each; the
// tenants report takes no filter here and is compared once per period.
TEST_F(ReportQueryShapesTest, GiveWhatThePlainStatementsGive) {
    // A whole year, a stretch starting and ending inside months, two days on either side of a
    // month's end, and a period that starts before the first payment.
    const std::pair<QDate, QDate> periods[] = {
        {QDate(2025, 1, 1), QDate(2025, 12, 31)}, {QDate(2025, 2, 15), QDate(2025, 7, 10)},
        {QDate(2025, 3, 31), QDate(2025, 4, 1)},  {QDate(2024, 11, 20), QDate(2025, 1, 3)},
        {QDate(2025, 6, 1), QDate(2025, 5, 1)},  // backwards
    };
    // The last one pairs a's property with b's owner, to test the two limits together.
    const ReportFilters filters[] = {{}, {.propertyId = a.propertyId}, {.propertyId = b.propertyId},
                                     {.ownerId = a.ownerId}, {.ownerId = b.ownerId},
                                     {.propertyId = a.propertyId, .ownerId = b.ownerId}};
    // Count how much data the comparisons saw, since two empty results would also agree.
    int nonZeroVat = 0, cashMonths = 0, dues = 0, overdueRows = 0, incomeRows = 0, contractRows = 0, phones = 0,
        activeLinks = 0;
    for (const auto& [from, to] : periods) {
        for (const ReportFilters& f : filters) {
            // The position is the parameter's number: ?1 and ?2 the period, ?3 the property, ?4
            // the owner. An absent filter has to arrive as null for its limit to be lifted.
            const std::vector<SqlValue> binds = {from.toString(Qt::ISODate), to.toString(Qt::ISODate),
                                                 sqlOptional(f.propertyId), sqlOptional(f.ownerId)};
            const QString where = from.toString(Qt::ISODate) + QStringLiteral("..") + to.toString(Qt::ISODate) +
                                  QStringLiteral(" ") + f.propertyId.value_or(QString()) + QStringLiteral("/") +
                                  f.ownerId.value_or(QString());
            SCOPED_TRACE(where.toStdString());

            // Output VAT: the sum of per-allocation shares.
            const SqlRows allocations = select(kPlainOutputVat, binds);
            // Each share is a whole amount, so the order of summing matters. Two allocations of 50
            // on an installment with 294 VAT in 2260 have shares of 6.5 each; rounding both gives
            // 12 or 14, while a single allocation of 100 has a share of 13.
            std::int64_t output = 0;
            for (std::size_t r = 0; r < allocations.size(); ++r)
                output += vatShareOf(intAt(allocations, r, 0), intAt(allocations, r, 1), intAt(allocations, r, 2));
            nonZeroVat += output != 0;
            const ReportData vat = run(ReportKind::Vat, from, to, f);
            // Two rows are expected even when nothing was paid, as in the backwards period. The
            // first one's amount is compared with the sum above.
            ASSERT_EQ(vat.rows.size(), 2u);
            EXPECT_EQ(vat.rows[0][1], formatMoneyPlain(Money(output)));

            // Cash flow: the months of either side, in order.
            std::map<QString, std::pair<std::int64_t, std::int64_t>> months;
            // The map keeps its keys sorted, and text such as 2025-03 sorts as months do. A month
            // found on one side alone gets a zero for the other.
            const SqlRows in = select(kPlainMoneyIn, binds), out = select(kPlainMoneyOut, binds);
            for (std::size_t r = 0; r < in.size(); ++r) months[textAt(in, r, 0)].first += intAt(in, r, 1);
            for (std::size_t r = 0; r < out.size(); ++r) months[textAt(out, r, 0)].second += intAt(out, r, 1);
            const ReportData cash = run(ReportKind::CashFlow, from, to, f);
            ASSERT_EQ(cash.rows.size(), months.size());
            std::size_t r = 0;
            for (const auto& [month, sums] : months) {
                // Month, money in, money out and the difference, which is negative when more went
                // out.
                EXPECT_EQ(cash.rows[r], (QStringList{month, formatMoneyPlain(Money(sums.first)),
                                                     formatMoneyPlain(Money(sums.second)),
                                                     formatMoneyPlain(Money(sums.first - sums.second))}));
                ++r;
            }
            cashMonths += static_cast<int>(months.size());

            // Income: the same payments with the same names, in the same order.
            const SqlRows plainIncome = select(kPlainIncome, binds);
            const ReportData income = run(ReportKind::Income, from, to, f);
            ASSERT_EQ(income.rows.size(), plainIncome.size());
            // The report returns finished cells, so the plain values pass through the same date
            // and money formatting before they are compared.
            for (std::size_t r = 0; r < plainIncome.size(); ++r)
                EXPECT_EQ(income.rows[r], (QStringList{shortDateCell(textAt(plainIncome, r, 0)), textAt(plainIncome, r, 1),
                                                       textAt(plainIncome, r, 2), textAt(plainIncome, r, 3),
                                                       textAt(plainIncome, r, 4),
                                                       formatMoneyPlain(Money(intAt(plainIncome, r, 5)))}))
                    << r;
            incomeRows += static_cast<int>(plainIncome.size());

            // Overdue: the same installments in the same order.
            const SqlRows overdueKeys = select(kPlainOverdueKeys, binds);
            // Compares the report's own statement rather than its finished cells, so amounts and
            // dates are matched as stored.
            const SqlRows overdue = select(report_queries::main(ReportKind::Overdue), binds);
            ASSERT_EQ(overdue.size(), overdueKeys.size());
            for (std::size_t r = 0; r < overdue.size(); ++r) {
                // The two statements order their columns differently: the name is column 1 here
                // and 3 in the keys, the contract number 2 and 1, the paid amount 4 and 2.
                EXPECT_EQ(textAt(overdue, r, 0), textAt(overdueKeys, r, 0));
                EXPECT_EQ(textAt(overdue, r, 1), textAt(overdueKeys, r, 3));
                EXPECT_EQ(textAt(overdue, r, 2), textAt(overdueKeys, r, 1));
                EXPECT_EQ(intAt(overdue, r, 4), intAt(overdueKeys, r, 2));
            }
            overdueRows += static_cast<int>(overdueKeys.size());

            // Contracts: the same rows with the same primary tenants.
            const SqlRows plainContracts = select(kPlainContracts, binds);
            const SqlRows contracts = select(report_queries::main(ReportKind::Contracts), binds);
            ASSERT_EQ(contracts.size(), plainContracts.size());
            for (std::size_t r = 0; r < contracts.size(); ++r)
                for (int c = 0; c < 6; ++c) EXPECT_EQ(contracts.at(r, c), plainContracts.at(r, c)) << r << " " << c;
            contractRows += static_cast<int>(contracts.size());
        }
        // Tenants: every tenant's cells and dues as of `to`, in the report's order.
        const SqlRows plainDues = select(kPlainDues, {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
        // Sorted by name and then row id like the dues, so one row number means the same tenant in
        // both results and in the report.
        const SqlRows plainCells = select(kPlainTenantCells, {});
        const ReportData tenants = run(ReportKind::Tenants, from, to, {});
        ASSERT_EQ(tenants.rows.size(), plainDues.size());
        ASSERT_EQ(tenants.rows.size(), plainCells.size());
        for (std::size_t r = 0; r < plainDues.size(); ++r) {
            EXPECT_EQ(tenants.rows[r], (QStringList{textAt(plainCells, r, 0), textAt(plainCells, r, 1),
                                                    textAt(plainCells, r, 2), QString::number(intAt(plainCells, r, 3)),
                                                    formatMoneyPlain(Money(intAt(plainDues, r, 1)))}));
            // Tests for nonzero rather than positive, since a tenant who overpaid has a negative
            // balance.
            dues += intAt(plainDues, r, 1) != 0;
            phones += !textAt(plainCells, r, 2).isEmpty();
            activeLinks += intAt(plainCells, r, 3) > 1;
        }
    }
    // The office exercised what it is meant to.
    EXPECT_GT(nonZeroVat, 5);
    // These are lower bounds on totals over every round, not exact counts. If a change to the
    // office's data drops one below its bound, the comparisons above have lost the cases they
    // need.
    EXPECT_GT(cashMonths, 20);
    EXPECT_GT(dues, 3);
    EXPECT_GT(overdueRows, 20);
    EXPECT_GT(incomeRows, 50);
    EXPECT_GT(contractRows, 20);
    EXPECT_GT(phones, 0);
    EXPECT_GT(activeLinks, 0);
}

}  // namespace
}  // namespace dv
