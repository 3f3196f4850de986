/*
 * Checks the read side of contracts: the list rows, summary, financials, history and context that
 * ContractInsightsRepository computes in SQL and serves as live queries. A test writes rows, opens
 * a live query, takes its first value, and in some cases makes another write and takes the value
 * that follows. The clock is set by hand, because overdue amounts and days left depend on the
 * current day. The two largest tests compare the SQL with a second way to the same answer: the
 * list controller's filters, and a plain look-up per contract.
 */
#include "features/contracts/data/contract_insights_repository.h"
#include "features/contracts/application/contracts_list_controller.h"

#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/office_generator.h"
#include "support/live_query_waits.h"
#include "scoped_time_zone.h"

#include "core/formatting/calendar_date.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>


namespace dv {
namespace {

using test::awaitResult;

using test::firstValue;
using test::valueAfter;

// The pointer refers into the given vector, so it is valid only while that vector lives and is
// unchanged. It is null when no row has the id.
const ContractRowData* rowOf(const std::vector<ContractRowData>& rows, const QString& id) {
    for (const auto& r : rows)
        if (r.contract.id == id) return &r;
    return nullptr;
}

// Stands on 10 June 2025, 09:00 UTC, with one property, two units and two tenants ready. Amounts
// are in minor units.
class ContractInsightsTest : public testing::Test {
protected:
    ContractInsightsTest() { fx.clock->set(QDateTime(QDate(2025, 6, 10), QTime(9, 0), Qt::UTC)); }

    // The id also serves as the contract number. With linked set to false the contract has neither
    // units nor tenants, which shows how the queries treat missing links.
    void contract(const char* id, const char* status, const char* end, bool linked = true) {
        test::writeContractRow(*fx.db, {.id = QString::fromLatin1(id), .contractNo = QString::fromLatin1(id),
                                        .status = QString::fromLatin1(status), .startDate = QStringLiteral("2025-01-01"),
                                        .endDate = QString::fromLatin1(end),
                                        .nodeIds = linked ? premises.nodeIds : QStringList(),
                                        .tenantIds = linked ? premises.tenantIds : QStringList()});
    }
    // The one date fills both ends of the period, and VAT is zero, so the unpaid part is simply
    // base minus paid.
    void installment(const char* id, const char* contractId, const char* due, std::int64_t base, std::int64_t paid,
                     bool cancelled = false) {
        test::writeInstallmentRow(*fx.db, {.id = QString::fromLatin1(id), .contractId = QString::fromLatin1(contractId),
                                           .periodStart = QString::fromLatin1(due), .periodEnd = QString::fromLatin1(due),
                                           .baseMinor = base, .vatMinor = 0, .paidMinor = paid, .cancelled = cancelled});
    }

    // Must stay the first member: insights and premises are initialised from it, and members are
    // built in the order of declaration.
    test::AppDbFixture fx;
    ContractInsightsRepository insights{*fx.db, *fx.clock};
    test::ContractPremises premises = test::writeContractPremises(*fx.db, QStringLiteral("p"), 2, 2);
};

TEST_F(ContractInsightsTest, ListRowsCarryNamesOverdueAndDaysLeft) {
    contract("a", "active", "2025-06-20");
    contract("bare", "active", "2025-06-10", false);
    contract("t", "terminated", "2026-01-01");
    installment("a1", "a", "2025-06-09", 500, 499);   // due yesterday, 1 unpaid
    installment("a2", "a", "2025-06-10", 500, 0);     // due today: not overdue
    installment("a3", "a", "2025-05-01", 500, 0, true);  // cancelled
    installment("t1", "t", "2025-05-01", 700, 0);     // an ended contract still owes

    auto live = insights.watchListRows();
    const auto& rows = firstValue(*live);
    ASSERT_EQ(rows.size(), 3u);
    // Rows are found by id because this test makes no claim about their order.
    const ContractRowData* a = rowOf(rows, QStringLiteral("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tenantName, QStringLiteral("مستأجر 1"));
    EXPECT_EQ(a->unitNames, QStringLiteral("برج النخيل — وحدة 1 + برج النخيل — وحدة 2"));
    // Just a1 counts: 500 minus 499 leaves 1. Neither the installment due today nor the cancelled
    // one adds to it.
    EXPECT_EQ(a->overdueMinor, 1);
    EXPECT_EQ(a->daysLeft, 10);
    const ContractRowData* bare = rowOf(rows, QStringLiteral("bare"));
    // Missing links give no value instead of an empty string, and the contract still has its row.
    EXPECT_EQ(bare->tenantName, std::nullopt);
    EXPECT_EQ(bare->unitNames, std::nullopt);
    // A contract that ends today has 0 days left, not none.
    EXPECT_EQ(bare->daysLeft, 0);
    const ContractRowData* t = rowOf(rows, QStringLiteral("t"));
    EXPECT_EQ(t->overdueMinor, 700);
    // Days left are given for active contracts; this one is terminated, so its end date in 2026
    // does not count.
    EXPECT_EQ(t->daysLeft, std::nullopt);

    // Two days on, without reopening: days left follow the clock, the overdue
    // test keeps the day the list was opened (a2 fell due in between).
    fx.clock->set(QDateTime(QDate(2025, 6, 12), QTime(9, 0), Qt::UTC));
    // The write makes the open query deliver again. The new installment falls due in July, so it
    // cannot change the overdue sum itself.
    const auto& later = valueAfter(*live, [&] { installment("a4", "a", "2025-07-01", 500, 0); });
    // From 12 to 20 June is 8 days. The bare contract ended on the 10th and now shows -2, so the
    // number may go below zero.
    EXPECT_EQ(rowOf(later, QStringLiteral("a"))->daysLeft, 8);
    EXPECT_EQ(rowOf(later, QStringLiteral("bare"))->daysLeft, -2);
    // Still 1: a2 has been overdue since the 11th, but its 500 would be added only when the list
    // is opened again.
    EXPECT_EQ(rowOf(later, QStringLiteral("a"))->overdueMinor, 1);
}

TEST_F(ContractInsightsTest, ExpiringSoonCountsFromTodayToNinetyCalendarDaysOn) {
    // New York falls back on 2 November: 90 × 24 hours from 00:30 would end
    // on the 89th calendar day.
    const test::ScopedTimeZone zone("America/New_York");
    // Local time matters here: the window has to be counted in calendar days of the user's zone.
    fx.clock->set(QDateTime(QDate(2025, 11, 1), QTime(0, 30), Qt::LocalTime));
    contract("today", "active", "2025-11-01");
    // Day 90 exactly: 29 days to 30 November, 31 more to 31 December and 30 more to 30 January.
    // The window includes both ends, so this contract counts and the next one does not.
    contract("d90", "active", "2026-01-30");
    contract("d91", "active", "2026-01-31");
    contract("past", "active", "2025-10-31");
    contract("ended", "expired", "2025-12-01");
    installment("o1", "ended", "2025-10-01", 250, 50);

    auto live = insights.watchSummary();
    const ContractsSummary s = firstValue(*live);
    // "today" and "d90" are the two expiring. "past" is still active by status and so belongs to
    // the four. The overdue 200 is owed by the expired contract, which shows that the sum is not
    // limited to active ones.
    EXPECT_EQ(s, (ContractsSummary{.total = 5, .active = 4, .expiring = 2, .overdueMinor = 200}));
}

TEST_F(ContractInsightsTest, FinancialsNeverShowANegativeOutstanding) {
    contract("a", "active", "2025-12-31");
    installment("a1", "a", "2025-06-01", 1000, 0);
    installment("a2", "a", "2025-07-01", 1000, 0);
    installment("gone", "a", "2025-05-01", 1000, 0, true);
    // The last argument marks the payment as voided, so its 9999 must not appear in the paid sum.
    test::writeContractPayment(*fx.db, QStringLiteral("pay-void"), QStringLiteral("a"), premises.tenantIds[0], 9999, true);

    auto live = insights.watchFinancials(QStringLiteral("a"));
    const ContractFinancials before = firstValue(*live);
    // The cancelled installment is left out of the total, and of the remaining two only the one
    // due on 1 June lies before the clock's day.
    EXPECT_EQ(before, (ContractFinancials{.totalDueMinor = 2000, .paidMinor = 0, .overdueMinor = 1000}));
    EXPECT_EQ(before.outstandingMinor(), 2000);

    // The installments' own paid amounts are not touched here, so the new paid sum must come from
    // the payment rows.
    const ContractFinancials after = valueAfter(*live, [&] {
        test::writeContractPayment(*fx.db, QStringLiteral("pay"), QStringLiteral("a"), premises.tenantIds[0], 2500);
    });
    EXPECT_EQ(after.paidMinor, 2500);
    // 2500 paid against 2000 due would give -500; the result stops at zero.
    EXPECT_EQ(after.outstandingMinor(), 0);
}

TEST_F(ContractInsightsTest, HistoryShowsTheThirtyNewestRowsAboutTheContract) {
    contract("a", "active", "2025-12-31");
    contract("b", "active", "2025-12-31", false);
    installment("a1", "a", "2025-06-01", 1000, 0);
    test::writeContractPayment(*fx.db, QStringLiteral("pay"), QStringLiteral("a"), premises.tenantIds[0], 100);
    // One transaction adds thirty entries for the contract itself and then one each for its
    // installment and its payment. That is more than the limit of thirty, so the oldest must fall
    // away.
    ASSERT_TRUE(awaitResult(fx.db->transaction<Unit>([](DbSession& s) -> VoidResult {
                    for (int i = 0; i < 30; ++i) s.journal(QStringLiteral("a"), QStringLiteral("contracts"), QStringLiteral("U"));
                    s.journal(QStringLiteral("b"), QStringLiteral("contracts"), QStringLiteral("U"));
                    s.journal(QStringLiteral("a1"), QStringLiteral("installments"), QStringLiteral("U"));
                    s.journal(QStringLiteral("pay"), QStringLiteral("payments"), QStringLiteral("V"), std::nullopt,
                              QStringLiteral("payment_voided"));
                    return Unit{};
                })).isOk());

    auto live = insights.watchHistory(QStringLiteral("a"));
    const auto& rows = firstValue(*live);
    ASSERT_EQ(rows.size(), 30u);
    // The clock stands still, so these entries carry the same time and the order among them has to
    // come from the order of writing, latest first. The void was journalled last.
    EXPECT_EQ(rows[0], (ContractHistoryRow{QStringLiteral("V"), QStringLiteral("payments"), QStringLiteral("payment_voided"),
                                           fx.clock->nowMs()}));
    EXPECT_EQ(rows[1].entityTable, QStringLiteral("installments"));
    EXPECT_EQ(rows[2].entityTable, QStringLiteral("contracts"));
    // Entries written without a summary key give no value here, not an empty string.
    EXPECT_EQ(rows[2].summaryKey, std::nullopt);
}

TEST_F(ContractInsightsTest, ContextNamesTheTenantTheirFirstPhoneTheUnitsAndTheOwner) {
    contract("a", "active", "2025-12-31");
    contract("bare", "active", "2025-12-31", false);
    // The number flagged false is written first, so taking the earliest row would give the wrong
    // phone.
    test::writeTenantPhone(*fx.db, QStringLiteral("ph-2"), premises.tenantIds[0], QStringLiteral("+966 50 000 0002"), false);
    test::writeTenantPhone(*fx.db, QStringLiteral("ph-1"), premises.tenantIds[0], QStringLiteral("+966 50 000 0001"), true);

    auto live = insights.watchContext(QStringLiteral("a"));
    const ContractContext c = firstValue(*live);
    EXPECT_EQ(c.tenantId, premises.tenantIds[0]);
    EXPECT_EQ(c.tenantName, QStringLiteral("مستأجر 1"));
    EXPECT_EQ(c.tenantPhone, QStringLiteral("+966 50 000 0001"));
    EXPECT_EQ(c.ownerName, QStringLiteral("مالك العقار"));
    ASSERT_EQ(c.units.size(), 2u);
    // Each unit is paired with the id of its property, next to the same label the list shows.
    EXPECT_EQ(c.units[0], std::make_pair(premises.propertyId, QStringLiteral("برج النخيل — وحدة 1")));

    auto bare = insights.watchContext(QStringLiteral("bare"));
    // A contract without links gives an empty context, so the caller still receives a value.
    EXPECT_EQ(firstValue(*bare), ContractContext{});
}


// Keeps the order of the rows, so that comparing two results also compares their sorting.
QStringList contractIds(const std::vector<ContractRowData>& rows) {
    QStringList ids;
    for (const ContractRowData& r : rows) ids << r.contract.id;
    return ids;
}

// The list's windows and counts are worked out in SQL; they must keep and
// order exactly what the list controller's pure filters do over every row.
TEST_F(ContractInsightsTest, WindowsAndCountsAgreeWithTheListFiltersForEveryChoice) {
    // A second property with its own units and tenants, so that filtering by property and sorting
    // by name have something to tell apart.
    const test::ContractPremises villa = test::writeContractPremises(*fx.db, QStringLiteral("v"), 2, 2);
    // Names that only the list's own compare orders right: a letter above
    // U+FFFF sorts before U+FF5A by UTF-16 code units, after it by code points;
    // a capital beyond ASCII that lower() would leave; a name twice (a tie).
    const VoidResult named = awaitResult(fx.db->run<Unit>([](DbSession& s) -> VoidResult {
        s.executeOnce(QStringLiteral("UPDATE properties SET name = 'فيلا' WHERE id = 'v-prop'"));
        s.executeOnce(QStringLiteral("UPDATE tenants SET full_name_ar = CASE id WHEN 'p-ten-1' THEN '\U0001D400 wide' "
                                     "WHEN 'p-ten-2' THEN '\uFF5A full' WHEN 'v-ten-1' THEN 'ÉLODIE' ELSE 'سارة' END"));
        return Unit{};
    }));
    ASSERT_TRUE(named.isOk());
    // Ids in the order the rows are added, so that ties read alike in both.
    const QStringList p = premises.nodeIds, v = villa.nodeIds;
    // The rows sit on the edges of the filters. c02 ended yesterday but is still active, c03 ends
    // 90 days on and c04 91 days on. c01 spans two properties and has two tenants, c07 has no
    // links, and c03 has a lower-case number. Several rents are equal, so sorting by rent produces
    // ties.
    const struct {
        const char* id;
        const char* no;
        const char* status;
        const char* end;
        std::int64_t rent;
        QStringList nodes;
        QStringList tenants;
    } rows[] = {
        {"c01", "C-2025-0001", "active", "2025-06-20", 300000, {p[0], v[0]}, {premises.tenantIds[0], villa.tenantIds[1]}},
        {"c02", "C-2025-0002", "active", "2025-06-09", 100000, {p[1]}, {villa.tenantIds[0]}},
        {"c03", "c-2025-0003", "active", "2025-09-08", 100000, {v[1]}, {premises.tenantIds[1]}},
        {"c04", "C-2025-0004", "active", "2025-09-09", 200000, {v[0]}, {villa.tenantIds[1]}},
        {"c05", "C-2025-0005", "draft", "2025-06-20", 200000, {p[0]}, {villa.tenantIds[1]}},
        {"c06", "C-2024-0006", "expired", "2024-12-31", 100000, {p[1]}, {premises.tenantIds[0]}},
        {"c07", "C-2024-0007", "terminated", "2025-02-01", 50000, {}, {}},
        {"c08", "C-2024-0008", "renewed", "2025-06-20", 100000, {v[1], p[1]}, {villa.tenantIds[0]}},
        {"c09", "C-2025-0009", "active", "2026-01-01", 100000, {p[0]}, {}},
    };
    for (const auto& r : rows)
        test::writeContractRow(*fx.db, {.id = QString::fromLatin1(r.id), .contractNo = QString::fromLatin1(r.no),
                                        .status = QString::fromLatin1(r.status), .endDate = QString::fromLatin1(r.end),
                                        .rentMinor = r.rent, .nodeIds = r.nodes, .tenantIds = r.tenants});
    contract("c10", "active", "2025-07-01");
    ASSERT_TRUE(awaitResult(fx.db->run<Unit>([](DbSession& s) -> VoidResult {
                    // Deleted by its timestamp while the row stays in the table. It also has an
                    // unpaid installment below, so it would show up in rows or counts if a query
                    // forgot the condition.
                    s.executeOnce(QStringLiteral("UPDATE contracts SET deleted_at = 5 WHERE id = 'c10'"));
                    return Unit{};
                })).isOk());
    // Leaves 400 overdue, the same as c06 below, which makes a tie in the overdue column too.
    installment("i1", "c01", "2025-06-01", 500, 100);
    installment("i2", "c03", "2025-05-01", 900, 0);
    installment("i3", "c06", "2024-12-01", 400, 0);
    installment("i4", "c10", "2025-05-01", 900, 0);

    std::vector<ContractRowData> all = firstValue(*insights.watchListRows());
    // Puts the input of the pure filters in the order the rows were added, so that equal sort keys
    // come out in the same order on both sides.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.contract.id < b.contract.id; });
    ASSERT_EQ(all.size(), 9u);
    // Passed to the queries explicitly, and the same day as the fixture's clock, on which the rows
    // above were computed.
    const QDate today(2025, 6, 10);

    // 4 statuses, 7 columns and 2 directions make 56 states; 8 searches and 6 property choices
    // bring the total to 70.
    std::vector<ContractsListState> states;
    // The enum values are made from integers, so a filter or column added later is covered only
    // once its bound here is raised.
    for (int status = 0; status < 4; ++status)
        for (int sort = 0; sort < 7; ++sort)
            for (bool ascending : {true, false})
                states.push_back({.status = ContractStatusFilter(status), .sortColumn = ContractSortColumn(sort), .ascending = ascending});
    // Searches with outer spaces, an Arabic digit inside a Latin number, Arabic digits alone, an
    // accented letter in the other case, a property, a unit, a character beyond U+FFFF, blanks,
    // and a text with no match.
    for (const QString& query : {QStringLiteral(" c-2025-000١ "), QStringLiteral("٠٠٠٢"), QStringLiteral("élodie"), QStringLiteral("فيلا"),
                                 QStringLiteral("وحدة 2"), QStringLiteral("\U0001D400"), QStringLiteral("   "), QStringLiteral("nothing")})
        states.push_back({.query = query});
    // The third is just the beginning of a property's name, so both sides must agree on how a
    // partial name is treated.
    for (const QString& property : {QStringLiteral("برج النخيل"), QStringLiteral("فيلا"), QStringLiteral("برج")}) {
        states.push_back({.property = property});
        states.push_back({.property = property, .status = ContractStatusFilter::Ended, .sortColumn = ContractSortColumn::Property});
    }

    for (const ContractsListState& s : states) {
        // Names the failing state, as the assertions run in one loop over all the combinations.
        const std::string what = QStringLiteral("status %1 sort %2 %3 query '%4' property %5")
                                     .arg(int(s.status))
                                     .arg(int(s.sortColumn))
                                     .arg(s.ascending)
                                     .arg(s.query, s.property.value_or(QStringLiteral("-")))
                                     .toStdString();
        const std::vector<ContractRowData> expected = applyFilterSort(all, s);
        // A limit of -1 returns the whole list, so the complete rows and their order are compared.
        EXPECT_EQ(firstValue(*insights.watchListRows(s, today, -1)), expected) << what;
        // With a limit of 2 the window must be the start of the sorted result, which fails if rows
        // are cut off before sorting.
        EXPECT_EQ(contractIds(firstValue(*insights.watchListRows(s, today, 2))), contractIds(expected).mid(0, 2)) << what;
        // The first count follows the filters and ignores the limit. The second stays at 9
        // whatever the state, since it leaves out just the deleted contract.
        EXPECT_EQ(firstValue(*insights.watchListCounts(s, today)),
                  (ListCounts{.matching = std::int64_t(expected.size()), .all = 9}))
            << what;
    }
    EXPECT_EQ(firstValue(*insights.watchPropertyNames()), contractPropertyOptions(all));
    // Written out as well, so that the test does not rest on both sides making the same mistake.
    // Each property appears once although several contracts share it.
    EXPECT_EQ(firstValue(*insights.watchPropertyNames()), (QStringList{QStringLiteral("برج النخيل"), QStringLiteral("فيلا")}));
}

// The list's one read (contracts, then their links matched in the job) gives
// what a look-up per contract gives, on a generated office with links added
// where the order decides: two primary tenants, a deleted first primary, more
// units than one and a deleted unit link.
TEST(ContractListRowsTest, MatchTheLookUpPerContract) {
    test::AppDbFixture fx;
    // The fixed seed gives the same office in each run, so a mismatch can be reproduced.
    test::generateOffice(*fx.db, {.seed = 11, .scale = 0.01, .today = QDate(2026, 3, 1)});
    // Contracts are numbered from 1 by rowid, and n picks those that get special links. Contract
    // 15 receives both added tenants; ct2-15 goes in before ct5-15 and so ranks ahead of it. For
    // contract 4, k = 1, 2 and 3 pick nodes 6, 7 and 8, and the link with k = 2 is marked deleted.
    const VoidResult links = awaitResult(fx.db->run<Unit>([](DbSession& s) -> VoidResult {
        const QString contracts = QStringLiteral("(SELECT id, row_number() OVER (ORDER BY rowid) AS n FROM contracts)");
        // Every third contract: a second primary tenant (the first keeps showing).
        s.executeOnce(QStringLiteral("INSERT INTO contract_tenants (id, created_at, updated_at, contract_id, tenant_id, role) "
                                     "SELECT 'ct2-' || n, 1, 1, id, (SELECT id FROM tenants ORDER BY rowid DESC LIMIT 1), "
                                     "'primary' FROM %1 WHERE n % 3 = 0").arg(contracts));
        // Every fifth: its first primary link deleted, another one added after it.
        s.executeOnce(QStringLiteral("UPDATE contract_tenants SET deleted_at = 5 WHERE rowid IN (SELECT min(ct.rowid) "
                                     "FROM contract_tenants ct JOIN %1 c ON c.id = ct.contract_id WHERE c.n % 5 = 0 "
                                     "GROUP BY ct.contract_id)").arg(contracts));
        // Must run after the update above: its min(rowid) would otherwise choose among links that
        // include these.
        s.executeOnce(QStringLiteral("INSERT INTO contract_tenants (id, created_at, updated_at, contract_id, tenant_id, role) "
                                     "SELECT 'ct5-' || n, 1, 1, id, (SELECT id FROM tenants ORDER BY rowid LIMIT 1), "
                                     "'primary' FROM %1 WHERE n % 5 = 0").arg(contracts));
        // Every fourth: two more units, one of them deleted again.
        s.executeOnce(QStringLiteral("INSERT INTO contract_units (id, created_at, updated_at, deleted_at, contract_id, node_id) "
                                     "SELECT 'cu' || k || '-' || c.n, 1, 1, CASE WHEN k = 2 THEN 5 END, c.id, pn.id "
                                     "FROM %1 c, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) "
                                     "JOIN (SELECT id, row_number() OVER (ORDER BY rowid) AS m FROM property_nodes) pn "
                                     "ON pn.m = (c.n + k) % 50 + 1 WHERE c.n % 4 = 0")
                          .arg(contracts));
        return Unit{};
    }));
    ASSERT_TRUE(links.isOk());

    // The look-up per contract, as the list first read it, in link order: the
    // first primary tenant linked, the units as they were linked.
    const QString plain = QStringLiteral(
        "WITH due AS (SELECT contract_id, SUM(base_amount_minor + vat_amount_minor - paid_amount_minor) AS "
        "amount FROM installments WHERE deleted_at IS NULL AND cancelled_at IS NULL AND due_date < ?1 AND "
        "paid_amount_minor < base_amount_minor + vat_amount_minor GROUP BY contract_id) SELECT c.id, c.contract_no, "
        "c.status, c.end_date, c.rent_amount_minor, (SELECT t.full_name_ar FROM contract_tenants ct JOIN tenants t "
        "ON t.id = ct.tenant_id WHERE ct.contract_id = c.id AND ct.role = 'primary' AND ct.deleted_at IS NULL "
        "ORDER BY ct.rowid LIMIT 1), (SELECT group_concat(label, ' + ') FROM (SELECT p.name || ' — ' || n.name AS "
        "label FROM contract_units cu JOIN property_nodes n ON n.id = cu.node_id JOIN properties p ON p.id = "
        "n.property_id WHERE cu.contract_id = c.id AND cu.deleted_at IS NULL ORDER BY cu.rowid)), COALESCE(due.amount, 0) FROM contracts c LEFT JOIN due ON "
        "due.contract_id = c.id WHERE c.deleted_at IS NULL ORDER BY c.id");
    const auto expected = awaitResult(fx.db->run<std::vector<ContractRowData>>(
        [plain](DbSession& s) -> Result<std::vector<ContractRowData>> {
            // The parameter is the day the office was generated for. The comparison is strict, so
            // an installment due on that day is not overdue.
            const SqlRows rows = s.select(plain, {QStringLiteral("2026-03-01")});
            std::vector<ContractRowData> out;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // The fields are read by position, so this list and the columns of the SELECT must
                // be changed together.
                ContractRowData r{.contract = {.id = std::get<QString>(rows.at(i, 0)),
                                               .contractNo = std::get<QString>(rows.at(i, 1)),
                                               .status = std::get<QString>(rows.at(i, 2)),
                                               .endDate = std::get<QString>(rows.at(i, 3)),
                                               .rentAmountMinor = intOrZero(rows.at(i, 4))},
                                  .tenantName = textOrNone(rows.at(i, 5)),
                                  .unitNames = textOrNone(rows.at(i, 6)),
                                  .overdueMinor = intOrZero(rows.at(i, 7))};
                // The plain query leaves days left out, so they are worked out here under the
                // list's own rule: active contracts have them, others have none.
                if (r.contract.status == QStringLiteral("active"))
                    r.daysLeft = QDate(2026, 3, 1).daysTo(parseIsoDate(r.contract.endDate));
                out.push_back(std::move(r));
            }
            return out;
        }));
    ASSERT_TRUE(expected.isOk());

    // The expected rows are computed for 1 March 2026, so the fixture's clock has to stand on that
    // day for overdue sums and days left to agree.
    ContractInsightsRepository insights(*fx.db, *fx.clock);
    std::vector<ContractRowData> rows = test::firstValue(insights.watchListRows());
    // The plain query orders by id, and the loop below compares by position, so both lists need
    // the same order.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.contract.id < b.contract.id; });
    ASSERT_GT(rows.size(), 100u);
    ASSERT_EQ(rows.size(), expected.value().size());
    // The four checks below make sure the generated data contains joined units, overdue sums, and
    // rows with and without days left. Without them the comparison could pass on data that never
    // reaches those cases.
    const auto has = [&rows](const auto& test) { return std::any_of(rows.begin(), rows.end(), test); };
    EXPECT_TRUE(has([](const ContractRowData& r) { return r.unitNames && r.unitNames->contains(QStringLiteral(" + ")); }));
    EXPECT_TRUE(has([](const ContractRowData& r) { return r.overdueMinor > 0; }));
    EXPECT_TRUE(has([](const ContractRowData& r) { return r.daysLeft.has_value(); }));
    EXPECT_TRUE(has([](const ContractRowData& r) { return !r.daysLeft; }));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].contract.id.toStdString());
        EXPECT_EQ(rows[i], expected.value()[i]);
        // Joined labels hold room for themselves, not for a whole block of the rows' texts.
        if (rows[i].unitNames && rows[i].unitNames->contains(QStringLiteral(" + "))) {
            // A joined label of 40 characters may hold room for fewer than 144. More than that
            // would mean it kept a much larger buffer alive, multiplied by the number of rows.
            EXPECT_LT(rows[i].unitNames->capacity(), 2 * rows[i].unitNames->size() + 64);
        }
    }
}

}  // namespace
}  // namespace dv
