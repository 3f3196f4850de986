#include "features/owners/data/owner_insights_repository.h"

#include "core/db/mapped_rows.h"
#include "core/db/tables/app_database_tables.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/digits.h"
#include "core/formatting/phone_number.h"
#include "core/time/clock.h"
#include "features/contracts/data/tenancy_sql.h"

namespace dv {
namespace {

// Query texts. ?1 is today wherever a query compares with it. The queries of
// one owner bind the owner's id and use only uncorrelated sub-selects, which
// the engine runs once; the list's rows gather their figures per owner.

const QString kActiveToday = holdsUnitsOnSql(QStringLiteral("c"), QStringLiteral("?1"));

// Live nodes that no live node hangs under: the units. Each node looks for a
// child in the index of live children, rather than every node being listed.
const QString kIsLeaf = QStringLiteral(
    "pn.deleted_at IS NULL AND NOT EXISTS "
    "(SELECT 1 FROM property_nodes child WHERE child.parent_id = pn.id AND child.deleted_at IS NULL)");

// The contracts with a live unit in one of the owner's (`owner`, bound) live
// properties; `live` also leaves deleted contracts out.
QString contractsOfOwner(const QString& owner, bool live) {
    return QStringLiteral(
               "SELECT cu.contract_id FROM contract_units cu JOIN property_nodes pn ON pn.id = cu.node_id "
               "JOIN properties pr ON pr.id = pn.property_id%1 WHERE cu.deleted_at IS NULL AND pr.deleted_at IS NULL "
               "AND pr.owner_id = %2%3")
        .arg(live ? QStringLiteral(" JOIN contracts lc ON lc.id = cu.contract_id") : QString(), owner,
             live ? QStringLiteral(" AND lc.deleted_at IS NULL") : QString());
}

// What is still owed on installments that fell due before today; `scope`
// narrows the installments further.
QString overdueWhere(const QString& scope) {
    return QStringLiteral(
               "(SELECT coalesce(sum(i.base_amount_minor + i.vat_amount_minor - i.paid_amount_minor), 0) "
               "FROM installments i WHERE i.deleted_at IS NULL AND i.cancelled_at IS NULL AND i.due_date < ?1 "
               "AND i.paid_amount_minor < i.base_amount_minor + i.vat_amount_minor%1)")
        .arg(scope);
}

// The list a window at a time: each figure is gathered for the owners of the
// window only, and for every owner the query finds only when the list is
// ordered by that figure. An owner's properties come from the index by owner.
// The counts of properties and units are sub-selects over the owner `o`.
const QString kPropertiesOfO = QStringLiteral(
    "(SELECT count(*) FROM properties pr INDEXED BY idx_perf_properties_by_owner WHERE pr.owner_id = o.id "
    "AND pr.deleted_at IS NULL)");
const QString kUnitsOfO = QStringLiteral(
    "(SELECT count(*) FROM properties pr INDEXED BY idx_perf_properties_by_owner JOIN property_nodes pn "
    "ON pn.property_id = pr.id WHERE pr.owner_id = o.id AND pr.deleted_at IS NULL AND ") + kIsLeaf + QLatin1Char(')');
// The contracts' figures of the owners of the CTE `owners` (rid, oid): their
// contracts gathered once per owner down the nodes of their properties to the
// live unit links (`links`, a contract once per owner however many of its
// units the owner holds), then each contract's collected sum read from the
// index by contract, in contract order, its overdue sum from those of every
// contract (`due`: the few installments that fell due unpaid, one range of
// the open ones' index, cheaper than a look-up per contract), and added up per
// owner (`sums`). The CROSS JOINs keep the owners the outer loop. The links
// are grouped by contract first and so come in contract order: the look-ups
// by contract walk the indexes forward, and an owner with a large share of
// the office reads each page once, not again as the page cache turns over.
QString sumsOf(const QString& owners, bool everyOwner) {
    // Summing every owner reads most contracts: their collected sums then come
    // from one pass over the index by contract, not a look-up per contract.
    const QString paid = everyOwner ? QStringLiteral("q.amount")
                                    : QStringLiteral("(SELECT sum(p.amount_minor) FROM payments p INDEXED BY "
                                                     "idx_perf_payments_counted_by_contract WHERE p.contract_id = l.cid "
                                                     "AND p.deleted_at IS NULL AND p.voided_at IS NULL)");
    const QString paidCte = everyOwner ? QStringLiteral(
        "paid AS MATERIALIZED (SELECT contract_id AS cid, sum(amount_minor) AS amount FROM payments "
        "INDEXED BY idx_perf_payments_counted_by_contract WHERE deleted_at IS NULL AND voided_at IS NULL "
        "GROUP BY contract_id), ") : QString();
    return paidCte + (QStringLiteral(
    "due AS MATERIALIZED (SELECT contract_id AS cid, sum(base_amount_minor + vat_amount_minor - paid_amount_minor) "
    "AS amount FROM installments INDEXED BY idx_perf_installments_open WHERE deleted_at IS NULL AND cancelled_at IS NULL "
    "AND due_date < ?1 AND paid_amount_minor < base_amount_minor + vat_amount_minor GROUP BY contract_id), "
    "links AS MATERIALIZED (SELECT w.rid, cu.contract_id AS cid FROM %1 w "
    "CROSS JOIN properties pr INDEXED BY idx_perf_properties_by_owner ON pr.owner_id = w.oid AND pr.deleted_at IS NULL "
    "CROSS JOIN property_nodes pn ON pn.property_id = pr.id CROSS JOIN contract_units cu ON cu.node_id = pn.id "
    "AND cu.deleted_at IS NULL GROUP BY cu.contract_id, w.rid), "
    "sums AS MATERIALIZED (SELECT l.rid, sum(CASE WHEN ") + kActiveToday + QStringLiteral(" THEN 1 ELSE 0 END) AS active_contracts, "
    "sum(%2) AS collected_minor, "
    "sum(d.amount) AS overdue_minor FROM links l CROSS JOIN contracts c ON c.id = l.cid AND c.deleted_at IS NULL "
    "LEFT JOIN due d ON d.cid = l.cid%3 GROUP BY l.rid)"))
        .arg(owners, paid, everyOwner ? QStringLiteral(" LEFT JOIN paid q ON q.cid = l.cid") : QString());
}
const QString kRowFigures = kPropertiesOfO + QStringLiteral(" AS properties_count, ") + kUnitsOfO +
                            QStringLiteral(" AS units_count, coalesce(s.active_contracts, 0) AS active_contracts, "
                                           "coalesce(s.collected_minor, 0) AS collected_minor, "
                                           "coalesce(s.overdue_minor, 0) AS overdue_minor");

// The owners the query finds, as ownerFilter keeps them: the name lower-cased,
// the national id as stored, the phone with its digits folded and, for a
// number, in its local form.
QString listWhere(const OwnersListState& state, ListBinds& bind) {
    const QString key = foldDigits(state.query.trimmed().toLower());
    QString where = QStringLiteral("o.deleted_at IS NULL");
    if (key.isEmpty()) return where;
    const QString k = bind(key);
    where += QStringLiteral(" AND (instr(dv_lower(o.name), %1) > 0 OR instr(o.national_id, %1) > 0 "
                            "OR instr(dv_fold_digits(o.phone), %1) > 0").arg(k);
    if (looksNumeric(key)) where += QStringLiteral(" OR instr(dv_phone_digits(o.phone), %1) > 0").arg(bind(phoneDigits(key)));
    return where + QLatin1Char(')');
}

// The order of ownerSortsBefore over the list's own order (the default owner
// first, then names by UTF-16 code units), which breaks its ties: by name the
// default owner stays first either way; a figure orders every owner.
QString orderBy(const OwnersListState& state, const QString& key) {
    const QString dir = state.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    if (state.sortColumn == OwnerSortColumn::Name)
        return QStringLiteral("o.is_default DESC, o.name COLLATE dv_utf16") + dir + QStringLiteral(", o.rowid");
    return key + dir + QStringLiteral(", o.is_default DESC, o.name COLLATE dv_utf16, o.rowid");
}

// The sort key over the owner `o` and, for the sums, their row `s`.
QString figureOf(OwnerSortColumn column) {
    switch (column) {
    case OwnerSortColumn::Properties: return kPropertiesOfO;
    case OwnerSortColumn::Units: return kUnitsOfO;
    case OwnerSortColumn::Contracts: return QStringLiteral("coalesce(s.active_contracts, 0)");
    case OwnerSortColumn::Collected: return QStringLiteral("coalesce(s.collected_minor, 0)");
    case OwnerSortColumn::Overdue: return QStringLiteral("coalesce(s.overdue_minor, 0)");
    case OwnerSortColumn::Name: break;
    }
    return QStringLiteral("NULL");
}

bool sortsBySums(OwnerSortColumn column) {
    return column == OwnerSortColumn::Contracts || column == OwnerSortColumn::Collected || column == OwnerSortColumn::Overdue;
}

// ?1 is today; `extra` narrows the owners further.
ListStatement windowStatement(const OwnersListState& state, QDate today, int limit, const QString& extra = {},
                              const SqlValue& extraValue = {}) {
    ListBinds bind;
    bind.leading(formatIsoDate(today));  // the row's figures
    QString where = listWhere(state, bind);
    if (!extra.isEmpty()) where += extra.arg(bind(extraValue));
    const QString limitText = limit < 0 ? QString() : QStringLiteral(" LIMIT ") + QString::number(limit);
    if (sortsBySums(state.sortColumn)) {
        // Ordered by a sum: every owner found is summed first, the window
        // taken from them, and its rows read with the sums already made.
        return std::move(bind).done(
            QStringLiteral("WITH found AS MATERIALIZED (SELECT o.rowid AS rid, o.id AS oid FROM owners o WHERE %1), %2, "
                           "win AS MATERIALIZED (SELECT f.rid, %3 AS k FROM found f JOIN owners o ON o.rowid = f.rid "
                           "LEFT JOIN sums s ON s.rid = f.rid ORDER BY %4%5) "
                           "SELECT o.*, %6 FROM win JOIN owners o ON o.rowid = win.rid LEFT JOIN sums s ON s.rid = win.rid "
                           "ORDER BY %7")
                .arg(where, sumsOf(QStringLiteral("found"), true), figureOf(state.sortColumn), orderBy(state, QStringLiteral("k")),
                     limitText, kRowFigures, orderBy(state, QStringLiteral("win.k"))));
    }
    // The window picks its owners by rowid with the sort key; the rows are
    // then read with their figures, in the same order.
    return std::move(bind).done(
        QStringLiteral("WITH win AS MATERIALIZED (SELECT o.rowid AS rid, o.id AS oid, %1 AS k FROM owners o WHERE %2 "
                       "ORDER BY %3%4), %5 SELECT o.*, %6 FROM win JOIN owners o ON o.rowid = win.rid "
                       "LEFT JOIN sums s ON s.rid = win.rid ORDER BY %7")
            .arg(figureOf(state.sortColumn), where, orderBy(state, QStringLiteral("k")), limitText,
                 sumsOf(QStringLiteral("win"), false), kRowFigures, orderBy(state, QStringLiteral("win.k"))));
}

const QSet<QString> kListTables{QStringLiteral("owners"),         QStringLiteral("properties"),
                                QStringLiteral("property_nodes"), QStringLiteral("contracts"),
                                QStringLiteral("contract_units"), QStringLiteral("payments"),
                                QStringLiteral("installments")};

OwnerRowData readOwnerRow(const OwnersTable& owners, const SqlRow& r) {
    return OwnerRowData{.owner = owners.map(r),
                        .propertiesCount = intCell(r, QStringLiteral("properties_count")),
                        .unitsCount = intCell(r, QStringLiteral("units_count")),
                        .activeContracts = intCell(r, QStringLiteral("active_contracts")),
                        .collectedMinor = intCell(r, QStringLiteral("collected_minor")),
                        .overdueMinor = intCell(r, QStringLiteral("overdue_minor"))};
}

// ?2 is the first day of the current year.
const QString kSummarySql =
    QStringLiteral("SELECT (SELECT count(*) FROM owners WHERE deleted_at IS NULL) AS total, "
                   "(SELECT count(*) FROM properties WHERE deleted_at IS NULL) AS properties_count, "
                   "(SELECT coalesce(sum(amount_minor), 0) FROM payments WHERE deleted_at IS NULL "
                   "AND voided_at IS NULL AND paid_on >= ?2) AS collected_year, ") +
    overdueWhere(QString()) + QStringLiteral(" AS overdue_minor, ") + QStringLiteral(
    // The owners with something overdue: each owner's contracts are walked
    // only until one that still owes from before today (the set of those made
    // once; `+` keeps it a test of each link, not a look-up per contract).
    "(SELECT count(*) FROM owners o WHERE o.deleted_at IS NULL AND EXISTS (SELECT 1 FROM properties pr "
    "INDEXED BY idx_perf_properties_by_owner CROSS JOIN property_nodes pn ON pn.property_id = pr.id "
    "CROSS JOIN contract_units cu ON cu.node_id = pn.id AND cu.deleted_at IS NULL CROSS JOIN contracts c "
    "ON c.id = cu.contract_id AND c.deleted_at IS NULL WHERE pr.owner_id = o.id AND pr.deleted_at IS NULL "
    "AND +cu.contract_id IN (SELECT contract_id FROM installments INDEXED BY idx_perf_installments_open "
    "WHERE deleted_at IS NULL AND cancelled_at IS NULL AND due_date < ?1 "
    "AND paid_amount_minor < base_amount_minor + vat_amount_minor))) "
    "AS owners_behind");

// Units under a contract active today, counted once each.
QString occupiedUnitsWhere(const QString& scope) {
    return QStringLiteral(
               "(SELECT count(DISTINCT cu.node_id) FROM contract_units cu JOIN property_nodes pn ON pn.id = cu.node_id "
               "JOIN properties pr ON pr.id = pn.property_id JOIN contracts c ON c.id = cu.contract_id "
               "WHERE cu.deleted_at IS NULL AND c.deleted_at IS NULL AND %1 AND %2)")
        .arg(kActiveToday, scope);
}

// ?2 the owner.
const QString kOwnerPropertyIds = QStringLiteral("SELECT id FROM properties WHERE deleted_at IS NULL AND owner_id = ?2");

const QString kFinancialsSql =
    QStringLiteral("SELECT (SELECT coalesce(sum(p.amount_minor), 0) FROM payments p WHERE p.deleted_at IS NULL "
                   "AND p.voided_at IS NULL AND p.contract_id IN (") + contractsOfOwner(QStringLiteral("?2"), true) +
    QStringLiteral(")) AS collected_minor, "
                   "(SELECT coalesce(sum(e.amount_minor), 0) FROM expenses e WHERE e.deleted_at IS NULL AND (e.property_id IN (") +
    kOwnerPropertyIds + QStringLiteral(") OR e.node_id IN (SELECT id FROM property_nodes WHERE property_id IN (") +
    kOwnerPropertyIds + QStringLiteral(")))) AS expenses_minor, ") +
    overdueWhere(QStringLiteral(" AND i.contract_id IN (%1)").arg(contractsOfOwner(QStringLiteral("?2"), true))) +
    QStringLiteral(" AS overdue_minor, (SELECT count(*) FROM properties WHERE deleted_at IS NULL AND owner_id = ?2) "
                   "AS properties_count, (SELECT count(*) FROM property_nodes pn WHERE pn.property_id IN (") +
    kOwnerPropertyIds + QStringLiteral(") AND ") + kIsLeaf + QStringLiteral(") AS units_count, ") +
    occupiedUnitsWhere(QStringLiteral("pr.deleted_at IS NULL AND pr.owner_id = ?2")) +
    QStringLiteral(" AS occupied_units FROM owners o WHERE o.id = ?2");

const QString kPropertiesSql =
    QStringLiteral("SELECT pr0.id, pr0.name, pr0.code, pr0.city, (SELECT count(*) FROM property_nodes pn "
                   "WHERE pn.property_id = pr0.id AND ") + kIsLeaf + QStringLiteral(") AS units_count, ") +
    occupiedUnitsWhere(QStringLiteral("pr.id = pr0.id")) +
    QStringLiteral(" AS occupied_units, (SELECT count(DISTINCT c.id) FROM contracts c JOIN contract_units cu "
                   "ON cu.contract_id = c.id JOIN property_nodes pn ON pn.id = cu.node_id WHERE cu.deleted_at IS NULL "
                   "AND c.deleted_at IS NULL AND pn.property_id = pr0.id AND ") +
    kActiveToday +
    QStringLiteral(") AS active_contracts FROM properties pr0 WHERE pr0.deleted_at IS NULL AND pr0.owner_id = ?2 "
                   "ORDER BY pr0.name ASC");

// The payments tab and the ledger look only at the units' link, not at
// whether the contract itself was deleted.
const QString kPaymentsSql =
    QStringLiteral("SELECT p.receipt_no, p.paid_on, p.amount_minor, p.voided_at IS NOT NULL AS voided, c.contract_no, "
                   "t.full_name_ar AS tenant_name FROM payments p JOIN contracts c ON c.id = p.contract_id "
                   "JOIN tenants t ON t.id = p.tenant_id WHERE p.deleted_at IS NULL AND c.id IN (") +
    contractsOfOwner(QStringLiteral("?1"), false) +
    QStringLiteral(") ORDER BY p.paid_on DESC, p.receipt_no DESC LIMIT 200");

// An expense belongs to the property it names, else to its node's property.
const QString kExpenseFrom = QStringLiteral(
    "FROM expenses e JOIN expense_categories ec ON ec.id = e.category_id JOIN properties pr ON pr.id = "
    "coalesce(e.property_id, (SELECT property_id FROM property_nodes WHERE id = e.node_id)) "
    "WHERE e.deleted_at IS NULL AND pr.deleted_at IS NULL AND pr.owner_id = ?1");

const QString kExpensesSql =
    QStringLiteral("SELECT e.expense_date, e.amount_minor, e.description, ec.name_ar AS category_name, "
                   "coalesce(nullif(ec.name_en, ''), ec.name_ar) AS category_name_en, pr.name AS property_name ") +
    kExpenseFrom + QStringLiteral(" ORDER BY e.expense_date DESC LIMIT 200");

const QString kHistorySql = QStringLiteral(
    "SELECT changed_at, op, summary_key FROM change_log WHERE entity_table = 'owners' AND entity_id = ?1 "
    "ORDER BY seq DESC LIMIT 50");

// ?1 the owner, ?2 from, ?3 to. UNION ALL: two equal lines are two lines.
const QString kLedgerSql =
    QStringLiteral("SELECT p.paid_on AS date, 'payment' AS kind, p.receipt_no || ' · ' || c.contract_no AS label, "
                   "p.amount_minor AS in_minor, 0 AS out_minor, p.receipt_no || ' · ' || c.contract_no AS label_en FROM payments p JOIN contracts c ON c.id = p.contract_id "
                   "WHERE p.deleted_at IS NULL AND p.voided_at IS NULL AND p.paid_on BETWEEN ?2 AND ?3 AND c.id IN (") +
    contractsOfOwner(QStringLiteral("?1"), false) +
    QStringLiteral(") UNION ALL SELECT e.expense_date AS date, 'expense' AS kind, ec.name_ar || ' · ' || pr.name AS label, "
                   "0 AS in_minor, e.amount_minor AS out_minor, "
                   "coalesce(nullif(ec.name_en, ''), ec.name_ar) || ' · ' || pr.name AS label_en ") +
    kExpenseFrom + QStringLiteral(" AND e.expense_date BETWEEN ?2 AND ?3 ORDER BY 1, 2 DESC, 3");

}  // namespace

ListStatement OwnerInsightsRepository::listWindowSql(const OwnersListState& state, QDate today, int limit) {
    return windowStatement(state, today, limit);
}

ListStatement OwnerInsightsRepository::listCountsSql(const OwnersListState& state) {
    ListBinds bind;
    const QString where = listWhere(state, bind);
    return std::move(bind).done(QStringLiteral("SELECT (SELECT count(*) FROM owners WHERE deleted_at IS NULL) AS all_count, "
                                               "(SELECT count(*) FROM owners o WHERE %1) AS matching")
                                    .arg(where));
}

ListStatement OwnerInsightsRepository::listRowSql(const QString& ownerId, QDate today) {
    return windowStatement({}, today, -1, QStringLiteral(" AND o.id = %1"), ownerId);
}

const QString& OwnerInsightsRepository::summarySql() { return kSummarySql; }

QString OwnerInsightsRepository::todayIso() const { return db_.dates().todayIso(); }

std::unique_ptr<LiveQuery<std::vector<OwnerRowData>>> OwnerInsightsRepository::watchListRows() const {
    const OwnersTable* owners = &db_.tables().owners();
    using Rows = std::vector<OwnerRowData>;
    return db_.watchDated<Rows>(kListTables, [owners](QDate today) -> LiveQuery<Rows>::Query {
        return [owners, q = listWindowSql({}, today, -1)](DbSession& s) -> Result<Rows> {
            return readRows<OwnerRowData>(s, q.sql, q.binds, [owners](const SqlRow& r) { return readOwnerRow(*owners, r); });
        };
    });
}

std::unique_ptr<LiveQuery<std::vector<OwnerRowData>>> OwnerInsightsRepository::watchListRows(const OwnersListState& state,
                                                                                             QDate today, int limit) const {
    const OwnersTable* owners = &db_.tables().owners();
    ListStatement q = listWindowSql(state, today, limit);
    return watchRows<OwnerRowData>(db_, kListTables, std::move(q.sql), std::move(q.binds),
                                   [owners](const SqlRow& r) { return readOwnerRow(*owners, r); });
}

std::unique_ptr<LiveQuery<ListCounts>> OwnerInsightsRepository::watchListCounts(const OwnersListState& state) const {
    return watchListCountsOf(db_, {QStringLiteral("owners")}, listCountsSql(state));
}

std::unique_ptr<LiveQuery<std::optional<OwnerRowData>>> OwnerInsightsRepository::watchListRow(const QString& ownerId) const {
    const OwnersTable* owners = &db_.tables().owners();
    using Row = std::optional<OwnerRowData>;
    return db_.watchDated<Row>(kListTables, [owners, ownerId](QDate today) -> LiveQuery<Row>::Query {
        return [owners, q = listRowSql(ownerId, today)](DbSession& s) -> Result<Row> {
            const SqlRows rows = s.select(q.sql, q.binds);
            if (rows.empty()) return Row();
            return Row(readOwnerRow(*owners, rows.row(0)));
        };
    });
}

std::unique_ptr<LiveQuery<OwnersSummary>> OwnerInsightsRepository::watchSummary() const {
    return watchOneRow<OwnersSummary>(
        db_, kListTables,
        kSummarySql,
        [](QDate today) { return std::vector<SqlValue>{formatIsoDate(today), formatIsoDate(QDate(today.year(), 1, 1))}; },
        NotFoundFailure{QStringLiteral("owners"), QString()}, [](const SqlRow& r) {
            return OwnersSummary{.total = intCell(r, QStringLiteral("total")),
                                 .propertiesCount = intCell(r, QStringLiteral("properties_count")),
                                 .collectedYear = intCell(r, QStringLiteral("collected_year")),
                                 .overdueMinor = intCell(r, QStringLiteral("overdue_minor")),
                                 .ownersBehind = intCell(r, QStringLiteral("owners_behind"))};
        });
}

std::unique_ptr<LiveQuery<OwnerFinancials>> OwnerInsightsRepository::watchFinancials(const QString& ownerId) const {
    return watchOneRow<OwnerFinancials>(
        db_,
        {QStringLiteral("owners"), QStringLiteral("properties"), QStringLiteral("property_nodes"),
         QStringLiteral("contracts"), QStringLiteral("contract_units"), QStringLiteral("payments"),
         QStringLiteral("installments"), QStringLiteral("expenses")},
        kFinancialsSql, [ownerId](QDate today) { return std::vector<SqlValue>{formatIsoDate(today), ownerId}; },
        NotFoundFailure{QStringLiteral("owners"), ownerId}, [](const SqlRow& r) {
            return OwnerFinancials{.collectedMinor = intCell(r, QStringLiteral("collected_minor")),
                                   .expensesMinor = intCell(r, QStringLiteral("expenses_minor")),
                                   .overdueMinor = intCell(r, QStringLiteral("overdue_minor")),
                                   .propertiesCount = intCell(r, QStringLiteral("properties_count")),
                                   .unitsCount = intCell(r, QStringLiteral("units_count")),
                                   .occupiedUnits = intCell(r, QStringLiteral("occupied_units"))};
        });
}

std::unique_ptr<LiveQuery<std::vector<OwnerPropertyRow>>> OwnerInsightsRepository::watchProperties(
    const QString& ownerId) const {
    return watchRows<OwnerPropertyRow>(
        db_,
        {QStringLiteral("properties"), QStringLiteral("property_nodes"), QStringLiteral("contracts"),
         QStringLiteral("contract_units")},
        kPropertiesSql, [ownerId](QDate today) { return std::vector<SqlValue>{formatIsoDate(today), ownerId}; },
        [](const SqlRow& r) {
            return OwnerPropertyRow{.id = textCell(r, QStringLiteral("id")),
                                    .name = textCell(r, QStringLiteral("name")),
                                    .code = textCell(r, QStringLiteral("code")),
                                    .city = optTextCell(r, QStringLiteral("city")),
                                    .unitsCount = intCell(r, QStringLiteral("units_count")),
                                    .occupiedUnits = intCell(r, QStringLiteral("occupied_units")),
                                    .activeContracts = intCell(r, QStringLiteral("active_contracts"))};
        });
}

std::unique_ptr<LiveQuery<std::vector<OwnerPaymentRow>>> OwnerInsightsRepository::watchPayments(
    const QString& ownerId) const {
    return watchRows<OwnerPaymentRow>(
        db_,
        {QStringLiteral("payments"), QStringLiteral("contracts"), QStringLiteral("tenants"),
         QStringLiteral("contract_units"), QStringLiteral("property_nodes"), QStringLiteral("properties")},
        kPaymentsSql, {ownerId}, [](const SqlRow& r) {
            return OwnerPaymentRow{.receiptNo = textCell(r, QStringLiteral("receipt_no")),
                                   .paidOn = textCell(r, QStringLiteral("paid_on")),
                                   .amountMinor = intCell(r, QStringLiteral("amount_minor")),
                                   .contractNo = textCell(r, QStringLiteral("contract_no")),
                                   .tenantName = textCell(r, QStringLiteral("tenant_name")),
                                   .voided = intCell(r, QStringLiteral("voided")) != 0};
        });
}

std::unique_ptr<LiveQuery<std::vector<OwnerExpenseRow>>> OwnerInsightsRepository::watchExpenses(
    const QString& ownerId) const {
    return watchRows<OwnerExpenseRow>(
        db_,
        {QStringLiteral("expenses"), QStringLiteral("expense_categories"), QStringLiteral("properties"),
         QStringLiteral("property_nodes")},
        kExpensesSql, {ownerId}, [](const SqlRow& r) {
            return OwnerExpenseRow{.expenseDate = textCell(r, QStringLiteral("expense_date")),
                                   .amountMinor = intCell(r, QStringLiteral("amount_minor")),
                                   .categoryName = textCell(r, QStringLiteral("category_name")),
                                   .categoryNameEn = textCell(r, QStringLiteral("category_name_en")),
                                   .propertyName = textCell(r, QStringLiteral("property_name")),
                                   .description = optTextCell(r, QStringLiteral("description"))};
        });
}

std::unique_ptr<LiveQuery<std::vector<OwnerHistoryRow>>> OwnerInsightsRepository::watchHistory(
    const QString& ownerId) const {
    return watchRows<OwnerHistoryRow>(db_, {QStringLiteral("change_log")}, kHistorySql, {ownerId}, [](const SqlRow& r) {
        return OwnerHistoryRow{.changedAt = intCell(r, QStringLiteral("changed_at")),
                               .op = textCell(r, QStringLiteral("op")),
                               .summaryKey = optTextCell(r, QStringLiteral("summary_key"))};
    });
}

QFuture<Result<std::vector<OwnerLedgerEntry>>> OwnerInsightsRepository::ownerLedger(const QString& ownerId,
                                                                                   const QString& fromIso,
                                                                                   const QString& toIso) const {
    using Lines = std::vector<OwnerLedgerEntry>;
    return db_.run<Lines>([=](DbSession& s) -> Result<Lines> {
        return withRunningNet(readRows<OwnerLedgerEntry>(s, kLedgerSql, {ownerId, fromIso, toIso}, [](const SqlRow& r) {
            return OwnerLedgerEntry{.date = textCell(r, QStringLiteral("date")),
                                    .kind = textCell(r, QStringLiteral("kind")),
                                    .label = textCell(r, QStringLiteral("label")),
                                    .inMinor = intCell(r, QStringLiteral("in_minor")),
                                    .outMinor = intCell(r, QStringLiteral("out_minor")),
                                    .labelEn = textCell(r, QStringLiteral("label_en"))};
        }));
    });
}

}  // namespace dv
