// The unit-tree operations of PropertiesRepository.
#include "features/properties/data/properties_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/domain/entity_id.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "features/contracts/data/tenancy_sql.h"
#include "features/properties/data/property_write_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace dv {
namespace {

using namespace property_write_rules;

// No status is valid and means "clear it". An empty string is not the same thing and is refused.
bool validManualStatus(const std::optional<QString>& status) {
    return !status || *status == QStringLiteral("maintenance") || *status == QStringLiteral("unavailable");
}

// The node and all its live descendants, the node itself first.
QStringList subtreeOf(DbSession& s, const QString& nodeId) {
    // The walk starts from the given id without checking that it exists, so the caller has to. It
    // stops at deleted nodes: with A over a deleted B over a live C, only A is returned. UNION
    // instead of UNION ALL drops ids already found, so even a loop of parents would come to an
    // end.
    const SqlRows rows = s.select(QStringLiteral("WITH RECURSIVE subtree(id) AS (SELECT ?1 "
                                                 "UNION SELECT n.id FROM property_nodes n JOIN subtree ON n.parent_id = subtree.id "
                                                 "WHERE n.deleted_at IS NULL) SELECT id FROM subtree"),
                                  {nodeId});
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) ids << std::get<QString>(rows.at(i, 0));
    return ids;
}

QString jsonArrayOf(const QStringList& ids) {
    // Packs the ids into one text such as ["a","b"], which SQL unpacks with json_each. A subtree
    // of any size then needs a single bound parameter and the same statement.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

}  // namespace

QFuture<Result<QString>> PropertiesRepository::addNode(const QString& propertyId, const std::optional<QString>& parentId,
                                                       const QString& nodeTypeId, const QString& name,
                                                       bool isRentable) const {
    if (name.trimmed().isEmpty()) return ready<QString>(requiredName());
    const PropertyNodesTable* nodes = &db_.tables().propertyNodes();
    return db_.transaction<QString>([=](DbSession& s) -> Result<QString> {
        const std::int64_t now = s.clock().nowMs();
        const QString id = newEntityId();
        // Without a parent the node becomes a root of the property's tree. No sort order is given
        // here, unlike in createWithPreset, which numbers its floors and apartments.
        s.insert(*nodes, PropertyNodesCompanion::insert(id, now, now, propertyId, nodeTypeId, name.trimmed(),
                                                        {.parentId = Slot<QString>(parentId), .isRentable = isRentable}));
        s.journal(id, kNodes, QStringLiteral("I"));
        return id;
    });
}

QFuture<VoidResult> PropertiesRepository::updateNode(const NodeEdit& e) const {
    if (e.name.trimmed().isEmpty()) return ready<Unit>(requiredName());
    // Checked before the job is queued, so a wrong status costs no transaction.
    if (!validManualStatus(e.manualStatus))
        return ready<Unit>(ValidationFailure::of(QStringLiteral("manualStatus"), QStringLiteral("invalidValue")));
    const PropertyNodesTable* nodes = &db_.tables().propertyNodes();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // As in editProperty, the edit replaces the whole set of listed columns: an area, rent or
        // status of none clears the stored one. Use renameNode or setRentable to change one thing
        // and leave the rest alone.
        const std::int64_t changed =
            s.update(*nodes,
                     PropertyNodesCompanion{.updatedAt = s.clock().nowMs(),
                                            .name = e.name.trimmed(),
                                            .code = trimmedOrNull(e.code),
                                            .areaSqm = Slot<double>(e.areaSqm),
                                            .defaultRentMinor = Slot<std::int64_t>(e.defaultRentMinor),
                                            .manualStatus = Slot<QString>(e.manualStatus),
                                            .notes = trimmedOrNull(e.notes)},
                     QStringLiteral("id = ?1"), {e.nodeId});
        if (changed == 0) return NotFoundFailure{kNodes, e.nodeId};
        // A cleared status leaves its key out.
        const QString name = e.name.trimmed();
        // The code, area, rent and notes are written but not journalled.
        s.journal(e.nodeId, kNodes, QStringLiteral("U"),
                  e.manualStatus ? JournalChanges{{QStringLiteral("name"), name}, {QStringLiteral("manual_status"), *e.manualStatus}}
                                 : JournalChanges{{QStringLiteral("name"), name}});
        return Unit{};
    });
}

QFuture<VoidResult> PropertiesRepository::renameNode(const QString& nodeId, const QString& name) const {
    if (name.trimmed().isEmpty()) return ready<Unit>(requiredName());
    const PropertyNodesTable* nodes = &db_.tables().propertyNodes();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        const QString trimmed = name.trimmed();
        // Only the columns named here are written, so the code, status and notes of the node stay
        // as they are.
        const std::int64_t changed = s.update(*nodes, PropertyNodesCompanion{.updatedAt = s.clock().nowMs(), .name = trimmed},
                                              QStringLiteral("id = ?1"), {nodeId});
        if (changed == 0) return NotFoundFailure{kNodes, nodeId};
        s.journal(nodeId, kNodes, QStringLiteral("U"), JournalChanges{{QStringLiteral("name"), trimmed}});
        return Unit{};
    });
}

QFuture<VoidResult> PropertiesRepository::setRentable(const QString& nodeId, bool isRentable) const {
    const PropertyNodesTable* nodes = &db_.tables().propertyNodes();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // No contract check: a unit under contract may stop being offered.
        const std::int64_t changed =
            s.update(*nodes, PropertyNodesCompanion{.updatedAt = s.clock().nowMs(), .isRentable = isRentable},
                     QStringLiteral("id = ?1"), {nodeId});
        if (changed == 0) return NotFoundFailure{kNodes, nodeId};
        // Written even when the flag already had this value; the entry tells what was asked for,
        // not that something changed.
        s.journal(nodeId, kNodes, QStringLiteral("U"), JournalChanges{{QStringLiteral("is_rentable"), isRentable}});
        return Unit{};
    });
}

// Archiving a node means stamping deleted_at on it and its live descendants, whereas archiving a
// property only sets its status.
QFuture<VoidResult> PropertiesRepository::archiveNode(const QString& nodeId) const {
    const PropertyNodesTable* nodes = &db_.tables().propertyNodes();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // This test is needed because subtreeOf returns the given id even when no such node
        // exists, and the row count of the update below is not looked at. An unknown id would
        // otherwise be journalled as archived.
        if (s.select(QStringLiteral("SELECT 1 FROM property_nodes WHERE id = ?1"), {nodeId}).empty())
            return NotFoundFailure{kNodes, nodeId};
        // Read and written in one transaction: nothing can be added under the subtree in between.
        const QStringList subtree = subtreeOf(s, nodeId);
        // The same list serves the contract check and the update, so exactly the nodes that were
        // checked are archived.
        const QString ids = jsonArrayOf(subtree);
        const SqlRows blocking = s.select(
            QStringLiteral("SELECT c.contract_no FROM contract_units cu JOIN contracts c ON c.id = cu.contract_id "
                           "WHERE cu.node_id IN (SELECT value FROM json_each(?1)) AND cu.deleted_at IS NULL AND ") +
                holdsUnitsFromSql(QStringLiteral("c"), QStringLiteral("?2")) + QStringLiteral(" LIMIT 1"),
            {ids, formatIsoDate(s.clock().today())});
        // The check covers the whole subtree, so a floor cannot be archived while a contract holds
        // one of its live apartments.
        if (!blocking.empty())
            return ConflictFailure{QStringLiteral("unitAlreadyUnderContract"), std::get<QString>(blocking.at(0, 0))};
        const std::int64_t now = s.clock().nowMs();
        s.update(*nodes, PropertyNodesCompanion{.updatedAt = now, .deletedAt = now},
                 QStringLiteral("id IN (SELECT value FROM json_each(?1))"), {ids});
        // One entry on the top node stands for the whole subtree, and the count includes that
        // node: a floor with 3 live apartments gives 4.
        s.journal(nodeId, kNodes, QStringLiteral("D"),
                  JournalChanges{{QStringLiteral("archived_subtree"), static_cast<std::int64_t>(subtree.size())}});
        return Unit{};
    });
}

PropertiesLive<std::vector<PropertyNode>> PropertiesRepository::watchNodes(const QString& propertyId) const {
    // All levels come back in one flat list. Sort order is compared across parents, so the first
    // apartment of every floor sorts beside the first floor; a caller that wants the tree has to
    // rebuild it from the parent ids.
    return db_.watch(select(db_.tables().propertyNodes())
                         .where(QStringLiteral("property_id = ?1 AND deleted_at IS NULL"), {propertyId})
                         .orderBy(QStringLiteral("sort_order ASC"))
                         .orderBy(QStringLiteral("created_at ASC")));
}

// The path is compared as text, so its numbers are padded with zeros: unpadded, "10" would sort
// before "2". This holds for sort orders that are not negative. A child's path begins with its
// parent's, which keeps each subtree together, and rowid settles equal times. The walk descends
// through live nodes only, so a live unit below a deleted node is left out. p.id keeps two
// properties with the same name from mixing their units.
const QString& PropertiesRepository::rentableUnitsSql() {
    // The property's status is not looked at: units of archived properties are offered too.
    // Within a property the units come in the unit tree's order (each level by
    // sort order, then creation, then insertion), so "Apt 2" follows "Apt 1".
    static const QString sql = QStringLiteral(
        "WITH RECURSIVE tree(id, path) AS ("
        "SELECT id, printf('%010d.%015d.%012d', sort_order, created_at, rowid) FROM property_nodes "
        "WHERE parent_id IS NULL AND deleted_at IS NULL "
        "UNION ALL SELECT c.id, tree.path || '/' || printf('%010d.%015d.%012d', c.sort_order, c.created_at, c.rowid) "
        "FROM property_nodes c JOIN tree ON c.parent_id = tree.id WHERE c.deleted_at IS NULL) "
        "SELECT n.*, p.name AS property_name FROM property_nodes n JOIN properties p ON p.id = n.property_id "
        "JOIN tree ON tree.id = n.id WHERE n.deleted_at IS NULL AND n.is_rentable = 1 ORDER BY p.name, p.id, tree.path");
    // Built once and kept for the life of the program, so the returned reference stays valid.
    return sql;
}

PropertiesLive<std::vector<RentableUnit>> PropertiesRepository::watchRentableUnitsWithProperty() const {
    const PropertyNodesTable* nodes = &db_.tables().propertyNodes();
    // The watched tables are listed by hand because the statement is raw text. If rentableUnitsSql
    // starts reading another table, it must be added here, or changes to it would not refresh the
    // list.
    return db_.watch<std::vector<RentableUnit>>(
        {kNodes, kProperties}, [nodes](DbSession& s) -> Result<std::vector<RentableUnit>> {
            // Each row made into its record as it is stepped: the cells of
            // twenty thousand units are never held all at once.
            std::vector<RentableUnit> out;
            // Found by name on the first row and reused for the rest. The column stands after n.*,
            // so its position moves whenever property_nodes gains a column.
            int nameAt = -1;
            // The callbacks capture out and nameAt by reference, so they may only run before this
            // call returns. The second one reserves room for the expected number of units, which
            // spares the vector repeated moves as it grows.
            s.connection().queryEach(
                rentableUnitsSql(), {},
                [&](const SqlRow& row) {
                    if (nameAt < 0) nameAt = row.rows().indexOf(QStringLiteral("property_name"));
                    out.emplace_back(nodes->map(row), std::get<QString>(row.at(nameAt)));
                },
                [&](std::size_t expected) { out.reserve(expected); });
            return out;
        });
}

}  // namespace dv
