#include "core/db/sqlite_connection.h"

#include "core/db/table_api.h"

#include <sqlite3.h>

namespace dv {
namespace {
// Enough for every statement the application writes; a runaway set of texts
// (a caller building SQL per value) only costs re-preparing.
constexpr int kMaxCachedStatements = 512;

void bindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& binds, sqlite3* db) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (static_cast<int>(binds.size()) > expected)
        throw DbException(QStringLiteral("%1 values bound to a statement with %2 parameters")
                              .arg(binds.size())
                              .arg(expected));
    for (int i = 0; i < static_cast<int>(binds.size()); ++i) {
        const SqlValue& v = binds[i];
        int rc = SQLITE_OK;
        if (isNull(v)) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, i + 1, *n);
        } else if (const auto* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, i + 1, *d);
        } else {
            const QByteArray utf8 = std::get<QString>(v).toUtf8();
            rc = sqlite3_bind_text64(stmt, i + 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK) throw DbException(QString::fromUtf8(sqlite3_errmsg(db)), rc);
    }
}

// Reads through the column's value object: one lookup per cell instead of
// one per call. The connection belongs to one thread, so reading the value
// directly is safe.
void readCell(sqlite3_stmt* stmt, int c, SqlValue& cell) {
    sqlite3_value* v = sqlite3_column_value(stmt, c);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        cell.emplace<std::int64_t>(sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        cell.emplace<double>(sqlite3_value_double(v));
        break;
    case SQLITE_NULL:
        cell.emplace<std::monostate>();
        break;
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        cell.emplace<QString>(QString::fromUtf8(text, sqlite3_value_bytes(v)));
    }
    }
}
}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path, const QByteArray& key) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<SqliteConnection> conn(new SqliteConnection(db));
    if (rc != SQLITE_OK) conn->fail(QStringLiteral("cannot open the database file"), rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    if (!key.isEmpty()) {
        const int krc = sqlite3_key_v2(db, "main", key.constData(), static_cast<int>(key.size()));
        if (krc != SQLITE_OK) conn->fail(QStringLiteral("cannot set the database key"), krc);
    }
    // A wrong key only shows at the first read of a page.
    conn->queryUncached(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return conn;
}

SqliteConnection::SqliteConnection(sqlite3* db) : db_(db) {
    if (db_) sqlite3_set_authorizer(db_, &SqliteConnection::authorize, this);
}

SqliteConnection::~SqliteConnection() {
    dropCachedStatements();
    if (db_) sqlite3_close_v2(db_);
}

void SqliteConnection::dropCachedStatements() {
    for (auto& p : cache_) sqlite3_finalize(p.stmt);
    cache_.clear();
}

int SqliteConnection::authorize(void* self, int action, const char* a, const char*, const char*, const char*) {
    auto* conn = static_cast<SqliteConnection*>(self);
    if (conn->collecting_ && a && (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) &&
        qstrncmp(a, "sqlite_", 7) != 0)
        conn->collecting_->insert(QString::fromUtf8(a));
    return SQLITE_OK;
}

void SqliteConnection::fail(const QString& what, int rc) const {
    const QString detail = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DbException(QStringLiteral("%1: %2 (%3)").arg(what, detail).arg(rc), rc);
}

SqliteConnection::Prepared SqliteConnection::prepare(const QString& sql) {
    Prepared p;
    collecting_ = &p.writes;
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), 0, &p.stmt, &tail);
    collecting_ = nullptr;
    if (rc != SQLITE_OK) fail(QStringLiteral("cannot prepare \"%1\"").arg(sql), rc);
    if (!p.stmt) throw DbException(QStringLiteral("empty statement"));
    for (; tail && *tail; ++tail) {
        if (!QChar::isSpace(static_cast<uchar>(*tail)) && *tail != ';') {
            sqlite3_finalize(p.stmt);
            throw DbException(QStringLiteral("one statement at a time: \"%1\"").arg(sql));
        }
    }
    return p;
}

const std::shared_ptr<const SqlRows::Layout>& SqliteConnection::layoutOf(Prepared& p) {
    const int reprepared = sqlite3_stmt_status(p.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!p.layout || reprepared != p.reprepared) {
        const int columns = sqlite3_column_count(p.stmt);
        QStringList labels;
        labels.reserve(columns);
        for (int c = 0; c < columns; ++c) labels << QString::fromUtf8(sqlite3_column_name(p.stmt, c));
        p.layout = std::make_shared<const SqlRows::Layout>(std::move(labels));
        p.reprepared = reprepared;
    }
    return p.layout;
}

SqlRows SqliteConnection::step(Prepared& p, const std::vector<SqlValue>& binds, bool wantRows,
                               const std::function<void(const SqlRow&)>* onRow,
                               const std::function<void(std::size_t)>* expect) {
    sqlite3_stmt* stmt = p.stmt;
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{stmt};
    bindAll(stmt, binds, db_);
    const std::int64_t before = sqlite3_total_changes64(db_);
    int rc = sqlite3_step(stmt);
    // The labels are read after the first step: a statement the engine had to
    // prepare again for a changed schema has done so by then.
    SqlRows rows;
    if (wantRows) rows = SqlRows(layoutOf(p));
    const int columns = rows.columnCount();
    if (onRow) {
        // One row at a time, its cells overwritten in place by the next.
        if (expect && *expect && rc == SQLITE_ROW) (*expect)(p.rowsLastRun);
        rows.values_.resize(columns);
        std::size_t n = 0;
        for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt), ++n) {
            for (int c = 0; c < columns; ++c) readCell(stmt, c, rows.values_[c]);
            (*onRow)(rows.row(0));
        }
        rows.values_.clear();
        p.rowsLastRun = n;
    } else {
        for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt))
            for (int c = 0; c < columns; ++c) readCell(stmt, c, rows.values_.emplace_back());
    }
    if (rc != SQLITE_DONE) fail(QStringLiteral("statement failed \"%1\"").arg(QString::fromUtf8(sqlite3_sql(stmt))), rc);
    lastChanges_ = sqlite3_changes64(db_);
    if (sqlite3_total_changes64(db_) != before) written_.unite(p.writes);
    return rows;
}

SqliteConnection::Prepared& SqliteConnection::cached(const QString& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        if (cache_.size() >= kMaxCachedStatements) dropCachedStatements();
        it = cache_.insert(sql, prepare(sql));
    }
    return *it;
}

SqlRows SqliteConnection::query(const QString& sql, const std::vector<SqlValue>& binds) {
    return step(cached(sql), binds, true);
}

void SqliteConnection::queryEach(const QString& sql, const std::vector<SqlValue>& binds,
                                 const std::function<void(const SqlRow&)>& onRow,
                                 const std::function<void(std::size_t)>& expect) {
    step(cached(sql), binds, true, &onRow, &expect);
}

std::int64_t SqliteConnection::execute(const QString& sql, const std::vector<SqlValue>& binds) {
    step(cached(sql), binds, false);
    return lastChanges_;
}

SqlRows SqliteConnection::queryUncached(const QString& sql, const std::vector<SqlValue>& binds) {
    Prepared p = prepare(sql);
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } fin{p.stmt};
    return step(p, binds, true);
}

std::int64_t SqliteConnection::executeUncached(const QString& sql, const std::vector<SqlValue>& binds) {
    queryUncached(sql, binds);
    return lastChanges_;
}

std::int64_t SqliteConnection::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }

bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

QSet<QString> SqliteConnection::takeWrittenTables() { return std::exchange(written_, {}); }

}  // namespace dv
