/*
 * Pins down the schema that SchemaSnapshot records for each version from 2 to 12: which tables it
 * has and in what order, their columns and constraints, and the exact SQL written from them. A
 * snapshot is asked for a table by name and returns its shape, whose number stays the same across
 * versions until the table changes. The migration steps build tables from these layouts, so a
 * change to an old one would alter how existing files are upgraded.
 */
#include "core/db/schema/schema_snapshot.h"
#include "core/db/table_api.h"

#include <gtest/gtest.h>

using namespace dv;

TEST(SchemaSnapshot, EachVersionHoldsItsTablesInCreationOrderAndTheIndexFromSeven) {
    const struct {
        int version;
        int tables;
        QString last;
    } cases[] = {{2, 18, "payment_allocations"}, {3, 18, "payment_allocations"}, {4, 24, "custom_field_values"},
                 {5, 27, "app_settings"},        {6, 27, "app_settings"},        {7, 29, "geo_districts"},
                 {8, 29, "geo_districts"},       {9, 29, "geo_districts"},       {10, 32, "automation_rules"},
                 {11, 32, "automation_rules"}, {12, 32, "automation_rules"}};
    for (const auto& c : cases) {
        const SchemaSnapshot s(c.version);
        EXPECT_EQ(s.tables().size(), std::size_t(c.tables)) << c.version;
        EXPECT_EQ(s.tableNames().first(), "organizations") << c.version;
        EXPECT_EQ(s.tableNames().last(), c.last) << c.version;
        EXPECT_EQ(s.indexSql().isEmpty(), c.version < 7) << c.version;
        const QStringList entities = s.schemaEntities();
        // Version 7 gives 29 tables and one index, so 30 entries, with the index last because it
        // needs its table to exist. Version 6 gives just its 27 tables.
        EXPECT_EQ(entities.size(), c.tables + (c.version >= 7 ? 1 : 0));
        if (c.version >= 7) {
            EXPECT_EQ(entities.last(), "CREATE INDEX idx_geo_districts_city ON geo_districts (city_id)");
        }
    }
    // The versions just outside the recorded range are refused. Adding a schema version moves the
    // upper end, so the 13 here and the cases above have to change with it.
    EXPECT_THROW(SchemaSnapshot(1), DbException);
    EXPECT_THROW(SchemaSnapshot(13), DbException);
}

// A table's layout at any version is its current layout without the columns
// added after that version, so every step writes what a new file gets.
TEST(SchemaSnapshot, OlderLayoutsAreTheCurrentOnesWithoutLaterColumns) {
    const SchemaSnapshot current(10);
    const std::map<QString, std::vector<std::pair<int, QStringList>>> added = {
        {"contracts", {{3, {"deposit_withheld_minor", "deposit_withheld_reason", "deposit_refunded_minor"}}}},
        {"organizations", {{6, {"color_accent", "logo_attachment_id"}}}},
        {"tenants", {{8, {"salutation"}}, {9, {"archived_at"}}}},
    };
    for (int v = 2; v <= 9; ++v) {
        const SchemaSnapshot snapshot(v);
        for (const TableShape& old : snapshot.tables()) {
            // A copy, so that erasing columns below leaves the reference layout whole for the next
            // version. At version 8, for example, tenants keeps salutation, added in 8, and loses
            // archived_at, added in 9.
            TableShape expected = current.table(old.table);
            if (auto it = added.find(old.table); it != added.end())
                for (const auto& [since, columns] : it->second)
                    if (v < since)
                        std::erase_if(expected.columns, [&](const SnapshotColumn& c) { return columns.contains(c.name); });
            EXPECT_EQ(old.columns, expected.columns) << old.table.toStdString() << " at " << v;
            EXPECT_EQ(old.tableConstraints, expected.tableConstraints) << old.table.toStdString();
        }
    }
}

TEST(SchemaSnapshot, StatementsAndColumnDefinitionsAreWrittenWordForWord) {
    const SchemaSnapshot s(10);
    // The comparison is exact down to the quotes: this table's key is quoted inside PRIMARY KEY,
    // while reminder_rules has a bare id there. Making the two alike would fail the test.
    EXPECT_EQ(s.table("app_settings").createTableSql(),
              "CREATE TABLE IF NOT EXISTS \"app_settings\" (\"key\" TEXT NOT NULL, \"value\" TEXT NOT NULL, "
              "PRIMARY KEY(\"key\"));");
    EXPECT_EQ(s.table("reminder_rules").createTableSql(),
              "CREATE TABLE IF NOT EXISTS \"reminder_rules\" (\"id\" TEXT NOT NULL, \"created_at\" INTEGER NOT NULL, "
              "\"updated_at\" INTEGER NOT NULL, \"deleted_at\" INTEGER NULL, \"rule_key\" TEXT NOT NULL, "
              "\"enabled\" INTEGER NOT NULL DEFAULT 1 CHECK (enabled IN (0, 1)), \"lead_days\" TEXT NOT NULL, "
              "PRIMARY KEY(id), UNIQUE(rule_key));");
    EXPECT_EQ(s.table("tenants").column("salutation").definitionSql(), "\"salutation\" TEXT NULL");
    // SQLite accepts AUTOINCREMENT only in the column's own definition, so this table declares its
    // primary key there and has no table constraints.
    EXPECT_EQ(s.table("change_log").column("seq").constraint, "NOT NULL PRIMARY KEY AUTOINCREMENT");
    EXPECT_TRUE(s.table("change_log").tableConstraints.isEmpty());
    // Two columns named enabled differ in their default, 0 here and 1 in message_templates, so
    // they can't share one definition.
    EXPECT_EQ(s.table("automation_rules").column("enabled").constraint,
              "NOT NULL DEFAULT 0 CHECK (enabled IN (0, 1))");
    EXPECT_EQ(s.table("message_templates").column("enabled").constraint,
              "NOT NULL DEFAULT 1 CHECK (enabled IN (0, 1))");

    // Both tables have the same columns and so share shape 4. The table's name is not part of the
    // shape's number, and each must still write its own name into its SQL.
    const TableShape& nodeTypes = s.table("node_types");
    const TableShape& categories = s.table("expense_categories");
    EXPECT_EQ(nodeTypes.id, 4);
    EXPECT_EQ(categories.id, 4);
    EXPECT_EQ(nodeTypes.columns, categories.columns);
    EXPECT_TRUE(categories.createTableSql().startsWith("CREATE TABLE IF NOT EXISTS \"expense_categories\" ("));

    // phone belongs to version 1 and is gone from later layouts, and expenses first appears in
    // version 4. Asking for either throws instead of returning an empty result.
    EXPECT_THROW(s.table("tenants").column("phone"), DbException);
    EXPECT_THROW(SchemaSnapshot(3).table("expenses"), DbException);
    EXPECT_THROW(buildShape(36), DbException);
}

TEST(SchemaSnapshot, NumberedShapesMatchTheirVersions) {
    // A shape's number is not a version: contracts goes from 12 to 18 at version 3, and tenants
    // from 8 to 30 to 31 at versions 8 and 9. Where a table doesn't change, as with organizations
    // from 2 to 5, the number must stay the same.
    const struct {
        int version;
        const char* table;
        int shape;
    } cases[] = {{2, "organizations", 0},  {5, "organizations", 0}, {6, "organizations", 27}, {2, "contracts", 12},
                 {3, "contracts", 18},     {7, "tenants", 8},       {8, "tenants", 30},       {9, "tenants", 31},
                 {10, "tenants", 31},      {4, "expense_categories", 4}, {11, "notifications", 25},
                 {12, "notifications", 35}};
    for (const auto& c : cases) EXPECT_EQ(SchemaSnapshot(c.version).table(c.table).id, c.shape) << c.table << c.version;
}
