#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/ticket_events_table.h"
#include "core/domain/money.h"
#include "core/domain/result.h"

#include <QDate>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;
class ExpensesRepository;

struct NewTicket {
    QString title{};
    QString propertyId{};
    std::optional<QString> nodeId{};  // a unit of that property
    std::optional<QString> description{};
    QString priority = QStringLiteral("medium");
    std::optional<QString> contractorName{};
    std::optional<QString> contractorPhone{};
    std::optional<QDate> scheduledOn{};
};

// What an edit of an open ticket replaces; blank optional texts become none.
struct TicketEdit {
    QString title{};
    std::optional<QString> description{};
    QString priority{};
    std::optional<QString> contractorName{};
    std::optional<QString> contractorPhone{};
    std::optional<QString> scheduledOn{};  // ISO date
};

// The write side of maintenance requests (tickets) and their timeline. A
// ticket's cost is mirrored by one live expense in "ec-maintenance", written
// in the same transaction. Each operation is one job on the database worker;
// the jobs use both repositories, which live for the whole run.
class MaintenanceRepository {
public:
    MaintenanceRepository(AppDatabase& db, const ExpensesRepository& expenses) : db_(db), expenses_(expenses) {}

    // A new "open" ticket with its "created" event; gives its id. Blank title:
    // {"title": "requiredField"}. An unknown property fails in the database.
    QFuture<Result<QString>> create(const NewTicket& ticket) const;
    // Unknown ticket: NotFoundFailure; closed: ConflictFailure "ticketClosed".
    QFuture<VoidResult> updateTicket(const QString& ticketId, const TicketEdit& edit) const;
    // Any status to any known one, with a "status_change" event; a closing
    // status stamps closed_at, an open one clears it.
    QFuture<VoidResult> setStatus(const QString& ticketId, const QString& status) const;
    // Sets the cost and creates or updates the linked expense; an open ticket only.
    QFuture<VoidResult> setCost(const QString& ticketId, Money cost) const;
    // A "note" event; not journaled.
    QFuture<VoidResult> addNote(const QString& ticketId, const QString& note) const;

    // The ticket's events, newest first.
    std::unique_ptr<LiveQuery<std::vector<TicketEvent>>> watchEvents(const QString& ticketId) const;

private:
    AppDatabase& db_;
    const ExpensesRepository& expenses_;
};

}  // namespace dv
