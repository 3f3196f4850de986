/*
 * Checks how maintenance tickets are stored, changed and billed by running the repositories
 * against a real database and a clock the tests move by hand. Writes go through the ticket
 * repository, which books costs as expenses. The results are then read back as the ticket row, the
 * linked expense rows, the ticket's event stream and the change journal. Comparing these shows
 * which writes touch which store: a cost leaves an event and an expense entry in the journal,
 * while a note leaves an event alone. Refused calls are followed by reads showing that nothing was
 * added.
 */
#include "features/maintenance/data/maintenance_repository.h"

#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/expenses_table.h"
#include "core/db/tables/maintenance_tickets_table.h"
#include "features/expenses/data/expenses_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/expense_fixtures.h"

using namespace dv;
using dv::test::awaitResult;
using dv::test::liveValue;

namespace {

// Holds one property with a unit, plus both repositories on the same database. The helpers that
// read rows and the journal bypass the repository under test, so a test compares what was really
// stored.
class MaintenanceRepositoryTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // The database comes from the base class, which is constructed before any member, so it is
    // ready when the site rows are written here.
    MaintenanceRepositoryTest() : site(test::writeExpenseSite(*db)) {}

    // Creates a high-priority ticket whose texts carry spaces at both ends, so tests can see the
    // trimming. Without a unit the ticket belongs to the property as a whole.
    QString newTicket(std::optional<QString> unit = std::nullopt) {
        const auto id = awaitResult(tickets.create({.title = QStringLiteral("  تسريب في الحمام "),
                                                    .propertyId = site.propertyId,
                                                    .nodeId = unit,
                                                    .description = QStringLiteral(" تحت المغسلة "),
                                                    .priority = QStringLiteral("high"),
                                                    .contractorName = QStringLiteral(" أبو فهد "),
                                                    .scheduledOn = QDate(2026, 3, 4)}));
        // A failed create is recorded but does not stop the test. The caller then gets an empty
        // id.
        EXPECT_TRUE(id.isOk());
        return id.isOk() ? id.value() : QString();
    }
    // Reads the row straight from the table by id, outside the repository.
    MaintenanceTicket ticket(const QString& id) {
        return awaitResult(db->run<MaintenanceTicket>([this, id](DbSession& s) -> Result<MaintenanceTicket> {
                   return s.getSingle(select(db->tables().maintenanceTickets()).where(QStringLiteral("id = ?1"), {id}));
               })).value();
    }
    // Returns the ticket's expenses, oldest first. There is no filter on deletion, so soft-deleted
    // rows are included. Two expenses need different creation times for a dependable order, hence
    // the clock steps in tests that create more than one.
    std::vector<Expense> linkedExpenses(const QString& ticketId) {
        return awaitResult(db->run<std::vector<Expense>>([this, ticketId](DbSession& s) -> Result<std::vector<Expense>> {
                   return s.get(select(db->tables().expenses())
                                    .where(QStringLiteral("maintenance_ticket_id = ?1"), {ticketId})
                                    .orderBy(QStringLiteral("created_at")));
               })).value();
    }
    // The journal as "table|op|changes" lines, oldest first.
    QStringList journal() {
        return awaitResult(db->run<QStringList>([](DbSession& s) -> Result<QStringList> {
                   // In SQL, joining text with NULL gives NULL, so missing changes are turned into
                   // "-" first. An insert without changes reads "expenses|I|-".
                   const SqlRows rows = s.select(QStringLiteral(
                       "SELECT entity_table || '|' || op || '|' || COALESCE(changes, '-') FROM change_log ORDER BY seq"));
                   QStringList out;
                   for (std::size_t i = 0; i < rows.size(); ++i) out << std::get<QString>(rows.at(i, 0));
                   return out;
               })).value();
    }
    // Event types with their notes, newest first, through the live stream.
    QStringList events(const QString& ticketId) {
        // The order is the one the stream delivers; nothing is sorted here. Tests that compare
        // several events therefore check the stream's ordering as well.
        auto live = tickets.watchEvents(ticketId);
        QStringList out;
        for (const TicketEvent& e : liveValue(*live)) out << e.eventType + QLatin1Char(':') + e.note.value_or(QStringLiteral("-"));
        return out;
    }

    test::ExpenseSite site;
    ExpensesRepository expenses{*db};
    // Built from the expenses repository, so it has to stay declared after it: members are
    // initialised in declaration order and destroyed in reverse.
    MaintenanceRepository tickets{*db, expenses};
};

// The failure expected when a closed ticket is costed or edited. Keeping it in one place makes
// both operations answer to the same conflict.
AppFailure ticketClosed() { return ConflictFailure{QStringLiteral("ticketClosed"), std::nullopt}; }

}  // namespace

TEST_F(MaintenanceRepositoryTest, ANewTicketIsOpenWithOneCreatedEventAndOneJournalEntry) {
    const QString id = newTicket();
    const MaintenanceTicket t = ticket(id);
    EXPECT_EQ(t.status, QStringLiteral("open"));
    EXPECT_EQ(t.title, QStringLiteral("تسريب في الحمام"));
    EXPECT_EQ(t.description, QStringLiteral("تحت المغسلة"));
    EXPECT_EQ(t.contractorName, QStringLiteral("أبو فهد"));
    EXPECT_EQ(t.contractorPhone, std::nullopt);
    EXPECT_EQ(t.priority, QStringLiteral("high"));
    EXPECT_EQ(t.scheduledOn, QStringLiteral("2026-03-04"));
    EXPECT_EQ(t.costMinor, std::nullopt);
    EXPECT_EQ(t.closedAt, std::nullopt);
    // The clock has not moved since the create, so the opening and creation times both equal its
    // present value.
    EXPECT_EQ(t.openedAt, clock->nowMs());
    EXPECT_EQ(t.createdAt, t.openedAt);
    EXPECT_EQ(events(id), QStringList{QStringLiteral("created:-")});
    EXPECT_EQ(journal(), QStringList{QStringLiteral("maintenance_tickets|I|-")});
}

TEST_F(MaintenanceRepositoryTest, CreateRefusesABlankTitleAndAnUnknownProperty) {
    const auto blank = awaitResult(tickets.create({.title = QStringLiteral("   "), .propertyId = site.propertyId}));
    ASSERT_TRUE(blank.isErr());
    EXPECT_EQ(blank.failure(), AppFailure(ValidationFailure::of(QStringLiteral("title"), QStringLiteral("requiredField"))));

    // The title is valid here, so the failure comes from the property. It surfaces as an
    // unexpected failure, not as a field error, and the counts below show that no ticket, event or
    // journal entry survives it.
    const auto unknown = awaitResult(tickets.create({.title = QStringLiteral("x"), .propertyId = QStringLiteral("nope")}));
    ASSERT_TRUE(unknown.isErr());
    EXPECT_TRUE(unknown.failure().is<UnexpectedFailure>());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM maintenance_tickets")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ticket_events")), 0);
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(MaintenanceRepositoryTest, TheFirstCostCreatesTheLinkedExpenseAndTheNextOneUpdatesIt) {
    const QString id = newTicket();
    // A minute between the creation and the cost gives the two events different times, so newest
    // first has one possible answer.
    clock->advanceMs(60000);
    ASSERT_TRUE(awaitResult(tickets.setCost(id, Money(15000))).isOk());

    EXPECT_EQ(ticket(id).costMinor, 15000);
    auto linked = linkedExpenses(id);
    ASSERT_EQ(linked.size(), 1u);
    const Expense first = linked.front();
    EXPECT_EQ(first.amountMinor, 15000);
    // The repository chooses the category itself; the caller passes an amount and nothing else
    // about the expense.
    EXPECT_EQ(first.categoryId, QStringLiteral("ec-maintenance"));
    EXPECT_EQ(first.expenseDate, QStringLiteral("2026-03-01"));  // today by the clock
    EXPECT_EQ(first.description, QStringLiteral("تسريب في الحمام"));
    EXPECT_EQ(first.scope, QStringLiteral("property"));
    EXPECT_EQ(first.propertyId, site.propertyId);
    EXPECT_EQ(first.nodeId, std::nullopt);
    EXPECT_EQ(first.vatAmountMinor, std::nullopt);
    EXPECT_EQ(first.payee, std::nullopt);
    // The second entry is the expense insert. The ticket's own cost column changed too, but it
    // adds no journal line.
    EXPECT_EQ(journal(), (QStringList{QStringLiteral("maintenance_tickets|I|-"), QStringLiteral("expenses|I|-")}));
    EXPECT_EQ(events(id), (QStringList{QStringLiteral("cost_change:15000"), QStringLiteral("created:-")}));

    clock->advanceMs(60000);
    ASSERT_TRUE(awaitResult(tickets.setCost(id, Money(20000))).isOk());
    linked = linkedExpenses(id);
    ASSERT_EQ(linked.size(), 1u);
    // The same id proves that the existing row was changed in place, instead of being deleted and
    // inserted again.
    EXPECT_EQ(linked.front().id, first.id);
    EXPECT_EQ(linked.front().amountMinor, 20000);
    EXPECT_EQ(linked.front().updatedAt, clock->nowMs());
    EXPECT_EQ(linked.front().expenseDate, first.expenseDate);
    EXPECT_EQ(linked.front().description, first.description);
    EXPECT_EQ(ticket(id).costMinor, 20000);
    // The ticket itself is not journaled for a cost.
    EXPECT_EQ(journal(), (QStringList{QStringLiteral("maintenance_tickets|I|-"), QStringLiteral("expenses|I|-"),
                                      QStringLiteral("expenses|U|{\"amount_minor\":20000}")}));
    EXPECT_EQ(events(id).first(), QStringLiteral("cost_change:20000"));
}

// With a unit on the ticket the expense changes scope from "property" to "node", yet it still
// carries the property id, so it can be found through either.
TEST_F(MaintenanceRepositoryTest, TheCostOfATicketOnAUnitIsBookedOnThatUnit) {
    const QString id = newTicket(site.unitId);
    ASSERT_TRUE(awaitResult(tickets.setCost(id, Money(9950))).isOk());
    const auto linked = linkedExpenses(id);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked.front().scope, QStringLiteral("node"));
    EXPECT_EQ(linked.front().nodeId, site.unitId);
    EXPECT_EQ(linked.front().propertyId, site.propertyId);
}

TEST_F(MaintenanceRepositoryTest, SetCostIsRefusedOnAClosedOrUnknownTicketOrBelowOneMinorUnit) {
    const QString id = newTicket();
    ASSERT_TRUE(awaitResult(tickets.setCost(id, Money(15000))).isOk());
    // Kept to show at the end that earlier entries were not rewritten.
    const QStringList before = journal();

    // Zero is the boundary: the smallest accepted cost is one minor unit. The ticket is still open
    // at this point, so the refusal is about the amount and not the status.
    const auto zero = awaitResult(tickets.setCost(id, Money(0)));
    ASSERT_TRUE(zero.isErr());
    EXPECT_EQ(zero.failure(), AppFailure(ValidationFailure::of(QStringLiteral("cost"), QStringLiteral("mustBePositive"))));

    const auto unknown = awaitResult(tickets.setCost(QStringLiteral("nope"), Money(100)));
    ASSERT_TRUE(unknown.isErr());
    EXPECT_EQ(unknown.failure(), AppFailure(NotFoundFailure{QStringLiteral("maintenance_tickets"), QStringLiteral("nope")}));

    // The second round moves the ticket directly from done to cancelled, so a change between two
    // closed statuses has to be accepted too.
    for (const QString& closing : {QStringLiteral("done"), QStringLiteral("cancelled")}) {
        SCOPED_TRACE(closing.toStdString());
        ASSERT_TRUE(awaitResult(tickets.setStatus(id, closing)).isOk());
        // Counted after the status change, because that change adds an event and a journal entry
        // of its own. From here on the numbers must stand still.
        const int eventCount = events(id).size();
        const int journalCount = journal().size();
        const auto closed = awaitResult(tickets.setCost(id, Money(99999)));
        ASSERT_TRUE(closed.isErr());
        EXPECT_EQ(closed.failure(), ticketClosed());
        EXPECT_EQ(closed.failure().code(), QStringLiteral("DVR-1003"));
        EXPECT_EQ(ticket(id).costMinor, 15000);
        EXPECT_EQ(linkedExpenses(id).front().amountMinor, 15000);
        EXPECT_EQ(events(id).size(), eventCount);
        EXPECT_EQ(journal().size(), journalCount);
    }
    // The two status changes were appended since, so the comparison covers just the leading part
    // of the journal.
    EXPECT_EQ(journal().mid(0, before.size()), before);
}

TEST_F(MaintenanceRepositoryTest, OnceTheLinkedExpenseIsDeletedTheNextCostCreatesANewOne) {
    const QString id = newTicket();
    ASSERT_TRUE(awaitResult(tickets.setCost(id, Money(15000))).isOk());
    const QString firstExpense = linkedExpenses(id).front().id;
    ASSERT_TRUE(awaitResult(expenses.deleteExpense(firstExpense)).isOk());

    // Without this step both expenses would share a creation time and their order in the list
    // below would be undefined.
    clock->advanceMs(1000);
    ASSERT_TRUE(awaitResult(tickets.setCost(id, Money(18000))).isOk());
    const auto linked = linkedExpenses(id);
    // Deleting an expense marks it and keeps the row, so the old and the new one are both found.
    // The next cost must skip the marked row and insert a fresh one.
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0].id, firstExpense);
    EXPECT_EQ(linked[0].amountMinor, 15000);  // the deleted one is left as it was
    EXPECT_TRUE(linked[0].deletedAt.has_value());
    EXPECT_EQ(linked[1].amountMinor, 18000);
    EXPECT_EQ(linked[1].deletedAt, std::nullopt);
}

TEST_F(MaintenanceRepositoryTest, ACostWhoseJournalFailsLeavesTicketAndExpenseAsTheyWere) {
    const QString id = newTicket();
    ASSERT_TRUE(awaitResult(tickets.setCost(id, Money(15000))).isOk());
    // Makes each later journal insert fail. In SQLite, ABORT undoes the failing statement but
    // leaves earlier statements of the transaction standing, so the old values below can hold only
    // if the repository rolls back the whole cost change.
    test::execSql(*db, {QStringLiteral("CREATE TRIGGER no_journal BEFORE INSERT ON change_log "
                                       "BEGIN SELECT RAISE(ABORT, 'journal closed'); END")});
    const int eventCount = events(id).size();
    const auto r = awaitResult(tickets.setCost(id, Money(30000)));
    ASSERT_TRUE(r.isErr());
    EXPECT_TRUE(r.failure().is<UnexpectedFailure>());
    EXPECT_EQ(ticket(id).costMinor, 15000);
    EXPECT_EQ(linkedExpenses(id).front().amountMinor, 15000);
    EXPECT_EQ(events(id).size(), eventCount);
}

TEST_F(MaintenanceRepositoryTest, StatusChangesStampAndClearTheClosingTime) {
    const QString id = newTicket();
    clock->advanceMs(1000);
    ASSERT_TRUE(awaitResult(tickets.setStatus(id, QStringLiteral("done"))).isOk());
    // Closing stamps the time of the change, one second after the opening, not the opening time.
    EXPECT_EQ(ticket(id).closedAt, clock->nowMs());
    EXPECT_EQ(ticket(id).status, QStringLiteral("done"));

    clock->advanceMs(1000);
    ASSERT_TRUE(awaitResult(tickets.setStatus(id, QStringLiteral("open"))).isOk());
    EXPECT_EQ(ticket(id).closedAt, std::nullopt);
    EXPECT_EQ(events(id), (QStringList{QStringLiteral("status_change:open"), QStringLiteral("status_change:done"),
                                       QStringLiteral("created:-")}));
    // The journal line names the status alone; the cleared closing time is not part of it.
    EXPECT_EQ(journal().last(), QStringLiteral("maintenance_tickets|U|{\"status\":\"open\"}"));
    // Open again, it can be costed.
    EXPECT_TRUE(awaitResult(tickets.setCost(id, Money(100))).isOk());

    // Cancelling twice moves the closing time.
    ASSERT_TRUE(awaitResult(tickets.setStatus(id, QStringLiteral("cancelled"))).isOk());
    // Setting the same status again is not skipped: after five more seconds the closing time has
    // to equal the new clock value.
    clock->advanceMs(5000);
    ASSERT_TRUE(awaitResult(tickets.setStatus(id, QStringLiteral("cancelled"))).isOk());
    EXPECT_EQ(ticket(id).closedAt, clock->nowMs());

    // Closed is a condition that done and cancelled share, not a status that can be stored.
    const auto invalid = awaitResult(tickets.setStatus(id, QStringLiteral("closed")));
    ASSERT_TRUE(invalid.isErr());
    EXPECT_EQ(invalid.failure(), AppFailure(ValidationFailure::of(QStringLiteral("status"), QStringLiteral("invalid"))));

    const int journalCount = journal().size();
    // An unknown id gives an unexpected failure here, whereas setting a cost or editing reports
    // the ticket as not found. Callers cannot treat these alike.
    const auto unknown = awaitResult(tickets.setStatus(QStringLiteral("nope"), QStringLiteral("done")));
    ASSERT_TRUE(unknown.isErr());
    EXPECT_TRUE(unknown.failure().is<UnexpectedFailure>());
    EXPECT_EQ(journal().size(), journalCount);
}

TEST_F(MaintenanceRepositoryTest, UpdateTicketTrimsStoresBlanksAsNoneAndAddsNoEvent) {
    const QString id = newTicket(site.unitId);
    clock->advanceMs(1000);
    // Covers both kinds of blank: four spaces for the description and an empty string for the
    // phone. Each has to end up as no value. The unit is not among the fields passed, so it must
    // survive the edit.
    ASSERT_TRUE(awaitResult(tickets.updateTicket(id, {.title = QStringLiteral("  تسريب مياه  "),
                                                      .description = QStringLiteral("    "),
                                                      .priority = QStringLiteral("urgent"),
                                                      .contractorName = QStringLiteral(" سالم "),
                                                      .contractorPhone = QStringLiteral(""),
                                                      .scheduledOn = std::nullopt}))
                    .isOk());
    const MaintenanceTicket t = ticket(id);
    EXPECT_EQ(t.title, QStringLiteral("تسريب مياه"));
    EXPECT_EQ(t.description, std::nullopt);
    EXPECT_EQ(t.priority, QStringLiteral("urgent"));
    EXPECT_EQ(t.contractorName, QStringLiteral("سالم"));
    EXPECT_EQ(t.contractorPhone, std::nullopt);
    EXPECT_EQ(t.scheduledOn, std::nullopt);
    EXPECT_EQ(t.nodeId, site.unitId);
    EXPECT_EQ(t.status, QStringLiteral("open"));
    EXPECT_EQ(t.updatedAt, clock->nowMs());
    // The one event is the creation; an edit leaves no trace in the ticket's history.
    EXPECT_EQ(events(id).size(), 1);
    // An edit is journaled as an update without listing its changes, unlike a status change, which
    // names the new value.
    EXPECT_EQ(journal().last(), QStringLiteral("maintenance_tickets|U|-"));

    const auto blank = awaitResult(tickets.updateTicket(id, {.title = QStringLiteral(" "), .priority = QStringLiteral("low")}));
    ASSERT_TRUE(blank.isErr());
    EXPECT_EQ(blank.failure(), AppFailure(ValidationFailure::of(QStringLiteral("title"), QStringLiteral("requiredField"))));

    const auto unknown = awaitResult(tickets.updateTicket(QStringLiteral("nope"), {.title = QStringLiteral("x")}));
    ASSERT_TRUE(unknown.isErr());
    EXPECT_EQ(unknown.failure(), AppFailure(NotFoundFailure{QStringLiteral("maintenance_tickets"), QStringLiteral("nope")}));

    // Closing comes last because the earlier checks need an open ticket to reach their own
    // failures.
    ASSERT_TRUE(awaitResult(tickets.setStatus(id, QStringLiteral("done"))).isOk());
    const auto closed = awaitResult(tickets.updateTicket(id, {.title = QStringLiteral("جديد"), .priority = QStringLiteral("low")}));
    ASSERT_TRUE(closed.isErr());
    EXPECT_EQ(closed.failure(), ticketClosed());
    EXPECT_EQ(ticket(id).title, QStringLiteral("تسريب مياه"));
}

TEST_F(MaintenanceRepositoryTest, NotesAreTrimmedEventsWithoutJournal) {
    const QString id = newTicket();
    ASSERT_TRUE(awaitResult(tickets.addNote(id, QStringLiteral("  اتصل المقاول  "))).isOk());
    const auto blank = awaitResult(tickets.addNote(id, QStringLiteral("  ")));
    ASSERT_TRUE(blank.isErr());
    EXPECT_EQ(blank.failure(), AppFailure(ValidationFailure::of(QStringLiteral("note"), QStringLiteral("requiredField"))));
    EXPECT_EQ(events(id), (QStringList{QStringLiteral("note:اتصل المقاول"), QStringLiteral("created:-")}));
    // The single entry is the ticket's creation, so neither the stored note nor the refused one
    // was journaled.
    EXPECT_EQ(journal().size(), 1);
}
