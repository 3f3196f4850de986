/*
 * Turns a version number into the tables and index that version has, and into the SQL that creates
 * them. The SchemaSnapshot constructor looks up each table's shape in history(), builds it with
 * buildShape() and keeps a renamed copy; the other members only read that result. Lookups of
 * unknown names throw DbException, and the has functions allow a test first.
 */
#include "core/db/schema/schema_snapshot.h"
#include "core/db/table_api.h"

#include <algorithm>

namespace dv {

namespace {

// Which shape a table has from a version on; tables in creation order.
struct ShapeFrom {
    int version;
    int shape;
};
struct TableHistory {
    const char* table;
    std::vector<ShapeFrom> shapes;  // ascending versions; the table exists from the first
};

// The order matters for creation: each table named in a REFERENCES clause comes before the tables
// that refer to it.
const std::vector<TableHistory>& history() {
    static const std::vector<TableHistory> h = {
        {"organizations", {{2, 0}, {6, 27}}},
        {"number_sequences", {{2, 1}}},
        {"change_log", {{2, 2}}},
        {"property_types", {{2, 3}}},
        {"node_types", {{2, 4}}},
        {"expense_categories", {{4, 4}}},
        {"owners", {{2, 5}}},
        {"properties", {{2, 6}}},
        {"property_nodes", {{2, 7}}},
        {"tenants", {{2, 8}, {8, 30}, {9, 31}}},
        {"tenant_phones", {{2, 9}}},
        {"emergency_contacts", {{2, 10}}},
        {"attachments", {{2, 11}}},
        {"contracts", {{2, 12}, {3, 18}}},
        {"contract_units", {{2, 13}}},
        {"contract_tenants", {{2, 14}}},
        {"installments", {{2, 15}}},
        {"payments", {{2, 16}}},
        {"payment_allocations", {{2, 17}}},
        {"maintenance_tickets", {{4, 19}}},
        {"ticket_events", {{4, 20}}},
        {"expenses", {{4, 21}}},
        {"custom_field_defs", {{4, 22}}},
        {"custom_field_values", {{4, 23}}},
        {"reminder_rules", {{5, 24}}},
        {"notifications", {{5, 25}, {12, 35}}},
        {"app_settings", {{5, 26}}},
        {"geo_cities", {{7, 28}}},
        {"geo_districts", {{7, 29}}},
        {"message_templates", {{10, 32}}},
        {"message_outbox", {{10, 33}}},
        {"automation_rules", {{10, 34}}},
    };
    return h;
}

// The same version in which history() introduces geo_districts, since an index cannot be made
// before its table.
constexpr int kFirstIndexVersion = 7;

}  // namespace

QString SnapshotColumn::definitionSql() const {
    return quoteIdent(name) + QLatin1Char(' ') + sqlType + QLatin1Char(' ') + constraint;
}

const SnapshotColumn& TableShape::column(const QString& name) const {
    for (const SnapshotColumn& c : columns)
        if (c.name == name) return c;
    throw DbException(QStringLiteral("Shape %1 of %2 has no column %3").arg(id).arg(table, name));
}

bool TableShape::hasColumn(const QString& name) const {
    return std::any_of(columns.begin(), columns.end(), [&](const SnapshotColumn& c) { return c.name == name; });
}

QStringList TableShape::columnNames() const {
    QStringList names;
    for (const SnapshotColumn& c : columns) names << c.name;
    return names;
}

// Only the table name changes. The shape number, columns and constraint texts stay as they are,
// which is how shape 4 also serves expense_categories.
TableShape TableShape::copyAs(const QString& otherTable) const {
    TableShape copy = *this;
    copy.table = otherTable;
    return copy;
}

QString TableShape::createTableSql() const {
    QStringList parts;
    for (const SnapshotColumn& c : columns) {
        QString def = quoteIdent(c.name) + QLatin1Char(' ') + c.sqlType;
        if (!c.constraint.isEmpty()) def += QLatin1Char(' ') + c.constraint;
        parts << def;
    }
    // SQLite expects table constraints after all the column definitions.
    parts << tableConstraints;
    // With IF NOT EXISTS, a table that is already there is left alone, even if its layout differs.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);").arg(quoteIdent(table), parts.join(QStringLiteral(", ")));
}

SchemaSnapshot::SchemaSnapshot(int version) : version_(version) {
    if (version < 2 || version > kCurrentSchemaVersion)
        throw DbException(QStringLiteral("No schema snapshot of version %1").arg(version));
    for (const TableHistory& t : history()) {
        int shape = -1;
        // The last entry not above the version wins, hence the ascending order. For tenants,
        // version 7 gives shape 8, version 8 gives 30 and version 12 gives 31. expenses at version
        // 3 matches nothing, stays at -1 and is left out.
        for (const ShapeFrom& s : t.shapes)
            if (s.version <= version) shape = s.shape;
        if (shape >= 0) tables_.push_back(buildShape(shape).copyAs(QString::fromLatin1(t.table)));
    }
    if (version >= kFirstIndexVersion) indexSql_ = QString::fromLatin1(kGeoDistrictsCityIndexSql);
}

QStringList SchemaSnapshot::tableNames() const {
    QStringList names;
    for (const TableShape& t : tables_) names << t.table;
    return names;
}

bool SchemaSnapshot::hasTable(const QString& table) const {
    return std::any_of(tables_.begin(), tables_.end(), [&](const TableShape& t) { return t.table == table; });
}

// The reference points into this snapshot, so it must not outlive it.
const TableShape& SchemaSnapshot::table(const QString& table) const {
    for (const TableShape& t : tables_)
        if (t.table == table) return t;
    throw DbException(QStringLiteral("Schema version %1 has no table %2").arg(version_).arg(table));
}

QStringList SchemaSnapshot::schemaEntities() const {
    QStringList statements;
    for (const TableShape& t : tables_) statements << t.createTableSql();
    if (!indexSql_.isEmpty()) statements << indexSql_;
    return statements;
}

}  // namespace dv
