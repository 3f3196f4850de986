#include "features/reports/data/report_queries.h"
#include "features/contracts/data/tenancy_sql.h"

namespace dv::report_queries {
namespace {

// A row of a contract passes when one of the contract's live unit links
// reaches the property (?3) or a property of the owner (?4).
QString byContract(const QString& contractId) {
    return QStringLiteral(
               "(?3 IS NULL OR EXISTS (SELECT 1 FROM contract_units fcu JOIN property_nodes fn ON fn.id = fcu.node_id "
               "WHERE fcu.contract_id = %1 AND fcu.deleted_at IS NULL AND fn.property_id = ?3)) "
               "AND (?4 IS NULL OR EXISTS (SELECT 1 FROM contract_units fcu JOIN property_nodes fn ON fn.id = fcu.node_id "
               "JOIN properties fp ON fp.id = fn.property_id "
               "WHERE fcu.contract_id = %1 AND fcu.deleted_at IS NULL AND fp.owner_id = ?4))")
        .arg(contractId);
}

// A row with a property of its own; one without passes neither filter.
QString byOwnProperty(const QString& propertyId) {
    return QStringLiteral("(?3 IS NULL OR %1 = ?3) "
                          "AND (?4 IS NULL OR EXISTS (SELECT 1 FROM properties fp WHERE fp.id = %1 AND fp.owner_id = ?4))")
        .arg(propertyId);
}

// The contract's primary tenant: one row however the links were written.
const QString kPrimaryTenantOf = QStringLiteral(
    "(SELECT ct.tenant_id FROM contract_tenants ct WHERE ct.contract_id = %1 AND ct.role = 'primary' "
    "AND ct.deleted_at IS NULL ORDER BY ct.rowid LIMIT 1)");

const QString kCountedPayments = QStringLiteral(
    "p.deleted_at IS NULL AND p.voided_at IS NULL AND p.paid_on >= ?1 AND p.paid_on <= ?2");

// The sums of one table's rows per calendar month of the period, one
// ranged read per month instead of a sort of every row by month text. A
// month without rows gives a null sum.
QString perMonth(const QString& table, const QString& dateColumn, const QString& where, const QString& amount) {
    // Each month's range is cut to the period: from its first day or `from`,
    // up to its last day or `to`.
    return QStringLiteral(
               "WITH RECURSIVE months(start) AS (SELECT substr(?1, 1, 8) || '01' "
               "UNION ALL SELECT date(start, '+1 month') FROM months WHERE date(start, '+1 month') <= ?2), "
               "ranges(month, low, high) AS (SELECT substr(start, 1, 7), max(start, ?1), "
               "min(date(start, '+1 month'), date(?2, '+1 day')) FROM months) "
               "SELECT month, (SELECT sum(%4) FROM %1 WHERE %3 AND %2 >= ranges.low AND %2 < ranges.high) FROM ranges")
        .arg(table, dateColumn, where, amount);
}

}  // namespace

QString main(ReportKind kind) {
    switch (kind) {
    case ReportKind::Income:
        // The counted payments come in the report's order (day, then the time
        // each was recorded) from an index that holds all it shows of them, so
        // nothing is sorted and no payment's row is read. They give their
        // tenant's and contract's ids: the name and number of each are read
        // once (byId), not once per payment.
        return QStringLiteral(
                   "SELECT p.paid_on, p.receipt_no, p.tenant_id, p.contract_id, p.method, p.amount_minor "
                   "FROM payments p INDEXED BY idx_perf_payments_income "
                   "WHERE %1 AND %2 ORDER BY p.paid_on, p.created_at, p.receipt_no")
            .arg(kCountedPayments, byContract(QStringLiteral("p.contract_id")));
    case ReportKind::Expenses:
        return QStringLiteral(
                   "SELECT e.expense_date, ec.name_ar, e.description, coalesce(e.payee, ''), e.amount_minor, "
                   "e.vat_amount_minor, coalesce(nullif(ec.name_en, ''), ec.name_ar) FROM expenses e JOIN expense_categories ec ON ec.id = e.category_id "
                   "WHERE e.deleted_at IS NULL AND e.expense_date >= ?1 AND e.expense_date <= ?2 AND %1 "
                   "ORDER BY e.expense_date, e.rowid")
            .arg(byOwnProperty(QStringLiteral("e.property_id")));
    case ReportKind::Vat:
        // Output VAT: the allocations of counted payments with their
        // installment's VAT and total, one row per distinct triple with its
        // count (each share is rounded on its own, so equal triples give equal
        // shares). The walk starts from the installments that carry VAT, the
        // fewer in most offices, and reaches each payment by its id.
        return QStringLiteral(
                   "SELECT a.amount_minor AS allocated, i.vat_amount_minor AS vat, "
                   "i.base_amount_minor + i.vat_amount_minor AS total, count(*) "
                   "FROM installments i CROSS JOIN payment_allocations a ON a.installment_id = i.id "
                   "CROSS JOIN payments p ON p.id = a.payment_id "
                   "WHERE i.vat_amount_minor <> 0 AND i.base_amount_minor + i.vat_amount_minor > 0 "
                   "AND a.deleted_at IS NULL AND %1 AND %2 GROUP BY allocated, vat, total")
            .arg(kCountedPayments, byContract(QStringLiteral("p.contract_id")));
    case ReportKind::CashFlow:  // money in by month
        return perMonth(QStringLiteral("payments p"), QStringLiteral("p.paid_on"),
                        QStringLiteral("p.deleted_at IS NULL AND p.voided_at IS NULL AND ") +
                            byContract(QStringLiteral("p.contract_id")),
                        QStringLiteral("p.amount_minor"));
    case ReportKind::Overdue:
        return QStringLiteral(
                   "SELECT i.due_date, t.full_name_ar, c.contract_no, i.base_amount_minor + i.vat_amount_minor, "
                   "i.paid_amount_minor, CAST(julianday(?2) - julianday(i.due_date) AS INTEGER) "
                   "FROM installments i INDEXED BY idx_perf_installments_open JOIN contracts c ON c.id = i.contract_id "
                   "JOIN tenants t ON t.id = %1 "
                   "WHERE i.deleted_at IS NULL AND i.cancelled_at IS NULL AND i.due_date <= ?2 "
                   "AND i.paid_amount_minor < i.base_amount_minor + i.vat_amount_minor AND %2 "
                   "ORDER BY i.due_date, i.rowid")
            .arg(kPrimaryTenantOf.arg(QStringLiteral("i.contract_id")), byContract(QStringLiteral("i.contract_id")));
    case ReportKind::Contracts:
        return QStringLiteral(
                   "SELECT c.contract_no, coalesce(t.full_name_ar, ''), c.start_date, c.end_date, c.rent_amount_minor, "
                   "c.status FROM contracts c LEFT JOIN tenants t ON t.id = %1 "
                   "WHERE c.deleted_at IS NULL AND c.start_date <= ?2 AND c.end_date >= ?1 AND %2 "
                   "ORDER BY c.created_at DESC, c.rowid DESC")
            .arg(kPrimaryTenantOf.arg(QStringLiteral("c.id")), byContract(QStringLiteral("c.id")));
    case ReportKind::Tenants:
        // Dues gathered once per tenant from the installments that fell due
        // before the as-of date: one due that day is not yet overdue, as on
        // the dashboard and the tenants list. A paid installment adds nothing, so only the open and the
        // overpaid ones are read, each set from its own small index, and each
        // reaches its contract's primary links by the links' index. The
        // active contracts are counted per tenant from the indexes alone (the
        // tenant's live links, then each contract's status by id), not from a
        // pass over every contract.
        return QStringLiteral(
            "WITH due_installments AS ("
            "SELECT contract_id, base_amount_minor + vat_amount_minor - paid_amount_minor AS remaining "
            "FROM installments INDEXED BY idx_perf_installments_open WHERE deleted_at IS NULL AND cancelled_at IS NULL "
            "AND paid_amount_minor < base_amount_minor + vat_amount_minor AND due_date < ?2 "
            "UNION ALL SELECT contract_id, base_amount_minor + vat_amount_minor - paid_amount_minor "
            "FROM installments INDEXED BY idx_perf_installments_overpaid WHERE deleted_at IS NULL AND cancelled_at IS NULL "
            "AND paid_amount_minor > base_amount_minor + vat_amount_minor AND due_date < ?2), "
            "dues AS (SELECT ct.tenant_id, sum(i.remaining) AS due FROM due_installments i "
            "JOIN contract_tenants ct INDEXED BY idx_perf_contract_tenants_primary ON ct.contract_id = i.contract_id "
            "WHERE ct.role = 'primary' AND ct.deleted_at IS NULL GROUP BY ct.tenant_id) "
            "SELECT t.full_name_ar, coalesce(t.national_id, ''), "
            "coalesce((SELECT ph.number_display FROM tenant_phones ph WHERE ph.tenant_id = t.id AND ph.deleted_at IS NULL "
            "AND ph.is_primary = 1 ORDER BY ph.rowid LIMIT 1), ''), "
            "(SELECT count(*) FROM contract_tenants ct JOIN contracts c ON c.id = ct.contract_id "
            "WHERE ct.tenant_id = t.id AND ct.deleted_at IS NULL AND c.status = 'active'), coalesce(d.due, 0) "
            "FROM tenants t LEFT JOIN dues d ON d.tenant_id = t.id "
            "WHERE t.deleted_at IS NULL "
            "AND (?3 IS NULL OR EXISTS (SELECT 1 FROM contract_tenants xt JOIN contract_units fcu "
            "ON fcu.contract_id = xt.contract_id AND fcu.deleted_at IS NULL JOIN property_nodes fn ON fn.id = fcu.node_id "
            "WHERE xt.tenant_id = t.id AND xt.deleted_at IS NULL AND fn.property_id = ?3)) "
            "AND (?4 IS NULL OR EXISTS (SELECT 1 FROM contract_tenants xt JOIN contract_units fcu "
            "ON fcu.contract_id = xt.contract_id AND fcu.deleted_at IS NULL JOIN property_nodes fn ON fn.id = fcu.node_id "
            "JOIN properties fp ON fp.id = fn.property_id WHERE xt.tenant_id = t.id AND xt.deleted_at IS NULL "
            "AND fp.owner_id = ?4)) "
            "ORDER BY t.full_name_ar, t.rowid");
    case ReportKind::Vacancy:
        return QStringLiteral(
            "SELECT pr.name, n.name, coalesce(n.code, ''), CASE WHEN EXISTS (SELECT 1 FROM contract_units cu "
            "JOIN contracts c ON c.id = cu.contract_id WHERE cu.node_id = n.id AND cu.deleted_at IS NULL "
            "AND c.deleted_at IS NULL AND ") + holdsUnitsOnSql(QStringLiteral("c"), QStringLiteral("?2")) + QStringLiteral(") "
            "THEN 'occupied' ELSE 'vacant' END "
            "FROM property_nodes n JOIN properties pr ON pr.id = n.property_id "
            "WHERE n.deleted_at IS NULL AND n.is_rentable = 1 AND pr.deleted_at IS NULL AND pr.status <> 'archived' "
            "AND (?3 IS NULL OR pr.id = ?3) AND (?4 IS NULL OR pr.owner_id = ?4) "
            "ORDER BY pr.name, n.sort_order, n.rowid");
    case ReportKind::Maintenance:
        return QStringLiteral(
                   "SELECT m.opened_at, m.title, pr.name, m.status, m.cost_minor "
                   "FROM maintenance_tickets m JOIN properties pr ON pr.id = m.property_id "
                   "WHERE m.deleted_at IS NULL AND m.opened_at >= ?1 AND m.opened_at < ?2 AND %1 "
                   "ORDER BY m.opened_at DESC, m.rowid DESC")
            .arg(byOwnProperty(QStringLiteral("m.property_id")));
    }
    return {};
}

QString second(ReportKind kind) {
    const QString filter = byOwnProperty(QStringLiteral("e.property_id"));
    if (kind == ReportKind::Vat)
        return QStringLiteral("SELECT coalesce(sum(e.vat_amount_minor), 0) FROM expenses e WHERE e.deleted_at IS NULL "
                              "AND e.vat_amount_minor IS NOT NULL AND e.expense_date >= ?1 AND e.expense_date <= ?2 AND %1")
            .arg(filter);
    if (kind == ReportKind::CashFlow)
        return perMonth(QStringLiteral("expenses e"), QStringLiteral("e.expense_date"),
                        QStringLiteral("e.deleted_at IS NULL AND ") + filter, QStringLiteral("e.amount_minor"));
    return {};
}

std::vector<ColumnById> byId(ReportKind kind) {
    if (kind != ReportKind::Income) return {};
    return {{2, QStringLiteral("SELECT full_name_ar FROM tenants INDEXED BY idx_perf_tenants_name WHERE id = ?1")},
            {3, QStringLiteral("SELECT contract_no FROM contracts INDEXED BY idx_perf_contracts_number WHERE id = ?1")}};
}

}  // namespace dv::report_queries
