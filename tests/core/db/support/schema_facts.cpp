#include "schema_facts.h"

#include "sqlite_test_executor.h"

#include "core/db/table_api.h"

namespace dv::test {

namespace {

// Integers are written as digits; NULL and the remaining types become "NULL", so a column without
// a default reads default=NULL.
QString text(const SqlRows::Row& row, const char* label) {
    const SqlValue v = row.value(QString::fromLatin1(label));
    if (std::holds_alternative<QString>(v)) return std::get<QString>(v);
    if (std::holds_alternative<std::int64_t>(v)) return QString::number(std::get<std::int64_t>(v));
    return QStringLiteral("NULL");
}

}  // namespace

std::map<QString, TableFacts> schemaFacts(SqliteTestExecutor& db) {
    std::map<QString, TableFacts> facts;
    // SQLite's own tables, such as sqlite_sequence, are left out.
    const SqlRows tables = db.query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';"));
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const QString table = text(tables.row(t), "name");
        TableFacts& f = facts[table];
        const SqlRows cols = db.query(QStringLiteral("PRAGMA table_info(%1);").arg(quoteIdent(table)));
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const auto r = cols.row(i);
            // Columns keep their order in the table and are not sorted below, so a moved column
            // counts as a difference.
            f.columns << QStringLiteral("%1 %2 notnull=%3 default=%4 pk=%5")
                             .arg(text(r, "name"), text(r, "type"), text(r, "notnull"), text(r, "dflt_value"),
                                  text(r, "pk"));
        }
        const SqlRows fks = db.query(QStringLiteral("PRAGMA foreign_key_list(%1);").arg(quoteIdent(table)));
        for (std::size_t i = 0; i < fks.size(); ++i) {
            const auto r = fks.row(i);
            f.foreignKeys << QStringLiteral("%1 -> %2(%3) update=%4 delete=%5")
                                 .arg(text(r, "from"), text(r, "table"), text(r, "to"), text(r, "on_update"),
                                      text(r, "on_delete"));
        }
        const SqlRows idx = db.query(QStringLiteral("PRAGMA index_list(%1);").arg(quoteIdent(table)));
        for (std::size_t i = 0; i < idx.size(); ++i) {
            const auto r = idx.row(i);
            const QString name = text(r, "name");
            QStringList columns;
            const SqlRows info = db.query(QStringLiteral("PRAGMA index_info(%1);").arg(quoteIdent(name)));
            for (std::size_t c = 0; c < info.size(); ++c) columns << text(info.row(c), "name");
            const QString origin = text(r, "origin");
            // Origin "c" marks an index made by CREATE INDEX, and its name is part of the result.
            // Indexes that SQLite makes for UNIQUE or PRIMARY KEY have generated names, so they
            // are described by their properties alone.
            f.indexes << QStringLiteral("%1unique=%2 origin=%3 partial=%4 columns=%5")
                             .arg(origin == QLatin1String("c") ? name + QLatin1Char(' ') : QString(),
                                  text(r, "unique"), origin, text(r, "partial"), columns.join(QLatin1Char(',')));
        }
        f.foreignKeys.sort();
        f.indexes.sort();
    }
    return facts;
}

// Automatic indexes have no SQL of their own and end in "NULL". Sorting makes the result
// independent of the order of creation.
QStringList schemaStatements(SqliteTestExecutor& db) {
    QStringList statements;
    const SqlRows rows = db.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master;"));
    for (std::size_t i = 0; i < rows.size(); ++i)
        statements << text(rows.row(i), "type") + QLatin1Char(' ') + text(rows.row(i), "name") + QLatin1Char(' ') +
                          text(rows.row(i), "sql");
    statements.sort();
    return statements;
}

}  // namespace dv::test
