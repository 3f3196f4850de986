/*
 * Reads maintenance tickets for display through two live queries, one giving list rows and the
 * other a single record of counts and this month's cost. The list query loads place names, then
 * the tickets, and combines them in C++. The summary query turns the current date into bounds and
 * binds them to one statement that computes all its figures.
 */
#include "features/maintenance/data/maintenance_insights_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/maintenance_tickets_table.h"
#include "core/db/tables/table_support.h"
#include "core/time/clock.h"
#include "features/expenses/data/place_names.h"
#include "features/expenses/domain/calendar_bounds.h"

namespace dv {
namespace {

// The inner JOIN needs a property row, while the LEFT JOIN lets a ticket without a unit through
// with a NULL node_name. Neither join tests deleted_at on the place, which is how the names of
// deleted places survive.
const QString kListSql = QStringLiteral(
    "SELECT t.id, t.title, t.description, p.name AS property_name, n.name AS node_name, t.priority, t.status, "
    "t.contractor_name, t.contractor_phone, t.cost_minor, t.scheduled_on, t.opened_at "
    "FROM maintenance_tickets t "
    "JOIN properties p ON p.id = t.property_id "
    "LEFT JOIN property_nodes n ON n.id = t.node_id "
    "WHERE t.deleted_at IS NULL "
    "ORDER BY t.opened_at DESC");

// ?1 today, ?2 the 1st of the month, ?3 midnight of the 1st in epoch ms.
const QString kSummarySql = QStringLiteral(
    "SELECT "
    "(SELECT COUNT(*) FROM maintenance_tickets WHERE deleted_at IS NULL "
    " AND status IN ('open', 'in_progress')) AS active_count, "
    "(SELECT COUNT(*) FROM maintenance_tickets WHERE deleted_at IS NULL "
    " AND status IN ('open', 'in_progress') AND priority = 'urgent') AS urgent_active, "
    "(SELECT COUNT(*) FROM maintenance_tickets WHERE deleted_at IS NULL "
    " AND status IN ('open', 'in_progress') AND scheduled_on IS NOT NULL AND scheduled_on < ?1) AS overdue_scheduled, "
    "(SELECT COALESCE(SUM(amount_minor + COALESCE(vat_amount_minor, 0)), 0) FROM expenses WHERE deleted_at IS NULL "
    " AND maintenance_ticket_id IS NOT NULL AND expense_date >= ?2 AND expense_date <= ?1) AS cost_month, "
    "(SELECT COUNT(*) FROM maintenance_tickets WHERE deleted_at IS NULL "
    " AND status = 'done' AND closed_at >= ?3) AS closed_month");

// A value that readInteger cannot give as a number counts as 0, so a figure is never left unset.
std::int64_t integer(const SqlRow& r, const char* label) {
    return readInteger(r.value(QString::fromLatin1(label))).value_or(0);
}

}  // namespace

const QString& MaintenanceInsightsRepository::listRowsSql() { return kListSql; }

std::unique_ptr<LiveQuery<std::vector<TicketRowData>>> MaintenanceInsightsRepository::watchListRows() const {
    // The same rows as kListSql: the tickets through the typed reader, the
    // place names as lookups instead of joins on text keys for each row.
    const auto tickets = select(db_.tables().maintenanceTickets())
                             .where(QStringLiteral("deleted_at IS NULL"))
                             .orderBy(QStringLiteral("opened_at DESC"));
    using Rows = std::vector<TicketRowData>;
    // This list must cover every table the job reads, including those the place names come from; a
    // table left out would not refresh the rows when it changes.
    return db_.watch<Rows>(
        {QStringLiteral("maintenance_tickets"), QStringLiteral("properties"), QStringLiteral("property_nodes")},
        [tickets](DbSession& s) -> Result<Rows> {
            const PlaceNames names = PlaceNames::read(
                s, QStringLiteral("SELECT node_id FROM maintenance_tickets WHERE deleted_at IS NULL AND node_id IS NOT NULL"));
            std::vector<MaintenanceTicket> live = s.get(tickets);
            Rows out;
            out.reserve(live.size());
            for (MaintenanceTicket& t : live) {
                std::optional<QString> propertyName = names.property(t.propertyId);
                if (!propertyName) continue;  // the join leaves such tickets out
                out.push_back({.id = std::move(t.id),
                               .title = std::move(t.title),
                               .description = std::move(t.description),
                               .propertyName = std::move(*propertyName),
                               .nodeName = names.node(t.nodeId),
                               .priority = std::move(t.priority),
                               .status = std::move(t.status),
                               .contractorName = std::move(t.contractorName),
                               .contractorPhone = std::move(t.contractorPhone),
                               .costMinor = t.costMinor,
                               .scheduledOn = std::move(t.scheduledOn),
                               .openedAt = t.openedAt});
            }
            return out;
        });
}

std::unique_ptr<LiveQuery<MaintenanceSummary>> MaintenanceInsightsRepository::watchSummary() const {
    // The job keeps a pointer to the clock and none to this repository, so the clock must outlive
    // the live query.
    return db_.watchDated<MaintenanceSummary>(
        {QStringLiteral("maintenance_tickets"), QStringLiteral("expenses")},
        [clock = &clock_](QDate today) -> LiveQuery<MaintenanceSummary>::Query {
            // The clock's time zone decides which instant midnight of the 1st is, as closed_at is
            // an epoch time while the other bounds compare as dates.
            const CalendarBounds b = CalendarBounds::on(today, clock->now().timeZone());
            // The binds go in the order ?1, ?2, ?3. On 17 May the cost covers expenses dated 1 May
            // to 17 May inclusive, and a ticket scheduled for 17 May is not overdue yet, since
            // that test is a strict less-than.
            return [binds = std::vector<SqlValue>{b.today, b.monthStart, b.monthStartMs}](DbSession& s) -> Result<MaintenanceSummary> {
                const SqlRows rows = s.select(kSummarySql, binds);
                // A SELECT of scalar subqueries without FROM gives exactly one row even on empty
                // tables, so row 0 exists.
                const SqlRow r = rows.row(0);
                return MaintenanceSummary{.activeCount = integer(r, "active_count"),
                                          .urgentActive = integer(r, "urgent_active"),
                                          .overdueScheduled = integer(r, "overdue_scheduled"),
                                          .costMonthMinor = integer(r, "cost_month"),
                                          .closedMonth = integer(r, "closed_month")};
            };
        });
}

}  // namespace dv
