#include "raw_sqlite.h"

#include <sqlite3.h>

namespace dv::test {

namespace {
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : db_(db) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), -1, &st_, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(st_); }

    void bind(const std::vector<SqlValue>& values) {
        for (int i = 0; i < static_cast<int>(values.size()); ++i) {
            const SqlValue& v = values[i];
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<std::int64_t>(&v)) rc = sqlite3_bind_int64(st_, i + 1, *n);
            else if (const auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(st_, i + 1, *d);
            else if (const auto* s = std::get_if<QString>(&v)) {
                const QByteArray utf8 = s->toUtf8();
                rc = sqlite3_bind_text(st_, i + 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
            } else rc = sqlite3_bind_null(st_, i + 1);
            if (rc != SQLITE_OK) fail();
        }
    }

    SqlRows rows() {
        QStringList labels;
        for (int c = 0; c < sqlite3_column_count(st_); ++c) labels << QString::fromUtf8(sqlite3_column_name(st_, c));
        SqlRows out(labels);
        int rc;
        while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
            std::vector<SqlValue> cells;
            for (int c = 0; c < labels.size(); ++c) {
                switch (sqlite3_column_type(st_, c)) {
                case SQLITE_INTEGER: cells.emplace_back(std::int64_t{sqlite3_column_int64(st_, c)}); break;
                case SQLITE_FLOAT: cells.emplace_back(sqlite3_column_double(st_, c)); break;
                case SQLITE_NULL: cells.emplace_back(); break;
                default:
                    cells.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)),
                                                         sqlite3_column_bytes(st_, c)));
                }
            }
            out.appendRow(std::move(cells));
        }
        if (rc != SQLITE_DONE) fail();
        return out;
    }

private:
    [[noreturn]] void fail() {
        throw DbException(QString::fromUtf8(sqlite3_errmsg(db_)), sqlite3_extended_errcode(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

QString quotedNames(const ColumnValues& values, const QString& suffix) {
    QStringList names;
    for (const auto& [name, value] : values) names << quoteIdent(name) + suffix;
    return names.join(QStringLiteral(", "));
}

std::vector<SqlValue> boundValues(const ColumnValues& values) {
    std::vector<SqlValue> out;
    for (const auto& [name, value] : values) out.push_back(value);
    return out;
}
}  // namespace

RawSqlite::RawSqlite() {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw DbException(QStringLiteral("cannot open an in-memory database"));
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

RawSqlite::~RawSqlite() { sqlite3_close(db_); }

void RawSqlite::exec(const QString& sql) { run(sql); }

SqlRows RawSqlite::query(const QString& sql, const std::vector<SqlValue>& binds) {
    Statement st(db_, sql);
    st.bind(binds);
    return st.rows();
}

int RawSqlite::run(const QString& sql, const std::vector<SqlValue>& binds) {
    query(sql, binds);
    return sqlite3_changes(db_);
}

void RawSqlite::insert(const TableInfo& table, const ColumnValues& values) {
    if (values.empty()) {
        run(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(table.actualTableName())));
        return;
    }
    QStringList marks;
    for (std::size_t i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoteIdent(table.actualTableName()), quotedNames(values, {}), marks.join(QStringLiteral(", "))),
        boundValues(values));
}

int RawSqlite::update(const TableInfo& table, const ColumnValues& values, const SqlValue& key) {
    if (values.empty()) return 0;
    std::vector<SqlValue> binds = boundValues(values);
    binds.push_back(key);
    return run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                   .arg(quoteIdent(table.actualTableName()), quotedNames(values, QStringLiteral(" = ?")),
                        quoteIdent(table.primaryKey().first())),
               binds);
}

SqlRows RawSqlite::selectAll(const TableInfo& table, const QString& where, const std::vector<SqlValue>& binds) {
    QStringList names;
    for (const auto& c : table.columns()) names << quoteIdent(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), quoteIdent(table.actualTableName()));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return query(sql, binds);
}

}  // namespace dv::test
