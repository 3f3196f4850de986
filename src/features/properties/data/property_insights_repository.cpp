/*
 * Answers read-only questions about a property: its money, tenancies, contracts, expenses, tickets
 * and history, plus a ledger for a period. The SQL texts are put together once from shared
 * fragments, so the money figures and the lists agree on which contracts and expenses belong to
 * the property. A watch method pairs a text with the tables it depends on and maps the rows to
 * records by column name. Queries that compare with today go through watchDated, which hands them
 * the day; the others use a plain watch. The ledger is a single read and not a watch.
 */
#include "features/properties/data/property_insights_repository.h"

#include "core/db/app_database.h"
#include "core/db/mapped_rows.h"
#include "core/db/tables/app_database_tables.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "features/contracts/data/tenancy_sql.h"

namespace dv {
namespace {

// Query texts. ?1 is the property (or the node) wherever a query has one, ?2
// today or the period's start, ?3 the period's end. Contracts and expenses are
// picked with IN and OR, never through a join that would repeat a row once per
// unit a contract covers.

const QString kPropertyContracts = QStringLiteral(
    "SELECT cu.contract_id FROM contract_units cu JOIN property_nodes pn ON pn.id = cu.node_id "
    "WHERE cu.deleted_at IS NULL AND pn.property_id = ?1");

// A condition on the expenses row `e`.
const QString kExpenseScope =
    QStringLiteral("e.deleted_at IS NULL AND (e.property_id = ?1 OR e.node_id IN "
                   "(SELECT id FROM property_nodes WHERE property_id = ?1 AND deleted_at IS NULL) OR e.contract_id IN (") +
    kPropertyContracts + QStringLiteral("))");

// A fragment that begins at FROM and ends inside its WHERE clause, so that a query can put its own
// SELECT in front and add further AND conditions behind. These constants are initialised from top
// to bottom, so a fragment must stay above the texts built from it.
const QString kCountedInstallments =
    QStringLiteral("FROM installments WHERE deleted_at IS NULL AND cancelled_at IS NULL AND contract_id IN (") +
    kPropertyContracts + QStringLiteral(")");

// Three independent subselects in one row, so installments and expenses cannot multiply each
// other. An installment of 100000 plus 15000 VAT with 40000 paid and due yesterday adds 40000 to
// collected and 75000 to overdue. One due today is not overdue yet, because the comparison is
// strict. The last condition keeps overpaid installments out, whose negative remainder would
// otherwise lower the debt of the others.
const QString kFinancialsSql =
    QStringLiteral("SELECT (SELECT coalesce(sum(paid_amount_minor), 0) ") + kCountedInstallments +
    QStringLiteral(") AS collected_minor, (SELECT coalesce(sum(base_amount_minor + vat_amount_minor - paid_amount_minor), 0) ") +
    kCountedInstallments +
    QStringLiteral(" AND due_date < ?2 AND paid_amount_minor < base_amount_minor + vat_amount_minor) AS overdue_minor, "
                   "(SELECT coalesce(sum(e.amount_minor), 0) FROM expenses e WHERE ") +
    kExpenseScope + QStringLiteral(") AS expenses_total_minor");

// The joins are inner ones, so a unit appears when a live contract holds it on the day ?2 and that
// contract has a live primary tenant. Other tenants of the contract are left out, as they would
// repeat the unit.
const QString kUnitTenanciesSql = QStringLiteral(
    "SELECT cu.node_id, c.id AS contract_id, c.contract_no, c.end_date, t.id AS tenant_id, t.full_name_ar AS tenant_name "
    "FROM contract_units cu JOIN property_nodes pn ON pn.id = cu.node_id AND pn.property_id = ?1 "
    "JOIN contracts c ON c.id = cu.contract_id AND c.deleted_at IS NULL AND ") +
    holdsUnitsOnSql(QStringLiteral("c"), QStringLiteral("?2")) + QStringLiteral(" "
    "JOIN contract_tenants ct ON ct.contract_id = c.id AND ct.role = 'primary' AND ct.deleted_at IS NULL "
    "JOIN tenants t ON t.id = ct.tenant_id WHERE cu.deleted_at IS NULL");

// `%1` the unit names column, `%2` the contracts picked.
const QString kContractRowsSql = QStringLiteral(
    "SELECT c.id, c.contract_no, c.status, c.start_date, c.end_date, c.rent_amount_minor, "
    "t.full_name_ar AS tenant_name, %1 AS unit_names FROM contracts c "
    "JOIN contract_tenants ct ON ct.contract_id = c.id AND ct.role = 'primary' AND ct.deleted_at IS NULL "
    "JOIN tenants t ON t.id = ct.tenant_id WHERE c.deleted_at IS NULL AND c.id IN (%2) "
    "ORDER BY CASE c.status WHEN 'active' THEN 0 WHEN 'draft' THEN 1 ELSE 2 END, c.end_date DESC");

// The subselect refers to the outer row through c.id and joins the names of the units in this
// property alone. A contract over "A1" and "A2" here and "B7" elsewhere shows those two joined by
// " + ", without "B7". The query sets no order for the names.
const QString kContractsSql = kContractRowsSql.arg(
    QStringLiteral("(SELECT group_concat(pn.name, ' + ') FROM contract_units cu JOIN property_nodes pn ON pn.id = cu.node_id "
                   "WHERE cu.contract_id = c.id AND cu.deleted_at IS NULL AND pn.property_id = ?1)"),
    kPropertyContracts);

// Here ?1 is the node and not the property. The unit names are a literal NULL under the same
// alias, so contractRow can read both contract queries.
const QString kNodeContractsSql = kContractRowsSql.arg(
    QStringLiteral("NULL"), QStringLiteral("SELECT contract_id FROM contract_units WHERE node_id = ?1 AND deleted_at IS NULL"));

// The total is a subselect over the whole scope, so LIMIT does not cut it: with 60 expenses, 50
// rows come back and each carries the sum of all 60. The joins to categories and nodes do not
// affect it either. Expenses of the same day are ordered by creation time, newest first.
const QString kExpensesSql =
    QStringLiteral("WITH scope AS (SELECT e.* FROM expenses e WHERE ") + kExpenseScope +
    QStringLiteral(") SELECT s.id, s.expense_date, s.description, ec.name_ar AS category_ar, ec.name_en AS category_en, "
                   "s.amount_minor, pn.name AS node_name, (SELECT coalesce(sum(amount_minor), 0) FROM scope) AS total "
                   "FROM scope s JOIN expense_categories ec ON ec.id = s.category_id "
                   "LEFT JOIN property_nodes pn ON pn.id = s.node_id "
                   "ORDER BY s.expense_date DESC, s.created_at DESC LIMIT 50");

// Open tickets come first, then those in progress, then the rest, newest first within each group.
// The LEFT JOIN keeps tickets that name no unit, with a null node_name.
const QString kTicketsSql = QStringLiteral(
    "SELECT t.id, t.title, t.status, t.priority, t.cost_minor, pn.name AS node_name, t.opened_at "
    "FROM maintenance_tickets t LEFT JOIN property_nodes pn ON pn.id = t.node_id "
    "WHERE t.deleted_at IS NULL AND t.property_id = ?1 "
    "ORDER BY CASE t.status WHEN 'open' THEN 0 WHEN 'in_progress' THEN 1 ELSE 2 END, t.opened_at DESC");

// Gathers the entries of the property itself and of its nodes. The inner select does not test
// deleted_at, so the entries of a deleted node, its deletion included, stay in the history.
// Ordering by seq gives the latest 30 entries.
const QString kHistorySql = QStringLiteral(
    "SELECT op, entity_table, summary_key, changed_at FROM change_log "
    "WHERE (entity_table = 'properties' AND entity_id = ?1) "
    "OR (entity_table = 'property_nodes' AND entity_id IN (SELECT id FROM property_nodes WHERE property_id = ?1)) "
    "ORDER BY seq DESC LIMIT 30");

// ?1 today. An installment counts once per property its contract's units lie
// in (DISTINCT over the pair), starting from the open ones.
const QString kMapExtrasSql = QStringLiteral(
    "WITH owed AS (SELECT DISTINCT i.id, pn.property_id, "
    "i.base_amount_minor + i.vat_amount_minor - i.paid_amount_minor AS remaining FROM installments i "
    "JOIN contract_units cu ON cu.contract_id = i.contract_id AND cu.deleted_at IS NULL "
    "JOIN property_nodes pn ON pn.id = cu.node_id WHERE i.deleted_at IS NULL AND i.cancelled_at IS NULL "
    "AND i.due_date < ?1 AND i.paid_amount_minor < i.base_amount_minor + i.vat_amount_minor), "
    "overdue AS (SELECT property_id, sum(remaining) AS overdue_minor FROM owed GROUP BY property_id), "
    "tickets AS (SELECT property_id, count(*) AS open_tickets FROM maintenance_tickets "
    "WHERE deleted_at IS NULL AND status IN ('open', 'in_progress') GROUP BY property_id) "
    "SELECT p.id, coalesce(o.overdue_minor, 0) AS overdue_minor, coalesce(k.open_tickets, 0) AS open_tickets "
    "FROM properties p LEFT JOIN overdue o ON o.property_id = p.id LEFT JOIN tickets k ON k.property_id = p.id "
    "WHERE p.deleted_at IS NULL");

// The ledger: ?1 the property, ?2 from, ?3 to.
// A condition on the payments row `p`.
const QString kLedgerPayments =
    QStringLiteral("p.deleted_at IS NULL AND p.voided_at IS NULL AND p.contract_id IN (") + kPropertyContracts +
    QStringLiteral(")");
// The balance before the period: payments received minus expenses, both dated strictly before ?2.
// With 9000 received and 2500 spent it is 6500, and it is negative when more was spent. The first
// day of the period is left to the two lists below, which start at ?2 itself, so no entry is
// counted twice.
const QString kOpeningSql = QStringLiteral("SELECT (SELECT coalesce(sum(p.amount_minor), 0) FROM payments p WHERE ") +
                            kLedgerPayments +
                            QStringLiteral(" AND p.paid_on < ?2) - (SELECT coalesce(sum(e.amount_minor), 0) FROM expenses e WHERE ") +
                            kExpenseScope + QStringLiteral(" AND e.expense_date < ?2) AS opening_minor");
// BETWEEN includes both end days, and ISO dates compared as text sort in calendar order. The
// condition is the one the opening balance uses, so voided and deleted payments are missing from
// both.
const QString kMoneyInSql =
    QStringLiteral("SELECT p.paid_on, p.receipt_no, t.full_name_ar AS tenant_name, p.amount_minor FROM payments p "
                   "JOIN tenants t ON t.id = p.tenant_id WHERE ") +
    kLedgerPayments + QStringLiteral(" AND p.paid_on BETWEEN ?2 AND ?3 ORDER BY p.paid_on, p.receipt_no");
// The same period bounds as for the payments, with the same expense condition as in the opening
// balance. Changing one of them alone would make the opening disagree with the entries that follow
// it.
const QString kMoneyOutSql =
    QStringLiteral("SELECT e.expense_date, ec.name_ar AS category_ar, ec.name_en AS category_en, e.description, e.amount_minor "
                   "FROM expenses e JOIN expense_categories ec ON ec.id = e.category_id WHERE ") +
    kExpenseScope + QStringLiteral(" AND e.expense_date BETWEEN ?2 AND ?3 ORDER BY e.expense_date, e.created_at");

// Shared by the property's and the node's contract lists. Cells are found by name, so the aliases
// in kContractRowsSql have to match the strings here.
PropertyContractRow contractRow(const SqlRow& r) {
    return PropertyContractRow{.id = textCell(r, QStringLiteral("id")),
                               .contractNo = textCell(r, QStringLiteral("contract_no")),
                               .status = textCell(r, QStringLiteral("status")),
                               .startDate = textCell(r, QStringLiteral("start_date")),
                               .endDate = textCell(r, QStringLiteral("end_date")),
                               .rentAmountMinor = intCell(r, QStringLiteral("rent_amount_minor")),
                               .tenantName = textCell(r, QStringLiteral("tenant_name")),
                               .unitNames = optTextCell(r, QStringLiteral("unit_names"))};
}

// Builds the table set of a watch from plain names. They are read as Latin-1, and a repeated name
// collapses into one.
QSet<QString> tablesOf(std::initializer_list<const char*> names) {
    QSet<QString> out;
    for (const char* n : names) out.insert(QString::fromLatin1(n));
    return out;
}

}  // namespace

QString PropertyInsightsRepository::todayIso() const { return db_.dates().todayIso(); }

// Collected, overdue and expenses come from one statement, so they describe the same state of the
// data.
std::unique_ptr<LiveQuery<PropertyFinancials>> PropertyInsightsRepository::watchFinancials(const QString& propertyId) const {
    return db_.watchDated<PropertyFinancials>(
        tablesOf({"installments", "contracts", "contract_units", "property_nodes", "expenses", "payments"}),
        [propertyId](QDate today) -> LiveQuery<PropertyFinancials>::Query {
            // The order of the values fixes their numbers: the property becomes ?1 and the day ?2.
            return [binds = std::vector<SqlValue>{propertyId, formatIsoDate(today)}](DbSession& s) -> Result<PropertyFinancials> {
                const SqlRows rows = s.select(kFinancialsSql, binds);
                // The statement has no outer FROM, so it yields exactly one row even for an
                // unknown property. The sums are then 0 through coalesce.
                const SqlRow r = rows.row(0);
                return PropertyFinancials{.collectedMinor = intCell(r, QStringLiteral("collected_minor")),
                                          .overdueMinor = intCell(r, QStringLiteral("overdue_minor")),
                                          .expensesTotalMinor = intCell(r, QStringLiteral("expenses_total_minor"))};
            };
        });
}

// Keyed by node id. A unit nobody holds today has no entry, so a missing key means vacant and not
// an error.
std::unique_ptr<LiveQuery<QHash<QString, UnitTenancy>>> PropertyInsightsRepository::watchUnitTenancies(
    const QString& propertyId) const {
    using Tenancies = QHash<QString, UnitTenancy>;
    return db_.watchDated<Tenancies>(
        tablesOf({"contract_units", "contracts", "contract_tenants", "tenants", "property_nodes"}),
        [propertyId](QDate today) -> LiveQuery<Tenancies>::Query {
            return [binds = std::vector<SqlValue>{propertyId, formatIsoDate(today)}](DbSession& s) -> Result<Tenancies> {
                const SqlRows rows = s.select(kUnitTenanciesSql, binds);
                QHash<QString, UnitTenancy> out;
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const SqlRow r = rows.row(i);
                    // insert replaces an earlier entry with the same key, so one tenancy per unit
                    // remains.
                    out.insert(textCell(r, QStringLiteral("node_id")),
                               UnitTenancy{.contractId = textCell(r, QStringLiteral("contract_id")),
                                           .contractNo = textCell(r, QStringLiteral("contract_no")),
                                           .tenantId = textCell(r, QStringLiteral("tenant_id")),
                                           .tenantName = textCell(r, QStringLiteral("tenant_name")),
                                           .endDate = textCell(r, QStringLiteral("end_date"))});
                }
                return out;
            };
        });
}

// Nothing in this query depends on the date, neither the selection nor the order, so it takes no
// day and uses the plain watch.
std::unique_ptr<LiveQuery<std::vector<PropertyContractRow>>> PropertyInsightsRepository::watchContracts(
    const QString& propertyId) const {
    return watchRows<PropertyContractRow>(
        db_, tablesOf({"contracts", "contract_units", "contract_tenants", "tenants", "property_nodes"}), kContractsSql,
        {propertyId}, contractRow);
}

// The table set is taken from the query itself and follows it when it changes, unlike the lists
// written by hand elsewhere. The query is copied into the closure because it is run again later.
// It selects by id alone, without testing deleted_at, and gives nullopt when no row has that id.
std::unique_ptr<LiveQuery<std::optional<PropertyNode>>> PropertyInsightsRepository::watchNode(const QString& nodeId) const {
    const auto q = select(db_.tables().propertyNodes()).where(QStringLiteral("id = ?1"), {nodeId});
    return db_.watch<std::optional<PropertyNode>>(q.clauses().readTables(), [q](DbSession& s) -> Result<std::optional<PropertyNode>> {
        return s.getSingleOrNull(q);
    });
}

// property_nodes is not in the set because this text reads neither unit names nor the property of
// a node.
std::unique_ptr<LiveQuery<std::vector<PropertyContractRow>>> PropertyInsightsRepository::watchNodeContracts(
    const QString& nodeId) const {
    return watchRows<PropertyContractRow>(db_, tablesOf({"contracts", "contract_units", "contract_tenants", "tenants"}),
                                          kNodeContractsSql, {nodeId}, contractRow);
}

// contract_units and property_nodes belong to the set although they supply few or none of the
// columns shown: an expense may reach the property through its node or its contract, so a change
// there can move expenses in or out of scope.
std::unique_ptr<LiveQuery<PropertyExpenses>> PropertyInsightsRepository::watchExpenses(const QString& propertyId) const {
    const std::vector<SqlValue> binds{propertyId};
    return db_.watch<PropertyExpenses>(
        tablesOf({"expenses", "expense_categories", "property_nodes", "contract_units"}),
        [binds](DbSession& s) -> Result<PropertyExpenses> {
            const SqlRows rows = s.select(kExpensesSql, binds);
            PropertyExpenses out;
            out.rows.reserve(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const SqlRow r = rows.row(i);
                // The total is repeated on the rows, so reading it from the first is enough.
                // Without expenses there is no row to read it from, and totalMinor keeps its
                // initial 0.
                if (i == 0) out.totalMinor = intCell(r, QStringLiteral("total"));
                out.rows.push_back(PropertyExpenseRow{.id = textCell(r, QStringLiteral("id")),
                                                      .expenseDate = textCell(r, QStringLiteral("expense_date")),
                                                      .description = textCell(r, QStringLiteral("description")),
                                                      .categoryAr = textCell(r, QStringLiteral("category_ar")),
                                                      .categoryEn = optTextCell(r, QStringLiteral("category_en")),
                                                      .amountMinor = intCell(r, QStringLiteral("amount_minor")),
                                                      .nodeName = optTextCell(r, QStringLiteral("node_name"))});
            }
            return out;
        });
}

// The set includes property_nodes because the unit's name is shown, so renaming a unit affects
// this list too.
std::unique_ptr<LiveQuery<std::vector<PropertyTicketRow>>> PropertyInsightsRepository::watchTickets(
    const QString& propertyId) const {
    return watchRows<PropertyTicketRow>(
        db_, tablesOf({"maintenance_tickets", "property_nodes"}), kTicketsSql, {propertyId}, [](const SqlRow& r) {
            return PropertyTicketRow{.id = textCell(r, QStringLiteral("id")),
                                     .title = textCell(r, QStringLiteral("title")),
                                     .status = textCell(r, QStringLiteral("status")),
                                     .priority = textCell(r, QStringLiteral("priority")),
                                     .costMinor = readInteger(r.value(QStringLiteral("cost_minor"))),
                                     .nodeName = optTextCell(r, QStringLiteral("node_name")),
                                     .openedAt = intCell(r, QStringLiteral("opened_at"))};
        });
}

// property_nodes decides whose entries are picked, so it is in the set next to the log itself.
std::unique_ptr<LiveQuery<std::vector<PropertyHistoryRow>>> PropertyInsightsRepository::watchHistory(
    const QString& propertyId) const {
    return watchRows<PropertyHistoryRow>(
        db_, tablesOf({"change_log", "property_nodes"}), kHistorySql, {propertyId}, [](const SqlRow& r) {
            return PropertyHistoryRow{.op = textCell(r, QStringLiteral("op")),
                                      .entityTable = textCell(r, QStringLiteral("entity_table")),
                                      .summaryKey = optTextCell(r, QStringLiteral("summary_key")),
                                      .changedAt = intCell(r, QStringLiteral("changed_at"))};
        });
}

// Covers all undeleted properties at once, so the one value bound is the day, as ?1. Properties
// without debt or open tickets are still present with zeros, thanks to the left joins and
// coalesce. If 500 is owed on an installment whose contract has two units in one property and one
// in another, DISTINCT leaves 500 for each property and not 1000 for the first. The figures of
// several properties are therefore not meant to be added up.
std::unique_ptr<LiveQuery<QHash<QString, PropertyMapExtras>>> PropertyInsightsRepository::watchMapExtras() const {
    using Extras = QHash<QString, PropertyMapExtras>;
    return db_.watchDated<Extras>(
        tablesOf({"properties", "installments", "contract_units", "property_nodes", "maintenance_tickets"}),
        [](QDate today) -> LiveQuery<Extras>::Query {
            return [binds = std::vector<SqlValue>{formatIsoDate(today)}](DbSession& s) -> Result<Extras> {
                const SqlRows rows = s.select(kMapExtrasSql, binds);
                QHash<QString, PropertyMapExtras> out;
                // The query gives one row per property, so the row count is the size of the hash.
                out.reserve(qsizetype(rows.size()));
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const SqlRow r = rows.row(i);
                    out.insert(textCell(r, QStringLiteral("id")),
                               PropertyMapExtras{.overdueMinor = intCell(r, QStringLiteral("overdue_minor")),
                                                 .openTickets = intCell(r, QStringLiteral("open_tickets"))});
                }
                return out;
            };
        });
}

// The three strings are captured by copy because the job runs after this call may have returned.
// The opening balance and both lists must come from the same state of the data: a payment stored
// between two separate reads could be missing from one and present in another.
QFuture<Result<PropertyLedger>> PropertyInsightsRepository::propertyLedger(const QString& propertyId, const QString& fromIso,
                                                                           const QString& toIso) const {
    // One job: its reads share one read transaction.
    return db_.run<PropertyLedger>([=](DbSession& s) -> Result<PropertyLedger> {
        // This text has no ?3, so it gets its own list of two values and not the three in binds.
        // It returns one row in any case, with 0 when nothing came before the period.
        const std::int64_t opening =
            intCell(s.select(kOpeningSql, {propertyId, fromIso}).row(0), QStringLiteral("opening_minor"));
        const std::vector<SqlValue> binds{propertyId, fromIso, toIso};
        // A payment fills inMinor and an expense outMinor; the fields that do not apply keep their
        // defaults. The kind tells the two apart afterwards.
        auto payments = readRows<LedgerEntry>(s, kMoneyInSql, binds, [](const SqlRow& r) {
            return LedgerEntry{.date = textCell(r, QStringLiteral("paid_on")),
                               .kind = QStringLiteral("payment"),
                               .receiptNo = textCell(r, QStringLiteral("receipt_no")),
                               .tenantName = textCell(r, QStringLiteral("tenant_name")),
                               .inMinor = intCell(r, QStringLiteral("amount_minor"))};
        });
        // Expenses carry a category and a description where payments carry a receipt number and a
        // tenant.
        auto expenses = readRows<LedgerEntry>(s, kMoneyOutSql, binds, [](const SqlRow& r) {
            return LedgerEntry{.date = textCell(r, QStringLiteral("expense_date")),
                               .kind = QStringLiteral("expense"),
                               .categoryAr = textCell(r, QStringLiteral("category_ar")),
                               .categoryEn = optTextCell(r, QStringLiteral("category_en")),
                               .description = textCell(r, QStringLiteral("description")),
                               .outMinor = intCell(r, QStringLiteral("amount_minor"))};
        });
        // Both lists are handed over separately, each already in date order. They are moved, so
        // they must not be used after this line.
        return buildPropertyLedger(opening, std::move(payments), std::move(expenses));
    });
}

}  // namespace dv
