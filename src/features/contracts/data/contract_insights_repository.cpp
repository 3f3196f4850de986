#include "features/contracts/data/contract_insights_repository.h"

#include "core/db/app_database.h"
#include "core/db/mapped_rows.h"
#include "core/db/statement_row.h"
#include "core/db/tables/app_database_tables.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/digits.h"
#include "core/formatting/unit_labels.h"
#include "core/time/clock.h"

#include <unordered_map>

namespace dv {
namespace {

// The amount still owed on the open, overdue installments of the contracts
// `installmentFilter` selects (alias i); today is bound as ?1.
QString overdueSum(const QString& installmentFilter) {
    return QStringLiteral("(SELECT COALESCE(SUM(i.base_amount_minor + i.vat_amount_minor - i.paid_amount_minor), 0) "
                          "FROM installments i WHERE %1 AND i.deleted_at IS NULL AND i.cancelled_at IS NULL "
                          "AND i.due_date < ?1 AND i.paid_amount_minor < i.base_amount_minor + i.vat_amount_minor)")
        .arg(installmentFilter);
}

const QString kUnitLabel = QStringLiteral("p.name || ' — ' || n.name");
const QString kUnitsOf = QStringLiteral("FROM contract_units cu JOIN property_nodes n ON n.id = cu.node_id "
                                        "JOIN properties p ON p.id = n.property_id "
                                        "WHERE cu.contract_id = %1 AND cu.deleted_at IS NULL");

// The list is one read in three parts, told apart by the first column: the
// contracts with their overdue amounts (gathered once from the open
// installments; `+` keeps that a due-date range when the file has no planner
// statistics yet) and the day number of an active one's end date; then every
// live primary tenant link and every live unit link with its name. The job
// matches the links to the contracts by id: a scan of each link table costs
// far less than a look-up in both for every contract. Links come in the
// order they were made, whichever index the planner reads them through: the
// first primary tenant linked is the one shown, and units keep their order.
// Today is bound as ?1.
enum ListPart : std::int64_t { ContractPart = 0, TenantPart = 1, UnitPart = 2 };

const QString kDueByContract =
    QStringLiteral("SELECT contract_id, SUM(base_amount_minor + vat_amount_minor - paid_amount_minor) AS amount "
                   "FROM installments WHERE deleted_at IS NULL AND cancelled_at IS NULL AND due_date < ?1 "
                   "AND paid_amount_minor < base_amount_minor + vat_amount_minor GROUP BY +contract_id");

const QString kListRowsSql =
    QStringLiteral("WITH due AS (") + kDueByContract + QStringLiteral(") "
                   "SELECT 0, c.id, c.contract_no, c.status, c.end_date, c.rent_amount_minor, COALESCE(due.amount, 0), "
                   "CASE WHEN c.status = 'active' THEN CAST(julianday(c.end_date) + 0.5 AS INTEGER) END "
                   "FROM contracts c LEFT JOIN due ON due.contract_id = c.id WHERE c.deleted_at IS NULL "
                   "UNION ALL SELECT * FROM (SELECT 1, ct.contract_id, t.full_name_ar, NULL, NULL, NULL, NULL, NULL "
                   "FROM contract_tenants ct JOIN tenants t ON t.id = ct.tenant_id "
                   "WHERE ct.role = 'primary' AND ct.deleted_at IS NULL ORDER BY ct.rowid) "
                   "UNION ALL SELECT * FROM (SELECT 2, cu.contract_id, %1, NULL, NULL, NULL, NULL, NULL "
                   "FROM contract_units cu JOIN property_nodes n ON n.id = cu.node_id "
                   "JOIN properties p ON p.id = n.property_id WHERE cu.deleted_at IS NULL ORDER BY cu.rowid)")
        .arg(kUnitLabel);

// Two labels joined in a block of their own: a text read into the arena, once
// changed, would copy itself into as much room as its whole block had.
QString joinedLabels(const QString& first, const QString& next) {
    QString joined;
    joined.reserve(first.size() + 3 + next.size());
    joined.append(first).append(QStringLiteral(" + ")).append(next);
    return joined;
}

// The rows of the list statement, read straight from the stepping statement:
// its texts share a few blocks, and no copy of the whole result is made.
std::vector<ContractRowData> readListRows(DbSession& s, const QString& today, QDate now) {
    SqliteConnection& connection = s.connection();
    SqliteConnection::Run run(connection, connection.cached(kListRowsSql), {today});
    sqlite3_stmt* const st = run.statement();
    TextArena texts;
    TextArena ids;  // the links' contract ids, not kept
    std::vector<ContractRowData> out;
    std::unordered_map<QString, std::size_t, IdHash> placeOf;  // contract id -> its row in `out`
    // Days left follow the date this result is made on, in calendar days.
    const std::int64_t day = now.toJulianDay();
    bool sized = false;
    while (run.next()) {
        const std::int64_t part = sqlite3_column_int64(st, 0);
        if (part == ContractPart) {
            if (!sized) {
                sized = true;
                out.reserve(run.rowsLastRun() / 3 + 1);
                placeOf.reserve(run.rowsLastRun() / 3 + 1);
            }
            ContractRowData r{.contract = {.id = textColumn(st, 1, texts).value_or(QString()),
                                           .contractNo = textColumn(st, 2, texts).value_or(QString()),
                                           .status = textColumn(st, 3, texts).value_or(QString()),
                                           .endDate = textColumn(st, 4, texts).value_or(QString()),
                                           .rentAmountMinor = sqlite3_column_int64(st, 5)},
                              .overdueMinor = sqlite3_column_int64(st, 6)};
            if (sqlite3_column_type(st, 7) == SQLITE_INTEGER) r.daysLeft = sqlite3_column_int64(st, 7) - day;
            placeOf.try_emplace(r.contract.id, out.size());
            out.push_back(std::move(r));
            continue;
        }
        // Links come after every contract (the parts of a UNION ALL run in order).
        const std::optional<QString> id = textColumn(st, 1, ids);
        const auto place = id ? placeOf.find(*id) : placeOf.end();
        if (place == placeOf.end()) continue;
        std::optional<QString> name = textColumn(st, 2, texts);
        if (!name) continue;
        ContractRowData& r = out[place->second];
        if (part == TenantPart) {
            if (!r.tenantName) r.tenantName = std::move(name);
        } else if (!r.unitNames) {
            r.unitNames = std::move(name);
        } else {
            r.unitNames = joinedLabels(*r.unitNames, *name);
        }
    }
    return out;
}

// The list a window at a time: each figure of a row is a look-up of its own
// over the contract `c`, made only for the rows of the window, and for every
// contract only when a filter or the order names it. The first primary
// tenant linked and the units in the order they were linked, as above.
const QString kTenantOfC = QStringLiteral(
    "(SELECT t.full_name_ar FROM contract_tenants ct JOIN tenants t ON t.id = ct.tenant_id WHERE ct.contract_id = c.id "
    "AND ct.role = 'primary' AND ct.deleted_at IS NULL ORDER BY ct.rowid LIMIT 1)");
const QString kUnitsOfC = QStringLiteral("(SELECT group_concat(label, ' + ') FROM (SELECT %1 AS label %2 ORDER BY cu.rowid))")
                              .arg(kUnitLabel, kUnitsOf.arg(QStringLiteral("c.id")));
// The day number of an active contract's end date (days left count from it).
const QString kEndDayOfC =
    QStringLiteral("CASE WHEN c.status = 'active' THEN CAST(julianday(c.end_date) + 0.5 AS INTEGER) END");

// The window's statement names today (ISO) as ?1: the overdue amounts of its rows need it.
const QString kWindowFigures = QStringLiteral("%1 AS tenant_name, %2 AS unit_names, %3 AS overdue_minor, %4 AS end_day")
                                   .arg(kTenantOfC, kUnitsOfC, overdueSum(QStringLiteral("i.contract_id = c.id")), kEndDayOfC);

// An active contract ending from today to 90 days on (isExpiringSoon); `day`
// names today's day number.
QString expiringSoon(const QString& day) {
    return QStringLiteral("(c.status = 'active' AND %1 BETWEEN %2 AND %2 + 90)").arg(kEndDayOfC, day);
}

// The live contracts (their rowids) whose number, first primary tenant or a
// unit's label holds `k`, gathered from narrow indexes once per statement: a
// look-up of every contract's names reads the whole file at scale. The first
// primary tenant is the linked one no earlier live primary link comes before.
// Every text is matched as its index keeps it, lower-cased with its digits
// folded; names and labels match lower-cased only, which a key without digits
// matches the same, and a key with digits then checks on the few folded hits.
QString searchHits(const QString& k, bool keyHasDigits) {
    const QString lowered = QStringLiteral(" AND instr(dv_lower(%1), %2) > 0");
    return QStringLiteral(
               "SELECT rowid FROM contracts INDEXED BY idx_perf_contracts_no_folded "
               "WHERE instr(dv_fold_digits(dv_lower(contract_no)), %1) > 0 "
               "UNION ALL SELECT lc.rowid FROM tenants t INDEXED BY idx_perf_tenants_name_folded "
               "CROSS JOIN contract_tenants ct INDEXED BY idx_perf_contract_tenants_primary_by_tenant "
               "ON ct.tenant_id = t.id AND ct.role = 'primary' AND ct.deleted_at IS NULL "
               "CROSS JOIN contracts lc INDEXED BY idx_perf_contracts_number ON lc.id = ct.contract_id "
               "WHERE instr(dv_fold_digits(dv_lower(t.full_name_ar)), %1) > 0%2 AND NOT EXISTS (SELECT 1 FROM contract_tenants f "
               "JOIN tenants ft ON ft.id = f.tenant_id WHERE f.contract_id = ct.contract_id AND f.role = 'primary' "
               "AND f.deleted_at IS NULL AND f.rowid < ct.rowid) "
               "UNION ALL SELECT lc.rowid FROM properties p INDEXED BY idx_perf_properties_name_folded "
               "CROSS JOIN property_nodes n INDEXED BY idx_perf_property_nodes_name_folded ON n.property_id = p.id "
               "CROSS JOIN contract_units cu INDEXED BY idx_perf_contract_units_by_node ON cu.node_id = n.id "
               "AND cu.deleted_at IS NULL CROSS JOIN contracts lc INDEXED BY idx_perf_contracts_number "
               "ON lc.id = cu.contract_id WHERE instr(dv_fold_digits(dv_lower(p.name)) || ' — ' || "
               "dv_fold_digits(dv_lower(n.name)), %1) > 0%3")
        .arg(k, keyHasDigits ? lowered.arg(QStringLiteral("t.full_name_ar"), k) : QString(),
             keyHasDigits ? lowered.arg(kUnitLabel, k) : QString());
}

// The state's filters over `c`, as contractFilter keeps rows. Today's day
// number is bound only when a filter names it.
QString listWhere(const ContractsListState& state, QDate today, ListBinds& bind) {
    QStringList where{QStringLiteral("c.deleted_at IS NULL")};
    switch (state.status) {
    case ContractStatusFilter::Active: where << QStringLiteral("c.status = 'active'"); break;
    case ContractStatusFilter::ExpiringSoon: where << expiringSoon(bind(std::int64_t(today.toJulianDay()))); break;
    case ContractStatusFilter::Ended: where << QStringLiteral("c.status IN ('expired', 'terminated', 'renewed')"); break;
    case ContractStatusFilter::All: break;
    }
    if (state.property) where << QStringLiteral("instr(%1, %2) > 0").arg(kUnitsOfC, bind(*state.property));
    if (const QString key = foldDigits(state.query.trimmed().toLower()); !key.isEmpty()) {
        const QString k = bind(key);
        // The number lower-cased with its digits folded; names lower-cased
        // only. A key with a space or a plus can also match across two unit
        // labels (" + "), which only the joined labels show.
        const bool spansLabels = key.contains(u' ') || key.contains(u'+');
        where << QStringLiteral("(+c.rowid IN (%1)%2)")
                     .arg(searchHits(k, !asciiDigitsOnly(key).isEmpty()), spansLabels ? QStringLiteral(" OR instr(dv_lower(%1), %2) > 0").arg(kUnitsOfC, k)
                                                     : QString());
    }
    return where.join(QStringLiteral(" AND "));
}

// The order's key over `c` and whether it compares as QString::compare does.
std::pair<QString, bool> sortKey(const ContractsListState& state, QDate today, ListBinds& bind) {
    switch (state.sortColumn) {
    case ContractSortColumn::No: return {QStringLiteral("c.contract_no"), true};
    case ContractSortColumn::Tenant: return {QStringLiteral("coalesce(%1, '')").arg(kTenantOfC), true};
    case ContractSortColumn::Property: return {QStringLiteral("coalesce(%1, '')").arg(kUnitsOfC), true};
    case ContractSortColumn::Status:
        return {QStringLiteral("CASE c.status WHEN 'active' THEN CASE WHEN %1 THEN 1 ELSE 0 END WHEN 'draft' THEN 2 "
                               "WHEN 'expired' THEN 3 WHEN 'renewed' THEN 4 ELSE 5 END")
                    .arg(expiringSoon(bind(std::int64_t(today.toJulianDay())))),
                false};
    case ContractSortColumn::Rent: return {QStringLiteral("c.rent_amount_minor"), false};
    case ContractSortColumn::Overdue: return {overdueSum(QStringLiteral("i.contract_id = c.id")), false};
    case ContractSortColumn::End: return {QStringLiteral("c.end_date"), true};
    }
    return {QStringLiteral("c.rowid"), false};
}

// The contracts the tenant order's window can hold, `key` naming the walk's
// edge: no index gives that order whole, so the tenants are walked in name
// order (their collated index) through their primary links until `limit`
// contracts pass the filters, each through its first primary link (every
// link names a tenant that exists: the reference is enforced). The window is
// among the contracts of the tenants up to the last of them (the edge's
// name), and the contracts with no primary tenant (named ''): first in
// ascending order; in descending order only when the walk ran out.
QString tenantOrderCandidates(const QString& where, bool ascending, int limit) {
    const QString primaryOf = QStringLiteral(
        "CROSS JOIN contract_tenants ct INDEXED BY idx_perf_contract_tenants_primary_by_tenant "
        "ON ct.tenant_id = t.id AND ct.role = 'primary' AND ct.deleted_at IS NULL");
    const QString passes = QStringLiteral("FROM contracts c WHERE c.id = ct.contract_id AND %1").arg(where);
    return QStringLiteral(
               "edge AS MATERIALIZED (SELECT %1(k COLLATE dv_utf16) AS k, count(*) AS n FROM (SELECT t.full_name_ar AS k "
               "FROM tenants t INDEXED BY idx_perf_tenants_name_order %2 WHERE EXISTS (SELECT 1 %3) AND NOT EXISTS "
               "(SELECT 1 FROM contract_tenants f WHERE f.contract_id = ct.contract_id AND f.role = 'primary' "
               "AND f.deleted_at IS NULL AND f.rowid < ct.rowid) ORDER BY t.full_name_ar COLLATE dv_utf16%4 LIMIT %5)), "
               "candidates AS (SELECT (SELECT c.rowid %3) AS rid FROM tenants t INDEXED BY idx_perf_tenants_name_order %2 "
               "WHERE t.full_name_ar COLLATE dv_utf16 %6 (SELECT k FROM edge) "
               "UNION ALL SELECT c.rowid FROM contracts c WHERE %7%8 AND NOT EXISTS (SELECT 1 FROM contract_tenants p "
               "INDEXED BY idx_perf_contract_tenants_primary WHERE p.contract_id = c.id AND p.role = 'primary' "
               "AND p.deleted_at IS NULL)), ")
        .arg(ascending ? QStringLiteral("max") : QStringLiteral("min"), primaryOf, passes,
             ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"), QString::number(limit),
             ascending ? QStringLiteral("<=") : QStringLiteral(">="),
             ascending ? QString() : QStringLiteral("(SELECT n FROM edge) < %1 AND ").arg(limit), where);
}

// The live contracts' properties: the names their unit labels start with. A
// property stops at its first linked unit.
const QString kPropertyNamesSql = QStringLiteral(
    "SELECT p.name FROM properties p WHERE EXISTS (SELECT 1 FROM property_nodes n JOIN contract_units cu "
    "ON cu.node_id = n.id AND cu.deleted_at IS NULL JOIN contracts c ON c.id = cu.contract_id AND c.deleted_at IS NULL "
    "WHERE n.property_id = p.id)");

const QSet<QString> kListTables{QStringLiteral("contracts"),      QStringLiteral("contract_tenants"),
                                QStringLiteral("tenants"),        QStringLiteral("contract_units"),
                                QStringLiteral("property_nodes"), QStringLiteral("properties"),
                                QStringLiteral("installments")};

ContractRowData readWindowRow(const SqlRow& r, std::int64_t todayDay) {
    ContractRowData row{.contract = {.id = textCell(r, QStringLiteral("id")),
                                     .contractNo = textCell(r, QStringLiteral("contract_no")),
                                     .status = textCell(r, QStringLiteral("status")),
                                     .endDate = textCell(r, QStringLiteral("end_date")),
                                     .rentAmountMinor = intCell(r, QStringLiteral("rent_amount_minor"))},
                        .tenantName = optTextCell(r, QStringLiteral("tenant_name")),
                        .unitNames = optTextCell(r, QStringLiteral("unit_names")),
                        .overdueMinor = intCell(r, QStringLiteral("overdue_minor")),
                        .daysLeft = std::nullopt};
    if (const auto end = readInteger(r.value(QStringLiteral("end_day")))) row.daysLeft = *end - todayDay;
    return row;
}

}  // namespace

ListStatement ContractInsightsRepository::listWindowSql(const ContractsListState& state, QDate today, int limit) {
    ListBinds bind;
    bind(formatIsoDate(today));  // ?1, the rows' overdue amounts
    const QString where = listWhere(state, today, bind);
    const auto [key, utf16] = sortKey(state, today, bind);
    const QString order = (utf16 ? QStringLiteral(" COLLATE dv_utf16") : QString()) +
                          (state.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    // Ties stay in the order the contracts were added, either way.
    if (state.sortColumn == ContractSortColumn::Overdue && limit >= 0) {
        // Amounts gathered once from the overdue installments, no sum per contract.
        return std::move(bind).done(
            QStringLiteral("WITH due AS MATERIALIZED (%1), %2 SELECT c.id, c.contract_no, c.status, c.end_date, c.rent_amount_minor, %3 "
                           "FROM win JOIN contracts c ON c.rowid = win.rid ORDER BY win.k%4, win.rid")
                .arg(kDueByContract,
                     amountOrderWindow(QStringLiteral("contracts"), QStringLiteral("c"), QStringLiteral("due"),
                                       QStringLiteral("contract_id"), where, order, limit),
                     kWindowFigures, order));
    }
    const bool byTenant = state.sortColumn == ContractSortColumn::Tenant && limit >= 0;
    return std::move(bind).done(
        QStringLiteral("WITH %6win AS (SELECT c.rowid AS rid, %1 AS k FROM contracts c WHERE %2 ORDER BY k%3, c.rowid%4) "
                       "SELECT c.id, c.contract_no, c.status, c.end_date, c.rent_amount_minor, %5 "
                       "FROM win JOIN contracts c ON c.rowid = win.rid ORDER BY win.k%3, win.rid")
            .arg(key, byTenant ? QStringLiteral("c.rowid IN (SELECT rid FROM candidates)") : where, order,
                 limit < 0 ? QString() : QStringLiteral(" LIMIT ") + QString::number(limit), kWindowFigures,
                 byTenant ? tenantOrderCandidates(where, state.ascending, limit) : QString()));
}

ListStatement ContractInsightsRepository::listCountsSql(const ContractsListState& state, QDate today) {
    ListBinds bind;
    const QString where = listWhere(state, today, bind);
    return std::move(bind).done(QStringLiteral("SELECT (SELECT count(*) FROM contracts WHERE deleted_at IS NULL) AS all_count, "
                                               "(SELECT count(*) FROM contracts c WHERE %1) AS matching")
                                    .arg(where));
}

const QString& ContractInsightsRepository::propertyNamesSql() { return kPropertyNamesSql; }

std::unique_ptr<LiveQuery<std::vector<ContractRowData>>> ContractInsightsRepository::watchListRows(
    const ContractsListState& state, QDate today, int limit) const {
    ListStatement q = listWindowSql(state, today, limit);
    return watchRows<ContractRowData>(db_, kListTables, std::move(q.sql), std::move(q.binds),
                                      [day = std::int64_t(today.toJulianDay())](const SqlRow& r) { return readWindowRow(r, day); });
}

std::unique_ptr<LiveQuery<ListCounts>> ContractInsightsRepository::watchListCounts(const ContractsListState& state,
                                                                                   QDate today) const {
    return watchListCountsOf(db_, kListTables, listCountsSql(state, today));
}

std::unique_ptr<LiveQuery<QStringList>> ContractInsightsRepository::watchPropertyNames() const {
    return db_.watch<QStringList>(kListTables, [](DbSession& s) -> Result<QStringList> {
        const SqlRows rows = s.select(kPropertyNamesSql, {});
        QStringList names;
        for (std::size_t i = 0; i < rows.size(); ++i) names << textCell(rows.row(i), QStringLiteral("name"));
        return propertyNamesIn(names);  // cut at " + " and " — " as the unit labels are
    });
}

const QString& ContractInsightsRepository::listRowsSql() { return kListRowsSql; }

std::unique_ptr<LiveQuery<std::vector<ContractRowData>>> ContractInsightsRepository::watchListRows() const {
    // Overdue counts from the run's today (bound again when it moves); days
    // left from the clock's date when each result is made.
    using Rows = std::vector<ContractRowData>;
    const Clock* clock = &clock_;
    return db_.watchDated<Rows>(
        {QStringLiteral("contracts"), QStringLiteral("contract_tenants"), QStringLiteral("tenants"),
         QStringLiteral("contract_units"), QStringLiteral("property_nodes"), QStringLiteral("properties"),
         QStringLiteral("payments"), QStringLiteral("installments")},
        [clock](QDate today) -> LiveQuery<Rows>::Query {
            return [clock, today = formatIsoDate(today)](DbSession& s) -> Result<Rows> {
                return readListRows(s, today, clock->today());
            };
        });
}

std::unique_ptr<LiveQuery<ContractContext>> ContractInsightsRepository::watchContext(const QString& contractId) const {
    const QString sql =
        QStringLiteral("SELECT ct.tenant_id, t.full_name_ar, "
                       "(SELECT tp.number_display FROM tenant_phones tp WHERE tp.tenant_id = ct.tenant_id "
                       " AND tp.deleted_at IS NULL ORDER BY tp.is_primary DESC LIMIT 1), "
                       "(SELECT o.name FROM owners o JOIN properties p ON p.owner_id = o.id "
                       " JOIN property_nodes n ON n.property_id = p.id "
                       " WHERE n.id = (SELECT cu.node_id FROM contract_units cu WHERE cu.contract_id = ?1 "
                       " AND cu.deleted_at IS NULL LIMIT 1)) "
                       "FROM (SELECT 1) LEFT JOIN contract_tenants ct ON ct.contract_id = ?1 AND ct.role = 'primary' "
                       "AND ct.deleted_at IS NULL LEFT JOIN tenants t ON t.id = ct.tenant_id LIMIT 1");
    const QString unitsSql = QStringLiteral("SELECT p.id, %1 %2").arg(kUnitLabel, kUnitsOf.arg(QStringLiteral("?1")));
    return db_.watch<ContractContext>(
        {QStringLiteral("contract_tenants"), QStringLiteral("tenants"), QStringLiteral("tenant_phones"),
         QStringLiteral("contract_units"), QStringLiteral("property_nodes"), QStringLiteral("properties"),
         QStringLiteral("owners")},
        [sql, unitsSql, contractId](DbSession& s) -> Result<ContractContext> {
            const SqlRows rows = s.select(sql, {contractId});
            ContractContext c{.tenantId = textOrNone(rows.at(0, 0)),
                              .tenantName = textOrNone(rows.at(0, 1)),
                              .tenantPhone = textOrNone(rows.at(0, 2)),
                              .units = {},
                              .ownerName = textOrNone(rows.at(0, 3))};
            const SqlRows units = s.select(unitsSql, {contractId});
            for (std::size_t i = 0; i < units.size(); ++i)
                c.units.emplace_back(std::get<QString>(units.at(i, 0)), std::get<QString>(units.at(i, 1)));
            return c;
        });
}

std::unique_ptr<LiveQuery<ContractFinancials>> ContractInsightsRepository::watchFinancials(
    const QString& contractId) const {
    const QString sql =
        QStringLiteral("SELECT (SELECT COALESCE(SUM(base_amount_minor + vat_amount_minor), 0) FROM installments "
                       " WHERE contract_id = ?2 AND deleted_at IS NULL AND cancelled_at IS NULL), "
                       "(SELECT COALESCE(SUM(amount_minor), 0) FROM payments "
                       " WHERE contract_id = ?2 AND deleted_at IS NULL AND voided_at IS NULL), %1")
            .arg(overdueSum(QStringLiteral("i.contract_id = ?2")));
    return db_.watchDated<ContractFinancials>(
        {QStringLiteral("installments"), QStringLiteral("payments")},
        [sql, contractId](QDate day) -> LiveQuery<ContractFinancials>::Query {
            return [sql, today = formatIsoDate(day), contractId](DbSession& s) -> Result<ContractFinancials> {
                const SqlRows rows = s.select(sql, {today, contractId});
                return ContractFinancials{intOrZero(rows.at(0, 0)), intOrZero(rows.at(0, 1)), intOrZero(rows.at(0, 2))};
            };
        });
}

std::unique_ptr<LiveQuery<std::vector<ContractHistoryRow>>> ContractInsightsRepository::watchHistory(
    const QString& contractId) const {
    const QString sql = QStringLiteral(
        "SELECT op, entity_table, summary_key, changed_at FROM change_log "
        "WHERE (entity_table = 'contracts' AND entity_id = ?1) "
        "OR (entity_table = 'installments' AND entity_id IN (SELECT id FROM installments WHERE contract_id = ?1)) "
        "OR (entity_table = 'payments' AND entity_id IN (SELECT id FROM payments WHERE contract_id = ?1)) "
        "ORDER BY seq DESC LIMIT 30");
    return db_.watch<std::vector<ContractHistoryRow>>(
        {QStringLiteral("change_log"), QStringLiteral("installments"), QStringLiteral("payments")},
        [sql, contractId](DbSession& s) -> Result<std::vector<ContractHistoryRow>> {
            const SqlRows rows = s.select(sql, {contractId});
            std::vector<ContractHistoryRow> out;
            for (std::size_t i = 0; i < rows.size(); ++i)
                out.push_back({std::get<QString>(rows.at(i, 0)), std::get<QString>(rows.at(i, 1)),
                               textOrNone(rows.at(i, 2)), intOrZero(rows.at(i, 3))});
            return out;
        });
}

std::unique_ptr<LiveQuery<ContractsSummary>> ContractInsightsRepository::watchSummary() const {
    const QString sql =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM contracts WHERE deleted_at IS NULL), "
                       "(SELECT COUNT(*) FROM contracts WHERE deleted_at IS NULL AND status = 'active'), "
                       "(SELECT COUNT(*) FROM contracts WHERE deleted_at IS NULL AND status = 'active' "
                       " AND end_date >= ?1 AND end_date <= ?2), %1")
            .arg(overdueSum(QStringLiteral("i.contract_id IN (SELECT id FROM contracts WHERE deleted_at IS NULL)")));
    return db_.watchDated<ContractsSummary>(
        {QStringLiteral("contracts"), QStringLiteral("installments")},
        [sql](QDate today) -> LiveQuery<ContractsSummary>::Query {
            // Ninety calendar days on, not 90 × 24 hours: a daylight-saving change in
            // between cannot move the horizon to another day.
            return [sql, iso = formatIsoDate(today), horizon = formatIsoDate(today.addDays(90))](
                       DbSession& s) -> Result<ContractsSummary> {
                const SqlRows rows = s.select(sql, {iso, horizon});
                return ContractsSummary{intOrZero(rows.at(0, 0)), intOrZero(rows.at(0, 1)), intOrZero(rows.at(0, 2)),
                                        intOrZero(rows.at(0, 3))};
            };
        });
}

}  // namespace dv
