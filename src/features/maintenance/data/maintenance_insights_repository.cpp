#include "features/maintenance/data/maintenance_insights_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/table_support.h"
#include "core/time/clock.h"
#include "features/expenses/domain/calendar_bounds.h"

namespace dv {
namespace {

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

QString text(const SqlRow& r, const char* label) {
    return readText(r.value(QString::fromLatin1(label))).value_or(QString());
}
std::optional<QString> optText(const SqlRow& r, const char* label) {
    return readText(r.value(QString::fromLatin1(label)));
}
std::int64_t integer(const SqlRow& r, const char* label) {
    return readInteger(r.value(QString::fromLatin1(label))).value_or(0);
}

}  // namespace

const QString& MaintenanceInsightsRepository::listRowsSql() { return kListSql; }

std::unique_ptr<LiveQuery<std::vector<TicketRowData>>> MaintenanceInsightsRepository::watchListRows() const {
    using Rows = std::vector<TicketRowData>;
    return db_.watch<Rows>(
        {QStringLiteral("maintenance_tickets"), QStringLiteral("properties"), QStringLiteral("property_nodes")},
        [](DbSession& s) -> Result<Rows> {
            const SqlRows rows = s.select(kListSql);
            Rows out;
            out.reserve(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const SqlRow r = rows.row(i);
                out.push_back({.id = text(r, "id"),
                               .title = text(r, "title"),
                               .description = optText(r, "description"),
                               .propertyName = text(r, "property_name"),
                               .nodeName = optText(r, "node_name"),
                               .priority = text(r, "priority"),
                               .status = text(r, "status"),
                               .contractorName = optText(r, "contractor_name"),
                               .contractorPhone = optText(r, "contractor_phone"),
                               .costMinor = readInteger(r.value(QStringLiteral("cost_minor"))),
                               .scheduledOn = optText(r, "scheduled_on"),
                               .openedAt = integer(r, "opened_at")});
            }
            return out;
        });
}

std::unique_ptr<LiveQuery<MaintenanceSummary>> MaintenanceInsightsRepository::watchSummary() const {
    const CalendarBounds b = CalendarBounds::at(clock_.now());
    const std::vector<SqlValue> binds = {b.today, b.monthStart, b.monthStartMs};
    return db_.watch<MaintenanceSummary>(
        {QStringLiteral("maintenance_tickets"), QStringLiteral("expenses")},
        [binds](DbSession& s) -> Result<MaintenanceSummary> {
            const SqlRows rows = s.select(kSummarySql, binds);
            const SqlRow r = rows.row(0);
            return MaintenanceSummary{.activeCount = integer(r, "active_count"),
                                      .urgentActive = integer(r, "urgent_active"),
                                      .overdueScheduled = integer(r, "overdue_scheduled"),
                                      .costMonthMinor = integer(r, "cost_month"),
                                      .closedMonth = integer(r, "closed_month")};
        });
}

}  // namespace dv
