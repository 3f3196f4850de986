/*
 * Checks the figures, lists, ledger, summary and history that the repository reads for owners,
 * against rows seeded into a real database. Contract money reaches an owner through the units a
 * contract covers, and expenses through a property or one of its units, so the seeds are built in
 * that order: owner, building, contract, then payments and instalments. A watch is read by its
 * first result, and calling it again after a change reads the new state. The last test takes the
 * list's pure filter and sort as the reference for the queries that do the same work in SQL.
 */
#include "features/owners/data/owner_insights_repository.h"

#include "features/owners/application/owners_list_controller.h"

#include "features/owners/data/owners_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"

using namespace dv;
using dv::test::awaitResult;
using dv::test::firstResult;
using dv::test::firstValue;

namespace {

// Today is 2026-03-01 (the fixture's clock).
class OwnerInsightsTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // Reads the whole list again on each call, so it sees changes made since the last one. An
    // owner who is not listed fails the test and yields an empty row.
    OwnerRowData rowOf(const QString& ownerId) {
        for (const OwnerRowData& r : firstValue(insights.watchListRows()))
            if (r.owner.id == ownerId) return r;
        ADD_FAILURE() << "no row for " << ownerId.toStdString();
        return {};
    }

    // Takes the fixture's clock, so what is overdue, occupied or of this year does not depend on
    // the day the tests are run.
    OwnerInsightsRepository insights{*db, *clock};
};

}  // namespace

// 3 of 7 is 42.86 and gives 43; 1 of 8 is exactly 12.5 and gives 13. With no units there is no
// percentage at all, rather than 0 or a division by zero.
TEST(OwnerFigures, OccupancyRoundsHalvesAwayFromZero) {
    EXPECT_EQ(occupancyPercent(3, 7), 43);
    EXPECT_EQ(occupancyPercent(1, 8), 13);
    EXPECT_EQ(occupancyPercent(2, 3), 67);
    EXPECT_EQ(occupancyPercent(0, 0), std::nullopt);
}

// One owner with one building of seven units. Beside the rows that count, the seeds hold rows that
// must be left out: a contract not yet begun, a voided payment, an expense of no owner.
TEST_F(OwnerInsightsTest, FiguresAndLedgerOfOneOwner) {
    const QString owner = test::seedOwner(*db, {.name = QStringLiteral("سعد")});
    const auto b = test::seedBuilding(*db, {.ownerId = owner, .name = QStringLiteral("عمارة سعد"), .units = 7});
    const QString tenant = test::seedTenant(*db, {.fullNameAr = QStringLiteral("مستأجر سعد")});
    // Two units on one contract: both are occupied, but the contract and its money must count
    // once. Counting per unit would turn the payment of 50000 into 100000.
    const QString k1 = test::seedContract(*db, {.contractNo = QStringLiteral("C-2026-0001"), .tenantIds = {tenant},
                                                .unitIds = {b.unitIds[0], b.unitIds[1]}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-2026-0002"), .tenantIds = {tenant}, .unitIds = {b.unitIds[2]}});
    test::seedContract(*db, {.contractNo = QStringLiteral("C-2026-0003"), .startDate = QStringLiteral("2026-04-01"),
                             .tenantIds = {tenant}, .unitIds = {b.unitIds[3]}});  // not begun: no unit occupied
    test::seedPayment(*db, {.contractId = k1, .tenantId = tenant, .receiptNo = QStringLiteral("RCP-2026-000001"),
                            .paidOn = QStringLiteral("2026-02-05"), .amountMinor = 50000});
    // Voided, so it is missing from the collected sum and the ledger, yet the payments list still
    // shows it.
    test::seedPayment(*db, {.contractId = k1, .tenantId = tenant, .receiptNo = QStringLiteral("RCP-2026-000002"),
                            .paidOn = QStringLiteral("2026-02-06"), .amountMinor = 7000, .voided = true});
    // Booked on the property itself. The VAT of 1800 stays out of the expense figures.
    test::seedExpense(*db, {.propertyId = b.propertyId, .expenseDate = QStringLiteral("2026-02-10"), .amountMinor = 12000,
                            .vatMinor = 1800});
    // Booked on a unit, so it reaches the owner through the building: 12000 + 3000 = 15000 in
    // expenses.
    test::seedExpense(*db, {.nodeId = b.unitIds[4], .expenseDate = QStringLiteral("2026-01-15"), .amountMinor = 3000});
    test::seedExpense(*db, {.expenseDate = QStringLiteral("2026-02-11"), .amountMinor = 999});  // nobody's
    // Due the day before today with 60000 - 50000 = 10000 still open, which is the overdue figure.
    test::seedInstallment(*db, {.contractId = k1, .dueDate = QStringLiteral("2026-02-28"), .baseMinor = 60000, .paidMinor = 50000});

    const OwnerFinancials f = firstValue(insights.watchFinancials(owner));
    // Occupied units are two from the first contract and one from the second; the fourth unit's
    // contract starts only in April.
    EXPECT_EQ(f, (OwnerFinancials{.collectedMinor = 50000, .expensesMinor = 15000, .overdueMinor = 10000,
                                  .propertiesCount = 1, .unitsCount = 7, .occupiedUnits = 3}));
    EXPECT_EQ(occupancyPercent(f.occupiedUnits, f.unitsCount), 43);
    // The list's row agrees: the contract on two units counts once.
    const OwnerRowData row = rowOf(owner);
    EXPECT_EQ(row.propertiesCount, 1);
    EXPECT_EQ(row.unitsCount, 7);
    EXPECT_EQ(row.activeContracts, 2);
    EXPECT_EQ(row.collectedMinor, 50000);
    EXPECT_EQ(row.overdueMinor, 10000);

    // The ledger covers February only, so the January expense of 3000 is left out although the
    // financial figures include it.
    const auto ledger = awaitResult(insights.ownerLedger(owner, QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28")));
    ASSERT_TRUE(ledger.isOk());
    ASSERT_EQ(ledger.value().size(), 2u);
    // The last number of an entry's three is a running balance: 50000 after the payment, then
    // 50000 - 12000 = 38000 after the expense.
    EXPECT_EQ(ledger.value()[0], (OwnerLedgerEntry{QStringLiteral("2026-02-05"), QStringLiteral("payment"),
                                                   QStringLiteral("RCP-2026-000001 · C-2026-0001"), 50000, 0, 50000,
                                                   QStringLiteral("RCP-2026-000001 · C-2026-0001")}));
    // The description comes in Arabic and in English. Only the category word differs; the
    // building's name is the same in both.
    EXPECT_EQ(ledger.value()[1], (OwnerLedgerEntry{QStringLiteral("2026-02-10"), QStringLiteral("expense"),
                                                   QStringLiteral("صيانة · عمارة سعد"), 0, 12000, 38000,
                                                   QStringLiteral("Maintenance · عمارة سعد")}));

    const auto properties = firstValue(insights.watchProperties(owner));
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0].unitsCount, 7);
    EXPECT_EQ(properties[0].occupiedUnits, 3);
    EXPECT_EQ(properties[0].activeContracts, 2);

    const auto payments = firstValue(insights.watchPayments(owner));
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_TRUE(payments[0].voided);  // newest first
    EXPECT_EQ(payments[1].tenantName, QStringLiteral("مستأجر سعد"));

    // Unlike the ledger this list has no period, so the January expense follows the one from
    // February.
    const auto expenses = firstValue(insights.watchExpenses(owner));
    ASSERT_EQ(expenses.size(), 2u);
    EXPECT_EQ(expenses[0].amountMinor, 12000);  // without VAT
    EXPECT_EQ(expenses[1].propertyName, QStringLiteral("عمارة سعد"));  // through its unit
}

// One contract covers a unit of each owner. Its money is not split: both owners show the full
// amounts, so adding up the owners' rows would count it twice.
TEST_F(OwnerInsightsTest, AContractOverTwoOwnersCountsInFullForEach) {
    const QString o1 = test::seedOwner(*db, {.name = QStringLiteral("الأول")});
    const QString o2 = test::seedOwner(*db, {.name = QStringLiteral("الثاني")});
    const auto b1 = test::seedBuilding(*db, {.ownerId = o1});
    const auto b2 = test::seedBuilding(*db, {.ownerId = o2, .units = 2});
    const QString tenant = test::seedTenant(*db);
    const QString k = test::seedContract(*db, {.tenantIds = {tenant}, .unitIds = {b1.unitIds[0], b2.unitIds[0]}});
    // Paid last year and still counted: the list's collected sum has no year limit, unlike the
    // summary's.
    test::seedPayment(*db, {.contractId = k, .tenantId = tenant, .paidOn = QStringLiteral("2025-06-01"), .amountMinor = 80000});
    // Due yesterday, so this 1000 is the whole overdue amount; the 5000 below falls due today.
    test::seedInstallment(*db, {.contractId = k, .dueDate = QStringLiteral("2026-02-28"), .baseMinor = 1000});
    test::seedInstallment(*db, {.contractId = k, .seqNo = 2, .dueDate = QStringLiteral("2026-03-01"), .baseMinor = 5000});

    for (const QString& owner : {o1, o2}) {
        const OwnerRowData r = rowOf(owner);
        EXPECT_EQ(r.collectedMinor, 80000);
        EXPECT_EQ(r.overdueMinor, 1000);  // the one due today is not overdue
        EXPECT_EQ(r.activeContracts, 1);
        EXPECT_EQ(r.propertiesCount, 1);
        EXPECT_EQ(firstValue(insights.watchPayments(owner)).size(), 1u);
    }
    EXPECT_EQ(rowOf(o2).unitsCount, 2);

    // An owner whose only property was deleted keeps nothing of it.
    test::markDeleted(*db, QStringLiteral("properties"), b1.propertyId);
    // The contract and its payment still exist, but the path from this owner to them ran through
    // the deleted property. The owner stays listed, with zeros.
    const OwnerRowData gone = rowOf(o1);
    EXPECT_EQ(gone.propertiesCount, 0);
    EXPECT_EQ(gone.unitsCount, 0);
    EXPECT_EQ(gone.collectedMinor, 0);
}

// The database already holds a default owner, so one seeded owner makes a total of two.
TEST_F(OwnerInsightsTest, SummaryCountsEveryOwnerAndThisYearsPayments) {
    const QString owner = test::seedOwner(*db);
    const auto mine = test::seedBuilding(*db, {.ownerId = owner});
    const auto office = test::seedBuilding(*db, {.ownerId = test::defaultOwnerId(*db), .units = 2});
    const QString tenant = test::seedTenant(*db);
    const QString k = test::seedContract(*db, {.tenantIds = {tenant}, .unitIds = {office.unitIds[0]}});
    // The two payments lie on either side of the new year: only the 200 of 1 January belongs to
    // the year's collected sum, not 300.
    test::seedPayment(*db, {.contractId = k, .tenantId = tenant, .paidOn = QStringLiteral("2025-12-31"), .amountMinor = 100});
    test::seedPayment(*db, {.contractId = k, .tenantId = tenant, .paidOn = QStringLiteral("2026-01-01"), .amountMinor = 200});
    test::seedInstallment(*db, {.contractId = k, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 300});

    // Only the office's owner is behind so far, because the seeded owner's building has no
    // contract yet.
    EXPECT_EQ(firstValue(insights.watchSummary()),
              (OwnersSummary{.total = 2, .propertiesCount = 2, .collectedYear = 200, .overdueMinor = 300, .ownersBehind = 1}));

    // Owners behind: each owner of a contract that owes counts once (the
    // contract also on a unit of the other owner makes two), a deleted
    // contract owes nobody anything.
    const QString k2 = test::seedContract(*db, {.tenantIds = {tenant}, .unitIds = {office.unitIds[1], mine.unitIds[0]}});
    // Two overdue instalments on one contract, to show that owners are counted and not
    // instalments.
    test::seedInstallment(*db, {.contractId = k2, .dueDate = QStringLiteral("2026-01-01"), .baseMinor = 50});
    test::seedInstallment(*db, {.contractId = k2, .seqNo = 2, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 50});
    // The office's owner now owes through two contracts and still counts once; the other owner is
    // the second.
    EXPECT_EQ(firstValue(insights.watchSummary()).ownersBehind, 2);
    test::markDeleted(*db, QStringLiteral("contracts"), k2);
    // Without the deleted contract the office's owner is still behind through the first one, with
    // its 300.
    EXPECT_EQ(firstValue(insights.watchSummary()).ownersBehind, 1);
}

// Figures for an id that does not exist must be a failure naming the table and the id, not a row
// of zeros that looks like an owner without property.
TEST_F(OwnerInsightsTest, FinancialsOfAnUnknownOwnerAreAnErrorAndHistoryFollowsTheJournal) {
    const auto missing = firstResult(insights.watchFinancials(QStringLiteral("nope")));
    ASSERT_TRUE(missing.isErr());
    EXPECT_EQ(missing.failure(), AppFailure(NotFoundFailure{QStringLiteral("owners"), QStringLiteral("nope")}));

    // The history is fed by real repository calls here: creating the owner leaves an insert,
    // making it the default leaves an update, and the newest comes first.
    OwnersRepository owners(*db);
    const QString id = awaitResult(owners.create({.name = QStringLiteral("مالك")})).value();
    ASSERT_TRUE(awaitResult(owners.setDefault(id)).isOk());
    std::vector<QString> ops;
    for (const OwnerHistoryRow& r : firstValue(insights.watchHistory(id))) ops.push_back(r.op);
    EXPECT_EQ(ops, (std::vector<QString>{QStringLiteral("U"), QStringLiteral("I")}));
}

namespace {

// Keeps the order of the rows, so comparing two id lists checks the sorting as well as the
// selection.
QStringList ownerIds(const std::vector<OwnerRowData>& rows) {
    QStringList out;
    for (const OwnerRowData& r : rows) out << r.owner.id;
    return out;
}

}  // namespace

// The list's windows, counts and one owner's row are worked out in SQL; they
// must keep and order exactly what the list controller's pure filter and sort
// do over every row.
TEST_F(OwnerInsightsTest, WindowsCountsAndRowsAgreeWithTheListFiltersForEveryChoice) {
    // Names that only the list's own compare orders right: a letter above
    // U+FFFF sorts before U+FF5A by UTF-16 code units, after it by code points;
    // a capital beyond ASCII that lower() would leave; a name twice (a tie).
    const QString a = test::seedOwner(*db, {.name = QStringLiteral("ÉLODIE Sarah"), .phone = QStringLiteral("+966551234567")});
    const QString b = test::seedOwner(*db, {.name = QStringLiteral("\U0001D400 wide"), .nationalId = QStringLiteral("1098765432")});
    // The phone is stored in Arabic-Indic digits and reads 055999, so the query "0559" tests
    // digits folded on the stored side.
    const QString c = test::seedOwner(*db, {.name = QStringLiteral("\uFF5A full"), .phone = QStringLiteral("٠٥٥٩٩٩")});
    const QString d = test::seedOwner(*db, {.name = QStringLiteral("سعد"), .nationalId = QStringLiteral("١٠٢٣")});
    const QString e = test::seedOwner(*db, {.name = QStringLiteral("سعد"), .phone = QStringLiteral("0501234567")});
    // Deleted further down. The phone starts with 0559 like that query, so a deleted owner
    // slipping into a window or a count would show up.
    const QString gone = test::seedOwner(*db, {.name = QStringLiteral("محذوف"), .phone = QStringLiteral("0559990000")});
    const auto ba = test::seedBuilding(*db, {.ownerId = a, .units = 3});
    const auto bb = test::seedBuilding(*db, {.ownerId = b, .units = 2});
    test::seedBuilding(*db, {.ownerId = b, .units = 1});
    const auto bd = test::seedBuilding(*db, {.ownerId = d, .units = 3});
    const auto be = test::seedBuilding(*db, {.ownerId = e});
    test::seedBuilding(*db, {.ownerId = gone});
    const QString tenant = test::seedTenant(*db);
    // Spans two units of one owner and one of another, so its payment counts once in full for each
    // of the two.
    const QString k1 = test::seedContract(*db, {.tenantIds = {tenant}, .unitIds = {ba.unitIds[0], ba.unitIds[1], bb.unitIds[0]}});
    // Ended in 2024: no longer an active contract, but its payment and its debt still count for
    // the owner.
    const QString k2 = test::seedContract(*db, {.startDate = QStringLiteral("2024-01-01"), .endDate = QStringLiteral("2024-12-31"),
                                                .tenantIds = {tenant}, .unitIds = {bd.unitIds[0]}});
    const QString k3 = test::seedContract(*db, {.tenantIds = {tenant}, .unitIds = {be.unitIds[0]}});
    test::seedContract(*db, {.tenantIds = {tenant}, .unitIds = {bd.unitIds[1]}, .deleted = true});
    test::seedPayment(*db, {.contractId = k1, .tenantId = tenant, .paidOn = QStringLiteral("2026-02-01"), .amountMinor = 40000});
    // The same amount as the payment on the first contract, so three owners tie at 40000 collected
    // and the order among them rests on the tie-break.
    test::seedPayment(*db, {.contractId = k2, .tenantId = tenant, .receiptNo = QStringLiteral("RCP-2"), .paidOn = QStringLiteral("2024-03-01"),
                            .amountMinor = 40000});
    // Voided, so this owner stays at 0 collected.
    test::seedPayment(*db, {.contractId = k3, .tenantId = tenant, .receiptNo = QStringLiteral("RCP-3"), .paidOn = QStringLiteral("2026-02-01"),
                            .amountMinor = 900,
                            .voided = true});
    test::seedInstallment(*db, {.contractId = k1, .dueDate = QStringLiteral("2026-02-01"), .baseMinor = 3000, .paidMinor = 1000});
    // Nothing paid: 7000 + 1050 VAT = 8050 overdue. Here the VAT counts, since the tenant owes it.
    test::seedInstallment(*db, {.contractId = k2, .dueDate = QStringLiteral("2024-05-01"), .baseMinor = 7000, .vatMinor = 1050});
    test::seedInstallment(*db, {.contractId = k3, .dueDate = QStringLiteral("2026-03-01"), .baseMinor = 5000});
    test::markDeleted(*db, QStringLiteral("owners"), gone);

    // The unfiltered list is read once, after all the seeding, and is the input for every expected
    // result below.
    const std::vector<OwnerRowData> all = firstValue(insights.watchListRows());
    ASSERT_EQ(all.size(), 6u);  // the office's own owner too
    EXPECT_EQ(rowOf(a).activeContracts, 1);
    EXPECT_EQ(rowOf(b).collectedMinor, 40000);
    EXPECT_EQ(rowOf(d).overdueMinor, 8050);
    // Has to be the same day as the fixture's clock, or the windowed rows would be worked out for
    // another date than the full list.
    const QDate today(2026, 3, 1);

    std::vector<OwnersListState> states;
    // Six sort columns in both directions give 12 states. The bound is written out, so a new
    // column is covered only when it is raised.
    for (int sort = 0; sort < 6; ++sort)
        for (bool ascending : {true, false}) states.push_back({.sortColumn = OwnerSortColumn(sort), .ascending = ascending});
    // Twelve queries bring the total to 24 states. They cover capitals and accents, outer blanks,
    // both kinds of digits, phone numbers with spaces or a country code, a blank query and one
    // meant to find nothing. Sorting by collected puts the three tied owners to the test as well.
    for (const QString& query : {QStringLiteral(" élodie "), QStringLiteral("SARAH"), QStringLiteral("٠٥٥ ١٢٣"), QStringLiteral("0559"),
                                 QStringLiteral("+966 50"), QStringLiteral("9665"), QStringLiteral("1023"), QStringLiteral("١٠٩٨٧"),
                                 QStringLiteral("سعد"), QStringLiteral("   "), QStringLiteral("nothing"), QStringLiteral("05")})
        states.push_back({.query = query, .sortColumn = OwnerSortColumn::Collected, .ascending = false});

    for (const OwnersListState& s : states) {
        const std::string what =
            QStringLiteral("sort %1 %2 query '%3'").arg(int(s.sortColumn)).arg(s.ascending).arg(s.query).toStdString();
        const std::vector<OwnerRowData> expected = applyFilterSort(all, s);
        // A limit of -1 returns the whole list, compared field by field. With a limit of 2 the ids
        // must be the first two of the same order, so the window is cut after sorting.
        EXPECT_EQ(firstValue(insights.watchListRows(s, today, -1)), expected) << what;
        EXPECT_EQ(ownerIds(firstValue(insights.watchListRows(s, today, 2))), ownerIds(expected).mid(0, 2)) << what;
        // The matching count follows the query, while the total stays at 6 whatever is searched
        // for.
        EXPECT_EQ(firstValue(insights.watchListCounts(s)), (ListCounts{.matching = std::int64_t(expected.size()), .all = 6})) << what;
    }
    // A row read by itself must equal the one in the list, figures included.
    for (const OwnerRowData& r : all) EXPECT_EQ(firstValue(insights.watchListRow(r.owner.id)), r);
    // A deleted owner gives an empty value here, not a failure as the financial figures do for an
    // unknown id.
    EXPECT_EQ(firstValue(insights.watchListRow(gone)), std::nullopt);
}
