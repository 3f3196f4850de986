/*
 * Checks dashboard figures against rows written to a fixture database, with today held at a fixed
 * date. The small writers in the fixture insert contracts, installments and payments directly,
 * compute() runs the repository once and hands back its data, and a test compares totals, counts
 * and lists with sums worked out by hand. Other tests hold the occupancy against the vacancy
 * report, observe the live map, and count how often DashboardFigures recomputes under a burst of
 * writes. Rows have to be written before the compute() that should see them, and a change of the
 * clock takes effect at the next one.
 */
#include "features/contracts/scoped_time_zone.h"
#include "features/dashboard/application/dashboard_figures.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/properties/data/properties_repository.h"
#include "features/reports/data/reports_repository.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/fixture_builder.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QTest>

namespace dv {
namespace {

using test::runSql;

// Expects yyyy-MM-dd; other text gives an invalid QDate.
QDate d(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Members are built in this order, so the database and the clock exist before the repository that
// works with them.
struct DashboardTest : ::testing::Test {
    test::FixtureBuilder fx;
    // 15 March 2026, mid-month, leaves room for payments both before and after today within the
    // current month.
    FixedClock clock{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    DashboardRepository dashboard{fx.db(), clock};

    // A failed result is reported once here and replaced by default data, so the calling test goes
    // on to its own checks instead of reading a value that is not there.
    DashboardData compute() {
        const auto r = test::awaitResult(dashboard.compute());
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : DashboardData{};
    }
    // Status is written as given and not derived from the dates, so a caller must keep the two in
    // step. The contract number is the id in capitals: "c2" becomes "C2".
    void contract(const QString& id, const char* start, const char* end, QStringList nodes, QStringList tenants,
                  const char* status = "active") {
        test::writeContractRow(fx.db(), {.id = id, .contractNo = id.toUpper(), .status = QString::fromLatin1(status),
                                         .startDate = QString::fromLatin1(start), .endDate = QString::fromLatin1(end),
                                         .nodeIds = nodes, .tenantIds = tenants});
    }
    // The due date doubles as start and end of the period. Amounts are in minor units, so 10000
    // means 100.00.
    void installment(const QString& id, const QString& contractId, const char* due, std::int64_t base, std::int64_t paid = 0,
                     bool cancelled = false) {
        test::writeInstallmentRow(fx.db(), {.id = id, .contractId = contractId, .periodStart = QString::fromLatin1(due),
                                            .periodEnd = QString::fromLatin1(due), .baseMinor = base, .paidMinor = paid,
                                            .cancelled = cancelled});
    }
    // The shared writer takes no payment date, so a second statement sets paid_on afterwards.
    void payment(const QString& id, const QString& contractId, const QString& tenant, const char* paidOn, std::int64_t amount,
                 bool voided = false) {
        test::writeContractPayment(fx.db(), id, contractId, tenant, amount, voided);
        runSql(fx.db(), {QStringLiteral("UPDATE payments SET paid_on = '%1' WHERE id = '%2'").arg(QLatin1String(paidOn), id)});
    }
};

TEST(DashboardPercent, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(roundedPercent(2, 3), 67);
    // A tie goes away from zero on both sides: 12.5 becomes 13 here and -12.5 becomes -13 below.
    EXPECT_EQ(roundedPercent(1, 8), 13);  // 12.5
    EXPECT_EQ(roundedPercent(-1, 8), -13);
    EXPECT_EQ(roundedPercent(500, 1000), 50);
    EXPECT_EQ(roundedPercent(-500, 1000), -50);
    EXPECT_EQ(roundedPercent(9, 8), 113);  // not capped
}

TEST_F(DashboardTest, AnEmptyOfficeIsAllZeros) {
    const DashboardData data = compute();
    EXPECT_EQ(data.collectedThisMonth, Money(0));
    EXPECT_EQ(data.overdueCount, 0);
    // Twelve months ending with the current one, present even without any money moved: April 2025
    // to March 2026.
    ASSERT_EQ(data.months.size(), 12u);
    EXPECT_EQ(data.months.front().ym, QStringLiteral("2025-04"));
    EXPECT_EQ(data.months.back(), (MonthFlow{QStringLiteral("2026-03"), Money(0), Money(0)}));
    // With no rentable units the percentage is 0 rather than a division by zero.
    EXPECT_EQ(data.occupancyPercent(), 0);
    // Nothing was collected last month, so there is no base for a change in percent and the result
    // is empty, not 0.
    EXPECT_FALSE(data.collectedDeltaPercent().has_value());
    EXPECT_TRUE(data.expiring.empty());
    EXPECT_TRUE(data.overdue.empty());
    // In January the series starts in February of the year before.
    clock.set(QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
    const DashboardData january = compute();
    EXPECT_EQ(january.months.front().ym, QStringLiteral("2025-02"));
    EXPECT_EQ(january.months.back().ym, QStringLiteral("2026-01"));
}

TEST_F(DashboardTest, FiguresCountEachRowOnce) {
    // Three units and three tenants. The contracts below overlap on the second unit on purpose, to
    // catch a count of contracts where units are meant.
    const auto site = test::writeContractPremises(fx.db(), QStringLiteral("a"), 3, 3);
    contract(QStringLiteral("c1"), "2026-01-01", "2026-12-31", {site.nodeIds[0], site.nodeIds[1]}, {site.tenantIds[0]});
    contract(QStringLiteral("c2"), "2026-01-01", "2026-03-15", {site.nodeIds[1]}, {site.tenantIds[1]});  // ends today
    contract(QStringLiteral("c3"), "2025-01-01", "2025-12-31", {site.nodeIds[2]}, {site.tenantIds[2]}, "expired");
    // Collections: 1,000.00 last month, 1,500.00 this month (one voided payment and one after today too).
    payment(QStringLiteral("p1"), QStringLiteral("c1"), site.tenantIds[0], "2026-02-10", 100000);
    payment(QStringLiteral("p2"), QStringLiteral("c1"), site.tenantIds[0], "2026-03-01", 150000);
    payment(QStringLiteral("p3"), QStringLiteral("c1"), site.tenantIds[0], "2026-03-02", 99999, true);
    // Dated five days after today but still in March: it is left out of the collected figure and
    // kept in the month's series.
    payment(QStringLiteral("p4"), QStringLiteral("c1"), site.tenantIds[0], "2026-03-20", 5000);
    // The VAT is given apart from the amount; the month's outflow below is 20000, so the 3000 is
    // not added to it.
    test::addExpenseRow(fx.db(), {.id = QStringLiteral("e1"), .expenseDate = QStringLiteral("2026-03-03"), .amountMinor = 20000,
                                  .vatAmountMinor = 3000});
    test::addExpenseRow(fx.db(), {.id = QStringLiteral("e2"), .expenseDate = QStringLiteral("2026-03-04"), .amountMinor = 7000,
                                  .deletedAt = 5});
    // Overdue: due today is not; yesterday partly paid is; cancelled and paid ones are not; an expired contract's still counts.
    installment(QStringLiteral("i1"), QStringLiteral("c1"), "2026-03-15", 10000);
    installment(QStringLiteral("i2"), QStringLiteral("c1"), "2026-03-14", 10000, 2500);
    installment(QStringLiteral("i3"), QStringLiteral("c1"), "2026-02-01", 10000, 0, true);
    installment(QStringLiteral("i4"), QStringLiteral("c1"), "2026-02-01", 10000, 10000);
    installment(QStringLiteral("i5"), QStringLiteral("c3"), "2025-12-01", 30000);
    installment(QStringLiteral("i6"), QStringLiteral("c3"), "2025-11-01", 30000);

    const DashboardData data = compute();
    EXPECT_EQ(data.collectedThisMonth, Money(150000));
    // Last month 100000, this month 150000: (150000 - 100000) / 100000 is 50 percent.
    EXPECT_EQ(data.collectedDeltaPercent(), 50);
    // Money in is 150000 plus the later 5000. The voided payment and the deleted expense add
    // nothing.
    EXPECT_EQ(data.months.back(), (MonthFlow{QStringLiteral("2026-03"), Money(155000), Money(20000)}));
    // What is still owed, not the full amounts: 7500 left on i2, plus 30000 each for i5 and i6.
    EXPECT_EQ(data.overdueTotal, Money(67500));
    EXPECT_EQ(data.overdueCount, 3);
    // Three late installments but two tenants, because i5 and i6 belong to the same contract.
    EXPECT_EQ(data.overdueTenants, 2);
    EXPECT_EQ(data.rentableUnits, 3);
    // The unit shared by c1 and c2 counts once, and the expired c3 does not occupy its unit: 2 of
    // 3, or 67 percent.
    EXPECT_EQ(data.occupiedUnits, 2);
    EXPECT_EQ(data.occupancyPercent(), 67);
    ASSERT_EQ(data.overdue.size(), 3u);
    // Oldest due date first, which puts yesterday's installment at index 2.
    EXPECT_EQ(data.overdue[0].dueDate, QStringLiteral("2025-11-01"));
    const OverdueRow& yesterday = data.overdue[2];
    EXPECT_EQ(yesterday.daysLate, 1);
    EXPECT_EQ(yesterday.remaining, Money(7500));
    EXPECT_TRUE(yesterday.partiallyPaid);
    // The contract covers two units, yet the installment stays one row with the unit names joined
    // by a plus sign.
    EXPECT_EQ(yesterday.units, QStringLiteral("برج النخيل — وحدة 1 + برج النخيل — وحدة 2"));
    // A contract ending today still counts as expiring, with 0 days left. c1 ends in December, far
    // beyond the horizon, and c3 has already expired.
    ASSERT_EQ(data.expiring.size(), 1u);
    EXPECT_EQ(data.expiring[0].contractNo, QStringLiteral("C2"));
    EXPECT_EQ(data.expiring[0].daysLeft, 0);
}

TEST_F(DashboardTest, ArchivedPropertiesLeaveTheOccupancyAsTheyLeaveTheVacancyReport) {
    const auto kept = test::writeContractPremises(fx.db(), QStringLiteral("k"), 3, 1);
    const auto shut = test::writeContractPremises(fx.db(), QStringLiteral("s"), 2, 1);
    contract(QStringLiteral("c1"), "2026-01-01", "2026-12-31", {kept.nodeIds[0], kept.nodeIds[1]}, {kept.tenantIds[0]});
    ReportsRepository reports{fx.db()};
    // Checks the dashboard against the expected numbers and then against the vacancy report, so
    // the two cannot drift apart unnoticed. The report gives one row per rentable unit.
    auto agree = [&](std::int64_t rentable, std::int64_t occupied) {
        const DashboardData data = compute();
        EXPECT_EQ(data.rentableUnits, rentable);
        EXPECT_EQ(data.occupiedUnits, occupied);
        // Start and end are both today, so the report describes the same day as the dashboard.
        const auto vacancy = test::awaitResult(reports.fetch(QStringLiteral("vacancy"), d("2026-03-15"), d("2026-03-15"), {}));
        ASSERT_TRUE(vacancy.isOk());
        EXPECT_EQ(std::int64_t(vacancy.value().rows.size()), data.rentableUnits);
        // Column 3 of a report row holds the state of the unit.
        EXPECT_EQ(std::count_if(vacancy.value().rows.begin(), vacancy.value().rows.end(),
                                [](const QStringList& row) { return row[3] == QStringLiteral("occupied"); }),
                  data.occupiedUnits);
    };
    {
        // Both calls share the checks in agree(); the trace tells which of them failed.
        SCOPED_TRACE("before the archive");
        // 3 + 2 units, of which the one contract takes two.
        agree(5, 2);
    }
    PropertiesRepository properties{fx.db(), clock};
    ASSERT_TRUE(test::awaitResult(properties.archiveProperty(shut.propertyId)).isOk());
    // Units of an archived property can still be let; they stay out all the same.
    contract(QStringLiteral("c2"), "2026-03-01", "2026-12-31", {shut.nodeIds[0]}, {shut.tenantIds[0]});
    {
        SCOPED_TRACE("after the archive");
        // The two units of the archived property leave the total, and its new contract does not
        // raise the occupied count from 2 to 3.
        agree(3, 2);
    }
    // Two of three. Counting the archived property would give 3 of 5, or 60.
    EXPECT_EQ(compute().occupancyPercent(), 67);
}

// Between midnight on 1 March and midnight on 20 May lie 80 calendar days but one hour less than
// 80 times 24, so dividing hours by 24 and cutting off the rest would give 79. The days have to be
// counted by date.
TEST_F(DashboardTest, TheHorizonIsNinetyCalendarDaysAcrossDaylightSaving) {
    // Put in place before the clock is set, so that 00:30 is meant as New York time.
    const test::ScopedTimeZone newYork("America/New_York");
    clock.set(QDateTime(QDate(2026, 3, 1), QTime(0, 30)));  // clocks go forward on 8 March
    const auto site = test::writeContractPremises(fx.db(), QStringLiteral("h"), 1, 1);
    const QDate today(2026, 3, 1);
    for (int i = 0; i < 7; ++i)
        contract(QStringLiteral("e%1").arg(i), "2025-06-01", qPrintable(today.addDays(80 + i).toString(Qt::ISODate)),
                 {site.nodeIds[0]}, {site.tenantIds[0]});
    // The 90th day, 30 May, belongs to the horizon; the 91st below does not.
    contract(QStringLiteral("edge"), "2025-06-01", qPrintable(today.addDays(90).toString(Qt::ISODate)), {site.nodeIds[0]},
             {site.tenantIds[0]});
    contract(QStringLiteral("late"), "2025-06-01", qPrintable(today.addDays(91).toString(Qt::ISODate)), {site.nodeIds[0]},
             {site.tenantIds[0]});
    const DashboardData data = compute();
    // Seven contracts from the loop and the one on the edge. They share a unit and a tenant, so
    // contracts are what is counted here.
    EXPECT_EQ(data.expiringCount, 8);
    // The list is cut to six rows while the count above keeps the full number.
    ASSERT_EQ(data.expiring.size(), 6u);
    // The soonest end comes first, so the cut drops the later ones.
    EXPECT_EQ(data.expiring[0].daysLeft, 80);
}

TEST_F(DashboardTest, ABurstOfJournalRowsCostsAtMostTwoComputesAndEndsInTheLatest) {
    DashboardFigures figures(fx.db(), dashboard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return figures.value().has_value(); }, test::kAwaitLimitMs));
    // Taken after the first result but before the fixture rows, so a recompute caused by those
    // rows would also count against the limit below.
    const int before = figures.computes();
    const auto site = test::writeContractPremises(fx.db(), QStringLiteral("b"), 1, 1);
    contract(QStringLiteral("c1"), "2026-01-01", "2026-12-31", {site.nodeIds[0]}, {site.tenantIds[0]});
    // Ten journaled payments posted at once, none awaited.
    std::vector<QFuture<VoidResult>> writes;
    // The index and the tenant id are captured by value, because a queued transaction can run
    // after this loop step has ended.
    for (int i = 0; i < 10; ++i)
        writes.push_back(fx.db().transaction<Unit>([i, tenant = site.tenantIds[0]](DbSession& s) -> VoidResult {
            const QString id = QStringLiteral("p%1").arg(i);
            s.execute(QStringLiteral("INSERT INTO payments (id, created_at, updated_at, receipt_no, contract_id, tenant_id, paid_on, "
                                     "amount_minor) VALUES (?1, 1, 1, ?1, 'c1', ?2, '2026-03-10', 1000)"),
                      {id, tenant});
            // Written in the same transaction as the payment, so the two are committed together.
            s.journal(id, QStringLiteral("payments"), QStringLiteral("I"));
            return Unit{};
        }));
    for (auto& w : writes) ASSERT_TRUE(test::awaitResult(w).isOk());
    // Ten payments of 1000 make 10000. A smaller sum may be seen on the way, so the wait is for
    // the final one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return figures.value()->isOk() && figures.value()->value().collectedThisMonth == Money(10000); }, test::kAwaitLimitMs));
    // Leaves time for a late recompute to show up before the count is read.
    QTest::qWait(200);
    // An upper limit, not an exact number: how many writes a compute already sees depends on
    // timing.
    EXPECT_LE(figures.computes() - before, 2);
    EXPECT_EQ(figures.value()->value().collectedThisMonth, Money(10000));
}

TEST_F(DashboardTest, TheMapPinsLocatedActiveProperties) {
    const auto a = test::writeContractPremises(fx.db(), QStringLiteral("m"), 3, 1);
    const auto b = test::writeContractPremises(fx.db(), QStringLiteral("n"), 1, 1);
    const auto c = test::writeContractPremises(fx.db(), QStringLiteral("o"), 1, 1);
    // The archived property gets coordinates as well, so its status alone can keep it off the map.
    runSql(fx.db(), {QStringLiteral("UPDATE properties SET gps_lat = 24.7, gps_lng = 46.68 WHERE id = '%1'").arg(a.propertyId),
                     QStringLiteral("UPDATE properties SET status = 'archived', gps_lat = 1, gps_lng = 1 WHERE id = '%1'").arg(c.propertyId)});
    contract(QStringLiteral("c1"), "2026-01-01", "2026-12-31", {a.nodeIds[0], a.nodeIds[1]}, {a.tenantIds[0]});
    auto map = dashboard.watchMap();
    // The map is a live query and its first value arrives later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->value().has_value(); }, test::kAwaitLimitMs));
    const DashboardMapSummary summary = *map->value();
    // The archived property is not counted as lacking a location either.
    EXPECT_EQ(summary.missingLocationCount, 1);  // b
    ASSERT_EQ(summary.pins.size(), 1u);
    // The last two numbers are the property's units and how many of them are let: 3 and 2, from
    // the contract above.
    EXPECT_EQ(summary.pins[0], (MapPin{a.propertyId, QStringLiteral("برج النخيل"), 24.7, 46.68, 3, 2}));
    (void)b;
}

}  // namespace
}  // namespace dv
