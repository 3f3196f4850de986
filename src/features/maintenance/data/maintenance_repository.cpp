/*
 * Validates and writes maintenance tickets, their timeline events and the expense that mirrors a
 * ticket's cost. Each write checks its input before queueing anything and returns a ready failure
 * if it is refused; otherwise it queues a job that does its reads and writes through one
 * DbSession. updateTicket and setCost first load the ticket with openTicket, which turns away
 * missing, deleted and closed ones, while setStatus and addNote do not. Changes other than a plain
 * edit also append an event, which watchEvents reads back.
 */
#include "features/maintenance/data/maintenance_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/expenses_table.h"
#include "core/db/tables/maintenance_tickets_table.h"
#include "core/domain/entity_id.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "features/expenses/data/expenses_repository.h"
#include "features/maintenance/domain/ticket_codes.h"

namespace dv {
namespace {

const QString kTickets = QStringLiteral("maintenance_tickets");
const QString kMaintenanceCategory = QStringLiteral("ec-maintenance");

// Gives a failure for a blank text and none for a usable one, so a caller returns early when the
// result holds something. It does not trim for the caller: the text still has to be trimmed when
// stored.
std::optional<ValidationFailure> requireText(const QString& text, const char* field) {
    if (!text.trimmed().isEmpty()) return std::nullopt;
    return ValidationFailure::of(QString::fromLatin1(field), QStringLiteral("requiredField"));
}

// Only a missing text becomes NULL here; one made of blanks is stored as an empty string.
Slot<QString> trimmedOrNull(const std::optional<QString>& text) {
    return text ? Slot<QString>::of(text->trimmed()) : Slot<QString>::null();
}

// An edit stores a blank text as none.
Slot<QString> trimmedBlankAsNull(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return Slot<QString>::null();
    return Slot<QString>::of(text->trimmed());
}

// Runs in the caller's session, so the event belongs to the same job as the change it records. Its
// time is read from the session's clock at this point.
void appendEvent(DbSession& s, const TicketEventsTable& t, const QString& ticketId, const QString& type,
                 const std::optional<QString>& note) {
    s.insert(t, TicketEventsCompanion::insert(newEntityId(), ticketId, type, s.clock().nowMs(),
                                              {.note = note ? Slot<QString>::of(*note) : Slot<QString>::null()}));
}

// A live ticket, or the failure that stops an edit of it.
Result<MaintenanceTicket> openTicket(DbSession& s, const MaintenanceTicketsTable& t, const QString& id) {
    auto ticket = s.getSingleOrNull(select(t).where(QStringLiteral("id = ?1 AND deleted_at IS NULL"), {id}));
    if (!ticket) return NotFoundFailure{kTickets, id};
    // closed_at alone marks a ticket as closed; the status text is not looked at, so whatever
    // writes the status must keep closed_at in step.
    if (ticket->closedAt) return ConflictFailure{QStringLiteral("ticketClosed"), std::nullopt};
    return std::move(*ticket);
}

}  // namespace

QFuture<Result<QString>> MaintenanceRepository::create(const NewTicket& n) const {
    if (auto invalid = requireText(n.title, "title")) return QtFuture::makeReadyFuture(Result<QString>(*invalid));
    const AppDatabaseTables* tables = &db_.tables();
    // The job holds its own copy of the ticket because it can run after this call has returned,
    // when the caller's reference may be gone.
    return db_.transaction<QString>([tables, n](DbSession& s) -> Result<QString> {
        const std::int64_t now = s.clock().nowMs();
        const QString id = newEntityId();
        s.insert(tables->maintenanceTickets(),
                 MaintenanceTicketsCompanion::insert(
                     id, now, now, n.propertyId, n.title.trimmed(), now,
                     {.nodeId = n.nodeId ? Slot<QString>::of(*n.nodeId) : Slot<QString>::null(),
                      .description = trimmedOrNull(n.description),
                      .priority = Slot<QString>::of(n.priority),
                      .contractorName = trimmedOrNull(n.contractorName),
                      .contractorPhone = trimmedOrNull(n.contractorPhone),
                      .scheduledOn = n.scheduledOn ? Slot<QString>::of(formatIsoDate(*n.scheduledOn))
                                                   : Slot<QString>::null()}));
        appendEvent(s, tables->ticketEvents(), id, QStringLiteral("created"), std::nullopt);
        s.journal(id, kTickets, QStringLiteral("I"));
        return id;
    });
}

QFuture<VoidResult> MaintenanceRepository::updateTicket(const QString& ticketId, const TicketEdit& e) const {
    if (auto invalid = requireText(e.title, "title")) return QtFuture::makeReadyFuture(VoidResult(*invalid));
    const MaintenanceTicketsTable* t = &db_.tables().maintenanceTickets();
    return db_.transaction<Unit>([t, ticketId, e](DbSession& s) -> VoidResult {
        const auto ticket = openTicket(s, *t, ticketId);
        if (ticket.isErr()) return ticket.failure();
        // Every editable field is replaced: an optional left out of the edit is written as NULL,
        // not kept. An edit that gives just a title and priority therefore erases the description,
        // contractor and scheduled date.
        s.update(*t,
                 MaintenanceTicketsCompanion{.updatedAt = Slot<std::int64_t>::of(s.clock().nowMs()),
                                             .title = Slot<QString>::of(e.title.trimmed()),
                                             .description = trimmedBlankAsNull(e.description),
                                             .priority = Slot<QString>::of(e.priority),
                                             .contractorName = trimmedBlankAsNull(e.contractorName),
                                             .contractorPhone = trimmedBlankAsNull(e.contractorPhone),
                                             .scheduledOn = trimmedBlankAsNull(e.scheduledOn)},
                 QStringLiteral("id = ?1"), {ticketId});
        s.journal(ticketId, kTickets, QStringLiteral("U"));
        return Unit{};
    });
}

QFuture<VoidResult> MaintenanceRepository::setStatus(const QString& ticketId, const QString& status) const {
    if (!ticket::isKnownStatus(status))
        return QtFuture::makeReadyFuture(VoidResult(ValidationFailure::of(QStringLiteral("status"), QStringLiteral("invalid"))));
    const AppDatabaseTables* tables = &db_.tables();
    // openTicket is not used here, as it would refuse a closed ticket and leave no way to reopen
    // one.
    return db_.transaction<Unit>([tables, ticketId, status](DbSession& s) -> VoidResult {
        const std::int64_t now = s.clock().nowMs();
        // Status and closed_at change in one update. Going to a closing status stamps the time;
        // going back, for example from done to open, sets NULL so that openTicket accepts the
        // ticket again.
        s.update(tables->maintenanceTickets(),
                 MaintenanceTicketsCompanion{.updatedAt = Slot<std::int64_t>::of(now),
                                             .status = Slot<QString>::of(status),
                                             .closedAt = ticket::isClosingStatus(status) ? Slot<std::int64_t>::of(now)
                                                                                         : Slot<std::int64_t>::null()},
                 QStringLiteral("id = ?1"), {ticketId});
        // An unknown ticket fails here, on the event's reference, and rolls back.
        appendEvent(s, tables->ticketEvents(), ticketId, QStringLiteral("status_change"), status);
        s.journal(ticketId, kTickets, QStringLiteral("U"), JournalChanges{{QStringLiteral("status"), status}});
        return Unit{};
    });
}

QFuture<VoidResult> MaintenanceRepository::setCost(const QString& ticketId, Money cost) const {
    // The smallest accepted cost is one minor unit; 0 and negative amounts are refused, so a cost
    // once set can be changed here but not removed.
    if (cost < Money(1))
        return QtFuture::makeReadyFuture(VoidResult(ValidationFailure::of(QStringLiteral("cost"), QStringLiteral("mustBePositive"))));
    const AppDatabaseTables* tables = &db_.tables();
    const ExpensesRepository* expenses = &expenses_;
    return db_.transaction<Unit>([tables, expenses, ticketId, cost](DbSession& s) -> VoidResult {
        const auto found = openTicket(s, tables->maintenanceTickets(), ticketId);
        if (found.isErr()) return found.failure();
        const MaintenanceTicket& ticket = found.value();
        const std::int64_t now = s.clock().nowMs();
        s.update(tables->maintenanceTickets(),
                 MaintenanceTicketsCompanion{.updatedAt = Slot<std::int64_t>::of(now),
                                             .costMinor = Slot<std::int64_t>::of(cost.amount())},
                 QStringLiteral("id = ?1"), {ticketId});

        // The one live expense mirroring this cost; more than one throws and rolls back.
        const auto linked = s.getSingleOrNull(select(tables->expenses())
                                                  .where(QStringLiteral("maintenance_ticket_id = ?1 AND deleted_at IS NULL"),
                                                         {ticketId}));
        // A first cost of 25000 inserts an expense of 25000; a later 30000 finds that row and
        // updates it, so the ticket keeps a single live expense. If the expense was soft-deleted
        // in between, the lookup misses it and a new one is inserted.
        if (!linked) {
            // Description, place and date are filled in at this insert; the other branch changes
            // just the amount and update time, so the expense keeps its first date. Scope must
            // agree with nodeId: node when the ticket has a unit, property when it has none.
            expenses->insertInTransaction(s,
                                          NewExpense{.amount = cost,
                                                     .categoryId = kMaintenanceCategory,
                                                     .description = ticket.title,
                                                     .expenseDate = s.clock().today(),
                                                     .nodeId = ticket.nodeId,
                                                     .propertyId = ticket.propertyId,
                                                     .scope = ticket.nodeId ? QStringLiteral("node") : QStringLiteral("property")},
                                          ticketId);
        } else {
            s.update(tables->expenses(),
                     ExpensesCompanion{.updatedAt = Slot<std::int64_t>::of(now),
                                       .amountMinor = Slot<std::int64_t>::of(cost.amount())},
                     QStringLiteral("id = ?1"), {linked->id});
            s.journal(linked->id, QStringLiteral("expenses"), QStringLiteral("U"),
                      JournalChanges{{QStringLiteral("amount_minor"), cost.amount()}});
        }
        // The note is the bare count of minor units, so a cost of 25000 is stored as the text
        // 25000 and a reader must format it.
        appendEvent(s, tables->ticketEvents(), ticketId, QStringLiteral("cost_change"), QString::number(cost.amount()));
        return Unit{};
    });
}

QFuture<VoidResult> MaintenanceRepository::addNote(const QString& ticketId, const QString& note) const {
    if (auto invalid = requireText(note, "note")) return QtFuture::makeReadyFuture(VoidResult(*invalid));
    const TicketEventsTable* t = &db_.tables().ticketEvents();
    // A single insert needs no transaction around it. Closed tickets take notes too, because
    // nothing here looks at closed_at.
    return db_.run<Unit>([t, ticketId, text = note.trimmed()](DbSession& s) -> VoidResult {
        appendEvent(s, *t, ticketId, QStringLiteral("note"), text);
        return Unit{};
    });
}

// occurred_at has millisecond steps, so events can tie; the second key then puts the higher rowid,
// normally the later insert, first.
std::unique_ptr<LiveQuery<std::vector<TicketEvent>>> MaintenanceRepository::watchEvents(const QString& ticketId) const {
    // Events of one instant keep the order they were written in.
    return db_.watch(select(db_.tables().ticketEvents())
                         .where(QStringLiteral("ticket_id = ?1"), {ticketId})
                         .orderBy(QStringLiteral("occurred_at DESC"))
                         .orderBy(QStringLiteral("rowid DESC")));
}

}  // namespace dv
