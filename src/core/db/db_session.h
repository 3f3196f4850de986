#pragma once

#include "core/db/journal_changes.h"
#include "core/db/select_query.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_api.h"
#include "core/domain/result.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace dv {

class Clock;

enum class InsertMode { Insert, Replace, Ignore };

template <typename T>
struct IsResult : std::false_type {};
template <typename T>
struct IsResult<Result<T>> : std::true_type {};

class DbSession;

// Stops an invalid partial row before any SQL: inserts check every required column.
template <typename D>
void checkPartialRow(const D& table, const typename D::Companion& row, bool inserting);

// Writes gathered first, checked all before any SQL, then run all or nothing.
class Batch {
public:
    template <typename D>
    void insert(const D& table, const typename D::Companion& row, InsertMode mode = InsertMode::Insert);
    template <typename D>
    void update(const D& table, const typename D::Companion& row, const QString& where,
                std::vector<SqlValue> binds = {});
    void execute(const QString& sql, std::vector<SqlValue> binds = {});

private:
    friend class DbSession;
    std::vector<std::function<void(DbSession&)>> ops_;
};

// The database as a job sees it, on the worker thread. Every failure of the
// engine throws DbException and an invalid partial row DataValidationError,
// so that an open transaction unwinds; the job boundary turns both into
// UnexpectedFailure.
class DbSession {
public:
    using CommitListener = std::function<void(const QSet<QString>& tables)>;

    DbSession(SqliteConnection& connection, const Clock& clock, CommitListener onCommit);

    // Runs `body` in a transaction (a savepoint when one is open already). It
    // commits when the body returns, and rolls back when it throws or returns
    // a Result holding a failure; the body's value or failure is passed on.
    template <typename F>
    auto transaction(F&& body) -> std::invoke_result_t<F>;
    bool inTransaction() const { return depth_ > 0; }

    // Raw statements and selects, values bound to ?1, ?2, ... (a number may
    // appear several times in the text).
    std::int64_t execute(const QString& sql, const std::vector<SqlValue>& binds = {});
    SqlRows select(const QString& sql, const std::vector<SqlValue>& binds = {});
    // Statements that are not kept prepared: schema changes, VACUUM INTO, PRAGMA.
    std::int64_t executeOnce(const QString& sql, const std::vector<SqlValue>& binds = {});

    // Typed reads.
    template <typename D>
    std::vector<typename D::Row> get(const SelectQuery<D>& q);
    template <typename D>
    JoinedRows getJoined(const SelectQuery<D>& q);
    template <typename D>
    std::optional<typename D::Row> getSingleOrNull(const SelectQuery<D>& q);  // throws on more than one
    template <typename D>
    typename D::Row getSingle(const SelectQuery<D>& q);  // throws unless exactly one
    template <typename D>
    std::int64_t count(const SelectQuery<D>& q);

    // Typed writes; each partial row is checked before any SQL runs.
    template <typename D>
    std::int64_t insert(const D& table, const typename D::Companion& row, InsertMode mode = InsertMode::Insert);
    template <typename D>
    typename D::Row insertReturning(const D& table, const typename D::Companion& row,
                                    InsertMode mode = InsertMode::Insert);
    // None when a row with the same key already exists.
    template <typename D>
    std::optional<typename D::Row> insertOrIgnoreReturning(const D& table, const typename D::Companion& row);
    // Sets the present slots on the rows `where` selects (all rows for an empty text).
    template <typename D>
    std::int64_t update(const D& table, const typename D::Companion& row, const QString& where,
                        const std::vector<SqlValue>& binds = {});
    template <typename D>
    std::vector<typename D::Row> updateReturning(const D& table, const typename D::Companion& row,
                                                 const QString& where, const std::vector<SqlValue>& binds = {});
    template <typename D>
    std::int64_t deleteWhere(const D& table, const QString& where, const std::vector<SqlValue>& binds = {});

    void batch(const std::function<void(Batch&)>& build);

    // Appends one change-journal entry in the caller's transaction; gives its seq.
    std::int64_t journal(const QString& entityId, const QString& entityTable, const QString& op,
                         const std::optional<JournalChanges>& changes = std::nullopt,
                         const std::optional<QString>& summaryKey = std::nullopt);
    // The next document number of a sequence, made on first use with the given
    // prefix and padding (else "" and 4); runs in the caller's transaction.
    QString nextNumber(const QString& seqKey, const std::optional<QString>& prefix = std::nullopt,
                       const std::optional<int>& padding = std::nullopt);

    SqliteConnection& connection() { return conn_; }
    const Clock& clock() const { return clock_; }

    // After a failed job: ends any transaction a raw statement left open.
    void recoverAfterFailure();

    // Hears every statement this session runs (tests count statements with it).
    void setStatementObserver(std::function<void()> observer) { statementObserver_ = std::move(observer); }

private:
    template <typename D>
    static QString insertSql(const D& table, const ColumnValues& values, InsertMode mode, bool returning);
    template <typename D>
    static QString updateSql(const D& table, const ColumnValues& values, const QString& where, bool returning);
    template <typename D>
    std::vector<typename D::Row> selectMapped(const D& table, const QString& sql, const std::vector<SqlValue>& binds,
                                              const QString& prefix = {});
    // The text of a typed write, made once per table, form and set of present columns.
    template <typename D>
    const QString& writeSql(const D& table, const ColumnValues& values, int form, const std::function<QString()>& make);
    static std::vector<SqlValue> valuesOf(const ColumnValues& values, const std::vector<SqlValue>& more = {});
    static std::vector<SqlValue> valuesOf(ColumnValues&& values);
    static QString returningList(const QStringList& columns);

    void begin();
    void commit();
    void rollback();
    void afterStatement();

    struct WriteShape {
        const void* table;
        int form;
        std::uint64_t columns;
        bool operator==(const WriteShape&) const = default;
    };
    struct WriteShapeHash {
        std::size_t operator()(const WriteShape& k) const {
            return std::hash<const void*>()(k.table) ^ (std::hash<std::uint64_t>()(k.columns) * 31 + k.form);
        }
    };
    std::unordered_map<WriteShape, QString, WriteShapeHash> writeSql_;

    SqliteConnection& conn_;
    const Clock& clock_;
    CommitListener onCommit_;
    std::function<void()> statementObserver_;
    int depth_ = 0;
};

// ------------------------------------------------------------------ templates

template <typename F>
auto DbSession::transaction(F&& body) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    begin();
    try {
        if constexpr (std::is_void_v<R>) {
            body();
            commit();
        } else {
            R result = body();
            if constexpr (IsResult<R>::value) {
                if (result.isErr()) {
                    rollback();
                    return result;
                }
            }
            commit();
            return result;
        }
    } catch (...) {
        rollback();
        throw;
    }
}

template <typename D>
void checkPartialRow(const D& table, const typename D::Companion& row, bool inserting) {
    const ValidationReport report = table.validateIntegrity(row, inserting);
    if (!report.isValid()) throw DataValidationError(row.toString(), report);
}

template <typename D>
QString DbSession::insertSql(const D& table, const ColumnValues& values, InsertMode mode, bool returning) {
    static const char* const verbs[] = {"INSERT INTO ", "INSERT OR REPLACE INTO ", "INSERT OR IGNORE INTO "};
    QString sql = QLatin1String(verbs[static_cast<int>(mode)]) + quoteIdent(table.actualTableName());
    if (values.empty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList names, params;
        for (std::size_t i = 0; i < values.size(); ++i) {
            names << quoteIdent(values[i].first);
            params << QStringLiteral("?%1").arg(i + 1);
        }
        sql += QStringLiteral(" (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    }
    if (returning) sql += returningList(columnNames(table));
    return sql;
}

template <typename D>
QString DbSession::updateSql(const D& table, const ColumnValues& values, const QString& where, bool returning) {
    QStringList sets;
    for (std::size_t i = 0; i < values.size(); ++i)
        sets << QStringLiteral("%1 = ?%2").arg(quoteIdent(values[i].first)).arg(i + 1);
    QString sql = QStringLiteral("UPDATE ") + quoteIdent(table.actualTableName()) + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", "));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + shiftParameters(where, static_cast<int>(values.size()));
    if (returning) sql += returningList(columnNames(table));
    return sql;
}

template <typename D>
std::vector<typename D::Row> DbSession::selectMapped(const D& table, const QString& sql,
                                                     const std::vector<SqlValue>& binds, const QString& prefix) {
    std::vector<typename D::Row> out;
    conn_.queryEach(sql, binds, [&](const SqlRow& row) { out.push_back(table.map(row, prefix)); },
                    [&](std::size_t expected) { out.reserve(expected); });
    afterStatement();
    return out;
}

template <typename D>
const QString& DbSession::writeSql(const D& table, const ColumnValues& values, int form,
                                   const std::function<QString()>& make) {
    std::uint64_t mask = 0;
    const auto& columns = table.columns();
    std::size_t c = 0;
    for (const auto& [name, value] : values) {  // both lists are in column order
        while (c < columns.size() && columns[c].name != name) ++c;
        if (c >= 64 || c == columns.size()) {
            mask = ~std::uint64_t{0};  // not a shape worth keeping
            break;
        }
        mask |= std::uint64_t{1} << c;
    }
    if (mask == ~std::uint64_t{0}) {
        static thread_local QString once;
        return once = make();
    }
    const WriteShape key{&table, form, mask};
    auto it = writeSql_.find(key);
    if (it == writeSql_.end()) it = writeSql_.emplace(key, make()).first;
    return it->second;
}

template <typename D>
std::vector<typename D::Row> DbSession::get(const SelectQuery<D>& q) {
    return selectMapped(q.table(), q.clauses().selectSql(), q.clauses().binds(),
                        q.clauses().joined() ? q.table().actualTableName() : QString());
}

template <typename D>
JoinedRows DbSession::getJoined(const SelectQuery<D>& q) {
    if (!q.clauses().joined()) throw DbException(QStringLiteral("getJoined on a select without joins"));
    return JoinedRows(select(q.clauses().selectSql(), q.clauses().binds()));
}

template <typename D>
std::optional<typename D::Row> DbSession::getSingleOrNull(const SelectQuery<D>& q) {
    auto rows = get(q);
    if (rows.size() > 1)
        throw DbException(QStringLiteral("expected at most one row of %1, got %2")
                              .arg(q.table().actualTableName())
                              .arg(rows.size()));
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

template <typename D>
typename D::Row DbSession::getSingle(const SelectQuery<D>& q) {
    auto row = getSingleOrNull(q);
    if (!row) throw DbException(QStringLiteral("expected one row of %1, got none").arg(q.table().actualTableName()));
    return std::move(*row);
}

template <typename D>
std::int64_t DbSession::count(const SelectQuery<D>& q) {
    const SqlRows rows = select(q.clauses().countSql(), q.clauses().binds());
    return std::get<std::int64_t>(rows.at(0, 0));
}

template <typename D>
std::int64_t DbSession::insert(const D& table, const typename D::Companion& row, InsertMode mode) {
    checkPartialRow(table, row, true);
    ColumnValues values = row.toColumns();
    const QString& sql = writeSql(table, values, static_cast<int>(mode), [&] { return insertSql(table, values, mode, false); });
    const std::int64_t changed = execute(sql, valuesOf(std::move(values)));
    return changed ? conn_.lastInsertRowid() : 0;
}

template <typename D>
typename D::Row DbSession::insertReturning(const D& table, const typename D::Companion& row, InsertMode mode) {
    checkPartialRow(table, row, true);
    const ColumnValues values = row.toColumns();
    const auto rows = selectMapped(table, insertSql(table, values, mode, true), valuesOf(values));
    if (rows.empty()) throw DbException(QStringLiteral("insert into %1 wrote no row").arg(table.actualTableName()));
    return rows.front();
}

template <typename D>
std::optional<typename D::Row> DbSession::insertOrIgnoreReturning(const D& table, const typename D::Companion& row) {
    checkPartialRow(table, row, true);
    const ColumnValues values = row.toColumns();
    const auto rows = selectMapped(table, insertSql(table, values, InsertMode::Ignore, true), valuesOf(values));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

template <typename D>
std::int64_t DbSession::update(const D& table, const typename D::Companion& row, const QString& where,
                               const std::vector<SqlValue>& binds) {
    checkPartialRow(table, row, false);
    const ColumnValues values = row.toColumns();
    if (values.empty()) return 0;
    return execute(updateSql(table, values, where, false), valuesOf(values, binds));
}

template <typename D>
std::vector<typename D::Row> DbSession::updateReturning(const D& table, const typename D::Companion& row,
                                                        const QString& where, const std::vector<SqlValue>& binds) {
    checkPartialRow(table, row, false);
    const ColumnValues values = row.toColumns();
    if (values.empty()) return {};
    return selectMapped(table, updateSql(table, values, where, true), valuesOf(values, binds));
}

template <typename D>
std::int64_t DbSession::deleteWhere(const D& table, const QString& where, const std::vector<SqlValue>& binds) {
    QString sql = QStringLiteral("DELETE FROM ") + quoteIdent(table.actualTableName());
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return execute(sql, binds);
}

template <typename D>
void Batch::insert(const D& table, const typename D::Companion& row, InsertMode mode) {
    checkPartialRow(table, row, true);
    ops_.push_back([&table, row, mode](DbSession& s) { s.insert(table, row, mode); });
}

template <typename D>
void Batch::update(const D& table, const typename D::Companion& row, const QString& where, std::vector<SqlValue> binds) {
    checkPartialRow(table, row, false);
    ops_.push_back([&table, row, where, binds = std::move(binds)](DbSession& s) { s.update(table, row, where, binds); });
}

}  // namespace dv
