#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace dv::test {

class SqliteTestExecutor;

// What PRAGMA table_info, foreign_key_list and index_list say of one table.
struct TableFacts {
    QStringList columns;      // "name TYPE notnull=1 default='x' pk=1", in stored order
    QStringList foreignKeys;  // "from -> table(to)", sorted
    QStringList indexes;      // "unique=1 origin=u columns=a,b" (named when made by CREATE INDEX), sorted

    bool operator==(const TableFacts&) const = default;
};

// Every table of the file but the engine's own, by name.
std::map<QString, TableFacts> schemaFacts(SqliteTestExecutor& db);

// The stored CREATE statements of the whole file, sorted; equal before and
// after an operation that must leave the file as it was.
QStringList schemaStatements(SqliteTestExecutor& db);

}  // namespace dv::test
