#pragma once

#include "core/db/schema/migration_executor.h"

#include <QString>

#include <functional>

struct sqlite3;

namespace dv::test {

// A plain (unkeyed) SQLite file, or ":memory:", behind the migration executor.
class SqliteTestExecutor : public MigrationExecutor {
public:
    explicit SqliteTestExecutor(const QString& path);
    ~SqliteTestExecutor() override;
    SqliteTestExecutor(const SqliteTestExecutor&) = delete;
    SqliteTestExecutor& operator=(const SqliteTestExecutor&) = delete;

    void exec(const QString& sql, const std::vector<SqlValue>& binds = {}) override;
    SqlRows query(const QString& sql, const std::vector<SqlValue>& binds = {}) override;

    // The first cell of a one-value query.
    SqlValue scalar(const QString& sql, const std::vector<SqlValue>& binds = {});
    std::int64_t count(const QString& table, const QString& where = {});
    // Rows changed by the last statement.
    int changes() const;

private:
    sqlite3* db_ = nullptr;
};

// Passes every statement on, except that the `occurrence`-th statement
// containing `needle` fails as the engine would.
class FailingExecutor : public MigrationExecutor {
public:
    FailingExecutor(MigrationExecutor& inner, QString needle, int occurrence = 1)
        : inner_(inner), needle_(std::move(needle)), left_(occurrence) {}

    void exec(const QString& sql, const std::vector<SqlValue>& binds = {}) override;
    SqlRows query(const QString& sql, const std::vector<SqlValue>& binds = {}) override;
    bool fired() const { return left_ <= 0; }

private:
    void maybeFail(const QString& sql);
    MigrationExecutor& inner_;
    QString needle_;
    int left_;
};

}  // namespace dv::test
