#pragma once

#include "core/db/support/sqlite_test_executor.h"
#include "core/db/table_api.h"

#include <QString>

#include <vector>

namespace dv::test {

// A bare in-memory connection with foreign keys on, standing in for the
// engine: statements are built from descriptors and every value is bound.
// Failures throw DbException with the engine's code.
class RawSqlite : public SqliteTestExecutor {
public:
    RawSqlite();

    void exec(const QString& sql, const std::vector<SqlValue>& binds = {}) override {
        SqliteTestExecutor::exec(sql, binds);
    }
    // Returns the number of rows changed.
    int run(const QString& sql, const std::vector<SqlValue>& binds = {});

    // INSERT of the present columns; an empty set inserts the defaults.
    void insert(const TableInfo& table, const ColumnValues& values);
    // UPDATE ... WHERE <key> = ?; an empty set changes nothing and returns 0.
    int update(const TableInfo& table, const ColumnValues& values, const SqlValue& key);
    // Every column of the table, labelled as a plain select labels them.
    SqlRows selectAll(const TableInfo& table, const QString& where = {}, const std::vector<SqlValue>& binds = {});
};

}  // namespace dv::test
