#include "features/payments/data/payment_insights_repository.h"

#include "core/db/app_database.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/digits.h"
#include "core/time/clock.h"

#include <optional>

namespace dv {
namespace {

QString textOf(const SqlValue& v) { return textOrNone(v).value_or(QString()); }

// A value bound the first time a statement names it: the engine refuses a
// bound value its statement does not name.
class LazyBind {
public:
    LazyBind(ListBinds& bind, QString value) : bind_(bind), value_(std::move(value)) {}
    QString operator()() {
        if (name_.isEmpty()) name_ = bind_(value_);
        return name_;
    }

private:
    ListBinds& bind_;
    QString value_;
    QString name_;
};

// The search key as the lists match it: trimmed, lower case, Arabic-Indic and
// Eastern Arabic-Indic digits as ASCII (the same as the list controller).
QString searchKeyOf(const QString& query) { return foldDigits(query.trimmed().toLower()); }

// The column folded the same way in SQL, through the connection's text
// functions (dv_lower is QString::toLower, unlike lower()), written as the
// performance indexes keep it: the searches read the stored folded texts.
// (A key without digits would match the same texts only lowered.)
QString folded(const QString& column) { return QStringLiteral("dv_fold_digits(dv_lower(%1))").arg(column); }

QString limitClause(int limit) { return limit < 0 ? QString() : QStringLiteral(" LIMIT ") + QString::number(limit); }

QString direction(bool ascending) { return ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"); }

// Each live contract with its primary tenant, the tenant's Arabic name, its
// "property — unit" labels joined by " + " (what searches and filters match),
// and as the worklist shows them: the units' own names, and under them their properties.
const QString kContractContext = QStringLiteral(
    "SELECT b.id, b.contract_no, b.tenant_id, t.full_name_ar AS tenant_name, b.unit_names, b.unit_labels, b.unit_places "
    "FROM (SELECT c.id, c.contract_no, "
    "  (SELECT ct.tenant_id FROM contract_tenants ct WHERE ct.contract_id = c.id AND ct.role = 'primary' "
    "   AND ct.deleted_at IS NULL LIMIT 1) AS tenant_id, "
    "  (SELECT group_concat(p.name || ' — ' || n.name, ' + ') FROM contract_units cu "
    "   JOIN property_nodes n ON n.id = cu.node_id JOIN properties p ON p.id = n.property_id "
    "   WHERE cu.contract_id = c.id AND cu.deleted_at IS NULL) AS unit_names, "
    "  (SELECT group_concat(n.name, ' + ') FROM contract_units cu "
    "   JOIN property_nodes n ON n.id = cu.node_id "
    "   WHERE cu.contract_id = c.id AND cu.deleted_at IS NULL) AS unit_labels, "
    "  (SELECT group_concat(name, ' · ') FROM (SELECT DISTINCT p.name FROM contract_units cu "
    "   JOIN property_nodes n ON n.id = cu.node_id JOIN properties p ON p.id = n.property_id "
    "   WHERE cu.contract_id = c.id AND cu.deleted_at IS NULL)) AS unit_places "
    " FROM contracts c WHERE c.deleted_at IS NULL%1) b LEFT JOIN tenants t ON t.id = b.tenant_id");

// The few deleted contracts, from their own index (the planner would read every contract).
const QString kDeletedContracts = QStringLiteral("SELECT id FROM contracts INDEXED BY idx_perf_contracts_deleted WHERE deleted_at IS NOT NULL");

const QString kLiveInstallment = QStringLiteral("i.deleted_at IS NULL AND i.cancelled_at IS NULL");
// Written as the open-installments index has it, so that index serves the open lists.
const QString kOpen = QStringLiteral("i.paid_amount_minor < i.base_amount_minor + i.vat_amount_minor");

// The installment filter over `i`, `today` bound; empty for every state. The
// same as the controller's installmentPassesFilters on InstallmentRowData::state().
QString stateCondition(std::optional<InstallmentFilter> filter, LazyBind& today) {
    if (!filter) return {};
    switch (*filter) {
    case InstallmentFilter::open: return kOpen;
    case InstallmentFilter::overdue: return kOpen + QStringLiteral(" AND i.due_date < ") + today();
    case InstallmentFilter::dueToday: return kOpen + QStringLiteral(" AND i.due_date = ") + today();
    case InstallmentFilter::partial: return kOpen + QStringLiteral(" AND i.paid_amount_minor >= 1 AND i.due_date <> ") + today();
    case InstallmentFilter::upcoming: return kOpen + QStringLiteral(" AND i.paid_amount_minor < 1 AND i.due_date > ") + today();
    case InstallmentFilter::paid: return QStringLiteral("i.paid_amount_minor >= i.base_amount_minor + i.vat_amount_minor");
    }
    return {};
}

// The contracts holding a unit whose "property — unit" label (over `p` and
// `n`) `matches`: the units are matched property by property, and only the
// matching ones' contracts are looked up. A match of the folded names reads
// them from their indexes.
QString unitsMatching(const QString& matches, bool byFoldedNames) {
    return QStringLiteral("SELECT cu.contract_id FROM properties p%1 CROSS JOIN property_nodes n%2 ON n.property_id = p.id "
                          "CROSS JOIN contract_units cu ON cu.node_id = n.id WHERE cu.deleted_at IS NULL AND %3")
        .arg(byFoldedNames ? QStringLiteral(" INDEXED BY idx_perf_properties_name_folded") : QString(),
             byFoldedNames ? QStringLiteral(" INDEXED BY idx_perf_property_nodes_name_folded") : QString(), matches);
}

// The live contracts the worklist's search and property keep, as WITH
// entries ending in `matched` (their ids); empty when the state has neither.
// A search is matched apart against contract numbers, primary tenants' names
// and unit labels, each table read once, rather than in each contract's joined
// names. The matches sit in an entry of their own: nested deeper, the folds
// overflow the parser.
QString matchedContracts(const PaymentsListState& state, ListBinds& bind) {
    QStringList sets;
    if (const QString key = searchKeyOf(state.query); !key.isEmpty()) {
        const QString k = bind(key);
        sets << QStringLiteral("SELECT id FROM contracts INDEXED BY idx_perf_contracts_no_folded WHERE instr(%1, %2) > 0 "
                               "UNION SELECT ct.contract_id FROM tenants t INDEXED BY idx_perf_tenants_name_folded "
                               "CROSS JOIN contract_tenants ct ON ct.tenant_id = t.id "
                               "WHERE instr(%3, %2) > 0 AND ct.role = 'primary' AND ct.deleted_at IS NULL "
                               "UNION %4")
                    .arg(folded(QStringLiteral("contract_no")), k, folded(QStringLiteral("t.full_name_ar")),
                         // Folded apart: the separator has nothing a fold changes.
                         unitsMatching(QStringLiteral("instr(%1 || ' — ' || %2, %3) > 0")
                                           .arg(folded(QStringLiteral("p.name")), folded(QStringLiteral("n.name")), k),
                                       true));
    }
    if (state.property)
        sets << unitsMatching(QStringLiteral("instr(p.name || ' — ' || n.name, %1) > 0").arg(bind(*state.property)), false);
    if (sets.isEmpty()) return {};
    return QStringLiteral("hits AS (%1), matched AS MATERIALIZED (SELECT id FROM contracts WHERE deleted_at IS NULL AND id IN hits)")
        .arg(sets.join(QStringLiteral(" INTERSECT ")));
}

// The columns the worklist is ordered by, inside the window (over `i` and
// `ctx`) and outside it (over `w`).
struct OrderColumns {
    QString dueDate, contract, row, remaining, tenant;
};
const OrderColumns kInWindow{QStringLiteral("i.due_date"), QStringLiteral("i.contract_id"), QStringLiteral("i.rowid"),
                             QStringLiteral("i.base_amount_minor + i.vat_amount_minor - i.paid_amount_minor"),
                             QStringLiteral("names.name")};
const OrderColumns kOverWindow{QStringLiteral("w.due_date"), QStringLiteral("w.contract_id"), QStringLiteral("w.rid"),
                               QStringLiteral("w.total - w.paid"), QStringLiteral("w.tname")};

// The worklist's order, as installmentSortsBefore has it (names by UTF-16
// code units), then by due date; the last ties (one due date) by contract and
// row, which the due-date indexes give in order. Days late ascending is the due date descending.
QString worklistOrder(const PaymentsListState& state, const OrderColumns& c) {
    const QString dir = direction(state.ascending);
    const auto byDate = [&c](const QString& d) { return QStringList{c.dueDate + d, c.contract + d, c.row + d}.join(QStringLiteral(", ")); };
    switch (state.worklistSort) {
    case WorklistSortColumn::dueDate: return byDate(dir);
    case WorklistSortColumn::daysLate: return byDate(direction(!state.ascending));
    case WorklistSortColumn::tenant:
        return QStringLiteral("COALESCE(%1, '') COLLATE dv_utf16").arg(c.tenant) + dir + QStringLiteral(", ") + byDate({});
    case WorklistSortColumn::remaining: return QLatin1Char('(') + c.remaining + QLatin1Char(')') + dir + QStringLiteral(", ") + byDate({});
    }
    return byDate(dir);
}

// A window by tenant of the whole worklist: the tenants in name order (their
// own index, in the list's collation) with their primary links and the
// linked contracts' installments give the name of the `limit`th row, and only
// the installments of the tenants named up to it are read and sorted. A
// contract counts under a tenant only when that tenant is the one its rows
// name. The live contracts without a primary tenant have no name: first
// ascending, last descending, found by one merge of the indexes in contract
// order, which runs only when there are fewer primary links than contracts
// (as contracts are written, there are as many: a limit of 0 skips it, where
// a condition would be checked on every contract). `where` is over `i`.
QStringList tenantWindow(const PaymentsListState& state, const QString& where, const QString& columns, int limit) {
    const QString dir = direction(state.ascending);
    const QString byName = QStringLiteral(
        "tenants t INDEXED BY idx_perf_tenants_name_order CROSS JOIN contract_tenants ct INDEXED BY idx_perf_contract_tenants_primary_by_tenant "
        "ON ct.tenant_id = t.id AND ct.role = 'primary' AND ct.deleted_at IS NULL CROSS JOIN installments i ON i.contract_id = ct.contract_id "
        "WHERE ct.tenant_id = (SELECT p.tenant_id FROM contract_tenants p WHERE p.contract_id = ct.contract_id AND p.role = 'primary' "
        "AND p.deleted_at IS NULL LIMIT 1) AND ct.contract_id NOT IN (") + kDeletedContracts + QStringLiteral(") AND ") + where;
    const QString name = QStringLiteral("t.full_name_ar COLLATE dv_utf16");
    // Descending, the nameless come after every named row: only when the window reaches them.
    const QString nameless = state.ascending ? QString() : QStringLiteral(" AND (SELECT n < %1 OR k = '' FROM edge)").arg(limit);
    return {QStringLiteral("edge AS (SELECT %1(k COLLATE dv_utf16) AS k, count(*) AS n FROM (SELECT t.full_name_ar AS k FROM %2 "
                           "ORDER BY %3%4%5))")
                .arg(state.ascending ? QStringLiteral("max") : QStringLiteral("min"), byName, name, dir, limitClause(limit)),
            QStringLiteral("nameless AS MATERIALIZED (SELECT id FROM contracts EXCEPT SELECT contract_id FROM contract_tenants "
                           "INDEXED BY idx_perf_contract_tenants_primary_links WHERE role = 'primary' AND deleted_at IS NULL "
                           "EXCEPT ") + kDeletedContracts + QStringLiteral(" ORDER BY 1 LIMIT CASE WHEN (SELECT count(*) FROM contracts) > "
                           "(SELECT count(*) FROM contract_tenants INDEXED BY idx_perf_contract_tenants_primary WHERE role = 'primary' "
                           "AND deleted_at IS NULL) THEN -1 ELSE 0 END)"),
            QStringLiteral("w AS MATERIALIZED (SELECT * FROM (SELECT %1, t.full_name_ar AS tname FROM %2 AND %3 %4 (SELECT k FROM edge) "
                           "UNION ALL SELECT %1, NULL FROM nameless CROSS JOIN installments i ON i.contract_id = nameless.id WHERE %5%6) w "
                           "ORDER BY %7%8)")
                .arg(columns, byName, name, state.ascending ? QStringLiteral("<=") : QStringLiteral(">="), where, nameless,
                     worklistOrder(state, kOverWindow), limitClause(limit))};
}

ListStatement worklistQuery(const PaymentsListState& state, std::optional<InstallmentFilter> filter, QDate todayDate, int limit) {
    ListBinds bind;
    LazyBind today(bind, formatIsoDate(todayDate));
    const QString matched = matchedContracts(state, bind);
    const QString stateWhere = stateCondition(filter, today);
    const bool byTenant = state.worklistSort == WorklistSortColumn::tenant;
    QStringList with;
    if (!matched.isEmpty()) with << matched;
    // The tenant order needs every listed contract's tenant name first; a
    // window, in name order (each name looked up once, then sorted: LIMIT
    // keeps the engine from dropping the order).
    const bool walkNames = byTenant && limit >= 0 && matched.isEmpty();
    if (byTenant && !walkNames)
        with << QStringLiteral("%1 AS MATERIALIZED (SELECT c.id, (SELECT t.full_name_ar FROM contract_tenants ct JOIN tenants t ON t.id = ct.tenant_id "
                               "WHERE ct.contract_id = c.id AND ct.role = 'primary' AND ct.deleted_at IS NULL LIMIT 1) AS name "
                               "FROM contracts c INDEXED BY idx_perf_contracts_terms WHERE c.deleted_at IS NULL%2)")
                    .arg(limit < 0 ? QStringLiteral("names") : QStringLiteral("named"),
                         matched.isEmpty() ? QString() : QStringLiteral(" AND c.id IN (SELECT id FROM matched)"));
    if (byTenant && limit >= 0 && !walkNames)
        with << QStringLiteral("names AS MATERIALIZED (SELECT id, name FROM named ORDER BY COALESCE(name, '') COLLATE dv_utf16%1 LIMIT -1)")
                    .arg(direction(state.ascending));
    // The window; the contracts it reads are live ones (not among the few
    // deleted, as the summary checks). "+" keeps the engine walking the
    // installments by due date rather than contract by contract.
    QString live;
    if (byTenant) live = QString();
    else if (!matched.isEmpty()) live = QStringLiteral(" AND i.contract_id IN (SELECT id FROM matched)");
    else live = QStringLiteral(" AND +i.contract_id NOT IN (") + kDeletedContracts + QLatin1Char(')');
    const QString where = kLiveInstallment + live + (stateWhere.isEmpty() ? QString() : QStringLiteral(" AND ") + stateWhere);
    const QString columns = QStringLiteral("i.rowid AS rid, i.id, i.seq_no, i.due_date, i.base_amount_minor + i.vat_amount_minor AS total, "
                                           "i.paid_amount_minor AS paid, i.contract_id");
    if (walkNames) {
        with << tenantWindow(state, where, columns, limit);
    } else if (byTenant && limit >= 0) {
        // A window reads only the contracts up to its last row's name: the
        // contracts in name order with their installments (through the
        // contract index) give that name, and only the installments of the
        // contracts named up to it are sorted, not every live installment.
        with << QStringLiteral("edge AS (SELECT %1(k COLLATE dv_utf16) AS k FROM (SELECT COALESCE(names.name, '') AS k FROM names "
                               "CROSS JOIN installments i ON i.contract_id = names.id WHERE %2%3))")
                    .arg(state.ascending ? QStringLiteral("max") : QStringLiteral("min"), where, limitClause(limit));
        with << QStringLiteral("w AS MATERIALIZED (SELECT %1, names.name AS tname FROM names CROSS JOIN installments i ON i.contract_id = names.id "
                               "WHERE COALESCE(names.name, '') COLLATE dv_utf16 %2 (SELECT k FROM edge) AND %3 ORDER BY %4%5)")
                    .arg(columns, state.ascending ? QStringLiteral("<=") : QStringLiteral(">="), where, worklistOrder(state, kInWindow),
                         limitClause(limit));
    } else if (byTenant)
        with << QStringLiteral("w AS MATERIALIZED (SELECT %1, names.name AS tname FROM installments i JOIN names ON names.id = i.contract_id "
                               "WHERE %2 ORDER BY %3%4)")
                    .arg(columns, where, worklistOrder(state, kInWindow), limitClause(limit));
    else if (limit < 0)
        with << QStringLiteral("w AS MATERIALIZED (SELECT %1 FROM installments i WHERE %2)").arg(columns, where);
    else {
        // The window's rows found from an index alone, then only they are
        // read. By remaining, the open ones come in that order from their own
        // index (descending, the ties of one amount sorted apart); the planner
        // would sort every open installment. The few due today are sorted as they are.
        const bool byRemaining = state.worklistSort == WorklistSortColumn::remaining && matched.isEmpty() && filter &&
                                 *filter != InstallmentFilter::paid && *filter != InstallmentFilter::dueToday;
        with << QStringLiteral("w AS MATERIALIZED (SELECT %1 FROM installments i WHERE i.rowid IN (SELECT i.rowid FROM installments i%5 "
                               "WHERE %2 ORDER BY %3%4))")
                    .arg(columns, where, worklistOrder(state, kInWindow), limitClause(limit),
                         byRemaining ? QStringLiteral(" INDEXED BY idx_perf_installments_open_remaining") : QString());
    }
    // Names and units for the window's contracts only.
    with << QStringLiteral("ctx AS MATERIALIZED (%1)").arg(kContractContext.arg(QStringLiteral(" AND c.id IN (SELECT contract_id FROM w)")));
    const QString sql = QStringLiteral(
                            "WITH %1 SELECT w.id, w.seq_no, w.due_date, w.total, w.paid, CAST(julianday(%2) - julianday(w.due_date) AS INTEGER), "
                            "ctx.id, ctx.contract_no, ctx.tenant_id, ctx.tenant_name, ctx.unit_names, ctx.unit_labels, ctx.unit_places FROM w JOIN ctx ON ctx.id = w.contract_id "
                            "ORDER BY %3")
                            .arg(with.join(QStringLiteral(", ")), today(), worklistOrder(state, kOverWindow));
    return std::move(bind).done(sql);
}

// Two statements: the live installments (counted from narrow indexes: all
// of them from one whose entries hold next to nothing, the open ones from
// their own; a paid count is all less the open), or the matching contracts'
// ones after a search or a property; less those of deleted contracts, found
// through the few deleted contracts. The indexes are named: the planner
// would read wider ones.
std::vector<ListStatement> worklistCountsQueries(const PaymentsListState& state, QDate todayDate) {
    const bool byContracts = state.property || !searchKeyOf(state.query).isEmpty();
    const QString all = QStringLiteral("(SELECT count(*) FROM installments i INDEXED BY idx_perf_installments_live_count WHERE %1)").arg(kLiveInstallment);
    const auto open = [](const QString& kept) {
        return QStringLiteral("(SELECT count(*) FROM installments i INDEXED BY idx_perf_installments_open_counted WHERE %1 AND %2)")
            .arg(kLiveInstallment, kept);
    };
    std::vector<ListStatement> out;
    {
        ListBinds bind;
        LazyBind today(bind, formatIsoDate(todayDate));
        const QString matched = matchedContracts(state, bind);
        const QString kept = stateCondition(state.installmentFilter, today);
        if (byContracts && state.installmentFilter != InstallmentFilter::paid)
            // The matched contracts' open installments from their own index,
            // whose entries hold what the filters read, not from the table.
            out.push_back(std::move(bind).done(QStringLiteral("WITH %1 SELECT %2, (SELECT count(*) FROM matched CROSS JOIN installments i "
                                                              "INDEXED BY idx_perf_installments_open_by_contract ON i.contract_id = matched.id "
                                                              "WHERE %3 AND %4)")
                                                   .arg(matched, all, kLiveInstallment, kept)));
        else if (byContracts)
            out.push_back(std::move(bind).done(QStringLiteral("WITH %1 SELECT %2, (SELECT count(CASE WHEN %3 THEN 1 END) FROM matched "
                                                              "CROSS JOIN installments i ON i.contract_id = matched.id WHERE %4)")
                                                   .arg(matched, all, kept, kLiveInstallment)));
        else if (!state.isFiltered())  // the count line wants no total
            out.push_back(std::move(bind).done(QStringLiteral("SELECT NULL, ") + open(kept)));
        else if (state.installmentFilter == InstallmentFilter::paid)
            out.push_back(std::move(bind).done(
                QStringLiteral("WITH n AS MATERIALIZED (SELECT %1 AS a, %2 AS o) SELECT a, a - o FROM n").arg(all, open(kOpen))));
        else
            out.push_back(std::move(bind).done(QStringLiteral("SELECT %1, %2").arg(all, open(kept))));
    }
    // The matched contracts are live ones: the deleted take nothing from their count.
    ListBinds bind;
    LazyBind today(bind, formatIsoDate(todayDate));
    QString kept = byContracts ? QStringLiteral("0") : stateCondition(state.installmentFilter, today);
    if (kept.isEmpty()) kept = QStringLiteral("1");
    out.push_back(std::move(bind).done(QStringLiteral("SELECT count(*), count(CASE WHEN %1 THEN 1 END) FROM installments i WHERE %2 "
                                           "AND i.contract_id IN (%3)")
                                .arg(kept, kLiveInstallment, kDeletedContracts)));
    return out;
}

// The receipts' filters (method, search), as a WITH clause (empty without a
// search) and a condition over `p`. A search matches the payment's receipt
// number, its contract's number or its tenant's name: the matching payments
// are found first (the receipt numbers from their own index, the payments of
// the contracts and tenants that match through theirs) and only they are read
// and ordered, not every payment in the list's order. The search sits in a
// WITH of its own: nested in the condition, the folds overflow the parser.
struct ReceiptsFilter {
    QString found, where;  // found: the search's payments, a SELECT of their rowids as `rid`
    QString with(bool materialized = false) const {
        if (found.isEmpty()) return {};
        return QStringLiteral("WITH found AS %1(%2) ").arg(materialized ? QStringLiteral("MATERIALIZED ") : QString(), found);
    }
};

ReceiptsFilter receiptsFilter(const PaymentsListState& state, ListBinds& bind) {
    ReceiptsFilter out;
    QStringList parts{QStringLiteral("p.deleted_at IS NULL")};
    if (state.method) parts << QStringLiteral("p.method = ") + bind(*state.method);
    if (const QString key = searchKeyOf(state.query); !key.isEmpty()) {
        const QString k = bind(key);
        out.found = QStringLiteral("SELECT rowid AS rid FROM payments INDEXED BY idx_perf_payments_receipt_no_folded "
                                  "WHERE deleted_at IS NULL AND instr(%1, %2) > 0 "
                                  "UNION ALL SELECT rowid FROM payments WHERE deleted_at IS NULL "
                                  "AND contract_id IN (SELECT id FROM contracts INDEXED BY idx_perf_contracts_no_folded "
                                  "WHERE instr(%3, %2) > 0) UNION ALL SELECT rowid FROM payments WHERE deleted_at IS NULL "
                                  "AND tenant_id IN (SELECT id FROM tenants INDEXED BY idx_perf_tenants_name_folded "
                                  "WHERE instr(%4, %2) > 0)")
                       .arg(folded(QStringLiteral("receipt_no")), k, folded(QStringLiteral("contract_no")),
                            folded(QStringLiteral("full_name_ar")));
        parts << QStringLiteral("p.rowid IN (SELECT rid FROM found)");
    }
    out.where = parts.join(QStringLiteral(" AND "));
    return out;
}

// As receiptSortsBefore has it (names by UTF-16 code units); ties in the list's own order, newest first.
QString receiptsOrder(const PaymentsListState& state) {
    const QString dir = direction(state.receiptsAscending);
    QString key;
    switch (state.receiptsSort) {
    case ReceiptsSortColumn::paidOn: key = QStringLiteral("p.paid_on"); break;
    case ReceiptsSortColumn::receiptNo: key = QStringLiteral("p.receipt_no"); break;
    case ReceiptsSortColumn::amount: key = QStringLiteral("p.amount_minor"); break;
    case ReceiptsSortColumn::tenant: key = QStringLiteral("COALESCE(t.full_name_ar, '') COLLATE dv_utf16"); break;
    }
    // Ties in the receipts index's own order, so the first window reads it in order.
    const QString ties = QStringLiteral("p.created_at DESC, p.voided_at DESC, p.amount_minor DESC, p.rowid DESC");
    if (state.receiptsSort == ReceiptsSortColumn::paidOn) return key + dir + QStringLiteral(", ") + ties;
    return key + dir + QStringLiteral(", p.paid_on DESC, ") + ties;
}

const QString kReceiptsJoins = QStringLiteral(" JOIN contracts c ON c.id = p.contract_id LEFT JOIN tenants t ON t.id = p.tenant_id");

// The amount index in the list's direction, whose order is the list's but for
// the ties of one amount, date and entry (sorted apart); the planner would
// sort every payment instead.
QString amountIndex(bool ascending) {
    return ascending ? QStringLiteral("idx_perf_payments_amount_up") : QStringLiteral("idx_perf_payments_amount");
}

// By amount, the amount index gives the order. A search's few payments are
// sorted as they are.
QString receiptsFrom(const PaymentsListState& state) {
    const bool byAmountIndex = state.receiptsSort == ReceiptsSortColumn::amount && searchKeyOf(state.query).isEmpty();
    return QStringLiteral("FROM payments p") + (byAmountIndex ? QStringLiteral(" INDEXED BY ") + amountIndex(state.receiptsAscending) : QString()) +
           kReceiptsJoins;
}

// A window reads only the payments up to its last row's sort key, and sorts
// those (the rows sharing the last key among them): without it the engine
// sorts every payment whenever an index's order is not the list's whole
// order. The key of the `limit`th row comes from an index alone: the date's,
// the receipt number's or the amount's; for the tenant order, the tenants in
// name order with their payments through the tenant index, whose names then
// select the tenants read. Empty for a search (its few payments are sorted as
// they are) and the whole list.
QString receiptsEdge(const PaymentsListState& state, const ReceiptsFilter& f, int limit) {
    if (limit < 0 || !f.found.isEmpty()) return {};
    const bool up = state.receiptsAscending;
    const QString op = up ? QStringLiteral(" <= ") : QStringLiteral(" >= ");
    const QString last = up ? QStringLiteral("max") : QStringLiteral("min");
    if (state.receiptsSort == ReceiptsSortColumn::tenant)
        return QStringLiteral(" AND p.tenant_id IN (SELECT id FROM tenants WHERE full_name_ar COLLATE dv_utf16%1"
                              "(WITH names AS MATERIALIZED (SELECT id, full_name_ar AS name FROM tenants ORDER BY name COLLATE dv_utf16%2 LIMIT -1) "
                              "SELECT %3(k COLLATE dv_utf16) FROM (SELECT names.name AS k FROM names CROSS JOIN payments p "
                              "INDEXED BY idx_perf_payments_tenant ON p.tenant_id = names.id WHERE %4%5)))")
            .arg(op, direction(up), last, f.where, limitClause(limit));
    QString key, index;
    switch (state.receiptsSort) {
    case ReceiptsSortColumn::paidOn: key = QStringLiteral("p.paid_on"), index = QStringLiteral("idx_perf_payments_listed"); break;
    case ReceiptsSortColumn::receiptNo: key = QStringLiteral("p.receipt_no"), index = QStringLiteral("idx_perf_payments_receipt_no"); break;
    case ReceiptsSortColumn::amount: key = QStringLiteral("p.amount_minor"), index = amountIndex(up); break;
    case ReceiptsSortColumn::tenant: break;
    }
    return QStringLiteral(" AND %1%2(SELECT %3(k) FROM (SELECT %1 AS k FROM payments p INDEXED BY %4 WHERE %5 ORDER BY %1%6%7))")
        .arg(key, op, last, index, f.where, direction(up), limitClause(limit));
}

// Up to this many payments a search's window reads and sorts; more, and it
// walks them in date order instead (a window's worth of them is near the start).
constexpr int kFewFound = 2000;

ListStatement receiptsQuery(const PaymentsListState& state, int limit) {
    ListBinds bind;
    const ReceiptsFilter f = receiptsFilter(state, bind);
    const QString select = QStringLiteral("SELECT p.id, p.receipt_no, p.paid_on, p.amount_minor, p.method, p.reference, p.voided_at, p.tenant_id, "
                                          "t.full_name_ar, c.id, c.contract_no %1 WHERE %2%3 ORDER BY %4%5");
    const QString order = receiptsOrder(state);
    if (f.found.isEmpty() || limit < 0 || state.receiptsSort != ReceiptsSortColumn::paidOn)
        return std::move(bind).done(f.with() + select.arg(receiptsFrom(state), f.where, receiptsEdge(state, f, limit), order, limitClause(limit)));
    // By date, the window of a search that finds many payments walks the
    // date index (the list's order) and keeps the found ones up to its last
    // row; of one that finds few, the found are read and sorted.
    // The choice is each part's limit (0 for the other): a limit of 0 reads nothing.
    const QString few = QStringLiteral("(SELECT count(*) FROM found) <= %1").arg(kFewFound);
    const auto limitWhen = [&](const QString& chosen) {
        return QStringLiteral(" LIMIT CASE WHEN %1 THEN %2 ELSE 0 END").arg(chosen).arg(limit);
    };
    const QString walked = QStringLiteral("FROM payments p INDEXED BY idx_perf_payments_listed") + kReceiptsJoins;
    return std::move(bind).done(QStringLiteral("%1SELECT * FROM (%2) UNION ALL SELECT * FROM (%3)")
                                    .arg(f.with(true), select.arg(receiptsFrom(state), f.where, QString(), order, limitWhen(few)),
                                         select.arg(walked, f.where, QString(), order, limitWhen(QStringLiteral("NOT ") + few))));
}

// The payment's place in the list: its row number in the list's own order
// among the payments the filters keep.
ListStatement receiptPositionQuery(const PaymentsListState& state, const QString& paymentId) {
    ListBinds bind;
    const ReceiptsFilter f = receiptsFilter(state, bind);
    const QString id = bind(paymentId);
    return std::move(bind).done(QStringLiteral("%1SELECT n FROM (SELECT p.id AS pid, row_number() OVER (ORDER BY %2) - 1 AS n %3 WHERE %4) "
                                    "WHERE pid = %5")
                         .arg(f.with(), receiptsOrder(state), receiptsFrom(state), f.where, id));
}

ListStatement receiptsCountsQuery(const PaymentsListState& state) {
    ListBinds bind;
    const ReceiptsFilter f = receiptsFilter(state, bind);
    // All of them counted from the narrow method index (the planner would read
    // the table); unfiltered, both counts are that one pass.
    if (!state.method && f.found.isEmpty())
        return std::move(bind).done(QStringLiteral("SELECT count(*), count(*) FROM payments p INDEXED BY idx_perf_payments_method WHERE %1").arg(f.where));
    // A search finds live payments only, some more than once: without a
    // method they are counted from their rowids, not read.
    if (!state.method)
        return std::move(bind).done(QStringLiteral("%1SELECT (SELECT count(*) FROM payments INDEXED BY idx_perf_payments_method WHERE deleted_at IS NULL), "
                                        "(SELECT count(DISTINCT rid) FROM found)")
                             .arg(f.with()));
    // Every payment has its contract: the count needs no join.
    return std::move(bind).done(QStringLiteral("%1SELECT (SELECT count(*) FROM payments INDEXED BY idx_perf_payments_method WHERE deleted_at IS NULL), "
                                    "count(*) FROM payments p WHERE %2")
                         .arg(f.with(), f.where));
}

// ?1 the month's first day, ?2 today, ?3 thirty days on. The installment
// figures come from one pass over the live installments due by ?3, read by due
// date ("+" keeps the engine from walking the contracts' installments instead).
// A contract is live when it is not among the (few) deleted ones: checking
// each installment against that short list costs a fraction of the list of
// every live contract.
const QString kSummarySql = QStringLiteral(
    "WITH live AS (SELECT i.due_date, i.base_amount_minor + i.vat_amount_minor AS total, i.paid_amount_minor AS paid "
    " FROM installments i WHERE +i.contract_id NOT IN (") + kDeletedContracts + QStringLiteral(") "
    " AND i.deleted_at IS NULL AND i.cancelled_at IS NULL AND i.due_date <= ?3) "
    "SELECT (SELECT COALESCE(SUM(amount_minor), 0) FROM payments WHERE deleted_at IS NULL AND voided_at IS NULL "
    "  AND paid_on >= ?1 AND paid_on <= ?2), "
    " COALESCE(SUM(CASE WHEN due_date < ?2 AND paid < total THEN total - paid END), 0), "
    " COUNT(CASE WHEN due_date < ?2 AND paid < total THEN 1 END), "
    " COALESCE(SUM(CASE WHEN due_date >= ?2 AND paid < total THEN total - paid END), 0), "
    " COALESCE(SUM(CASE WHEN due_date <= ?2 THEN total END), 0), "
    " COALESCE(SUM(CASE WHEN due_date <= ?2 THEN MIN(paid, total) END), 0) "
    "FROM live");

const QSet<QString> kWorklistTables = {QStringLiteral("installments"), QStringLiteral("contracts"), QStringLiteral("contract_tenants"),
                                       QStringLiteral("tenants"), QStringLiteral("contract_units"), QStringLiteral("property_nodes"),
                                       QStringLiteral("properties")};
const QSet<QString> kReceiptsTables = {QStringLiteral("payments"), QStringLiteral("contracts"), QStringLiteral("tenants")};

InstallmentRowData installmentAt(const SqlRows& rows, std::size_t r) {
    return {.id = textOf(rows.at(r, 0)),
            .seqNo = static_cast<int>(intOrZero(rows.at(r, 1))),
            .contractId = textOf(rows.at(r, 6)),
            .contractNo = textOf(rows.at(r, 7)),
            .tenantId = textOrNone(rows.at(r, 8)),
            .tenantName = textOrNone(rows.at(r, 9)),
            .unitNames = textOrNone(rows.at(r, 10)),
            .unitLabels = textOrNone(rows.at(r, 11)),
            .unitPlaces = textOrNone(rows.at(r, 12)),
            .dueDate = textOf(rows.at(r, 2)),
            .totalMinor = intOrZero(rows.at(r, 3)),
            .paidAmountMinor = intOrZero(rows.at(r, 4)),
            .daysLate = intOrZero(rows.at(r, 5))};
}

ReceiptRowData receiptAt(const SqlRows& rows, std::size_t r) {
    return {.id = textOf(rows.at(r, 0)),
            .receiptNo = textOf(rows.at(r, 1)),
            .paidOn = textOf(rows.at(r, 2)),
            .amountMinor = intOrZero(rows.at(r, 3)),
            .method = textOf(rows.at(r, 4)),
            .reference = textOrNone(rows.at(r, 5)),
            .tenantId = textOrNone(rows.at(r, 7)),
            .tenantName = textOrNone(rows.at(r, 8)),
            .contractId = textOf(rows.at(r, 9)),
            .contractNo = textOf(rows.at(r, 10)),
            .voided = !isNull(rows.at(r, 6))};
}

template <typename Row>
std::vector<Row> readAll(DbSession& s, const ListStatement& q, Row (*rowAt)(const SqlRows&, std::size_t)) {
    const SqlRows rows = s.select(q.sql, q.binds);
    std::vector<Row> out;
    out.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) out.push_back(rowAt(rows, r));
    return out;
}

template <typename Row>
std::unique_ptr<LiveQuery<std::vector<Row>>> watchRows(AppDatabase& db, const QSet<QString>& tables, ListStatement q,
                                                       Row (*rowAt)(const SqlRows&, std::size_t)) {
    return db.watch<std::vector<Row>>(tables, [q = std::move(q), rowAt](DbSession& s) -> Result<std::vector<Row>> {
        return readAll(s, q, rowAt);
    });
}

// The first statement's counts (all, matching) less the others'.
std::unique_ptr<LiveQuery<PaymentListCounts>> watchCounts(AppDatabase& db, QSet<QString> tables, std::vector<ListStatement> parts) {
    return db.watch<PaymentListCounts>(std::move(tables), [parts = std::move(parts)](DbSession& s) -> Result<PaymentListCounts> {
        PaymentListCounts counts;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const SqlRows rows = s.select(parts[i].sql, parts[i].binds);
            const std::int64_t sign = i == 0 ? 1 : -1;
            if (i == 0 && !isNull(rows.at(0, 0))) counts.all = 0;
            if (counts.all) *counts.all += sign * intOrZero(rows.at(0, 0));
            counts.matching += sign * intOrZero(rows.at(0, 1));
        }
        return counts;
    });
}

}  // namespace

ListStatement PaymentInsightsRepository::worklistSql(const PaymentsListState& state, QDate today, int limit) {
    return worklistQuery(state, state.installmentFilter, today, limit);
}
std::vector<ListStatement> PaymentInsightsRepository::worklistCountsSql(const PaymentsListState& state, QDate today) {
    return worklistCountsQueries(state, today);
}
ListStatement PaymentInsightsRepository::receiptsSql(const PaymentsListState& state, int limit) { return receiptsQuery(state, limit); }
std::vector<ListStatement> PaymentInsightsRepository::receiptsCountsSql(const PaymentsListState& state) { return {receiptsCountsQuery(state)}; }
QString PaymentInsightsRepository::summarySql() { return kSummarySql; }

// Property by property, from its units to their contracts, up to the first
// live contract with a live installment: a few lookups each, rather than every
// contract's labels.
QString PaymentInsightsRepository::propertyNamesSql() {
    return QStringLiteral("SELECT p.name FROM properties p WHERE EXISTS (SELECT 1 FROM property_nodes n "
                          "JOIN contract_units cu ON cu.node_id = n.id AND cu.deleted_at IS NULL "
                          "JOIN contracts c ON c.id = cu.contract_id AND c.deleted_at IS NULL WHERE n.property_id = p.id "
                          "AND EXISTS (SELECT 1 FROM installments i WHERE i.contract_id = c.id AND %1))")
        .arg(kLiveInstallment);
}

std::unique_ptr<LiveQuery<std::vector<InstallmentRowData>>> PaymentInsightsRepository::watchWorklist() const {
    using Rows = std::vector<InstallmentRowData>;
    return db_.watchDated<Rows>(kWorklistTables, [](QDate today) -> LiveQuery<Rows>::Query {
        return [q = worklistQuery(PaymentsListState{}, std::nullopt, today, -1)](DbSession& s) -> Result<Rows> {
            return readAll(s, q, &installmentAt);
        };
    });
}

std::unique_ptr<LiveQuery<std::vector<ReceiptRowData>>> PaymentInsightsRepository::watchReceipts() const {
    return watchRows(db_, kReceiptsTables, receiptsQuery(PaymentsListState{}, -1), &receiptAt);
}

std::unique_ptr<LiveQuery<std::vector<InstallmentRowData>>> PaymentInsightsRepository::watchWorklist(const PaymentsListState& state,
                                                                                                     QDate today, int limit) const {
    return watchRows(db_, kWorklistTables, worklistSql(state, today, limit), &installmentAt);
}

std::unique_ptr<LiveQuery<PaymentListCounts>> PaymentInsightsRepository::watchWorklistCounts(const PaymentsListState& state,
                                                                                             QDate today) const {
    return watchCounts(db_, kWorklistTables, worklistCountsSql(state, today));
}

std::unique_ptr<LiveQuery<std::vector<ReceiptRowData>>> PaymentInsightsRepository::watchReceipts(const PaymentsListState& state,
                                                                                                 int limit) const {
    return watchRows(db_, kReceiptsTables, receiptsSql(state, limit), &receiptAt);
}

ListStatement PaymentInsightsRepository::receiptPositionSql(const PaymentsListState& state, const QString& paymentId) {
    return receiptPositionQuery(state, paymentId);
}

QFuture<Result<std::optional<int>>> PaymentInsightsRepository::receiptPosition(const PaymentsListState& state,
                                                                               const QString& paymentId) const {
    return db_.run<std::optional<int>>([q = receiptPositionQuery(state, paymentId)](DbSession& s) -> Result<std::optional<int>> {
        const SqlRows rows = s.select(q.sql, q.binds);
        if (rows.size() == 0) return std::optional<int>();
        return std::optional<int>(int(intOrZero(rows.at(0, 0))));
    });
}

std::unique_ptr<LiveQuery<PaymentListCounts>> PaymentInsightsRepository::watchReceiptsCounts(const PaymentsListState& state) const {
    return watchCounts(db_, kReceiptsTables, receiptsCountsSql(state));
}

std::unique_ptr<LiveQuery<QStringList>> PaymentInsightsRepository::watchWorklistPropertyNames() const {
    return db_.watch<QStringList>(kWorklistTables, [](DbSession& s) -> Result<QStringList> {
        const SqlRows rows = s.select(propertyNamesSql());
        QStringList out;
        for (std::size_t r = 0; r < rows.size(); ++r) out << textOf(rows.at(r, 0));
        return out;
    });
}

std::unique_ptr<LiveQuery<PaymentsSummary>> PaymentInsightsRepository::watchSummary() const {
    return db_.watchDated<PaymentsSummary>(
        {QStringLiteral("payments"), QStringLiteral("installments"), QStringLiteral("contracts")},
        [](QDate today) -> LiveQuery<PaymentsSummary>::Query {
            // Calendar days, so a daylight-saving change in between cannot move the horizon.
            const std::vector<SqlValue> dates = {formatIsoDate(QDate(today.year(), today.month(), 1)),
                                                 formatIsoDate(today), formatIsoDate(today.addDays(30))};
            return [dates](DbSession& s) -> Result<PaymentsSummary> {
                const SqlRows rows = s.select(kSummarySql, dates);
                return PaymentsSummary{.collectedThisMonth = intOrZero(rows.at(0, 0)),
                                       .overdueMinor = intOrZero(rows.at(0, 1)),
                                       .overdueCount = intOrZero(rows.at(0, 2)),
                                       .dueWithin30 = intOrZero(rows.at(0, 3)),
                                       .collectionRate = collectionRate(intOrZero(rows.at(0, 5)), intOrZero(rows.at(0, 4)))};
            };
        });
}

}  // namespace dv
