#pragma once

#include "core/db/journal_changes.h"
#include "core/db/select_query.h"
#include "core/db/slot_binder.h"
#include "core/db/sqlite_connection.h"
#include "core/db/statement_row.h"
#include "core/db/table_api.h"
#include "core/db/tables/table_support.h"
#include "core/domain/result.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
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

    // Typed reads. `more` gives values to the parameters the query left open
    // (after its own), so that a query is built once and bound per call.
    template <typename D>
    std::vector<typename D::Row> get(const SelectQuery<D>& q, const std::vector<SqlValue>& more = {});
    template <typename D>
    JoinedRows getJoined(const SelectQuery<D>& q, const std::vector<SqlValue>& more = {});
    template <typename D>  // throws on more than one
    std::optional<typename D::Row> getSingleOrNull(const SelectQuery<D>& q, const std::vector<SqlValue>& more = {});
    template <typename D>  // throws unless exactly one
    typename D::Row getSingle(const SelectQuery<D>& q, const std::vector<SqlValue>& more = {});
    template <typename D>
    std::int64_t count(const SelectQuery<D>& q, const std::vector<SqlValue>& more = {});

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
    // Many rows of one table in one transaction (a savepoint inside an open
    // one): all or nothing, an invalid row included. Gives the number of rows written.
    template <typename D>
    std::int64_t insertAll(const D& table, const std::vector<typename D::Companion>& rows,
                           InsertMode mode = InsertMode::Insert);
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
    template <typename D>
    std::vector<typename D::Row> readRows(const D& table, SqliteConnection::Prepared& p,
                                          const std::vector<SqlValue>& binds, const std::vector<SqlValue>* more,
                                          const QString& prefix);
    struct WriteText {
        QString sql;
        std::uint64_t key = 0;  // 0: not kept, looked up by its text
    };
    // The text of a typed write, made once per table, form and set of present columns.
    template <typename D, typename Make>
    const WriteText& writeSql(const D& table, const ColumnValues& values, int form, const Make& make);
    SqliteConnection::Prepared& statementOf(const WriteText& w) {
        return w.key ? conn_.cached(w.key, w.sql) : conn_.cached(w.sql);
    }
    template <typename D>
    std::int64_t insertValues(const D& table, const ColumnValues& values, InsertMode mode);
    // The same write bound straight from the partial row's slots: no column list.
    template <typename D>
    std::int64_t insertSlots(const D& table, const typename D::Companion& row, InsertMode mode);
    // The text of a typed write by its set of present columns (bit i: column i).
    template <typename D, typename Make>
    const WriteText& writeSqlOf(const D& table, std::uint64_t columns, int form, const Make& make);
    // The table's check of a partial row, on its column values made once.
    template <typename D>
    static void checkColumns(const D& table, const typename D::Companion& row, const ColumnValues& values,
                             bool inserting);
    static std::vector<SqlValue> valuesOf(const ColumnValues& values, const std::vector<SqlValue>& more = {});
    static std::vector<SqlValue> valuesOf(ColumnValues&& values);
    static QString returningList(const QStringList& columns);

    void begin();
    void commit();
    void rollback();
    void afterStatement();

    // Shapes are kept by the descriptor's type, whose table name is fixed: a
    // descriptor's address may be taken by another table's once it is gone.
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
    std::unordered_map<WriteShape, WriteText, WriteShapeHash> writeSql_;
    // The last shape written: rows of one table in a row come with the same
    // literal column names, so the next finds it by their addresses.
    struct LastWrite {
        const void* table = nullptr;
        int form = -1;
        std::vector<const void*> names;
        const WriteText* text = nullptr;
    } lastWrite_;
    // The last shape written from slots: the rows of a batch share it.
    struct LastShape {
        WriteShape shape{nullptr, -1, 0};
        const WriteText* text = nullptr;
    } lastShape_;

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
    if constexpr (ReadsStatementRows<D>) {
        return readRows(table, conn_.cached(sql), binds, nullptr, prefix);
    } else {
        std::vector<typename D::Row> out;
        conn_.queryEach(sql, binds, [&](const SqlRow& row) { out.push_back(table.map(row, prefix)); },
                        [&](std::size_t expected) { out.reserve(expected); });
        afterStatement();
        return out;
    }
}

template <typename D>
std::vector<typename D::Row> DbSession::readRows(const D& table, SqliteConnection::Prepared& p,
                                                 const std::vector<SqlValue>& binds, const std::vector<SqlValue>* more,
                                                 const QString& prefix) {
    std::vector<typename D::Row> out;
    {
        SqliteConnection::Run run(conn_, p, binds, more);
        if (run.next()) {
            out.reserve(std::max<std::size_t>(run.rowsLastRun(), 1));
            TextArena texts;
            const StatementRow row(run.statement(), RowReader::positions(table, run.layout(), prefix), texts, table,
                                   prefix);
            do {
                out.push_back(table.read(row));
            } while (run.next());
        }
    }
    afterStatement();
    return out;
}

template <typename D, typename Make>
const DbSession::WriteText& DbSession::writeSql(const D& table, const ColumnValues& values, int form, const Make& make) {
    LastWrite& last = lastWrite_;
    if (last.text && last.table == &typeid(D) && last.form == form && last.names.size() == values.size()) {
        std::size_t i = 0;
        while (i < values.size() && values[i].first.constData() == last.names[i]) ++i;
        if (i == values.size()) return *last.text;
    }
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
        static thread_local WriteText once;
        once.sql = make();
        return once;
    }
    const WriteShape key{&typeid(D), form, mask};
    auto it = writeSql_.find(key);
    if (it == writeSql_.end()) it = writeSql_.emplace(key, WriteText{make(), newStatementKey()}).first;
    last.table = &typeid(D);
    last.form = form;
    last.names.clear();
    last.text = &it->second;
    for (const auto& [name, value] : values) {
        // Only literal names (no heap block) keep their address for good.
        if (const_cast<QString&>(name).data_ptr().d_ptr()) last.text = nullptr;
        last.names.push_back(name.constData());
    }
    return it->second;
}

template <typename D>
void DbSession::checkColumns(const D& table, const typename D::Companion& row, const ColumnValues& values,
                             bool inserting) {
    const ValidationReport report = table.validateColumns(values, inserting);
    if (!report.isValid()) throw DataValidationError(row.toString(), report);
}

template <typename D>
std::vector<typename D::Row> DbSession::get(const SelectQuery<D>& q, const std::vector<SqlValue>& more) {
    const QueryClauses& c = q.clauses();
    const QString prefix = c.joined() ? q.table().actualTableName() : QString();
    if constexpr (ReadsStatementRows<D>) {
        return readRows(q.table(), conn_.cached(c.selectKey(), c.selectSql()), c.binds(), more.empty() ? nullptr : &more,
                        prefix);
    } else {
        std::vector<SqlValue> binds = c.binds();
        binds.insert(binds.end(), more.begin(), more.end());
        return selectMapped(q.table(), c.selectSql(), binds, prefix);
    }
}

template <typename D>
JoinedRows DbSession::getJoined(const SelectQuery<D>& q, const std::vector<SqlValue>& more) {
    if (!q.clauses().joined()) throw DbException(QStringLiteral("getJoined on a select without joins"));
    std::vector<SqlValue> binds = q.clauses().binds();
    binds.insert(binds.end(), more.begin(), more.end());
    return JoinedRows(select(q.clauses().selectSql(), binds));
}

template <typename D>
std::optional<typename D::Row> DbSession::getSingleOrNull(const SelectQuery<D>& q, const std::vector<SqlValue>& more) {
    auto rows = get(q, more);
    if (rows.size() > 1)
        throw DbException(QStringLiteral("expected at most one row of %1, got %2")
                              .arg(q.table().actualTableName())
                              .arg(rows.size()));
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

template <typename D>
typename D::Row DbSession::getSingle(const SelectQuery<D>& q, const std::vector<SqlValue>& more) {
    auto row = getSingleOrNull(q, more);
    if (!row) throw DbException(QStringLiteral("expected one row of %1, got none").arg(q.table().actualTableName()));
    return std::move(*row);
}

template <typename D>
std::int64_t DbSession::count(const SelectQuery<D>& q, const std::vector<SqlValue>& more) {
    const QueryClauses& c = q.clauses();
    std::int64_t n = 0;
    {
        SqliteConnection::Run run(conn_, conn_.cached(c.countKey(), c.countSql()), c.binds(),
                                  more.empty() ? nullptr : &more);
        if (run.next()) n = sqlite3_column_int64(run.statement(), 0);
        while (run.next()) {
        }
    }
    afterStatement();
    return n;
}

template <typename D>
std::int64_t DbSession::insertValues(const D& table, const ColumnValues& values, InsertMode mode) {
    const WriteText& w =
        writeSql(table, values, static_cast<int>(mode), [&] { return insertSql(table, values, mode, false); });
    {
        SqliteConnection::Run run(conn_, statementOf(w), values);
        while (run.next()) {
        }
    }
    afterStatement();
    return conn_.lastChanges();
}

template <typename D, typename Make>
const DbSession::WriteText& DbSession::writeSqlOf(const D& /*table: its type keys the text*/, std::uint64_t columns, int form,
                                                  const Make& make) {
    const WriteShape key{&typeid(D), form, columns};
    if (lastShape_.text && lastShape_.shape == key) return *lastShape_.text;
    auto it = writeSql_.find(key);
    if (it == writeSql_.end()) it = writeSql_.emplace(key, WriteText{make(), newStatementKey()}).first;
    lastShape_ = {key, &it->second};
    return it->second;
}

template <typename D>
std::int64_t DbSession::insertSlots(const D& table, const typename D::Companion& row, InsertMode mode) {
    using C = typename D::Companion;
    const SlotMasks masks = slotMasks(row);
    if (!passesColumnCheck<C>(masks, true)) {
        // The table's own check says what is wrong.
        const ColumnValues values = row.toColumns();
        checkColumns(table, row, values, true);
        return insertValues(table, values, mode);
    }
    const WriteText& w = writeSqlOf(table, masks.present, static_cast<int>(mode),
                                    [&] { return insertSql(table, row.toColumns(), mode, false); });
    {
        SqliteConnection::Run run(
            conn_, statementOf(w), [](const void* r, SlotBinder& to) { static_cast<const C*>(r)->forEachSlot(to); },
            &row);
        while (run.next()) {
        }
    }
    afterStatement();
    return conn_.lastChanges();
}

template <typename D>
std::int64_t DbSession::insert(const D& table, const typename D::Companion& row, InsertMode mode) {
    std::int64_t written = 0;
    if constexpr (BindsSlots<typename D::Companion>) {
        written = insertSlots(table, row, mode);
    } else {
        const ColumnValues values = row.toColumns();
        checkColumns(table, row, values, true);
        written = insertValues(table, values, mode);
    }
    return written ? conn_.lastInsertRowid() : 0;
}

template <typename D>
std::int64_t DbSession::insertAll(const D& table, const std::vector<typename D::Companion>& rows, InsertMode mode) {
    if (rows.empty()) return 0;
    // Each row is checked just before its write: a bad one throws and the
    // transaction takes back the rows before it, so nothing is written.
    return transaction([&] {
        std::int64_t written = 0;
        for (const auto& row : rows) {
            if constexpr (BindsSlots<typename D::Companion>) {
                written += insertSlots(table, row, mode);
            } else {
                const ColumnValues values = row.toColumns();
                checkColumns(table, row, values, true);
                written += insertValues(table, values, mode);
            }
        }
        return written;
    });
}

template <typename D>
typename D::Row DbSession::insertReturning(const D& table, const typename D::Companion& row, InsertMode mode) {
    const ColumnValues values = row.toColumns();
    checkColumns(table, row, values, true);
    const auto rows = selectMapped(table, insertSql(table, values, mode, true), valuesOf(values));
    if (rows.empty()) throw DbException(QStringLiteral("insert into %1 wrote no row").arg(table.actualTableName()));
    return rows.front();
}

template <typename D>
std::optional<typename D::Row> DbSession::insertOrIgnoreReturning(const D& table, const typename D::Companion& row) {
    const ColumnValues values = row.toColumns();
    checkColumns(table, row, values, true);
    const auto rows = selectMapped(table, insertSql(table, values, InsertMode::Ignore, true), valuesOf(values));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

template <typename D>
std::int64_t DbSession::update(const D& table, const typename D::Companion& row, const QString& where,
                               const std::vector<SqlValue>& binds) {
    const ColumnValues values = row.toColumns();
    checkColumns(table, row, values, false);
    if (values.empty()) return 0;
    return execute(updateSql(table, values, where, false), valuesOf(values, binds));
}

template <typename D>
std::vector<typename D::Row> DbSession::updateReturning(const D& table, const typename D::Companion& row,
                                                        const QString& where, const std::vector<SqlValue>& binds) {
    const ColumnValues values = row.toColumns();
    checkColumns(table, row, values, false);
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
