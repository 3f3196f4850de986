// The property-type and node-type operations of PropertiesRepository. The two
// families differ only in their table and in the table that refers to them.
#include "features/properties/data/properties_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/domain/entity_id.h"
#include "core/time/clock.h"

namespace dv {
namespace {

// What the shared templates need to know about one family. D supplies the Row and Companion types,
// while the strings are spliced into SQL as identifiers or written to the journal. Jobs copy the
// whole struct, but the table is a plain pointer into the database's tables and must stay valid
// until they have run.
template <typename D>
struct TypeFamily {
    const D* table;
    QString name;        // property_types / node_types
    QString usedBy;      // the table whose rows carry the type
    QString usedByColumn;
};

// A property type is in use through properties.property_type_id.
TypeFamily<PropertyTypesTable> propertyTypes(const AppDatabaseTables& t) {
    return {&t.propertyTypes(), QStringLiteral("property_types"), QStringLiteral("properties"),
            QStringLiteral("property_type_id")};
}
// A node type is in use through property_nodes.node_type_id.
TypeFamily<NodeTypesTable> nodeTypes(const AppDatabaseTables& t) {
    return {&t.nodeTypes(), QStringLiteral("node_types"), QStringLiteral("property_nodes"), QStringLiteral("node_type_id")};
}

// Returns the id of an existing type that bears the name, or inserts one. Spaces at the ends are
// ignored on both sides but case counts: " Villa " finds "Villa", while "villa" becomes a new
// type. Archived and deleted types are not considered, so their names can be taken again by a new
// row.
template <typename D>
QFuture<Result<QString>> ensureType(AppDatabase& db, const TypeFamily<D>& f, const QString& name) {
    const QString wanted = name.trimmed();
    // One job reads and inserts, so two ensures of one new name cannot both insert.
    return db.transaction<QString>([f, wanted](DbSession& s) -> Result<QString> {
        const auto live = s.get(select(*f.table).where(QStringLiteral("deleted_at IS NULL AND archived_at IS NULL")));
        for (const auto& type : live)
            if (type.nameAr.trimmed() == wanted || type.nameEn.value_or(QString()).trimmed() == wanted) return type.id;
        // One clock reading fills both timestamps, so they are equal on a fresh row.
        const std::int64_t now = s.clock().nowMs();
        const QString id = newEntityId();
        s.insert(*f.table, D::Companion::insert(id, now, now, wanted));
        // The journal entry belongs to the same transaction as the insert, so neither is stored
        // without the other. A match found above returns earlier and leaves no entry.
        s.journal(id, f.name, QStringLiteral("I"));
        return id;
    });
}

// With liveOnly set, archived types are left out and the oldest come first. Otherwise they are
// kept, and is_system DESC puts the system types (1) ahead of the rest (0), oldest first within
// each group.
template <typename D>
PropertiesLive<std::vector<typename D::Row>> watchTypes(AppDatabase& db, const TypeFamily<D>& f, bool liveOnly) {
    if (liveOnly)
        return db.watch(select(*f.table)
                            .where(QStringLiteral("deleted_at IS NULL AND archived_at IS NULL"))
                            .orderBy(QStringLiteral("created_at ASC")));
    return db.watch(select(*f.table)
                        .where(QStringLiteral("deleted_at IS NULL"))
                        .orderBy(QStringLiteral("is_system DESC"))
                        .orderBy(QStringLiteral("created_at ASC")));
}

// Maps a type id to the number of undeleted rows that carry it. A type nobody uses forms no group
// and is absent from the hash, so a reader has to take a missing id as 0.
template <typename D>
PropertiesLive<QHash<QString, std::int64_t>> watchUsage(AppDatabase& db, const TypeFamily<D>& f) {
    // For property types this counts the rows of properties grouped by property_type_id. The
    // two-argument arg() fills both uses of %2 in one pass.
    const QString sql = QStringLiteral("SELECT %2, COUNT(*) FROM %1 WHERE deleted_at IS NULL GROUP BY %2")
                            .arg(quoteIdent(f.usedBy), quoteIdent(f.usedByColumn));
    return db.watch<QHash<QString, std::int64_t>>({f.usedBy}, [sql](DbSession& s) -> Result<QHash<QString, std::int64_t>> {
        const SqlRows rows = s.select(sql);
        QHash<QString, std::int64_t> usage;
        for (std::size_t i = 0; i < rows.size(); ++i)
            usage.insert(std::get<QString>(rows.at(i, 0)), std::get<std::int64_t>(rows.at(i, 1)));
        return usage;
    });
}

// One update of a type row and its journal entry; unknown ids write nothing.
template <typename D>
QFuture<VoidResult> updateType(AppDatabase& db, const TypeFamily<D>& f, const QString& id,
                               std::function<typename D::Companion(std::int64_t now)> change) {
    // The change is built inside the job, so its timestamp is the time of the write and not of the
    // call.
    return db.transaction<Unit>([f, id, change](DbSession& s) -> VoidResult {
        // The update reports how many rows it touched. Zero means the id is unknown, and returning
        // here keeps the journal free of an entry for a change that did not happen.
        if (s.update(*f.table, change(s.clock().nowMs()), QStringLiteral("id = ?1"), {id}) == 0)
            return NotFoundFailure{f.name, id};
        s.journal(id, f.name, QStringLiteral("U"));
        return Unit{};
    });
}

// Marks a type as deleted and keeps its row. The result is false, with nothing written, when the
// id is unknown, the type is a system one or a live row still carries it. With three live and two
// deleted properties of a type the count is 3 and the call is refused; once those three are
// deleted it is 0 and the call goes through.
template <typename D>
QFuture<Result<bool>> deleteType(AppDatabase& db, const TypeFamily<D>& f, const QString& id) {
    // Counts by the same rule as watchUsage, so a type listed there with a count is refused here.
    const QString usage = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE deleted_at IS NULL AND %2 = ?1")
                              .arg(quoteIdent(f.usedBy), quoteIdent(f.usedByColumn));
    return db.transaction<bool>([f, id, usage](DbSession& s) -> Result<bool> {
        // Lookup, usage count and write share one transaction, so the answer still holds when the
        // row is marked.
        const auto type = s.getSingleOrNull(select(*f.table).where(QStringLiteral("id = ?1"), {id}));
        if (!type || type->isSystem) return false;
        if (std::get<std::int64_t>(s.select(usage, {id}).at(0, 0)) > 0) return false;
        const std::int64_t now = s.clock().nowMs();
        // Just the two timestamps are set; the columns left unset keep their stored values.
        typename D::Companion row;
        row.updatedAt = now;
        row.deletedAt = now;
        s.update(*f.table, row, QStringLiteral("id = ?1"), {id});
        s.journal(id, f.name, QStringLiteral("D"));
        return true;
    });
}

template <typename C>
C renamed(std::int64_t now, const QString& name) {
    C row;
    row.updatedAt = now;
    row.nameAr = name.trimmed();  // the English name stays
    return row;
}

// An unset slot leaves its column alone, so unarchiving has to write an explicit null. Leaving
// archivedAt unset would update the row and keep it archived.
template <typename C>
C archived(std::int64_t now, bool archive) {
    C row;
    row.updatedAt = now;
    row.archivedAt = archive ? Slot<std::int64_t>::of(now) : Slot<std::int64_t>::null();
    return row;
}

}  // namespace

// The public methods from here on pick a family and pass it to the shared template, so a rule
// changed above changes for property types and node types alike.
QFuture<Result<QString>> PropertiesRepository::ensurePropertyType(const QString& name) const {
    return ensureType(db_, propertyTypes(db_.tables()), name);
}
QFuture<Result<QString>> PropertiesRepository::ensureNodeType(const QString& name) const {
    return ensureType(db_, nodeTypes(db_.tables()), name);
}

// Archived types are missing here; watchPropertyTypesAll includes them.
PropertiesLive<std::vector<PropertyType>> PropertiesRepository::watchPropertyTypes() const {
    return watchTypes(db_, propertyTypes(db_.tables()), true);
}
PropertiesLive<std::vector<NodeType>> PropertiesRepository::watchNodeTypes() const {
    return watchTypes(db_, nodeTypes(db_.tables()), true);
}
PropertiesLive<std::vector<PropertyType>> PropertiesRepository::watchPropertyTypesAll() const {
    return watchTypes(db_, propertyTypes(db_.tables()), false);
}
PropertiesLive<std::vector<NodeType>> PropertiesRepository::watchNodeTypesAll() const {
    return watchTypes(db_, nodeTypes(db_.tables()), false);
}
PropertiesLive<QHash<QString, std::int64_t>> PropertiesRepository::watchPropertyTypeUsage() const {
    return watchUsage(db_, propertyTypes(db_.tables()));
}
PropertiesLive<QHash<QString, std::int64_t>> PropertiesRepository::watchNodeTypeUsage() const {
    return watchUsage(db_, nodeTypes(db_.tables()));
}

// The name is captured by value because the change runs later, inside the job.
QFuture<VoidResult> PropertiesRepository::renamePropertyType(const QString& id, const QString& name) const {
    return updateType<PropertyTypesTable>(db_, propertyTypes(db_.tables()), id,
                                          [name](std::int64_t now) { return renamed<PropertyTypesCompanion>(now, name); });
}
QFuture<VoidResult> PropertiesRepository::renameNodeType(const QString& id, const QString& name) const {
    return updateType<NodeTypesTable>(db_, nodeTypes(db_.tables()), id,
                                      [name](std::int64_t now) { return renamed<NodeTypesCompanion>(now, name); });
}
// The type leaves watchPropertyTypes but stays in watchPropertyTypesAll, and properties that carry
// it are not touched. Archiving it again renews the timestamp.
QFuture<VoidResult> PropertiesRepository::archivePropertyType(const QString& id) const {
    return updateType<PropertyTypesTable>(db_, propertyTypes(db_.tables()), id,
                                          [](std::int64_t now) { return archived<PropertyTypesCompanion>(now, true); });
}
QFuture<VoidResult> PropertiesRepository::archiveNodeType(const QString& id) const {
    return updateType<NodeTypesTable>(db_, nodeTypes(db_.tables()), id,
                                      [](std::int64_t now) { return archived<NodeTypesCompanion>(now, true); });
}
QFuture<VoidResult> PropertiesRepository::unarchivePropertyType(const QString& id) const {
    return updateType<PropertyTypesTable>(db_, propertyTypes(db_.tables()), id,
                                          [](std::int64_t now) { return archived<PropertyTypesCompanion>(now, false); });
}
QFuture<VoidResult> PropertiesRepository::unarchiveNodeType(const QString& id) const {
    return updateType<NodeTypesTable>(db_, nodeTypes(db_.tables()), id,
                                      [](std::int64_t now) { return archived<NodeTypesCompanion>(now, false); });
}
// A refusal is an ordinary false result and not a failure, so callers have to look at the value.
QFuture<Result<bool>> PropertiesRepository::deletePropertyType(const QString& id) const {
    return deleteType(db_, propertyTypes(db_.tables()), id);
}
QFuture<Result<bool>> PropertiesRepository::deleteNodeType(const QString& id) const {
    return deleteType(db_, nodeTypes(db_.tables()), id);
}

}  // namespace dv
