#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace dv {

// The schema version a new file gets and every opened file ends at.
inline constexpr int kCurrentSchemaVersion = 12;

// One column as it stood at a version: the constraint text is written word
// for word after the type ("NOT NULL DEFAULT 0 CHECK (is_system IN (0, 1))").
struct SnapshotColumn {
    QString name;
    QString sqlType;  // TEXT, INTEGER or REAL
    QString constraint;

    // The column's definition after ADD COLUMN: "salutation" TEXT NULL
    QString definitionSql() const;
    bool operator==(const SnapshotColumn&) const = default;
};

// A frozen table layout. Shapes are numbered; equal layouts share a number
// (node types and expense categories are both shape 4).
struct TableShape {
    int id = -1;
    QString table;
    std::vector<SnapshotColumn> columns;
    QStringList tableConstraints;

    // Throws DbException for a column the shape does not have.
    const SnapshotColumn& column(const QString& name) const;
    bool hasColumn(const QString& name) const;
    QStringList columnNames() const;
    // The same layout under another table name.
    TableShape copyAs(const QString& otherTable) const;
    // CREATE TABLE IF NOT EXISTS "t" (...);
    QString createTableSql() const;
};

// Builds shape n (0 to 35); throws DbException for any other number.
TableShape buildShape(int id);

// The whole schema at one version (2 to 12): its tables in creation order
// and, from version 7 on, the index on the districts' city.
class SchemaSnapshot {
public:
    explicit SchemaSnapshot(int version);  // throws DbException outside 2..12

    int version() const { return version_; }
    const std::vector<TableShape>& tables() const { return tables_; }
    QStringList tableNames() const;
    bool hasTable(const QString& table) const;
    // Throws DbException for a table absent at this version.
    const TableShape& table(const QString& table) const;
    // Empty before version 7.
    QString indexSql() const { return indexSql_; }
    // Every CREATE statement of the version in creation order, the index last.
    QStringList schemaEntities() const;

private:
    int version_;
    std::vector<TableShape> tables_;
    QString indexSql_;
};

inline constexpr char kGeoDistrictsCityIndexSql[] =
    "CREATE INDEX idx_geo_districts_city ON geo_districts (city_id)";

}  // namespace dv
