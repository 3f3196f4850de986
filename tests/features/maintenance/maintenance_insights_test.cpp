/*
 * Checks the maintenance list and its summary figures against a real test database and a clock set
 * by hand. Tickets and expenses are written either as raw rows, to fix exact dates and states, or
 * through the ticket repository, to exercise the path a user's change takes. The results come back
 * as live values, read once or watched as they change. What counts as today and as this month
 * follows the clock, its time zone included, so a test sets the clock before it asks for a
 * summary.
 */
#include "features/maintenance/data/maintenance_insights_repository.h"

#include "features/expenses/data/expenses_repository.h"
#include "features/maintenance/data/maintenance_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/test_env.h"

#include <QTimeZone>

using namespace dv;
using dv::test::awaitResult;
using dv::test::liveValue;

namespace {

// The database and the clock come from the AppDbFixture base, so they exist before the members
// that use them are built.
class MaintenanceInsightsTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // Today is 15 March 2026 unless a test moves the clock, so the current month opens on 1 March.
    MaintenanceInsightsTest() : site(test::writeExpenseSite(*db)) {
        clock->set(QDateTime(QDate(2026, 3, 15), QTime(10, 0), Qt::UTC));
    }
    // Opens a new watch on each call, so the figures are worked out for the clock as it stands
    // then.
    MaintenanceSummary summary() {
        auto live = insights.watchSummary();
        return liveValue(*live);
    }
    // No test here creates a ticket called t-any: an expense counts as ticket cost through its
    // link alone.
    void ticketCostExpense(const QString& id, const QString& date, std::int64_t amount, std::optional<std::int64_t> vat) {
        test::addExpenseRow(*db, {.id = id,
                               .expenseDate = date,
                               .amountMinor = amount,
                               .vatAmountMinor = vat,
                               .categoryId = QStringLiteral("ec-maintenance"),
                               .maintenanceTicketId = QStringLiteral("t-any")});
    }

    test::ExpenseSite site;
    MaintenanceInsightsRepository insights{*db, *clock};
};

}  // namespace

TEST_F(MaintenanceInsightsTest, NoTicketsGiveAnEmptyListAndFiveZeros) {
    auto rows = insights.watchListRows();
    EXPECT_TRUE(liveValue(*rows).empty());
    // A default summary has every figure at zero, so this one comparison covers them all.
    EXPECT_EQ(summary(), MaintenanceSummary{});
}

TEST_F(MaintenanceInsightsTest, ListRowsAreLiveTicketsNewestFirstWithTheirPlaceNames) {
    test::addTicketWithEvents(*db, {.id = QStringLiteral("t-old"), .propertyId = site.propertyId, .openedAt = 100});
    test::addTicketWithEvents(*db, {.id = QStringLiteral("t-unit"),
                          .propertyId = site.propertyId,
                          .nodeId = site.unitId,
                          .title = QStringLiteral("مكيف لا يبرد"),
                          .priority = QStringLiteral("urgent"),
                          .costMinor = 4500,
                          .scheduledOn = QStringLiteral("2026-03-20"),
                          .openedAt = 300});
    // The unit id has no matching row. The ticket must still be listed, with no unit name, so a
    // failed lookup may not drop it.
    test::addTicketWithEvents(*db, {.id = QStringLiteral("t-missing-unit"), .propertyId = site.propertyId,
                          .nodeId = QStringLiteral("gone"), .openedAt = 200});
    // The latest opening time of all, so it would come first if deleted tickets were let through.
    test::addTicketWithEvents(*db, {.id = QStringLiteral("t-deleted"), .propertyId = site.propertyId, .openedAt = 400, .deletedAt = 1});
    // A deleted property still names its tickets.
    test::execSql(*db, {QStringLiteral("UPDATE properties SET deleted_at = 9 WHERE id = '%1'").arg(site.propertyId)});

    auto live = insights.watchListRows();
    const auto rows = liveValue(*live);
    ASSERT_EQ(rows.size(), 3u);
    // Compares the whole row, so a field filled in by mistake fails as well as a wrong one.
    EXPECT_EQ(rows[0], (TicketRowData{.id = QStringLiteral("t-unit"),
                                      .title = QStringLiteral("مكيف لا يبرد"),
                                      .propertyName = QStringLiteral("عمارة الندى"),
                                      .nodeName = QStringLiteral("شقة 1"),
                                      .priority = QStringLiteral("urgent"),
                                      .status = QStringLiteral("open"),
                                      .costMinor = 4500,
                                      .scheduledOn = QStringLiteral("2026-03-20"),
                                      .openedAt = 300}));
    EXPECT_EQ(rows[1].id, QStringLiteral("t-missing-unit"));
    EXPECT_EQ(rows[1].nodeName, std::nullopt);
    EXPECT_EQ(rows[2].id, QStringLiteral("t-old"));
}

TEST_F(MaintenanceInsightsTest, SummaryCountsActiveUrgentOverdueAndThisMonthsCost) {
    // The one ticket that counts as active, urgent and overdue at once.
    test::addTicketWithEvents(*db, {.id = QStringLiteral("urgent-late"), .propertyId = site.propertyId, .priority = QStringLiteral("urgent"),
                          .status = QStringLiteral("in_progress"), .scheduledOn = QStringLiteral("2026-03-14")});
    // Scheduled for the clock's own day: active, but not overdue until the day has passed.
    test::addTicketWithEvents(*db, {.id = QStringLiteral("due-today"), .propertyId = site.propertyId,
                          .scheduledOn = QStringLiteral("2026-03-15")});
    // Urgent and long past its date, yet done, so it stays out of the active, urgent and overdue
    // counts.
    test::addTicketWithEvents(*db, {.id = QStringLiteral("done-late"), .propertyId = site.propertyId, .priority = QStringLiteral("urgent"),
                          .status = QStringLiteral("done"), .scheduledOn = QStringLiteral("2026-01-01"), .closedAt = 1});
    test::addTicketWithEvents(*db, {.id = QStringLiteral("deleted"), .propertyId = site.propertyId, .priority = QStringLiteral("urgent"),
                          .deletedAt = 1});
    ticketCostExpense(QStringLiteral("last-month"), QStringLiteral("2026-02-28"), 1000, std::nullopt);
    ticketCostExpense(QStringLiteral("first"), QStringLiteral("2026-03-01"), 2000, std::nullopt);
    ticketCostExpense(QStringLiteral("today"), QStringLiteral("2026-03-15"), 10000, 1500);
    ticketCostExpense(QStringLiteral("tomorrow"), QStringLiteral("2026-03-16"), 40000, std::nullopt);
    // Same category and month but no ticket link, so its 70000 must stay out of the cost.
    test::addExpenseRow(*db, {.id = QStringLiteral("not-a-ticket"), .expenseDate = QStringLiteral("2026-03-10"),
                           .amountMinor = 70000, .categoryId = QStringLiteral("ec-maintenance")});

    const MaintenanceSummary s = summary();
    EXPECT_EQ(s.activeCount, 2);
    EXPECT_EQ(s.urgentActive, 1);
    EXPECT_EQ(s.overdueScheduled, 1);
    // The 1st brings 2000 and today 10000 + 1500 VAT, 13500 in all. The days before the month and
    // after today are left out. Each amount differs, so a wrong total points to the row that
    // slipped in.
    EXPECT_EQ(s.costMonthMinor, 2000 + 11500);
    EXPECT_EQ(s.closedMonth, 0);  // closed long before this month
}

// Local midnight of the 1st, in the clock's own zone (not UTC), opens the month.
TEST_F(MaintenanceInsightsTest, ATicketDoneAtMidnightOnTheFirstCountsInClosedMonth) {
    // Riyadh is three hours ahead of UTC: its midnight on 1 March is 21:00 on 28 February in UTC,
    // so a month reckoned in UTC would miss the ticket.
    const QTimeZone riyadh("Asia/Riyadh");
    ASSERT_TRUE(riyadh.isValid());
    ExpensesRepository expenses(*db);
    MaintenanceRepository tickets(*db, expenses);
    const auto open = [&](const char* title) {
        return awaitResult(tickets.create({.title = QString::fromUtf8(title), .propertyId = site.propertyId})).value();
    };
    const QString done = open("done at midnight"), cancelled = open("cancelled at midnight"), early = open("done a minute early");

    // The clock is moved before each status change, because that is the time the closing is
    // recorded under.
    clock->set(QDateTime(QDate(2026, 2, 28), QTime(23, 59), riyadh));
    ASSERT_TRUE(awaitResult(tickets.setStatus(early, QStringLiteral("done"))).isOk());
    clock->set(QDateTime(QDate(2026, 3, 1), QTime(0, 0), riyadh));
    ASSERT_TRUE(awaitResult(tickets.setStatus(done, QStringLiteral("done"))).isOk());
    ASSERT_TRUE(awaitResult(tickets.setStatus(cancelled, QStringLiteral("cancelled"))).isOk());

    clock->set(QDateTime(QDate(2026, 3, 20), QTime(12, 0), riyadh));
    // One of the three counts: the cancelled ticket closed at the same instant but wasn't done,
    // and the early one falls in February.
    EXPECT_EQ(summary().closedMonth, 1);
    EXPECT_EQ(summary().activeCount, 0);
}

TEST_F(MaintenanceInsightsTest, SummaryFollowsCostsBookedThroughTickets) {
    ExpensesRepository expenses(*db);
    MaintenanceRepository tickets(*db, expenses);
    // Watched from before the ticket exists, so the later figures must reach this same live value
    // without a new query from the test.
    auto live = insights.watchSummary();
    EXPECT_EQ(liveValue(*live), MaintenanceSummary{});
    const QString id = awaitResult(tickets.create({.title = QStringLiteral("باب"), .propertyId = site.propertyId})).value();
    // Setting a cost on the ticket books an expense, and the summary's monthly cost follows from
    // it.
    ASSERT_TRUE(awaitResult(tickets.setCost(id, Money(15000))).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return live->value()->costMonthMinor == 15000; }, test::kAwaitLimitMs));
    EXPECT_EQ(live->value()->activeCount, 1);
}
