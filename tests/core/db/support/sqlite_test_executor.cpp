/*
 * Runs SQL for the tests straight on the SQLite C API. Both exec and scalar go through query,
 * which prepares the statement, binds the values, steps to the end and copies the cells into
 * SqlRows, so a write also runs to completion. An engine error in any step leaves as a DbException
 * with the SQL text and the extended result code. FailingExecutor wraps another executor and
 * throws before a chosen statement reaches it.
 */
#include "sqlite_test_executor.h"

#include "core/db/table_api.h"

#include <sqlite3.h>

namespace dv::test {

namespace {

struct Statement {
    sqlite3_stmt* st = nullptr;
    // Runs on a throw as well; finalizing null does nothing, so a failed prepare needs no special
    // case.
    ~Statement() { sqlite3_finalize(st); }
};

[[noreturn]] void fail(sqlite3* db, const QString& sql) {
    // The message and code are read before unwinding finalizes the statement, so they still
    // describe the call that failed.
    throw DbException(QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in: ") + sql, sqlite3_extended_errcode(db));
}

void prepare(sqlite3* db, const QString& sql, const std::vector<SqlValue>& binds, Statement& s) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &s.st, nullptr) != SQLITE_OK)
        fail(db, sql);
    for (std::size_t i = 0; i < binds.size(); ++i) {
        // SQLite numbers parameters from 1, so binds[0] goes to the first one. A value too many
        // fails the bind, while a parameter left without a value reads as NULL.
        const int at = static_cast<int>(i) + 1;
        const SqlValue& v = binds[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::int64_t>(v))
            rc = sqlite3_bind_int64(s.st, at, std::get<std::int64_t>(v));
        else if (std::holds_alternative<double>(v))
            rc = sqlite3_bind_double(s.st, at, std::get<double>(v));
        else if (std::holds_alternative<QString>(v)) {
            const QByteArray bytes = std::get<QString>(v).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because bytes is gone
            // before the statement is stepped.
            rc = sqlite3_bind_text(s.st, at, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        } else
            rc = sqlite3_bind_null(s.st, at);
        if (rc != SQLITE_OK) fail(db, sql);
    }
}

}  // namespace

SqliteTestExecutor::SqliteTestExecutor(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        fail(db_, QStringLiteral("open ") + path);
}

SqliteTestExecutor::~SqliteTestExecutor() { sqlite3_close(db_); }

void SqliteTestExecutor::exec(const QString& sql, const std::vector<SqlValue>& binds) { query(sql, binds); }

SqlRows SqliteTestExecutor::query(const QString& sql, const std::vector<SqlValue>& binds) {
    Statement s;
    prepare(db_, sql, binds, s);
    const int columns = sqlite3_column_count(s.st);
    QStringList labels;
    for (int c = 0; c < columns; ++c) labels << QString::fromUtf8(sqlite3_column_name(s.st, c));
    SqlRows rows(labels);
    for (;;) {
        const int rc = sqlite3_step(s.st);
        // A statement without result rows ends here on the first step and gives an empty SqlRows.
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail(db_, sql);
        std::vector<SqlValue> cells;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s.st, c)) {
            case SQLITE_INTEGER: cells.emplace_back(std::int64_t{sqlite3_column_int64(s.st, c)}); break;
            case SQLITE_FLOAT: cells.emplace_back(sqlite3_column_double(s.st, c)); break;
            case SQLITE_NULL: cells.emplace_back(); break;
            default:
                cells.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, c)),
                                                     sqlite3_column_bytes(s.st, c)));
            }
        }
        rows.appendRow(std::move(cells));
    }
    return rows;
}

SqlValue SqliteTestExecutor::scalar(const QString& sql, const std::vector<SqlValue>& binds) {
    const SqlRows rows = query(sql, binds);
    // No row and a stored NULL look the same to the caller.
    return rows.empty() ? SqlValue() : rows.at(0, 0);
}

std::int64_t SqliteTestExecutor::count(const QString& table, const QString& where) {
    // The table name is quoted, but where goes in as raw SQL.
    const QString sql = QStringLiteral("SELECT count(*) FROM %1%2;")
                            .arg(quoteIdent(table), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return std::get<std::int64_t>(scalar(sql));
}

// SQLite keeps this count from the last INSERT, UPDATE or DELETE; a SELECT does not reset it.
int SqliteTestExecutor::changes() const { return sqlite3_changes(db_); }

void FailingExecutor::maybeFail(const QString& sql) {
    // Only matching statements count down. With occurrence 2 the first match takes left_ from 2 to
    // 1 and passes, the second takes it to 0 and throws, and later matches pass because left_ is
    // no longer positive.
    if (left_ > 0 && sql.contains(needle_) && --left_ == 0)
        throw DbException(QStringLiteral("injected failure in: ") + sql, SQLITE_IOERR);
}

void FailingExecutor::exec(const QString& sql, const std::vector<SqlValue>& binds) {
    maybeFail(sql);
    inner_.exec(sql, binds);
}

SqlRows FailingExecutor::query(const QString& sql, const std::vector<SqlValue>& binds) {
    maybeFail(sql);
    return inner_.query(sql, binds);
}

}  // namespace dv::test
