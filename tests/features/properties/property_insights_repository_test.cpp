/*
 * Checks what the insights repository derives from rows seeded straight into the database: money
 * figures, contracts, expenses, tenancies, tickets, history and the ledger. A test seeds first and
 * queries afterwards, taking the first value of a watch or awaiting the ledger's result; the last
 * test instead keeps a live query open through a payment. Money is in minor units, and the clock's
 * date decides what is overdue and which tenancy is current. Some tests read the same money
 * through several queries, so a change to which rows count has to reach the financials, the
 * expenses tab and the ledger together.
 */
#include "features/properties/data/property_insights_repository.h"

#include "core/domain/money.h"
#include "features/payments/data/payments_repository.h"
#include "features/properties/application/property_insights_providers.h"
#include "features/properties/data/properties_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/property_fixtures.h"
#include "support/test_env.h"

#include <QSet>
#include <QSignalSpy>

using namespace dv;
using dv::test::awaitResult;
using dv::test::firstValue;

namespace {

// Today is 2026-03-01 (the fixture's clock).
class PropertyInsightsTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // A failed query is recorded as a test failure and gives an empty ledger, so the calling test
    // runs on to its own checks instead of reading a missing value.
    PropertyLedger ledger(const QString& propertyId, const QString& from, const QString& to) {
        const Result<PropertyLedger> r = awaitResult(insights.propertyLedger(propertyId, from, to));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : PropertyLedger{};
    }
    // Buildings share the default owner; a test with a second building passes a name to tell the
    // two apart.
    test::SeededBuilding building(int units = 1, const QString& name = QStringLiteral("عمارة")) {
        return test::seedBuilding(*db, {.ownerId = test::defaultOwnerId(*db), .name = name, .units = units});
    }

    // Built from the database and clock of the AppDbFixture base, which is constructed before this
    // member.
    PropertyInsightsRepository insights{*db, *clock};
};

// The joined names are compared as a set, so the check does not depend on the order in which the
// query strings them together. No value gives the empty set.
QSet<QString> nameSet(const std::optional<QString>& joined) {
    if (!joined) return {};
    const QStringList parts = joined->split(QStringLiteral(" + "));
    return {parts.begin(), parts.end()};
}

}  // namespace

// Joining the three units in before adding up would triple the sums: 214999 collected would become
// 644997. The amounts must count once however many units the contract covers.
TEST_F(PropertyInsightsTest, AContractOverThreeUnitsCountsEachInstallmentAndPaymentOnce) {
    const auto b = building(3);
    const QString tenant = test::seedTenant(*db, {.fullNameAr = QStringLiteral("سارة")});
    const QString c = test::seedContract(*db, {.contractNo = QStringLiteral("C-3U"), .tenantIds = {tenant}, .unitIds = b.unitIds});
    // Paid in full; due yesterday with 1 minor unit unpaid; due today; cancelled.
    test::seedInstallment(*db, {.contractId = c, .seqNo = 1, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 100000,
                                .vatMinor = 15000, .paidMinor = 115000});
    // Unpaid is 100000 - 99999 = 1, and 2026-02-28 lies before today, so this row alone makes up
    // the overdue figure.
    test::seedInstallment(*db, {.contractId = c, .seqNo = 2, .dueDate = QStringLiteral("2026-02-28"), .baseMinor = 100000,
                                .paidMinor = 99999});
    // An installment due today is not overdue yet; counting it would add 100000.
    test::seedInstallment(*db, {.contractId = c, .seqNo = 3, .dueDate = QStringLiteral("2026-03-01"), .baseMinor = 100000});
    // Past its due date with 30000 unpaid, but cancelled, so it adds nothing to the overdue
    // figure.
    test::seedInstallment(*db, {.contractId = c, .seqNo = 4, .dueDate = QStringLiteral("2026-01-01"), .baseMinor = 50000,
                                .paidMinor = 20000, .cancelled = true});
    test::seedPayment(*db, {.contractId = c, .tenantId = tenant, .receiptNo = QStringLiteral("R-1"),
                            .paidOn = QStringLiteral("2026-02-01"), .amountMinor = 115000});
    test::seedPayment(*db, {.contractId = c, .tenantId = tenant, .receiptNo = QStringLiteral("R-2"),
                            .paidOn = QStringLiteral("2026-02-28"), .amountMinor = 99999});
    // Its date lies inside the ledger's period, so only the voiding can keep its 7000 out.
    test::seedPayment(*db, {.contractId = c, .tenantId = tenant, .receiptNo = QStringLiteral("R-V"),
                            .paidOn = QStringLiteral("2026-02-15"), .amountMinor = 7000, .voided = true});
    test::addTicket(*db, {.propertyId = b.propertyId, .status = QStringLiteral("open")});
    test::addTicket(*db, {.propertyId = b.propertyId, .status = QStringLiteral("in_progress")});
    // Completed, so the map's count stays at 2: the open ticket and the one in progress.
    test::addTicket(*db, {.propertyId = b.propertyId, .status = QStringLiteral("completed")});
    const auto empty = building(1, QStringLiteral("أرض"));

    // Collected is the sum of the payments that stand, 115000 + 99999 = 214999. The paid amounts
    // on the installments would give 234999, because the cancelled one still carries 20000.
    EXPECT_EQ(firstValue(insights.watchFinancials(b.propertyId)),
              (PropertyFinancials{.collectedMinor = 214999, .overdueMinor = 1, .expensesTotalMinor = 0}));

    const auto extras = firstValue(insights.watchMapExtras());
    EXPECT_EQ(extras.value(b.propertyId), (PropertyMapExtras{.overdueMinor = 1, .openTickets = 2}));
    EXPECT_EQ(extras.value(empty.propertyId), (PropertyMapExtras{}));
    // value() gives a default entry for an absent key too, so the comparison above would pass
    // without one. This check proves that a property without money or tickets still has its entry.
    EXPECT_TRUE(extras.contains(empty.propertyId));

    const auto contracts = firstValue(insights.watchContracts(b.propertyId));
    ASSERT_EQ(contracts.size(), 1u);
    EXPECT_EQ(contracts[0].tenantName, QStringLiteral("سارة"));
    EXPECT_EQ(nameSet(contracts[0].unitNames),
              (QSet<QString>{QStringLiteral("شقة 1"), QStringLiteral("شقة 2"), QStringLiteral("شقة 3")}));

    // Each payment once; the voided one not at all.
    const PropertyLedger l = ledger(b.propertyId, QStringLiteral("2026-01-01"), QStringLiteral("2026-03-01"));
    ASSERT_EQ(l.entries.size(), 2u);
    EXPECT_EQ(l.entries[0].receiptNo, QStringLiteral("R-1"));
    EXPECT_EQ(l.entries[0].tenantName, QStringLiteral("سارة"));
    // The balance after the last line equals the total in, since nothing was spent and no money
    // came before the period.
    EXPECT_EQ(l.entries[1].balanceMinor, 214999);
    EXPECT_EQ(l.totalInMinor, 214999);

    // A property with nothing: zero figures, empty lists.
    EXPECT_EQ(firstValue(insights.watchFinancials(empty.propertyId)), PropertyFinancials{});
    EXPECT_TRUE(firstValue(insights.watchUnitTenancies(empty.propertyId)).isEmpty());
    EXPECT_TRUE(firstValue(insights.watchContracts(empty.propertyId)).empty());
    EXPECT_EQ(firstValue(insights.watchExpenses(empty.propertyId)), PropertyExpenses{});
}

// An expense reaches the property by its own property id, through one of the units, or through a
// contract on a unit. It counts once however many of these ties it has, and without its VAT.
TEST_F(PropertyInsightsTest, ExpensesCountWithoutVatOncePerRowAndFollowTheirTies) {
    const auto b = building(2);
    const QString tenant = test::seedTenant(*db);
    const QString c = test::seedContract(*db, {.tenantIds = {tenant}, .unitIds = {b.unitIds[0]}});
    const auto other = building(1, QStringLiteral("أخرى"));

    // 100.00 + 15.00 VAT, on the property and on its unit at once: counts 100.00, once.
    test::seedExpense(*db, {.propertyId = b.propertyId, .nodeId = b.unitIds[0], .expenseDate = QStringLiteral("2026-02-10"),
                            .amountMinor = 10000, .vatMinor = 1500, .description = QStringLiteral("سباكة")});
    // Tied only through the contract.
    test::seedExpense(*db, {.expenseDate = QStringLiteral("2026-02-11"), .amountMinor = 300, .contractId = c});
    // Tied only to a unit that is deleted later: stops counting. Tied to the deleted
    // unit and to the contract: still counts.
    test::seedExpense(*db, {.nodeId = b.unitIds[1], .expenseDate = QStringLiteral("2026-02-12"), .amountMinor = 7});
    test::seedExpense(*db, {.nodeId = b.unitIds[1], .expenseDate = QStringLiteral("2026-02-13"), .amountMinor = 20, .contractId = c});
    // Deleted after both expenses are written, so they keep pointing at a unit that is gone. The 7
    // loses its only tie, while the 20 still counts through the contract, which is on the other
    // unit.
    test::markDeleted(*db, QStringLiteral("property_nodes"), b.unitIds[1]);
    // Another property's and a deleted one.
    test::seedExpense(*db, {.propertyId = other.propertyId, .expenseDate = QStringLiteral("2026-02-10"), .amountMinor = 999});
    const QString gone = test::seedExpense(*db, {.propertyId = b.propertyId, .expenseDate = QStringLiteral("2026-02-10"),
                                                 .amountMinor = 5000});
    test::markDeleted(*db, QStringLiteral("expenses"), gone);

    // 10000 + 300 + 20 = 10320; the 7, the other property's 999 and the deleted 5000 stay out.
    EXPECT_EQ(firstValue(insights.watchFinancials(b.propertyId)).expensesTotalMinor, 10320);
    const PropertyExpenses tab = firstValue(insights.watchExpenses(b.propertyId));
    EXPECT_EQ(tab.totalMinor, 10320);
    ASSERT_EQ(tab.rows.size(), 3u);
    EXPECT_EQ(tab.rows[0].amountMinor, 20);  // newest first
    // The dates 02-13, 02-11 and 02-10 put the property's own expense last; its second tie, to the
    // unit, supplies the node name.
    EXPECT_EQ(tab.rows[2].description, QStringLiteral("سباكة"));
    EXPECT_EQ(tab.rows[2].nodeName, QStringLiteral("شقة 1"));
    EXPECT_FALSE(tab.rows[2].categoryAr.isEmpty());
    const PropertyLedger l = ledger(b.propertyId, QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28"));
    EXPECT_EQ(l.totalOutMinor, 10320);
    // No payment and no earlier money, so the closing is 0 - 10320.
    EXPECT_EQ(l.closingMinor(), -10320);
}

// The row limit must not reach the total: 60 expenses of 100 give 6000, while the 50 listed rows
// alone would give 5000.
TEST_F(PropertyInsightsTest, TheExpensesTabListsTheFiftyNewestAndTotalsAll) {
    const auto b = building();
    for (int i = 1; i <= 60; ++i)
        test::seedExpense(*db, {.propertyId = b.propertyId,
                                .expenseDate = QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate),
                                .amountMinor = 100});
    const PropertyExpenses tab = firstValue(insights.watchExpenses(b.propertyId));
    ASSERT_EQ(tab.rows.size(), 50u);
    EXPECT_EQ(tab.totalMinor, 6000);
    // The dates run from 2025-01-02 (i = 1) to 2025-03-02 (i = 60). The newest fifty are i = 11 to
    // 60, and i = 11 falls on 2025-01-12.
    EXPECT_EQ(tab.rows.front().expenseDate, QStringLiteral("2025-03-02"));
    EXPECT_EQ(tab.rows.back().expenseDate, QStringLiteral("2025-01-12"));
}

TEST_F(PropertyInsightsTest, TheTenancyMapHoldsTodaysActiveContractsOnly) {
    const auto b = building(4);
    const QString t = test::seedTenant(*db, {.fullNameAr = QStringLiteral("حالي")});
    // Starts and ends today, so it is in the map only if both the first and the last day count as
    // part of the term.
    const QString current = test::seedContract(*db, {.contractNo = QStringLiteral("C-NOW"), .startDate = QStringLiteral("2026-03-01"),
                                                     .endDate = QStringLiteral("2026-03-01"), .tenantIds = {t},
                                                     .unitIds = {b.unitIds[0]}});
    // This one ended yesterday and the next starts tomorrow: a single day on either side keeps a
    // unit out of the map.
    test::seedContract(*db, {.contractNo = QStringLiteral("C-OLD"), .startDate = QStringLiteral("2025-03-01"),
                             .endDate = QStringLiteral("2026-02-28"), .tenantIds = {t}, .unitIds = {b.unitIds[1]}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-NEXT"), .startDate = QStringLiteral("2026-03-02"),
                             .endDate = QStringLiteral("2027-03-01"), .tenantIds = {t}, .unitIds = {b.unitIds[2]}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-DRAFT"), .status = QStringLiteral("draft"),
                             .tenantIds = {t}, .unitIds = {b.unitIds[3]}});

    const auto map = firstValue(insights.watchUnitTenancies(b.propertyId));
    ASSERT_EQ(map.size(), 1);
    EXPECT_EQ(map.value(b.unitIds[0]), (UnitTenancy{.contractId = current, .contractNo = QStringLiteral("C-NOW"), .tenantId = t,
                                                    .tenantName = QStringLiteral("حالي"), .endDate = QStringLiteral("2026-03-01")}));

    // The unit's own contracts, in the contract list's order, without unit names.
    const auto unit = firstValue(insights.watchNodeContracts(b.unitIds[3]));
    ASSERT_EQ(unit.size(), 1u);
    EXPECT_EQ(unit[0].contractNo, QStringLiteral("C-DRAFT"));
    EXPECT_EQ(unit[0].unitNames, std::nullopt);
    const auto all = firstValue(insights.watchContracts(b.propertyId));
    // Seeded as now, old, next, draft, so a list in insertion order would fail here. The end dates
    // 2027-03-01, 2026-03-01 and 2026-02-28 set the first three places.
    QStringList order;
    for (const auto& r : all) order << r.contractNo;
    EXPECT_EQ(order, (QStringList{QStringLiteral("C-NEXT"), QStringLiteral("C-NOW"), QStringLiteral("C-OLD"),
                                  QStringLiteral("C-DRAFT")}))
        << "active by end date, latest first, then drafts";
}

// The opening is the money in less the money out before the period's first day, and the balance
// runs on from it line by line.
TEST_F(PropertyInsightsTest, TheLedgerCarriesTheOpeningAndPutsADaysPaymentsFirst) {
    const auto b = building();
    const QString tenant = test::seedTenant(*db, {.fullNameAr = QStringLiteral("خالد")});
    const QString c = test::seedContract(*db, {.tenantIds = {tenant}, .unitIds = {b.unitIds[0]}});
    // Before the period: 2,000.00 in, 750.00 out -> opening 1,250.00.
    test::seedPayment(*db, {.contractId = c, .tenantId = tenant, .receiptNo = QStringLiteral("R-0"),
                            .paidOn = QStringLiteral("2025-12-20"), .amountMinor = 200000});
    // The day before the period starts, so it still belongs to the opening.
    test::seedExpense(*db, {.propertyId = b.propertyId, .expenseDate = QStringLiteral("2025-12-31"), .amountMinor = 75000});
    // On one day, the expense written first.
    test::seedExpense(*db, {.propertyId = b.propertyId, .expenseDate = QStringLiteral("2026-02-10"), .amountMinor = 30000,
                            .description = QStringLiteral("كهرباء")});
    test::seedPayment(*db, {.contractId = c, .tenantId = tenant, .receiptNo = QStringLiteral("R-1"),
                            .paidOn = QStringLiteral("2026-02-10"), .amountMinor = 10000});

    const PropertyLedger l = ledger(b.propertyId, QStringLiteral("2026-01-01"), QStringLiteral("2026-03-01"));
    EXPECT_EQ(l.openingMinor, 125000);
    ASSERT_EQ(l.entries.size(), 2u);
    // The payment leads although the expense was written first: 125000 + 10000 = 135000, then
    // 135000 - 30000 = 105000. The other order would show 95000 in between.
    EXPECT_TRUE(l.entries[0].isPayment());
    EXPECT_EQ(l.entries[0].balanceMinor, 135000);
    EXPECT_EQ(l.entries[1].description, QStringLiteral("كهرباء"));
    EXPECT_EQ(l.entries[1].balanceMinor, 105000);
    EXPECT_EQ(l.closingMinor(), 105000);

    // An empty period keeps the opening; a start after the end gives no lines.
    const PropertyLedger quiet = ledger(b.propertyId, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"));
    // Compared as a whole, so everything but the opening must keep its default, the entries and
    // the totals included.
    EXPECT_EQ(quiet, (PropertyLedger{.openingMinor = 125000}));
    EXPECT_EQ(quiet.closingMinor(), 125000);
    // The opening depends on the start date alone. By 2026-03-01 the February lines have moved
    // into it: 125000 + 10000 - 30000 = 105000.
    const PropertyLedger reversed = ledger(b.propertyId, QStringLiteral("2026-03-01"), QStringLiteral("2026-01-01"));
    EXPECT_TRUE(reversed.entries.empty());
    EXPECT_EQ(reversed.openingMinor, 105000);
}

TEST_F(PropertyInsightsTest, TicketsAndHistoryOfTheProperty) {
    PropertiesRepository properties{*db, *clock};
    const auto b = building(1);
    // The tickets are written as done, busy, new, the reverse of the listing expected below, so
    // insertion order would not pass.
    test::addTicket(*db, {.propertyId = b.propertyId, .title = QStringLiteral("done"), .status = QStringLiteral("completed")});
    test::addTicket(*db, {.propertyId = b.propertyId, .nodeId = b.unitIds[0], .title = QStringLiteral("busy"),
                          .status = QStringLiteral("in_progress"), .costMinor = 0});
    test::addTicket(*db, {.propertyId = b.propertyId, .title = QStringLiteral("new"), .status = QStringLiteral("open")});
    const auto tickets = firstValue(insights.watchTickets(b.propertyId));
    ASSERT_EQ(tickets.size(), 3u);
    EXPECT_EQ(tickets[0].title, QStringLiteral("new"));
    EXPECT_EQ(tickets[1].nodeName, QStringLiteral("شقة 1"));
    // A cost of 0 is a recorded cost and must stay apart from no cost at all, which the completed
    // ticket below has.
    EXPECT_EQ(tickets[1].costMinor, 0);
    EXPECT_EQ(tickets[2].costMinor, std::nullopt);

    // The journal of the property and of its nodes, archived ones included, newest first.
    const Result<Unit> archived = awaitResult(properties.archiveNode(b.unitIds[0]));
    // The archiving has to succeed before the history is read, since it writes the very entry
    // expected at the top.
    ASSERT_TRUE(archived.isOk());
    const auto history = firstValue(insights.watchHistory(b.propertyId));
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history[0].entityTable, QStringLiteral("property_nodes"));
}

// The live query is opened before the payment and then just watched: the commit has to bring the
// new figures without the test asking again.
TEST_F(PropertyInsightsTest, FinancialsRunAgainAfterAPaymentCommits) {
    const auto b = building();
    const QString tenant = test::seedTenant(*db);
    const QString c = test::seedContract(*db, {.tenantIds = {tenant}, .unitIds = {b.unitIds[0]}});
    test::seedInstallment(*db, {.contractId = c, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 50000});

    PropertyInsightsProviders providers{insights};
    auto financials = providers.propertyFinancialsProvider(b.propertyId);
    EXPECT_EQ(providers.propertyFinancialsProvider(b.propertyId), financials) << "a family entry is kept";
    // Waits for the first data before writing; otherwise a first run that came after the payment
    // could pass for the rerun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return financials->state() == LiveQueryBase::State::Data; }, test::kAwaitLimitMs));
    EXPECT_EQ(*financials->value(), (PropertyFinancials{.collectedMinor = 0, .overdueMinor = 50000}));

    PaymentsRepository payments{*db};
    ASSERT_TRUE(awaitResult(payments.recordPayment(Money(20000), c, QStringLiteral("cash"), QDate(2026, 3, 1), std::nullopt)).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return financials->value()->collectedMinor == 20000; }, test::kAwaitLimitMs));
    // Needs no wait of its own: both figures arrive in one value, and the payment has brought the
    // installment from 50000 down to 30000 unpaid.
    EXPECT_EQ(financials->value()->overdueMinor, 30000);

    // The map's extras are shared while someone holds them.
    auto extras = providers.propertyMapExtrasProvider();
    EXPECT_EQ(providers.propertyMapExtrasProvider(), extras);
}
