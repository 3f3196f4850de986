#include "features/expenses/data/expenses_repository.h"

#include "core/db/app_database.h"
#include "core/db/mapped_rows.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/table_support.h"
#include "core/domain/entity_id.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/digits.h"
#include "core/time/clock.h"
#include "features/expenses/data/place_names.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace dv {
namespace {

const QString kTable = QStringLiteral("expenses");

// Every column of a table labelled "<table>.<column>", so that its record can
// be read out of a joined row with the table's name as prefix.
QString labelledColumns(const TableInfo& table) {
    const QString name = table.actualTableName();
    QStringList out;
    for (const ColumnInfo& c : table.columns())
        out << quoteIdent(name) + QLatin1Char('.') + quoteIdent(c.name) + QStringLiteral(" AS ") +
                   quoteIdent(name + QLatin1Char('.') + c.name);
    return out.join(QStringLiteral(", "));
}

// An ISO date "yyyy-MM-dd" as the number yyyyMMdd, which orders as its text
// does; none for any other text.
std::optional<std::uint32_t> isoDateNumber(const QString& date) {
    if (date.size() != 10 || date[4] != u'-' || date[7] != u'-') return std::nullopt;
    std::uint32_t n = 0;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = date[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The positions of `rows` (read newest recorded first) by date, newest first,
// rows of one day keeping their order. Dates compare as numbers when all are
// ISO dates, which spares the text comparisons of a large list.
std::vector<std::uint32_t> newestDateFirst(const std::vector<Expense>& rows) {
    std::vector<std::uint64_t> keys;
    keys.reserve(rows.size());
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
        const std::optional<std::uint32_t> day = isoDateNumber(rows[i].expenseDate);
        if (!day) break;
        keys.push_back(std::uint64_t(~*day) << 32 | i);  // newest day first, then position
    }
    std::vector<std::uint32_t> order;
    order.reserve(rows.size());
    if (keys.size() == rows.size()) {
        std::sort(keys.begin(), keys.end());
        for (const std::uint64_t k : keys) order.push_back(std::uint32_t(k));
        return order;
    }
    for (std::uint32_t i = 0; i < rows.size(); ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&rows](std::uint32_t a, std::uint32_t b) { return rows[b].expenseDate < rows[a].expenseDate; });
    return order;
}

// The list a window at a time. watchAll's order (newest date first, the
// last recorded first within a day) breaks the ties of every order. Dates
// are ISO text, so they compare alike by bytes and by code units: the date
// order can walk the date index.
const QString kTieOrder = QStringLiteral("e.expense_date DESC, e.rowid DESC");

// The state's filters over `e` (its category `c`, its property `p`), as
// expensePassesFilters keeps rows: the needle digit-folded, the texts only
// lower-cased.
QString listWhere(const ExpensesListState& state, ListBinds& bind) {
    QStringList where{QStringLiteral("e.deleted_at IS NULL")};
    if (state.categoryId) where << QStringLiteral("e.category_id = ") + bind(*state.categoryId);
    if (state.property)
        where << QStringLiteral("e.property_id IN (SELECT p.id FROM properties p WHERE p.name = %1)").arg(bind(*state.property));
    if (const QString key = foldDigits(state.query.trimmed().toLower()); !key.isEmpty()) {
        const QString k = bind(key);
        where << QStringLiteral("(instr(dv_lower(e.description), %1) > 0 OR instr(dv_lower(e.payee), %1) > 0)").arg(k);
    }
    return where.join(QStringLiteral(" AND "));
}

// The order's key over `e` and its direction, with watchAll's order after it.
QString listOrder(const ExpensesListState& state, const QString& prefix) {
    const QString dir = state.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    switch (state.sortColumn) {
    case ExpenseSortColumn::date: return QStringLiteral("%1expense_date%2, %1rowid DESC").arg(prefix, dir);
    case ExpenseSortColumn::amount:
        return QStringLiteral("%1amount_minor + coalesce(%1vat_amount_minor, 0)%2, %1expense_date DESC, %1rowid DESC").arg(prefix, dir);
    case ExpenseSortColumn::category:
        return QStringLiteral("(SELECT c.name_ar FROM expense_categories c WHERE c.id = %1category_id) COLLATE dv_utf16%2, "
                              "%1expense_date DESC, %1rowid DESC")
            .arg(prefix, dir);
    }
    return kTieOrder;
}

// The rowids of the category order's window: no index gives that order
// whole, so the categories are walked in name order through the expenses'
// category index until `limit` rows pass the filters; the last of them names
// the edge category. The window is then every row of the categories before
// it (fewer than `limit`) and the first rows of the edge's (in date order
// from the same index), sorted. Fewer rows than `limit` leave no edge: every
// category then comes before it.
QString categoryWindow(const ExpensesListState& state, const QString& where, int limit) {
    const QString dir = state.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const QString n = QString::number(limit);
    return QStringLiteral(
               "cats AS MATERIALIZED (SELECT id, name_ar FROM expense_categories ORDER BY name_ar COLLATE dv_utf16%1 LIMIT -1), "
               "edge AS MATERIALIZED (SELECT CASE WHEN count(*) < %2 THEN NULL ELSE %3(k COLLATE dv_utf16) END AS k FROM "
               "(SELECT cats.name_ar AS k FROM cats CROSS JOIN expenses e INDEXED BY idx_perf_expenses_category "
               "ON e.category_id = cats.id WHERE %4 LIMIT %2)), "
               "win AS (SELECT e.rowid AS rid FROM expenses e INDEXED BY idx_perf_expenses_category WHERE %4 AND e.category_id IN "
               "(SELECT c.id FROM expense_categories c, edge WHERE edge.k IS NULL OR c.name_ar COLLATE dv_utf16 %5 edge.k) "
               "UNION ALL SELECT * FROM (SELECT e.rowid AS rid FROM expenses e INDEXED BY idx_perf_expenses_category WHERE %4 "
               "AND e.category_id IN (SELECT c.id FROM expense_categories c, edge WHERE c.name_ar = edge.k) "
               "ORDER BY e.expense_date DESC, e.rowid DESC LIMIT %2))")
        .arg(dir, n, state.ascending ? QStringLiteral("max") : QStringLiteral("min"), where,
             state.ascending ? QStringLiteral("<") : QStringLiteral(">"));
}

const QSet<QString> kListTables{QStringLiteral("expenses"), QStringLiteral("expense_categories"), QStringLiteral("properties"),
                                QStringLiteral("property_nodes")};

// The properties live expenses name, each once: the expenses' properties are
// gathered once from their index (no index leads with property_id, so a look
// per property would read every expense each time).
const QString kPropertyNamesSql = QStringLiteral(
    "SELECT p.name FROM properties p WHERE p.id IN (SELECT e.property_id FROM expenses e "
    "INDEXED BY idx_perf_expenses_live_amounts WHERE e.deleted_at IS NULL)");

std::optional<ValidationFailure> checkNewExpense(const NewExpense& e) {
    if (e.amount < Money(1)) return ValidationFailure::of(QStringLiteral("amount"), QStringLiteral("mustBePositive"));
    if (e.description.trimmed().isEmpty())
        return ValidationFailure::of(QStringLiteral("description"), QStringLiteral("requiredField"));
    return ExpensesRepository::validateScope(e.scope, e.propertyId, e.nodeId);
}

Slot<QString> optionalText(const std::optional<QString>& text) {
    return text ? Slot<QString>::of(*text) : Slot<QString>::null();
}

QString insertExpense(DbSession& s, const ExpensesTable& t, const NewExpense& e,
                      const std::optional<QString>& maintenanceTicketId) {
    // The row and its journal entry must commit with the caller's other writes.
    if (!s.inTransaction()) throw DbException(QStringLiteral("expense insert outside a transaction"));
    const std::int64_t now = s.clock().nowMs();
    const QString id = newEntityId();
    s.insert(t, ExpensesCompanion::insert(
                    id, now, now, e.categoryId, e.scope, formatIsoDate(e.expenseDate), e.amount.amount(),
                    e.description.trimmed(),
                    {.propertyId = optionalText(e.propertyId),
                     .nodeId = optionalText(e.nodeId),
                     .contractId = Slot<QString>::null(),
                     .vatAmountMinor = e.vatAmount ? Slot<std::int64_t>::of(e.vatAmount->amount())
                                                   : Slot<std::int64_t>::null(),
                     .payee = e.payee ? Slot<QString>::of(e.payee->trimmed()) : Slot<QString>::null(),
                     .maintenanceTicketId = optionalText(maintenanceTicketId)}));
    s.journal(id, kTable, QStringLiteral("I"));
    return id;
}

}  // namespace

std::optional<ValidationFailure> ExpensesRepository::validateScope(const QString& scope,
                                                                   const std::optional<QString>& propertyId,
                                                                   const std::optional<QString>& nodeId) {
    bool allowed = false;
    if (scope == QLatin1String("general"))
        allowed = !propertyId && !nodeId;
    else if (scope == QLatin1String("property"))
        allowed = propertyId.has_value() && !nodeId;
    else if (scope == QLatin1String("node"))
        allowed = nodeId.has_value();
    if (allowed) return std::nullopt;
    return ValidationFailure::of(QStringLiteral("scope"), QStringLiteral("invalidScope"));
}

QFuture<Result<QString>> ExpensesRepository::create(const NewExpense& expense) const {
    if (auto invalid = checkNewExpense(expense)) return QtFuture::makeReadyFuture(Result<QString>(*invalid));
    const ExpensesTable* t = &db_.tables().expenses();
    return db_.transaction<QString>([t, expense](DbSession& s) -> Result<QString> {
        return insertExpense(s, *t, expense, std::nullopt);
    });
}

QString ExpensesRepository::insertInTransaction(DbSession& s, const NewExpense& expense,
                                                const std::optional<QString>& maintenanceTicketId) const {
    return insertExpense(s, db_.tables().expenses(), expense, maintenanceTicketId);
}

QFuture<VoidResult> ExpensesRepository::deleteExpense(const QString& id) const {
    const ExpensesTable* t = &db_.tables().expenses();
    return db_.transaction<Unit>([t, id](DbSession& s) -> VoidResult {
        const std::int64_t now = s.clock().nowMs();
        // Only a live row: deleting twice must not move the time or journal again.
        const std::int64_t changed =
            s.update(*t, ExpensesCompanion{.updatedAt = Slot<std::int64_t>::of(now), .deletedAt = Slot<std::int64_t>::of(now)},
                     QStringLiteral("id = ?1 AND deleted_at IS NULL"), {id});
        if (changed == 0) return NotFoundFailure{kTable, id};
        s.journal(id, kTable, QStringLiteral("D"), std::nullopt, QStringLiteral("expense_deleted"));
        return Unit{};
    });
}

QString ExpensesRepository::listSql() const {
    const AppDatabaseTables& tables = db_.tables();
    return QStringLiteral("SELECT %1, %2, p.name AS property_name, n.name AS node_name "
                          "FROM expenses "
                          "JOIN expense_categories ON expense_categories.id = expenses.category_id "
                          "LEFT JOIN properties p ON p.id = expenses.property_id "
                          "LEFT JOIN property_nodes n ON n.id = expenses.node_id "
                          "WHERE expenses.deleted_at IS NULL "
                          "ORDER BY expenses.expense_date DESC, expenses.rowid DESC")
        .arg(labelledColumns(tables.expenses()), labelledColumns(tables.expenseCategories()));
}

std::unique_ptr<LiveQuery<std::vector<ExpenseListItem>>> ExpensesRepository::watchAll() const {
    // The same rows as listSql, read as three small lists and the expenses
    // alone: the expenses come through the typed reader, and a category or a
    // name is a lookup instead of a join on a text key for each row.
    // The expenses are read in the table's own order and sorted here: in date
    // order the engine looks every row up by rowid from an index, which costs
    // more than the whole read.
    // Built once, so that every run finds its prepared statement by number.
    const auto live = select(db_.tables().expenses())
                          .where(QStringLiteral("deleted_at IS NULL"))
                          .orderBy(QStringLiteral("rowid DESC"));
    const auto categories = select(db_.tables().expenseCategories());
    using Items = std::vector<ExpenseListItem>;
    return db_.watch<Items>(
        {kTable, QStringLiteral("expense_categories"), QStringLiteral("properties"), QStringLiteral("property_nodes")},
        [live, categories](DbSession& s) -> Result<Items> {
            // A handful of categories: a scan beats hashing the id of each row.
            const std::vector<ExpenseCategory> categoryRows = s.get(categories);
            const PlaceNames names = PlaceNames::read(
                s, QStringLiteral("SELECT node_id FROM expenses WHERE deleted_at IS NULL AND node_id IS NOT NULL"));
            std::vector<Expense> rows = s.get(live);
            const std::vector<std::uint32_t> order = newestDateFirst(rows);
            // The lookups in reading order, where a row's texts lie next to the
            // previous row's; the items in date order.
            struct Found {
                const ExpenseCategory* category;
                const QString* propertyName;
                const QString* nodeName;
            };
            std::vector<Found> found;
            found.reserve(rows.size());
            for (const Expense& e : rows) {
                const auto category = std::find_if(categoryRows.begin(), categoryRows.end(), [&e](const ExpenseCategory& c) {
                    return QStringView(c.id) == QStringView(e.categoryId);
                });
                found.push_back({category == categoryRows.end() ? nullptr : &*category, names.findProperty(e.propertyId),
                                 names.findNode(e.nodeId)});
            }
            Items items;
            items.reserve(rows.size());
            for (const std::uint32_t i : order) {
                const Found& f = found[i];
                if (!f.category) continue;  // the join leaves such rows out
                items.push_back({std::move(rows[i]), *f.category,
                                 f.propertyName ? std::optional<QString>(*f.propertyName) : std::nullopt,
                                 f.nodeName ? std::optional<QString>(*f.nodeName) : std::nullopt});
            }
            return items;
        });
}

ListStatement ExpensesRepository::listWindowSql(const ExpensesListState& state, int limit) const {
    ListBinds bind;
    const QString where = listWhere(state, bind);
    const AppDatabaseTables& tables = db_.tables();
    const QString limitClause = limit < 0 ? QString() : QStringLiteral(" LIMIT ") + QString::number(limit);
    const QString win = state.sortColumn == ExpenseSortColumn::category && limit >= 0
                            ? categoryWindow(state, where, limit)
                            : QStringLiteral("win AS (SELECT e.rowid AS rid FROM expenses e WHERE %1 ORDER BY %2%3)")
                                  .arg(where, listOrder(state, QStringLiteral("e.")), limitClause);
    // The window's rows first, then their category and names, in the same order.
    return std::move(bind).done(
        QStringLiteral("WITH %1 SELECT %2, %3, p.name AS property_name, n.name AS node_name FROM win "
                       "JOIN expenses ON expenses.rowid = win.rid "
                       "JOIN expense_categories ON expense_categories.id = expenses.category_id "
                       "LEFT JOIN properties p ON p.id = expenses.property_id "
                       "LEFT JOIN property_nodes n ON n.id = expenses.node_id ORDER BY %4%5")
            .arg(win, labelledColumns(tables.expenses()), labelledColumns(tables.expenseCategories()),
                 listOrder(state, QStringLiteral("expenses.")), limitClause));
}

ListStatement ExpensesRepository::listCountsSql(const ExpensesListState& state) {
    ListBinds bind;
    const QString where = listWhere(state, bind);
    return std::move(bind).done(QStringLiteral("SELECT (SELECT count(*) FROM expenses WHERE deleted_at IS NULL) AS all_count, "
                                               "(SELECT count(*) FROM expenses e WHERE %1) AS matching")
                                    .arg(where));
}

std::unique_ptr<LiveQuery<std::vector<ExpenseListItem>>> ExpensesRepository::watchListRows(const ExpensesListState& state,
                                                                                           int limit) const {
    ListStatement q = listWindowSql(state, limit);
    const ExpensesTable* expenses = &db_.tables().expenses();
    const ExpenseCategoriesTable* categories = &db_.tables().expenseCategories();
    return watchRows<ExpenseListItem>(db_, kListTables, std::move(q.sql), std::move(q.binds), [expenses, categories](const SqlRow& r) {
        return ExpenseListItem{.expense = expenses->map(r, QStringLiteral("expenses")),
                               .category = categories->map(r, QStringLiteral("expense_categories")),
                               .propertyName = optTextCell(r, QStringLiteral("property_name")),
                               .nodeName = optTextCell(r, QStringLiteral("node_name"))};
    });
}

std::unique_ptr<LiveQuery<ListCounts>> ExpensesRepository::watchListCounts(const ExpensesListState& state) const {
    return watchListCountsOf(db_, kListTables, listCountsSql(state));
}

const QString& ExpensesRepository::propertyNamesSql() { return kPropertyNamesSql; }

std::unique_ptr<LiveQuery<QStringList>> ExpensesRepository::watchPropertyNames() const {
    return db_.watch<QStringList>(kListTables, [](DbSession& s) -> Result<QStringList> {
        const SqlRows rows = s.select(kPropertyNamesSql, {});
        std::set<QString> names;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (const auto name = optTextCell(rows.row(i), QStringLiteral("name"))) names.insert(*name);
        return QStringList(names.begin(), names.end());
    });
}

std::unique_ptr<LiveQuery<std::vector<ExpenseCategory>>> ExpensesRepository::watchCategories() const {
    return db_.watch(select(db_.tables().expenseCategories())
                         .where(QStringLiteral("deleted_at IS NULL AND archived_at IS NULL"))
                         .orderBy(QStringLiteral("created_at ASC"))
                         .orderBy(QStringLiteral("rowid ASC")));
}

}  // namespace dv
