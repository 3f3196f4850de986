#include "features/tenants/data/tenant_insights_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/mapped_rows.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/digits.h"
#include "core/formatting/unit_labels.h"
#include "core/time/clock.h"
#include "features/contracts/data/tenancy_sql.h"

#include <algorithm>

namespace dv {
namespace {

// Query texts. ?1 is today wherever a query compares with it. The queries of
// one tenant bind the tenant's id and use only uncorrelated sub-selects, which
// the engine runs once; the list gathers each figure per tenant in one pass.

// What is still owed on the installments of the given contracts that fell due before today.
QString overdueOf(const QString& contractIds) {
    return QStringLiteral(
               "(SELECT coalesce(sum(i.base_amount_minor + i.vat_amount_minor - i.paid_amount_minor), 0) "
               "FROM installments i WHERE i.deleted_at IS NULL AND i.cancelled_at IS NULL AND i.due_date < ?1 "
               "AND i.paid_amount_minor < i.base_amount_minor + i.vat_amount_minor AND i.contract_id IN (%1))")
        .arg(contractIds);
}

// What is still owed per contract on the installments that fell due unpaid
// before today. `+contract_id` keeps the planner on a due-date range (the open
// installments' index) instead of walking every installment in contract order
// when the file has no planner statistics yet.
const QString kDueByContract = QStringLiteral(
    "SELECT contract_id, sum(base_amount_minor + vat_amount_minor - paid_amount_minor) AS amount "
    "FROM installments WHERE deleted_at IS NULL AND cancelled_at IS NULL AND due_date < ?1 "
    "AND paid_amount_minor < base_amount_minor + vat_amount_minor GROUP BY +contract_id");

const QString kActiveToday =
    QStringLiteral("c.deleted_at IS NULL AND ") + holdsUnitsOnSql(QStringLiteral("c"), QStringLiteral("?1"));

// The "property — unit" names of each contract active today, its units in
// the order they were linked, with the first unit's link.
const QString kNamesByContract = QStringLiteral(
    "SELECT contract_id, min(unit) AS first_unit, group_concat(label, ' + ') AS unit_names FROM "
    "(SELECT c.id AS contract_id, cu.rowid AS unit, pr.name || ' — ' || pn.name AS label "
    "FROM contracts c JOIN contract_units cu ON cu.contract_id = c.id AND cu.deleted_at IS NULL "
    "JOIN property_nodes pn ON pn.id = cu.node_id JOIN properties pr ON pr.id = pn.property_id WHERE ") + kActiveToday +
    QStringLiteral(" ORDER BY c.id, cu.rowid) GROUP BY contract_id");

// One pass over the tenants' live links (each tenant and contract once, in
// tenant order from an index) gathers every figure of a tenant; the contract's
// terms come from a covering index. Unit names are made once per contract
// active today, its units in the order they were linked, and a tenant's
// contracts follow the order of their first unit.
const QString kListRowsSql =
    QStringLiteral("WITH links AS (SELECT tenant_id, contract_id FROM contract_tenants WHERE deleted_at IS NULL "
                   "GROUP BY tenant_id, contract_id), due AS (") + kDueByContract + QStringLiteral("), "
    "names AS (") + kNamesByContract + QStringLiteral("), "
    "per AS (SELECT l.tenant_id, ") + kActiveToday + QStringLiteral(" AS is_current, c.rent_amount_minor, c.frequency, c.end_date, "
    "CASE WHEN c.deleted_at IS NULL THEN due.amount END AS owed, names.unit_names FROM links l "
    "JOIN contracts c ON c.id = l.contract_id LEFT JOIN due ON due.contract_id = l.contract_id "
    "LEFT JOIN names ON names.contract_id = l.contract_id ORDER BY l.tenant_id, names.first_unit), "
    "figures AS (SELECT tenant_id, sum(is_current) AS active_count, sum(CASE WHEN is_current THEN rent_amount_minor END) AS rent_sum_minor, "
    "min(CASE WHEN is_current THEN end_date END) AS lease_end, sum(owed) AS overdue_minor, "
    "group_concat(CASE WHEN is_current THEN frequency || ' ' || rent_amount_minor END, ',') AS rent_terms, "
    "group_concat(unit_names, ' + ') AS unit_names FROM per GROUP BY tenant_id) "
    "SELECT t.*, (SELECT p.number_display FROM tenant_phones p WHERE p.tenant_id = t.id AND p.deleted_at IS NULL "
    "ORDER BY p.is_primary DESC LIMIT 1) AS phone_display, f.unit_names, coalesce(f.active_count, 0) AS active_count, "
    "coalesce(f.rent_sum_minor, 0) AS rent_sum_minor, f.lease_end, coalesce(f.overdue_minor, 0) AS overdue_minor, "
    "f.tenant_id IS NOT NULL AS had_contracts, f.rent_terms FROM tenants t LEFT JOIN figures f ON f.tenant_id = t.id "
    "WHERE t.deleted_at IS NULL ORDER BY t.rowid");

// The list a window at a time. Each figure of a row is a sub-select of its
// own over the tenant `t`, run only for what needs it: the rows of the window,
// and every tenant only when the state filters or orders by that figure.
const QString kLinkedToT =
    QStringLiteral("SELECT contract_id FROM contract_tenants WHERE tenant_id = t.id AND deleted_at IS NULL");
const QString kCurrentOfT = kActiveToday + QStringLiteral(" AND c.id IN (") + kLinkedToT + QLatin1Char(')');
const QString kActiveCount = QStringLiteral("(SELECT count(*) FROM contracts c WHERE ") + kCurrentOfT + QLatin1Char(')');
// Whether the tenant has a current contract, and the earliest end among them:
// a link twice to one contract changes neither, so no list of ids is made.
const QString kCurrentLinksOfT = QStringLiteral(
    "FROM contract_tenants l JOIN contracts c ON c.id = l.contract_id WHERE l.tenant_id = t.id AND l.deleted_at IS NULL AND ") +
                                 kActiveToday;
const QString kHasCurrent = QStringLiteral("EXISTS (SELECT 1 ") + kCurrentLinksOfT + QLatin1Char(')');
// The same for every tenant at once: the tenants of the contracts current
// today, gathered once from the contracts by end date and their live links.
const QString kIsCurrent = QStringLiteral(
    "t.id IN (SELECT l.tenant_id FROM contracts c INDEXED BY idx_perf_contracts_holding_end CROSS JOIN contract_tenants l "
    "INDEXED BY idx_perf_contract_tenants_by_contract ON l.contract_id = c.id AND l.deleted_at IS NULL WHERE ") +
                                kActiveToday + QLatin1Char(')');
const QString kRentSum =
    QStringLiteral("(SELECT coalesce(sum(c.rent_amount_minor), 0) FROM contracts c WHERE ") + kCurrentOfT + QLatin1Char(')');
// Each current contract's payment period and rent, "monthly 300000", joined by ",".
const QString kRentTerms = QStringLiteral("(SELECT group_concat(c.frequency || ' ' || c.rent_amount_minor, ',') "
                                          "FROM contracts c WHERE ") + kCurrentOfT + QLatin1Char(')');
const QString kLeaseEnd = QStringLiteral("(SELECT min(c.end_date) ") + kCurrentLinksOfT + QLatin1Char(')');
const QString kHadContracts = QStringLiteral("EXISTS (") + kLinkedToT + QLatin1Char(')');
// Over every live contract linked to the tenant, deleted ones left out.
const QString kOverdue = overdueOf(QStringLiteral(
    "SELECT l.contract_id FROM contract_tenants l JOIN contracts lc ON lc.id = l.contract_id "
    "WHERE l.tenant_id = t.id AND l.deleted_at IS NULL AND lc.deleted_at IS NULL"));
// The current contracts' units: a contract after another when its first unit
// was linked later, its own units in the order they were linked.
const QString kUnitNames = QStringLiteral(
    "(SELECT group_concat(label, ' + ') FROM (SELECT pr.name || ' — ' || pn.name AS label FROM contract_units cu "
    "JOIN property_nodes pn ON pn.id = cu.node_id JOIN properties pr ON pr.id = pn.property_id "
    "WHERE cu.deleted_at IS NULL AND cu.contract_id IN (SELECT c.id FROM contracts c WHERE ") + kCurrentOfT +
    QStringLiteral(") ORDER BY (SELECT min(fu.rowid) FROM contract_units fu WHERE fu.contract_id = cu.contract_id "
                   "AND fu.deleted_at IS NULL), cu.rowid))");
const QString kPhone = QStringLiteral(
    "(SELECT p.number_display FROM tenant_phones p WHERE p.tenant_id = t.id AND p.deleted_at IS NULL "
    "ORDER BY p.is_primary DESC LIMIT 1)");
// The same two figures for every tenant at once, for a filter or an order
// over all of them: gathered once per contract, then per tenant (kOverdue and
// kUnitNames give the same per row). A live contract is one not among the few
// deleted: a look-up in that short list in place of one per owing contract.
const QString kOwedCte = QStringLiteral(
    "owed AS MATERIALIZED (SELECT tenant_id, sum(amount) AS amount FROM (SELECT DISTINCT l.tenant_id, d.contract_id, "
    "d.amount FROM (") + kDueByContract + QStringLiteral(") d JOIN contract_tenants l INDEXED BY idx_perf_contract_tenants_by_contract "
    "ON l.contract_id = d.contract_id AND l.deleted_at IS NULL "
    "WHERE d.contract_id NOT IN (SELECT id FROM contracts INDEXED BY idx_perf_contracts_terms WHERE deleted_at IS NOT NULL)) "
    "GROUP BY tenant_id)");
const QString kOwedOfT = QStringLiteral("coalesce((SELECT o.amount FROM owed o WHERE o.tenant_id = t.id), 0)");
const QString kNamesCte = QStringLiteral("names AS MATERIALIZED (") + kNamesByContract + QStringLiteral(
    "), tenant_names AS MATERIALIZED (SELECT tenant_id, group_concat(unit_names, ' + ') AS unit_names FROM "
    "(SELECT l.tenant_id, n.unit_names FROM (SELECT DISTINCT tenant_id, contract_id FROM contract_tenants "
    "WHERE deleted_at IS NULL) l JOIN names n ON n.contract_id = l.contract_id ORDER BY l.tenant_id, n.first_unit) "
    "GROUP BY tenant_id)");
const QString kNamesOfT = QStringLiteral("(SELECT n.unit_names FROM tenant_names n WHERE n.tenant_id = t.id)");

// The first unit of the tenant `%1`'s names (kUnitNames starts with its
// label): the live unit linked first among its contracts current today.
const QString kLeadUnitOf = QStringLiteral(
    "(SELECT min(lu.rowid) FROM contract_tenants ll JOIN contracts lc ON lc.id = ll.contract_id JOIN contract_units lu "
    "ON lu.contract_id = lc.id AND lu.deleted_at IS NULL WHERE ll.tenant_id = %1 AND ll.deleted_at IS NULL AND lc.deleted_at IS NULL AND ") +
                            holdsUnitsOnSql(QStringLiteral("lc"), QStringLiteral("?1")) + QLatin1Char(')');

// The window in property order, `where` the state's filters. No index gives
// that order: the properties are walked in name order down to the units
// that lead a tenant's names until `limit` tenants pass the filters. Names
// start with their first property's name and " — ", so the tenants up to the
// window's last row lead with a property whose name and " — " come no later
// than the last of the walked tenants' names (ascending), or could still
// reach the first of them (descending); only those are named and sorted, with
// the first tenants without names (named '': first ascending, and descending
// only when the walk ran out).
QString propertyOrderWindow(const QString& where, bool ascending, int limit) {
    const QString n = QString::number(limit);
    const QString dir = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const QString leads = QStringLiteral(
        "CROSS JOIN property_nodes pn INDEXED BY idx_perf_property_nodes_labels ON pn.property_id = pr.id "
        "CROSS JOIN contract_units cu INDEXED BY idx_perf_contract_units_by_node ON cu.node_id = pn.id AND cu.deleted_at IS NULL "
        "CROSS JOIN contract_tenants l INDEXED BY idx_perf_contract_tenants_by_contract ON l.contract_id = cu.contract_id "
        "AND l.deleted_at IS NULL CROSS JOIN tenants t ON t.id = l.tenant_id WHERE cu.rowid = ") +
                          kLeadUnitOf.arg(QStringLiteral("t.id")) + QStringLiteral(" AND ") + where;
    const QString reaches = ascending ? QStringLiteral("pr.name || ' — ' <= edge.k COLLATE dv_utf16")
                                      : QStringLiteral("(pr.name || ' — ' >= edge.k COLLATE dv_utf16 "
                                                       "OR substr(edge.k, 1, length(pr.name) + 3) = pr.name || ' — ')");
    return QStringLiteral(
               "props AS MATERIALIZED (SELECT id, name FROM properties ORDER BY name COLLATE dv_utf16%1 LIMIT -1), "
               "walked AS MATERIALIZED (SELECT DISTINCT t.rowid AS rid FROM props pr %2 LIMIT %3), "
               "edge AS MATERIALIZED (SELECT %4(k COLLATE dv_utf16) AS k, count(*) AS n FROM (SELECT %5 AS k FROM walked "
               "JOIN tenants t ON t.rowid = walked.rid)), "
               "named AS (SELECT DISTINCT t.rowid AS rid FROM edge, properties pr %2 AND %6), "
               "win AS (SELECT * FROM (SELECT t.rowid AS rid, coalesce(%5, '') AS k FROM named JOIN tenants t ON t.rowid = named.rid "
               "UNION ALL SELECT * FROM (SELECT t.rowid, '' FROM tenants t WHERE %7%8 AND %9 IS NULL ORDER BY t.rowid LIMIT %3)) "
               "ORDER BY k COLLATE dv_utf16%1, rid LIMIT %3) ")
        .arg(dir, leads, n, ascending ? QStringLiteral("max") : QStringLiteral("min"), kUnitNames, reaches,
             ascending ? QString() : QStringLiteral("(SELECT n FROM edge) < %1 AND ").arg(n), where,
             kLeadUnitOf.arg(QStringLiteral("t.id")));
}

// The lease status's rank (active, ended, none), as TenantLeaseStatus orders it.
const QString kStatusRank =
    QStringLiteral("CASE WHEN ") + kHasCurrent + QStringLiteral(" THEN 0 WHEN ") + kHadContracts + QStringLiteral(" THEN 1 ELSE 2 END");

// The figures gathered for every tenant first that a state's filters and
// order name (kOwedCte, kNamesCte).
QString figureCtes(const TenantsListState& state, bool ordered) {
    QStringList ctes;
    if (ordered && state.sortColumn == TenantSortColumn::Outstanding) ctes << kOwedCte;
    if (state.property || (ordered && state.sortColumn == TenantSortColumn::Property)) ctes << kNamesCte;
    return ctes.isEmpty() ? QString() : ctes.join(QStringLiteral(", ")) + QStringLiteral(", ");
}

// Whether a window of `state` walks the tenants in name order (their
// collated index), stopping at its last row: its filters are then asked of
// the few tenants walked, not of every tenant.
bool walksNames(const TenantsListState& state) { return state.sortColumn == TenantSortColumn::Name && state.ascending; }

// The state's filters over `t`, as tenantFilter keeps rows; binds ?1 (today,
// ISO) first whenever a filter compares with it. `walked`: asked only of the
// tenants a window walks, each on its own.
QString listWhere(const TenantsListState& state, const QString& today, ListBinds& bind, bool walked) {
    const QString key = foldDigits(state.query.trimmed().toLower());
    const bool namesToday =
        state.property || state.status == TenantStatusFilter::Active || state.status == TenantStatusFilter::Ended;
    if (namesToday) bind.leading(today);
    QStringList where{QStringLiteral("t.deleted_at IS NULL")};
    where << (state.status == TenantStatusFilter::Archived ? QStringLiteral("t.archived_at IS NOT NULL")
                                                           : QStringLiteral("t.archived_at IS NULL"));
    switch (state.status) {
    case TenantStatusFilter::Active: where << (walked ? kHasCurrent : kIsCurrent); break;
    case TenantStatusFilter::None: where << QStringLiteral("NOT ") + kHadContracts; break;
    case TenantStatusFilter::Ended:
        where << kHadContracts + QStringLiteral(" AND NOT ") + (walked ? kHasCurrent : QStringLiteral("(%1)").arg(kIsCurrent));
        break;
    default: break;
    }
    if (state.property) where << QStringLiteral("instr(%1, %2) > 0").arg(kNamesOfT, bind(*state.property));
    if (!key.isEmpty()) {
        const QString k = bind(key);
        // Names lower-cased, the id as stored, the phone with its digits folded.
        where << QStringLiteral("(instr(dv_lower(t.full_name_ar), %1) > 0 OR instr(dv_lower(t.full_name_en), %1) > 0 "
                                "OR instr(t.national_id, %1) > 0 OR instr(dv_fold_digits(%2), %1) > 0)")
                     .arg(k, kPhone);
    }
    return where.join(QStringLiteral(" AND "));
}

// The sort column's value and how it compares: texts by UTF-16 code units;
// no current lease as "9999".
std::pair<QString, QString> sortKey(TenantSortColumn column) {
    const QString utf16 = QStringLiteral(" COLLATE dv_utf16");
    switch (column) {
    case TenantSortColumn::Name: return {QStringLiteral("t.full_name_ar"), utf16};
    case TenantSortColumn::Property: return {QStringLiteral("coalesce(") + kNamesOfT + QStringLiteral(", '')"), utf16};
    case TenantSortColumn::Rent: return {kRentSum, {}};
    case TenantSortColumn::Outstanding: return {kOwedOfT, {}};
    case TenantSortColumn::LeaseEnd: return {QStringLiteral("coalesce(") + kLeaseEnd + QStringLiteral(", '9999')"), {}};
    case TenantSortColumn::Status: return {kStatusRank, {}};
    }
    return {QStringLiteral("t.full_name_ar"), utf16};
}

// Each overdue installment counts once, under its contract's primary tenant.
const QString kSummarySql = QStringLiteral("WITH owed AS (") + kDueByContract + QStringLiteral("), "
    "dues AS (SELECT ct.tenant_id, sum(owed.amount) AS due FROM owed JOIN contract_tenants ct "
    "ON ct.contract_id = owed.contract_id AND ct.role = 'primary' AND ct.deleted_at IS NULL "
    "JOIN tenants t ON t.id = ct.tenant_id AND t.deleted_at IS NULL AND t.archived_at IS NULL GROUP BY ct.tenant_id) "
    "SELECT (SELECT count(*) FROM tenants WHERE deleted_at IS NULL AND archived_at IS NULL) AS total, "
    "(SELECT count(DISTINCT ct.tenant_id) FROM contract_tenants ct JOIN contracts c ON c.id = ct.contract_id "
    "WHERE ct.deleted_at IS NULL AND ") + kActiveToday + QStringLiteral(") AS with_active, "
    "(SELECT count(*) FROM dues WHERE due > 0) AS overdue_tenants, "
    "(SELECT coalesce(sum(due), 0) FROM dues WHERE due > 0) AS overdue_minor");

// ?2 the tenant.
const QString kLinkedContractIds =
    QStringLiteral("SELECT DISTINCT contract_id FROM contract_tenants WHERE tenant_id = ?2 AND deleted_at IS NULL");
const QString kCurrentContractIds = QStringLiteral(
    "SELECT c.id FROM contracts c JOIN contract_tenants ct ON ct.contract_id = c.id "
    "WHERE ct.tenant_id = ?2 AND ct.deleted_at IS NULL AND ") + kActiveToday;

const QString kFinancialsSql =
    QStringLiteral("SELECT (SELECT coalesce(sum(amount_minor), 0) FROM payments WHERE tenant_id = ?2 "
                   "AND deleted_at IS NULL AND voided_at IS NULL) AS collected_minor, ") +
    overdueOf(kLinkedContractIds) + QStringLiteral(" AS overdue_minor, (SELECT count(*) FROM contracts WHERE id IN (") +
    kCurrentContractIds + QStringLiteral(")) AS active_count");

const QString kPaymentsSql = QStringLiteral(
    "SELECT p.receipt_no, p.paid_on, p.amount_minor, c.contract_no, p.voided_at IS NOT NULL AS voided "
    "FROM payments p JOIN contracts c ON c.id = p.contract_id WHERE p.tenant_id = ?1 AND p.deleted_at IS NULL "
    "ORDER BY p.paid_on DESC, p.created_at DESC LIMIT 50");

const QString kContractsSql =
    QStringLiteral("SELECT c.id, c.contract_no, c.status, c.start_date, c.end_date, c.rent_amount_minor, ") +
    QStringLiteral("(SELECT group_concat(pr.name || ' — ' || pn.name, ' + ') FROM contract_units cu "
                   "JOIN property_nodes pn ON pn.id = cu.node_id JOIN properties pr ON pr.id = pn.property_id "
                   "WHERE cu.deleted_at IS NULL AND cu.contract_id = c.id) AS unit_names FROM contracts c WHERE c.deleted_at IS NULL AND c.id IN "
                   "(SELECT contract_id FROM contract_tenants WHERE tenant_id = ?1 AND deleted_at IS NULL) "
                   "ORDER BY CASE c.status WHEN 'active' THEN 0 WHEN 'draft' THEN 1 ELSE 2 END, c.end_date DESC");

const QString kHistorySql = QStringLiteral(
    "SELECT op, entity_table, summary_key, changed_at FROM change_log "
    "WHERE (entity_table = 'tenants' AND entity_id = ?1) "
    "OR (entity_table = 'tenant_phones' AND entity_id IN (SELECT id FROM tenant_phones WHERE tenant_id = ?1)) "
    "OR (entity_table = 'emergency_contacts' AND entity_id IN (SELECT id FROM emergency_contacts WHERE tenant_id = ?1)) "
    "ORDER BY seq DESC LIMIT 30");

// The ledger: ?1 the tenant, ?2 from, ?3 to. Charges are the live, uncancelled
// installments of every contract the tenant is linked to, VAT included;
// credits are the payments recorded against the tenant.
const QString kChargeFrom = QStringLiteral(
    "FROM installments i JOIN contracts c ON c.id = i.contract_id WHERE i.deleted_at IS NULL "
    "AND i.cancelled_at IS NULL AND i.contract_id IN "
    "(SELECT contract_id FROM contract_tenants WHERE tenant_id = ?1 AND deleted_at IS NULL)");
const QString kPaymentFrom = QStringLiteral(
    "FROM payments p JOIN contracts c ON c.id = p.contract_id "
    "WHERE p.tenant_id = ?1 AND p.deleted_at IS NULL AND p.voided_at IS NULL");
const QString kOpeningSql = QStringLiteral("SELECT (SELECT coalesce(sum(i.base_amount_minor + i.vat_amount_minor), 0) ") +
                            kChargeFrom + QStringLiteral(" AND i.due_date < ?2) - (SELECT coalesce(sum(p.amount_minor), 0) ") +
                            kPaymentFrom + QStringLiteral(" AND p.paid_on < ?2) AS opening_minor");
const QString kChargesSql =
    QStringLiteral("SELECT i.due_date, i.seq_no, c.contract_no, i.base_amount_minor + i.vat_amount_minor AS amount ") +
    kChargeFrom + QStringLiteral(" AND i.due_date BETWEEN ?2 AND ?3 ORDER BY i.due_date, c.contract_no, i.seq_no");
const QString kLedgerPaymentsSql = QStringLiteral("SELECT p.paid_on, p.receipt_no, c.contract_no, p.amount_minor ") +
                                   kPaymentFrom +
                                   QStringLiteral(" AND p.paid_on BETWEEN ?2 AND ?3 ORDER BY p.paid_on, p.receipt_no");

// The row's columns, as the whole list's statement names them.
const QString kRowFigures = QStringLiteral("%1 AS phone_display, %2 AS unit_names, %3 AS active_count, %4 AS rent_sum_minor, "
                                           "%5 AS lease_end, %6 AS overdue_minor, %7 AS had_contracts, %8 AS rent_terms")
                                .arg(kPhone, kUnitNames, kActiveCount, kRentSum, kLeaseEnd, kOverdue, kHadContracts, kRentTerms);

// The properties with a unit under a current contract of a live tenant: the
// names the list's unit names start with. A property stops at its first such
// unit.
const QString kPropertyNamesSql = QStringLiteral(
    "SELECT pr.name FROM properties pr WHERE EXISTS (SELECT 1 FROM property_nodes pn JOIN contract_units cu "
    "ON cu.node_id = pn.id AND cu.deleted_at IS NULL JOIN contracts c ON c.id = cu.contract_id "
    "WHERE pn.property_id = pr.id AND ") + kActiveToday + QStringLiteral(
    " AND EXISTS (SELECT 1 FROM contract_tenants l JOIN tenants t ON t.id = l.tenant_id "
    "WHERE l.contract_id = c.id AND l.deleted_at IS NULL AND t.deleted_at IS NULL))");

// "monthly 300000,annual 3600000" as rents in a fixed order, however the
// statement met the contracts.
std::vector<TenantRent> rentsOf(const std::optional<QString>& terms) {
    std::vector<TenantRent> rents;
    if (!terms) return rents;
    for (const QString& term : terms->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype space = term.lastIndexOf(QLatin1Char(' '));
        rents.push_back({.frequency = term.left(space), .amountMinor = term.mid(space + 1).toLongLong()});
    }
    std::sort(rents.begin(), rents.end());
    return rents;
}

TenantRowData readTenantRow(const TenantsTable& tenants, const SqlRow& r) {
    return TenantRowData{.tenant = tenants.map(r),
                         .phoneDisplay = optTextCell(r, QStringLiteral("phone_display")),
                         .unitNames = optTextCell(r, QStringLiteral("unit_names")),
                         .activeCount = intCell(r, QStringLiteral("active_count")),
                         .rentSumMinor = intCell(r, QStringLiteral("rent_sum_minor")),
                         .leaseEnd = optTextCell(r, QStringLiteral("lease_end")),
                         .overdueMinor = intCell(r, QStringLiteral("overdue_minor")),
                         .hadContracts = intCell(r, QStringLiteral("had_contracts")) != 0,
                         .rents = rentsOf(optTextCell(r, QStringLiteral("rent_terms")))};
}

const QSet<QString> kListTables{QStringLiteral("tenants"),       QStringLiteral("tenant_phones"),
                                QStringLiteral("contracts"),     QStringLiteral("contract_tenants"),
                                QStringLiteral("contract_units"), QStringLiteral("property_nodes"),
                                QStringLiteral("properties"),    QStringLiteral("installments")};

}  // namespace

ListStatement TenantInsightsRepository::listWindowSql(const TenantsListState& state, QDate today, int limit) {
    ListBinds bind;
    const QString iso = formatIsoDate(today);
    bind.leading(iso);  // the row's figures
    const bool walked = walksNames(state);
    const QString where = listWhere(state, iso, bind, walked);
    const auto [key, collation] = sortKey(state.sortColumn);
    const QString dir = state.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // Ties stay in the order the tenants were added, either way.
    if (state.sortColumn == TenantSortColumn::Property && limit >= 0) {
        const QString ctes = figureCtes(state, false);
        return std::move(bind).done(QStringLiteral("WITH %1%2SELECT t.*, %3 FROM win JOIN tenants t ON t.rowid = win.rid "
                                                   "ORDER BY win.k COLLATE dv_utf16%4, win.rid")
                                        .arg(ctes, propertyOrderWindow(where, state.ascending, limit), kRowFigures, dir));
    }
    if (state.sortColumn == TenantSortColumn::Outstanding && limit >= 0) {
        // Amounts gathered once (kOwedCte), no look-up per tenant.
        return std::move(bind).done(
            QStringLiteral("WITH %1%2 SELECT t.*, %3 FROM win JOIN tenants t ON t.rowid = win.rid ORDER BY win.k%4, win.rid")
                .arg(figureCtes(state, true),
                     amountOrderWindow(QStringLiteral("tenants"), QStringLiteral("t"), QStringLiteral("owed"),
                                       QStringLiteral("tenant_id"), where, dir, limit),
                     kRowFigures, dir));
    }
    return std::move(bind).done(QStringLiteral("WITH %1win AS (SELECT t.rowid AS rid, %2 AS k FROM tenants t%8 WHERE %3 "
                                    "ORDER BY k%4%5, t.rowid%6) "
                                    "SELECT t.*, %7 FROM win JOIN tenants t ON t.rowid = win.rid ORDER BY win.k%4%5, win.rid")
                         .arg(figureCtes(state, true), key, where, collation, dir,
                              limit < 0 ? QString() : QStringLiteral(" LIMIT ") + QString::number(limit), kRowFigures,
                              walked ? QStringLiteral(" INDEXED BY idx_perf_tenants_name_order") : QString()));
}

ListStatement TenantInsightsRepository::listCountsSql(const TenantsListState& state, QDate today) {
    ListBinds bind;
    const QString where = listWhere(state, formatIsoDate(today), bind, false);
    const QString ctes = figureCtes(state, false);
    // Without a search every filter reads the tenant's id and marks alone:
    // the narrow index in place of the whole rows.
    const bool narrow = state.query.trimmed().isEmpty();
    return std::move(bind).done(QStringLiteral("%1SELECT (SELECT count(*) FROM tenants WHERE deleted_at IS NULL) AS all_count, "
                                    "(SELECT count(*) FROM tenants t%3 WHERE %2) AS matching")
                         .arg(ctes.isEmpty() ? QString() : QStringLiteral("WITH ") + ctes.chopped(2) + QLatin1Char(' '), where,
                              narrow ? QStringLiteral(" INDEXED BY idx_perf_tenants_live") : QString()));
}

QString TenantInsightsRepository::propertyNamesSql() { return kPropertyNamesSql; }

std::unique_ptr<LiveQuery<std::vector<TenantRowData>>> TenantInsightsRepository::watchListRows(const TenantsListState& state,
                                                                                               QDate today, int limit) const {
    const TenantsTable* tenants = &db_.tables().tenants();
    ListStatement q = listWindowSql(state, today, limit);
    return watchRows<TenantRowData>(db_, kListTables, std::move(q.sql), std::move(q.binds),
                                    [tenants](const SqlRow& r) { return readTenantRow(*tenants, r); });
}

std::unique_ptr<LiveQuery<ListCounts>> TenantInsightsRepository::watchListCounts(const TenantsListState& state,
                                                                                 QDate today) const {
    return watchListCountsOf(db_, kListTables, listCountsSql(state, today));
}

std::unique_ptr<LiveQuery<QStringList>> TenantInsightsRepository::watchPropertyNames(QDate today) const {
    return db_.watch<QStringList>(kListTables, [today = formatIsoDate(today)](DbSession& s) -> Result<QStringList> {
        const SqlRows rows = s.select(kPropertyNamesSql, {today});
        QStringList names;
        for (std::size_t i = 0; i < rows.size(); ++i) names << textCell(rows.row(i), QStringLiteral("name"));
        return propertyNamesIn(names);  // cut at " + " and " — " as the unit names are
    });
}

const QString& TenantInsightsRepository::listRowsSql() { return kListRowsSql; }
const QString& TenantInsightsRepository::summarySql() { return kSummarySql; }

QString TenantInsightsRepository::todayIso() const { return db_.dates().todayIso(); }

std::unique_ptr<LiveQuery<std::vector<TenantRowData>>> TenantInsightsRepository::watchListRows() const {
    const TenantsTable* tenants = &db_.tables().tenants();
    return watchRows<TenantRowData>(db_, kListTables, kListRowsSql, [](QDate today) { return std::vector<SqlValue>{formatIsoDate(today)}; },
                                    [tenants](const SqlRow& r) { return readTenantRow(*tenants, r); });
}

std::unique_ptr<LiveQuery<TenantsSummary>> TenantInsightsRepository::watchSummary() const {
    return watchOneRow<TenantsSummary>(
        db_,
        {QStringLiteral("tenants"), QStringLiteral("contracts"), QStringLiteral("contract_tenants"),
         QStringLiteral("installments")},
        kSummarySql, [](QDate today) { return std::vector<SqlValue>{formatIsoDate(today)}; },
        NotFoundFailure{QStringLiteral("tenants"), QString()}, [](const SqlRow& r) {
            return TenantsSummary{.total = intCell(r, QStringLiteral("total")),
                                  .withActive = intCell(r, QStringLiteral("with_active")),
                                  .overdueTenants = intCell(r, QStringLiteral("overdue_tenants")),
                                  .overdueMinor = intCell(r, QStringLiteral("overdue_minor"))};
        });
}

std::unique_ptr<LiveQuery<TenantFinancials>> TenantInsightsRepository::watchFinancials(const QString& tenantId) const {
    return watchOneRow<TenantFinancials>(
        db_,
        {QStringLiteral("payments"), QStringLiteral("installments"), QStringLiteral("contracts"),
         QStringLiteral("contract_tenants")},
        kFinancialsSql, [tenantId](QDate today) { return std::vector<SqlValue>{formatIsoDate(today), tenantId}; },
        NotFoundFailure{QStringLiteral("tenants"), tenantId}, [](const SqlRow& r) {
            return TenantFinancials{.collectedMinor = intCell(r, QStringLiteral("collected_minor")),
                                    .overdueMinor = intCell(r, QStringLiteral("overdue_minor")),
                                    .activeCount = intCell(r, QStringLiteral("active_count"))};
        });
}

std::unique_ptr<LiveQuery<std::vector<TenantPaymentRow>>> TenantInsightsRepository::watchPayments(
    const QString& tenantId) const {
    return watchRows<TenantPaymentRow>(
        db_, {QStringLiteral("payments"), QStringLiteral("contracts")}, kPaymentsSql, {tenantId}, [](const SqlRow& r) {
            return TenantPaymentRow{.receiptNo = textCell(r, QStringLiteral("receipt_no")),
                                    .paidOn = textCell(r, QStringLiteral("paid_on")),
                                    .amountMinor = intCell(r, QStringLiteral("amount_minor")),
                                    .contractNo = textCell(r, QStringLiteral("contract_no")),
                                    .voided = intCell(r, QStringLiteral("voided")) != 0};
        });
}

std::unique_ptr<LiveQuery<std::vector<TenantContractRow>>> TenantInsightsRepository::watchContracts(
    const QString& tenantId) const {
    return watchRows<TenantContractRow>(
        db_,
        {QStringLiteral("contracts"), QStringLiteral("contract_tenants"), QStringLiteral("contract_units"),
         QStringLiteral("property_nodes"), QStringLiteral("properties")},
        kContractsSql, {tenantId}, [](const SqlRow& r) {
            return TenantContractRow{.id = textCell(r, QStringLiteral("id")),
                                     .contractNo = textCell(r, QStringLiteral("contract_no")),
                                     .status = textCell(r, QStringLiteral("status")),
                                     .startDate = textCell(r, QStringLiteral("start_date")),
                                     .endDate = textCell(r, QStringLiteral("end_date")),
                                     .rentAmountMinor = intCell(r, QStringLiteral("rent_amount_minor")),
                                     .unitNames = optTextCell(r, QStringLiteral("unit_names"))};
        });
}

std::unique_ptr<LiveQuery<std::vector<TenantHistoryRow>>> TenantInsightsRepository::watchHistory(
    const QString& tenantId) const {
    return watchRows<TenantHistoryRow>(
        db_, {QStringLiteral("change_log"), QStringLiteral("tenant_phones"), QStringLiteral("emergency_contacts")},
        kHistorySql, {tenantId}, [](const SqlRow& r) {
            return TenantHistoryRow{.op = textCell(r, QStringLiteral("op")),
                                    .entityTable = textCell(r, QStringLiteral("entity_table")),
                                    .summaryKey = optTextCell(r, QStringLiteral("summary_key")),
                                    .changedAt = intCell(r, QStringLiteral("changed_at"))};
        });
}

QFuture<Result<TenantLedger>> TenantInsightsRepository::tenantLedger(const QString& tenantId, const QString& fromIso,
                                                                     const QString& toIso) const {
    return db_.transaction<TenantLedger>([=](DbSession& s) -> Result<TenantLedger> {
        const std::vector<SqlValue> binds{tenantId, fromIso, toIso};
        const std::int64_t opening = intCell(s.select(kOpeningSql, {tenantId, fromIso}).row(0), QStringLiteral("opening_minor"));

        auto charges = readRows<TenantLedgerEntry>(s, kChargesSql, binds, [](const SqlRow& r) {
            return TenantLedgerEntry{.date = textCell(r, QStringLiteral("due_date")),
                                     .kind = QStringLiteral("charge"),
                                     .contractNo = textCell(r, QStringLiteral("contract_no")),
                                     .installmentSeq = intCell(r, QStringLiteral("seq_no")),
                                     .debitMinor = intCell(r, QStringLiteral("amount"))};
        });
        auto payments = readRows<TenantLedgerEntry>(s, kLedgerPaymentsSql, binds, [](const SqlRow& r) {
            return TenantLedgerEntry{.date = textCell(r, QStringLiteral("paid_on")),
                                     .kind = QStringLiteral("payment"),
                                     .contractNo = textCell(r, QStringLiteral("contract_no")),
                                     .receiptNo = textCell(r, QStringLiteral("receipt_no")),
                                     .creditMinor = intCell(r, QStringLiteral("amount_minor"))};
        });
        return buildTenantLedger(opening, std::move(charges), std::move(payments));
    });
}

}  // namespace dv
