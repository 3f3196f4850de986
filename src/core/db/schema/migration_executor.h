#pragma once

#include "core/db/sql_value.h"

#include <QString>

#include <vector>

namespace dv {

// What the schema steps and the seed need of a database connection. Every
// call runs one statement and throws DbException when the engine refuses it.
// The open sequence runs on the connection's own thread before anything else
// uses it, so plain BEGIN/COMMIT/ROLLBACK suffice for its transactions.
class MigrationExecutor {
public:
    virtual ~MigrationExecutor() = default;

    virtual void exec(const QString& sql, const std::vector<SqlValue>& binds = {}) = 0;
    virtual SqlRows query(const QString& sql, const std::vector<SqlValue>& binds = {}) = 0;

    virtual void begin() { exec(QStringLiteral("BEGIN IMMEDIATE;")); }
    virtual void commit() { exec(QStringLiteral("COMMIT;")); }
    virtual void rollback() { exec(QStringLiteral("ROLLBACK;")); }

    // The file's schema version, kept in the header field user_version.
    int userVersion();
    // Writes the schema version and reads it back; a write the file did not keep throws.
    void setUserVersion(int version);

    // Whether a connection flag such as foreign_keys is on.
    bool pragmaOn(const char* pragma);
    // For clean-up after a failure, whose own error is the one to report.
    void execIgnoringFailure(const QString& sql) noexcept;
};

}  // namespace dv
