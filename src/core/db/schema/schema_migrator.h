#pragma once

#include "core/db/schema/schema_snapshot.h"

#include <QString>

#include <utility>
#include <vector>

namespace dv {

class MigrationExecutor;

// The schema changes a version step makes, always to the layouts of the
// step's own snapshot so a step writes the same tables whatever later
// versions define. Runs inside the step's transaction.
class SchemaMigrator {
public:
    // Column name -> SQL expression over the old table, for a rebuild.
    using ColumnExpressions = std::vector<std::pair<QString, QString>>;

    SchemaMigrator(MigrationExecutor& db, const SchemaSnapshot& target) : db_(db), target_(target) {}

    const SchemaSnapshot& target() const { return target_; }

    void createTable(const QString& table);
    void addColumn(const QString& table, const QString& column);
    void createIndex(const QString& createIndexSql);
    // Copies the table into its new layout: every column of the layout is read
    // by name from the old table unless an expression is given for it; old
    // columns the layout lacks are dropped. Indexes, triggers and views on the
    // table are made again afterwards. Foreign-key enforcement must be off.
    void rebuildTable(const QString& table, const ColumnExpressions& expressions = {});
    void exec(const QString& sql);

private:
    MigrationExecutor& db_;
    const SchemaSnapshot& target_;
};

}  // namespace dv
