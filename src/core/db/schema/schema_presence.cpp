/*
 * Compares the tables and columns of an open database with the layout of a given version and stops
 * at the first gap. Only names are compared, not types, constraints or column order. Version 1 has
 * no snapshot of its own, so what it should hold is worked out from version 2 by skipping tables
 * and swapping columns.
 */
#include "core/db/schema/schema_presence.h"

#include "core/db/schema/schema_snapshot.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_api.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace dv {
namespace {

// What the step from version 1 reads that version 2 renamed or dropped.
struct VersionOneColumn {
    const char* table;
    const char* v2Column;  // empty: a column only version 1 has
    const char* v1Column;
};
constexpr VersionOneColumn kVersionOneColumns[] = {
    {"properties", "property_type_id", "property_type"},
    {"property_nodes", "node_type_id", "node_type"},
    {"tenants", "", "phone"},
};
constexpr const char* kMadeByStepOne[] = {"property_types", "node_types", "tenant_phones", "emergency_contacts", "attachments"};

// For version 1, properties swaps property_type_id for property_type, while tenants only gains
// phone; the replaced name moves to the end, which only affects which gap is reported first.
QStringList expectedColumns(const TableShape& shape, int version) {
    QStringList columns = shape.columnNames();
    if (version != 1) return columns;
    for (const VersionOneColumn& c : kVersionOneColumns) {
        if (shape.table != QLatin1String(c.table)) continue;
        if (*c.v2Column) columns.removeAll(QString::fromLatin1(c.v2Column));
        columns << QString::fromLatin1(c.v1Column);
    }
    return columns;
}

}  // namespace

QString missingSchemaPart(SqliteConnection& c, const QString& schema, int version) {
    if (version < 1 || version > kCurrentSchemaVersion)
        throw DbException(QStringLiteral("No schema of version %1").arg(version));
    // SchemaSnapshot throws below 2, so version 1 borrows the snapshot of version 2.
    const SchemaSnapshot snapshot(std::max(version, 2));
    for (const TableShape& shape : snapshot.tables()) {
        if (version == 1 && std::any_of(std::begin(kMadeByStepOne), std::end(kMadeByStepOne),
                                        [&](const char* t) { return shape.table == QLatin1String(t); }))
            continue;
        const SqlRows rows =
            c.queryUncached(QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2)"), {shape.table, schema});
        if (rows.empty()) return shape.table;
        QSet<QString> held;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (const auto* name = std::get_if<QString>(&rows.at(i, 0))) held.insert(*name);
        for (const QString& column : expectedColumns(shape, version))
            if (!held.contains(column)) return shape.table + QLatin1Char('.') + column;
    }
    return {};
}

}  // namespace dv
