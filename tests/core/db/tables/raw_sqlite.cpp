/*
 * Builds INSERT, UPDATE and SELECT statements from a table descriptor and a list of column values.
 * Names are quoted into the text and values go in as bound parameters, so both helpers must walk
 * the list in the same order. Writes pass through run, which reads the change count right after
 * the statement.
 */
#include "raw_sqlite.h"


namespace dv::test {

namespace {
// The suffix follows each name: empty for an INSERT list, " = ?" for the assignments of an UPDATE.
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

RawSqlite::RawSqlite() : SqliteTestExecutor(QStringLiteral(":memory:")) {
    // SQLite keeps this setting per connection and ignores a change inside a transaction, so it is
    // set before any other statement.
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

int RawSqlite::run(const QString& sql, const std::vector<SqlValue>& binds) {
    query(sql, binds);
    return changes();
}

void RawSqlite::insert(const TableInfo& table, const ColumnValues& values) {
    // SQLite has no INSERT with an empty column list, hence the separate form.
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
    // An UPDATE with an empty SET list would be a syntax error.
    if (values.empty()) return 0;
    std::vector<SqlValue> binds = boundValues(values);
    // The key comes last because its placeholder stands after those of the SET list. It is
    // compared with the first primary key column only.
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
    // Raw SQL, so a caller can add an ORDER BY after its condition.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return query(sql, binds);
}

}  // namespace dv::test
