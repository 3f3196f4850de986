/*
 * Checks the figures that TenantInsightsRepository derives from seeded tenants, contracts,
 * installments and payments in a database whose clock stands at a known day. Tests seed rows
 * first, then read a watch query through firstValue or a ledger through awaitResult, and compare
 * it with amounts worked out by hand. Two tests keep one live query open instead and wait on the
 * event loop for it to follow later commits or a new date. Another runs the SQL windows and counts
 * against applyFilterSort over the whole list, so both ways of filtering must give the same rows
 * in the same order. The displayed rent also depends on CurrentLanguage, a setting shared by the
 * whole process, which the rent test puts back to Arabic.
 */
#include "features/tenants/data/tenant_insights_repository.h"

#include "features/tenants/application/tenants_list_controller.h"
#include "features/tenants/data/tenants_repository.h"
#include "features/tenants/presentation/tenant_columns.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/people_fixtures.h"
#include "support/test_env.h"

#include <QSet>

using namespace dv;
using dv::test::awaitResult;
using dv::test::firstResult;
using dv::test::firstValue;

namespace {

// Today is 2026-03-01 (the fixture's clock).
class TenantInsightsTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // Opens a new list query on each call and searches its first value by id, so no test depends
    // on the row order. ADD_FAILURE does not stop the test: a missing tenant is reported and an
    // empty row comes back, and the checks that follow may then fail as well.
    TenantRowData rowOf(const QString& tenantId) {
        for (const TenantRowData& r : firstValue(insights.watchListRows()))
            if (r.tenant.id == tenantId) return r;
        ADD_FAILURE() << "no row for " << tenantId.toStdString();
        return {};
    }

    // Bases are constructed before members, so the fixture must have set db and clock by the time
    // its constructor ends, because both are dereferenced here.
    TenantInsightsRepository insights{*db, *clock};
};

// Turns the joined unit names into a set, so a check does not depend on the order in which the
// query joined them. No value and no units both give an empty set; tests that care about the
// difference compare unitNames with nullopt directly.
QSet<QString> unitSet(const std::optional<QString>& names) {
    if (!names) return {};
    // Kept in a local because begin() and end() below must come from one and the same list.
    const QStringList parts = names->split(QStringLiteral(" + "));
    return {parts.begin(), parts.end()};
}

}  // namespace

// Five tenants cover a lease that starts tomorrow, two running leases, a shared lease, no contract
// and an archived tenant. All the data is written before the first read, and the summary is then
// checked against the same rows.
TEST_F(TenantInsightsTest, ListRowsAndSummaryDeriveLeasesFromTodaysContracts) {
    const QString owner = test::defaultOwnerId(*db);
    const auto building = test::seedBuilding(*db, {.ownerId = owner, .name = QStringLiteral("عمارة النخيل"), .units = 3});
    const auto& units = building.unitIds;

    const QString future = test::seedTenant(*db, {.fullNameAr = QStringLiteral("غدًا")});
    const QString current = test::seedTenant(*db, {.fullNameAr = QStringLiteral("حالي"),
                                                   .phones = {QStringLiteral("055 123 4567"), QStringLiteral("0112223333")}});
    const QString coTenant = test::seedTenant(*db, {.fullNameAr = QStringLiteral("شريك")});
    const QString never = test::seedTenant(*db, {.fullNameAr = QStringLiteral("بلا عقد")});
    const QString archived = test::seedTenant(*db, {.fullNameAr = QStringLiteral("مؤرشف"), .archived = true});

    // Starts one day after today, so it gives its tenant a contract but no current lease. That is
    // why the row below reads Ended, with no lease end and no units, rather than None.
    test::seedContract(*db, {.contractNo = QStringLiteral("C-1"), .startDate = QStringLiteral("2026-03-02"),
                             .endDate = QStringLiteral("2027-03-01"), .tenantIds = {future}, .unitIds = {units[2]}});
    // The first id in tenantIds is the primary tenant and the second a co-tenant. The arrears of
    // this contract therefore show in two rows but may enter the summary only once.
    const QString c1 = test::seedContract(*db, {.contractNo = QStringLiteral("C-2"), .startDate = QStringLiteral("2026-01-01"),
                                                .endDate = QStringLiteral("2026-12-31"), .rentMinor = 100000,
                                                .tenantIds = {current, coTenant}, .unitIds = {units[0]}});
    // A second running lease for the same tenant, ending earlier than C-2, so the rent sum, the
    // unit names and the lease end each have two contracts to combine.
    test::seedContract(*db, {.contractNo = QStringLiteral("C-3"), .startDate = QStringLiteral("2026-02-01"),
                             .endDate = QStringLiteral("2026-06-30"), .rentMinor = 50000, .tenantIds = {current},
                             .unitIds = {units[1]}});
    const QString c4 = test::seedContract(*db, {.contractNo = QStringLiteral("C-4"), .tenantIds = {archived},
                                                .unitIds = {units[2]}});
    // Due today: not overdue yet. Due yesterday, partly paid: the rest. Cancelled: never.
    test::seedInstallment(*db, {.contractId = c1, .seqNo = 3, .dueDate = QStringLiteral("2026-03-01"), .baseMinor = 100000});
    // Leaves 100000 + 15000 - 50000 = 65000 overdue, so VAT is part of what is owed and a part
    // payment is taken off.
    test::seedInstallment(*db, {.contractId = c1, .seqNo = 2, .dueDate = QStringLiteral("2026-02-28"), .baseMinor = 100000,
                                .vatMinor = 15000, .paidMinor = 50000});
    test::seedInstallment(*db, {.contractId = c1, .seqNo = 1, .dueDate = QStringLiteral("2026-01-01"), .baseMinor = 100000,
                                .cancelled = true});
    // Overdue on the archived tenant's contract. Were it counted, the summary would show two
    // overdue tenants and 65000 + 70000 = 135000.
    test::seedInstallment(*db, {.contractId = c4, .seqNo = 1, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 70000});

    const TenantRowData f = rowOf(future);
    EXPECT_EQ(f.leaseStatus(), TenantLeaseStatus::Ended);
    EXPECT_EQ(f.activeCount, 0);
    EXPECT_EQ(f.leaseEnd, std::nullopt);
    EXPECT_EQ(f.unitNames, std::nullopt);

    const TenantRowData c = rowOf(current);
    EXPECT_EQ(c.leaseStatus(), TenantLeaseStatus::Active);
    EXPECT_EQ(c.activeCount, 2);
    // The rents of C-2 and C-3 together: 100000 + 50000.
    EXPECT_EQ(c.rentSumMinor, 150000);
    // With several running leases the earliest end is shown: 2026-06-30 from C-3, not 2026-12-31
    // from C-2.
    EXPECT_EQ(c.leaseEnd, QStringLiteral("2026-06-30"));
    EXPECT_EQ(unitSet(c.unitNames), (QSet<QString>{QStringLiteral("عمارة النخيل — شقة 1"), QStringLiteral("عمارة النخيل — شقة 2")}));
    // Only the installment due on 2026-02-28 counts. Adding the one due today would give 165000.
    EXPECT_EQ(c.overdueMinor, 65000);
    // Of two numbers the first one seeded is shown, with its spaces as they were entered.
    EXPECT_EQ(c.phoneDisplay, QStringLiteral("055 123 4567"));

    const TenantRowData co = rowOf(coTenant);
    EXPECT_EQ(co.leaseStatus(), TenantLeaseStatus::Active);
    EXPECT_EQ(co.overdueMinor, 65000);  // co-tenants see the contract's arrears in their row

    // No contract at all: the status is None, the arrears are a plain zero, and the texts have no
    // value rather than being empty.
    const TenantRowData n = rowOf(never);
    EXPECT_EQ(n.leaseStatus(), TenantLeaseStatus::None);
    EXPECT_EQ(n.overdueMinor, 0);
    EXPECT_EQ(n.unitNames, std::nullopt);
    EXPECT_EQ(n.phoneDisplay, std::nullopt);

    // The list read without arguments keeps archived tenants; hiding them is left to the list's
    // filter. The summary below does leave them out, so its total is 4 for the five tenants
    // seeded.
    EXPECT_TRUE(rowOf(archived).isArchived());

    // The archived tenant counts neither in the total nor in the arrears; the
    // co-tenant's share is counted once, under the primary tenant.
    EXPECT_EQ(firstValue(insights.watchSummary()),
              (TenantsSummary{.total = 4, .withActive = 3, .overdueTenants = 1, .overdueMinor = 65000}));
}

// One tenant has an active, a draft, an expired and a deleted contract, plus one valid and one
// voided payment. The three reads treat these differently: the financials skip the voided payment,
// the payment list keeps it, and the contract list drops only the deleted contract.
TEST_F(TenantInsightsTest, FinancialsPaymentsAndContractsOfOneTenant) {
    const QString tenant = test::seedTenant(*db);
    const QString active = test::seedContract(*db, {.contractNo = QStringLiteral("C-A"), .tenantIds = {tenant}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-D"), .status = QStringLiteral("draft"),
                             .endDate = QStringLiteral("2027-12-31"), .tenantIds = {tenant}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-E"), .status = QStringLiteral("expired"),
                             .endDate = QStringLiteral("2025-12-31"), .tenantIds = {tenant}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-X"), .tenantIds = {tenant}, .deleted = true});
    // Seeded without a paid amount, so all 30000 stays overdue even though a payment of 20000
    // exists on the contract. Overdue follows the installment's own paid amount, while collected
    // follows the payments.
    test::seedInstallment(*db, {.contractId = active, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 30000});
    test::seedPayment(*db, {.contractId = active, .tenantId = tenant, .receiptNo = QStringLiteral("R-1"),
                            .paidOn = QStringLiteral("2026-01-05"), .amountMinor = 20000});
    test::seedPayment(*db, {.contractId = active, .tenantId = tenant, .receiptNo = QStringLiteral("R-2"),
                            .paidOn = QStringLiteral("2026-02-05"), .amountMinor = 9000, .voided = true});

    // Collected is R-1 alone; with the voided R-2 it would be 29000. Of the contracts, only C-A
    // counts as active.
    EXPECT_EQ(firstValue(insights.watchFinancials(tenant)),
              (TenantFinancials{.collectedMinor = 20000, .overdueMinor = 30000, .activeCount = 1}));

    const auto payments = firstValue(insights.watchPayments(tenant));
    // Fatal on a mismatch, because the next lines index both elements. Newest comes first, so R-2
    // of 2026-02-05 stands before R-1 of 2026-01-05.
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0], (TenantPaymentRow{QStringLiteral("R-2"), QStringLiteral("2026-02-05"), 9000, QStringLiteral("C-A"), true}));
    EXPECT_FALSE(payments[1].voided);

    std::vector<QString> order;
    // Only the numbers are collected, which checks the order and the absence of C-X in one
    // comparison.
    for (const TenantContractRow& r : firstValue(insights.watchContracts(tenant))) order.push_back(r.contractNo);
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("C-A"), QStringLiteral("C-D"), QStringLiteral("C-E")}));
}

// The data goes in through TenantsRepository, and each of the three writes for this tenant is
// expected to show as one history row, named by the table it touched. Reading newest first gives
// the reverse of the order in which they are made here.
TEST_F(TenantInsightsTest, HistoryGathersTheTenantItsPhonesAndContactsNewestFirst) {
    TenantsRepository tenants(*db);
    const QString id = awaitResult(tenants.create({.fullNameAr = QStringLiteral("سالم")})).value();
    ASSERT_TRUE(awaitResult(tenants.addPhone(id, QStringLiteral("0551234567"), true)).isOk());
    ASSERT_TRUE(awaitResult(tenants.addEmergencyContact(id, QStringLiteral("فهد"), QStringLiteral("0500000000"))).isOk());
    // A second tenant, created last. If the history were not limited to the given id, its row
    // would stand at the top.
    awaitResult(tenants.create({.fullNameAr = QStringLiteral("آخر")})).value();

    std::vector<QString> tables;
    for (const TenantHistoryRow& r : firstValue(insights.watchHistory(id))) tables.push_back(r.entityTable);
    EXPECT_EQ(tables, (std::vector<QString>{QStringLiteral("emergency_contacts"), QStringLiteral("tenant_phones"),
                                            QStringLiteral("tenants")}));
}

// Every case reads the statement for February 2026. Charges raise the balance and payments lower
// it, starting from the opening balance, and the closing balance must equal the last line's
// balance, or the opening one when there are no lines.
TEST_F(TenantInsightsTest, LedgerLinesBalanceToTheHalala) {
    // The part of a ledger entry that the table checks. Dates and references are left out here and
    // covered by the next test; the defaulted comparison is what lets EXPECT_EQ compare whole
    // vectors.
    struct Line {
        QString kind;
        std::int64_t debit, credit, balance;
        bool operator==(const Line&) const = default;
    };
    struct Case {
        const char* name;
        // Writes the case's data; gives the tenant whose statement is read.
        std::function<QString(AppDatabase&)> data;
        // The balance brought forward from before the first day of the period.
        std::int64_t opening;
        std::vector<Line> lines;
        std::int64_t closing;
    };
    // Marks a cancelled installment as paid up to its base, so the cancelled case describes one
    // that was settled before it was cancelled.
    const auto installment = [](AppDatabase& db, const QString& contract, const QString& due, std::int64_t base,
                                std::int64_t vat = 0, bool cancelled = false) {
        test::seedInstallment(db, {.contractId = contract, .dueDate = due, .baseMinor = base, .vatMinor = vat,
                                   .paidMinor = cancelled ? base : 0, .cancelled = cancelled});
    };
    // The data functions only run inside the loop below. They may capture the installment helper
    // by reference because it outlives this table.
    const std::vector<Case> cases = {
        {"a charge and its payment on one day",
         [&](AppDatabase& db) {
             const QString t = test::seedTenant(db);
             const QString c = test::seedContract(db, {.tenantIds = {t}});
             // The payment is written before the charge, so insertion order cannot explain the
             // expected result: on one day the charge is listed first, taking the balance to 1000
             // and then back to 0.
             test::seedPayment(db, {.contractId = c, .tenantId = t, .paidOn = QStringLiteral("2026-02-10"), .amountMinor = 1000});
             installment(db, c, QStringLiteral("2026-02-10"), 1000);
             return t;
         },
         0, {{QStringLiteral("charge"), 1000, 0, 1000}, {QStringLiteral("payment"), 0, 1000, 0}}, 0},
        {"a cancelled installment is never listed, its payment still credits",
         [&](AppDatabase& db) {
             const QString t = test::seedTenant(db);
             const QString c = test::seedContract(db, {.tenantIds = {t}});
             // Gives no charge line, although the payment made for it still counts. The balance
             // goes from 0 to -400, which means the tenant is in credit.
             installment(db, c, QStringLiteral("2026-02-10"), 400, 0, true);
             test::seedPayment(db, {.contractId = c, .tenantId = t, .paidOn = QStringLiteral("2026-02-09"), .amountMinor = 400});
             return t;
         },
         0, {{QStringLiteral("payment"), 0, 400, -400}}, -400},
        {"a co-tenant sees the charges but not the payments",
         [&](AppDatabase& db) {
             const QString primary = test::seedTenant(db);
             const QString co = test::seedTenant(db);
             const QString c = test::seedContract(db, {.tenantIds = {primary, co}});
             installment(db, c, QStringLiteral("2026-02-10"), 1000, 150);
             // Recorded under the primary tenant. The co-tenant's statement thus shows the charge
             // of 1000 + 150 = 1150 with nothing set against it, and closes at 1150.
             test::seedPayment(db, {.contractId = c, .tenantId = primary, .paidOn = QStringLiteral("2026-02-10"), .amountMinor = 1150});
             return co;
         },
         0, {{QStringLiteral("charge"), 1150, 0, 1150}}, 1150},
        {"an empty period after an unpaid charge",
         [&](AppDatabase& db) {
             const QString t = test::seedTenant(db);
             const QString c = test::seedContract(db, {.tenantIds = {t}});
             // Falls before the period, so 1000 + 150 = 1150 becomes the opening balance and gives
             // no line. The March charge below falls after the period and enters neither the lines
             // nor the closing balance.
             installment(db, c, QStringLiteral("2026-01-10"), 1000, 150);
             installment(db, c, QStringLiteral("2026-03-10"), 1000, 150);
             return t;
         },
         1150, {}, 1150},
    };
    // The cases share one database, so rows of earlier cases are still there. Each case creates
    // its own tenants and contracts, which keeps the statements apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tenant = c.data(*db);
        const auto ledger = awaitResult(insights.tenantLedger(tenant, QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28")));
        // Ends the whole test on failure, so later cases do not run; calling value() on a failed
        // result would make no sense.
        ASSERT_TRUE(ledger.isOk());
        std::vector<Line> lines;
        for (const TenantLedgerEntry& e : ledger.value().entries) lines.push_back({e.kind, e.debitMinor, e.creditMinor, e.balanceMinor});
        EXPECT_EQ(ledger.value().openingMinor, c.opening);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(ledger.value().closingMinor, c.closing);
    }
}

// Checks whole entries, references included. A charge carries the contract number and the
// installment's sequence number but no receipt; a payment carries the contract number and its
// receipt but no sequence number.
TEST_F(TenantInsightsTest, LedgerEntriesCarryTheirReferences) {
    const QString t = test::seedTenant(*db);
    const QString c = test::seedContract(*db, {.contractNo = QStringLiteral("C-2026-0007"), .tenantIds = {t}});
    // Due on the very first day of the period, which shows that the start date is included.
    test::seedInstallment(*db, {.contractId = c, .seqNo = 4, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 500});
    test::seedPayment(*db, {.contractId = c, .tenantId = t, .receiptNo = QStringLiteral("RCP-2026-000009"),
                            .paidOn = QStringLiteral("2026-02-02"), .amountMinor = 200});
    const TenantLedger l = awaitResult(insights.tenantLedger(t, QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28"))).value();
    ASSERT_EQ(l.entries.size(), 2u);
    EXPECT_EQ(l.entries[0], (TenantLedgerEntry{QStringLiteral("2026-02-01"), QStringLiteral("charge"), QStringLiteral("C-2026-0007"),
                                               4, std::nullopt, 500, 0, 500}));
    // The running balance: 500 charged less 200 paid leaves 300.
    EXPECT_EQ(l.entries[1], (TenantLedgerEntry{QStringLiteral("2026-02-02"), QStringLiteral("payment"), QStringLiteral("C-2026-0007"),
                                               std::nullopt, QStringLiteral("RCP-2026-000009"), 0, 200, 300}));
    // The totals cover the lines of the period; their difference, 500 - 200, is again the last
    // balance.
    EXPECT_EQ(l.totalDebitMinor, 500);
    EXPECT_EQ(l.totalCreditMinor, 200);
}

// A single live query is opened once and never rebuilt, so each change seen here must come from
// the query following a commit.
TEST_F(TenantInsightsTest, ListRowsFollowCommittedWrites) {
    auto live = insights.watchListRows();
    // qWaitFor keeps processing events until the condition holds or the limit passes. Without a
    // turning event loop the results could not be relied on to arrive. Waiting for Data first also
    // makes value() usable in the lines below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->state() == LiveQueryBase::State::Data; }, test::kAwaitLimitMs));
    EXPECT_TRUE(live->value()->empty());
    const QString t = test::seedTenant(*db);
    // Must be fatal: the last wait calls front(), which is undefined on an empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->value()->size() == 1u; }, test::kAwaitLimitMs));
    test::seedContract(*db, {.tenantIds = {t}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return live->value()->front().activeCount == 1; }, test::kAwaitLimitMs));
}

// The contract starts on 2026-03-02, one day after the clock's date, so its active count tells
// which date a list was computed with: 0 for the first of March, 1 for the second.
TEST_F(TenantInsightsTest, AListKeepsTheDateItWasBuiltWith) {
    const QString t = test::seedTenant(*db);
    test::seedContract(*db, {.startDate = QStringLiteral("2026-03-02"), .tenantIds = {t}});
    auto live = insights.watchListRows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->state() == LiveQueryBase::State::Data; }, test::kAwaitLimitMs));
    EXPECT_EQ(live->value()->front().activeCount, 0);
    // Looks the tenant up by id, since a second tenant joins the list later and the order is not
    // part of this test. The -1 keeps a missing row apart from a row with no active lease. The
    // value is fetched anew on each call because a re-run can replace it.
    const auto keptRow = [&] {
        const auto r = std::find_if(live->value()->begin(), live->value()->end(),
                                    [&](const TenantRowData& row) { return row.tenant.id == t; });
        return r == live->value()->end() ? -1 : r->activeCount;
    };

    clock->set(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    test::seedTenant(*db);  // a commit re-runs the list with its own date
    // Seeing the second tenant proves that the list has re-run after the clock moved. Without this
    // wait, the 0 checked next could simply be the old result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->value()->size() == 2u; }, test::kAwaitLimitMs));
    EXPECT_EQ(keptRow(), 0);
    // Building a list reads today, which announces the new date: then the kept list moves too.
    EXPECT_EQ(rowOf(t).activeCount, 1);
    // Depends on the rowOf call just above, whose new list is what announces the date; the kept
    // list then catches up through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return keptRow() == 1; }, test::kAwaitLimitMs));
}

namespace {

// Ids in list order, as a QStringList so that mid() can cut the expected window out of them.
QStringList tenantIds(const std::vector<TenantRowData>& rows) {
    QStringList out;
    for (const TenantRowData& r : rows) out << r.tenant.id;
    return out;
}

}  // namespace

// The list's windows and counts are worked out in SQL; they must keep and
// order exactly what the list controller's pure filters do over every row.
TEST_F(TenantInsightsTest, WindowsAndCountsAgreeWithTheListFiltersForEveryChoice) {
    const QString owner = test::defaultOwnerId(*db);
    const auto tower = test::seedBuilding(*db, {.ownerId = owner, .name = QStringLiteral("برج الورد"), .units = 3});
    const auto villa = test::seedBuilding(*db, {.ownerId = owner, .name = QStringLiteral("فيلا"), .units = 2});
    // Names that only the list's own compare orders right: a letter above
    // U+FFFF sorts before U+FF5A by UTF-16 code units, after it by code points;
    // a capital beyond ASCII that lower() would leave; a name twice (a tie).
    const QString a = test::seedTenant(*db, {.fullNameAr = QStringLiteral("سارة"), .fullNameEn = QStringLiteral("ÉLODIE Sarah"),
                                             .phones = {QStringLiteral("055 123 4567")}});
    // U+1D400 is stored as the surrogate pair D835 DC00, and D835 is less than FF5A, so this name
    // precedes the next one by code units. By code points 1D400 is the greater and the two would
    // swap.
    const QString b = test::seedTenant(*db, {.fullNameAr = QStringLiteral("\U0001D400 wide"), .nationalId = QStringLiteral("1098765432")});
    // The phone is stored in Arabic-Indic digits, while the query 0509 below is typed in ASCII
    // ones.
    const QString c = test::seedTenant(*db, {.fullNameAr = QStringLiteral("\uFF5A full"), .phones = {QStringLiteral("٠٥٠٩٩٩٨٨٨٧")}});
    const QString d = test::seedTenant(*db, {.fullNameAr = QStringLiteral("سارة")});
    const QString e = test::seedTenant(*db, {.fullNameAr = QStringLiteral("أحمد"), .archived = true});
    const QString f = test::seedTenant(*db, {.fullNameAr = QStringLiteral("بلا عقد"), .fullNameEn = QStringLiteral("No Lease")});
    const QString g = test::seedTenant(*db, {.fullNameAr = QStringLiteral("منتهي")});

    // One contract with two tenants and units in two buildings, so both tenants must be found
    // under either property, and each only once.
    const QString ca = test::seedContract(*db, {.contractNo = QStringLiteral("C-1"), .rentMinor = 300000, .tenantIds = {a, d},
                                                .unitIds = {tower.unitIds[0], villa.unitIds[0]}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-2"), .startDate = QStringLiteral("2025-06-01"),
                             .endDate = QStringLiteral("2026-05-31"), .rentMinor = 100000, .tenantIds = {a},
                             .unitIds = {tower.unitIds[1]}});
    const QString cb = test::seedContract(*db, {.contractNo = QStringLiteral("C-3"), .rentMinor = 100000, .tenantIds = {b},
                                                .unitIds = {villa.unitIds[1]}});
    // Over since 2024, so both tenants have had a contract but hold no current one.
    const QString cg = test::seedContract(*db, {.contractNo = QStringLiteral("C-4"), .startDate = QStringLiteral("2024-01-01"),
                                                .endDate = QStringLiteral("2024-12-31"), .tenantIds = {g, c},
                                                .unitIds = {tower.unitIds[2]}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-5"), .tenantIds = {e}, .unitIds = {tower.unitIds[2]}});
    // Deleted, and therefore must not turn its tenant's ended lease into a current one.
    test::seedContract(*db, {.contractNo = QStringLiteral("C-6"), .tenantIds = {c}, .unitIds = {tower.unitIds[2]}, .deleted = true});
    // Leaves 299000 open, against 5000 and 7000 + 1050 = 8050 on the next two, so sorting by the
    // outstanding amount has distinct values to order.
    test::seedInstallment(*db, {.contractId = ca, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 300000, .paidMinor = 1000});
    test::seedInstallment(*db, {.contractId = cb, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 5000});
    test::seedInstallment(*db, {.contractId = cg, .dueDate = QStringLiteral("2024-05-01"), .baseMinor = 7000, .vatMinor = 1050});

    const std::vector<TenantRowData> all = firstValue(insights.watchListRows());
    ASSERT_EQ(all.size(), 7u);
    // Has to be the same day as the clock's, because the rows above were computed from the clock
    // while the windowed reads take their date as an argument.
    const QDate today(2026, 3, 1);

    std::vector<TenantsListState> states;
    // 5 statuses, 6 columns and 2 directions give 60 states. The bounds are plain numbers cast to
    // the enums, so a value added to either enum is not covered until its bound is raised.
    for (int status = 0; status < 5; ++status)
        for (int sort = 0; sort < 6; ++sort)
            for (bool ascending : {true, false})
                states.push_back({.status = TenantStatusFilter(status), .sortColumn = TenantSortColumn(sort), .ascending = ascending});
    // The queries cover case beyond ASCII, Arabic-Indic digits, a national id, a shared name,
    // spaces only and text that matches nobody, where the window is empty and the matching count
    // is 0.
    for (const QString& query : {QStringLiteral(" élodie "), QStringLiteral("SARAH"), QStringLiteral("٠٥٥ ١٢٣"), QStringLiteral("0509"),
                                 QStringLiteral("109876"), QStringLiteral("سارة"), QStringLiteral("   "), QStringLiteral("nothing")})
        states.push_back({.query = query});
    // The last entry is only the first word of a building's name, which tests names matched by
    // their beginning.
    for (const QString& property : {QStringLiteral("برج الورد"), QStringLiteral("فيلا"), QStringLiteral("برج")}) {
        states.push_back({.property = property});
        states.push_back({.property = property, .status = TenantStatusFilter::Archived, .sortColumn = TenantSortColumn::Property});
    }

    for (const TenantsListState& s : states) {
        // Spells out the state in each failure message, as the loop has dozens of them. Query and
        // property go into one arg() call, which fills both places in one pass, so a percent sign
        // in the query could not be taken for the next marker.
        const std::string what = QStringLiteral("status %1 sort %2 %3 query '%4' property %5")
                                     .arg(int(s.status))
                                     .arg(int(s.sortColumn))
                                     .arg(s.ascending)
                                     .arg(s.query, s.property.value_or(QStringLiteral("-")))
                                     .toStdString();
        const std::vector<TenantRowData> expected = applyFilterSort(all, s);
        // A limit of -1 returns every matching row. Vectors are compared in order, so rows that
        // tie must come out in the same order from the SQL as from applyFilterSort.
        EXPECT_EQ(firstValue(insights.watchListRows(s, today, -1)), expected) << what;
        // The window is cut after filtering and sorting. mid() simply gives fewer ids when less
        // than two rows match.
        EXPECT_EQ(tenantIds(firstValue(insights.watchListRows(s, today, 2))), tenantIds(expected).mid(0, 2)) << what;
        // The matching count covers the whole filtered list, not the window; the other count stays
        // at 7, archived tenant included, whatever the filter.
        EXPECT_EQ(firstValue(insights.watchListCounts(s, today)),
                  (ListCounts{.matching = std::int64_t(expected.size()), .all = 7}))
            << what;
    }
    // Each building is named once, although several contracts lie in the first one.
    EXPECT_EQ(firstValue(insights.watchPropertyNames(today)), (QStringList{QStringLiteral("برج الورد"), QStringLiteral("فيلا")}));
}

// Rents of one payment period add up in the list; of different periods, the
// shortest shows with a count of the others, in the whole list and in a window
// alike.
TEST_F(TenantInsightsTest, TheListAddsRentsOnlyOfOnePaymentPeriod) {
    const QString owner = test::defaultOwnerId(*db);
    const auto building = test::seedBuilding(*db, {.ownerId = owner, .name = QStringLiteral("عمارة"), .units = 4});
    const QString same = test::seedTenant(*db, {.fullNameAr = QStringLiteral("شهري")});
    const QString mixed = test::seedTenant(*db, {.fullNameAr = QStringLiteral("مختلط")});
    const QString none = test::seedTenant(*db, {.fullNameAr = QStringLiteral("بلا عقد")});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-1"), .rentMinor = 300000, .tenantIds = {same},
                             .unitIds = {building.unitIds[0]}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-2"), .rentMinor = 200000, .tenantIds = {same},
                             .unitIds = {building.unitIds[1]}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-3"), .rentMinor = 300000, .tenantIds = {mixed},
                             .unitIds = {building.unitIds[2]}});
    const QString yearly = test::seedContract(*db, {.contractNo = QStringLiteral("C-4"), .rentMinor = 3600000,
                                                    .tenantIds = {mixed}, .unitIds = {building.unitIds[3]}});
    // The other contracts keep the helper's default period; only this one is made annual. It has
    // to happen before the reads below, or the mixed tenant would show both rents as one sum.
    test::execSql(*db, {QStringLiteral("UPDATE contracts SET frequency = 'annual' WHERE id = '%1'").arg(yearly)});

    const std::vector<TableColumn<TenantRowData>> columns = tenantColumns();
    // Refers into the vector above, which must stay alive. The column is picked by position, so
    // the header check stops the test if the columns are ever reordered.
    const auto& rent = columns[4];
    ASSERT_EQ(rent.headerEn, QStringLiteral("Rent"));
    const std::vector<TenantRowData> window = firstValue(insights.watchListRows({}, QDate(2026, 3, 1), -1));
    // 300000 + 200000 shows as 5,000.00 when the periods agree. With differing periods 3,000.00
    // and 36,000.00 are not added: the shorter period's rent shows with +1. U+202A and U+202C hold
    // the +1 left to right inside Arabic text.
    const struct {
        QString tenant;
        const char* language;
        QString shown;
    } cases[] = {
        {same, "en", QStringLiteral("5,000.00")},
        {mixed, "en", QStringLiteral("3,000.00 \u202A+1\u202C")},
        {mixed, "ar", QStringLiteral("3,000.00 \u202A+1\u202C")},
        {none, "en", QStringLiteral("—")},
    };
    for (const auto& c : cases) {
        const TenantRowData row = rowOf(c.tenant);
        const auto inWindow = std::find_if(window.begin(), window.end(), [&](const TenantRowData& r) { return r.tenant.id == c.tenant; });
        // Has to be fatal, as the iterator is dereferenced on the next line.
        ASSERT_NE(inWindow, window.end());
        EXPECT_EQ(*inWindow, row) << c.shown.toStdString();
        // The language is global to the process. The text is taken while it is set, and Arabic is
        // restored before the comparison, so neither later rows nor other tests run under English.
        CurrentLanguage::set(QString::fromLatin1(c.language));
        const QString shown = rent.text(row);
        CurrentLanguage::set(QStringLiteral("ar"));
        EXPECT_EQ(shown, c.shown);
    }
}
