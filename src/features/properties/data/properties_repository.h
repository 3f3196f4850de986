#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/node_types_table.h"
#include "core/db/tables/owners_table.h"
#include "core/db/tables/properties_table.h"
#include "core/db/tables/property_nodes_table.h"
#include "core/db/tables/property_types_table.h"
#include "core/domain/result.h"
#include "features/properties/domain/property_list_row.h"

#include <QFuture>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

template <typename T>
using PropertiesLive = std::unique_ptr<LiveQuery<T>>;

using PropertyWithOwner = std::pair<Property, Owner>;
using RentableUnit = std::pair<PropertyNode, QString>;  // the node and its property's name

// The one place where properties, their unit trees and their types are
// written, and the source of the live queries about them. Every operation is
// one job on the database worker; writes validate before any SQL, run in one
// transaction with one journal entry per business write and never throw.
// The clock gives "now" of the writes and "today" of the occupancy queries.
class PropertiesRepository {
public:
    PropertiesRepository(AppDatabase& db, const Clock& clock) : db_(db), clock_(clock) {}

    // ---- properties
    // A property with one rentable unit ("nt-unit"); without an owner, the
    // default owner. Gives the new property's id.
    QFuture<Result<QString>> createWithUnit(const QString& propertyName, const QString& propertyTypeId,
                                            const std::optional<QString>& ownerId, const QString& unitName,
                                            std::optional<std::int64_t> defaultRentMinor) const;
    // A building of `floors` floors ("دور i") each with `unitsPerFloor`
    // apartments ("شقة n", code "Fi-Aj"); both between 1 and 200.
    QFuture<Result<QString>> createWithPreset(const QString& propertyName, const QString& propertyTypeId,
                                              const QString& ownerId, int floors, int unitsPerFloor,
                                              std::optional<std::int64_t> defaultRentMinor) const;
    struct PropertyEdit {
        QString id{};
        QString name{};
        QString code{};
        QString propertyTypeId{};
        QString ownerId{};
        std::optional<QString> city{}, district{}, addressNote{};
        std::optional<double> gpsLat{}, gpsLng{};
        std::optional<QString> notes{};
    };
    QFuture<VoidResult> editProperty(const PropertyEdit& edit) const;
    QFuture<VoidResult> archiveProperty(const QString& propertyId) const;
    QFuture<VoidResult> restoreProperty(const QString& propertyId) const;
    QFuture<VoidResult> deleteProperty(const QString& propertyId) const;
    // Live properties, archived included, newest first.
    PropertiesLive<std::vector<Property>> watchAll() const;
    // The property with its owner, deleted or not; none for an unknown id.
    PropertiesLive<std::optional<PropertyWithOwner>> watchOne(const QString& propertyId) const;

    // ---- unit tree
    QFuture<Result<QString>> addNode(const QString& propertyId, const std::optional<QString>& parentId,
                                     const QString& nodeTypeId, const QString& name, bool isRentable) const;
    struct NodeEdit {
        QString nodeId{};
        QString name{};
        QString code{};
        std::optional<double> areaSqm{};
        std::optional<std::int64_t> defaultRentMinor{};
        std::optional<QString> manualStatus{};  // none clears it
        QString notes{};
    };
    QFuture<VoidResult> updateNode(const NodeEdit& edit) const;
    QFuture<VoidResult> renameNode(const QString& nodeId, const QString& name) const;
    QFuture<VoidResult> setRentable(const QString& nodeId, bool isRentable) const;
    // Archives the node and every live node below it, unless one is under an active contract.
    QFuture<VoidResult> archiveNode(const QString& nodeId) const;
    // Live nodes of a property by sort order, then creation.
    PropertiesLive<std::vector<PropertyNode>> watchNodes(const QString& propertyId) const;
    // Every live rentable node with its property's name, by that name.
    PropertiesLive<std::vector<RentableUnit>> watchRentableUnitsWithProperty() const;

    // ---- property and node types
    // The id of the live type named `name` (Arabic or English, trimmed, exact),
    // or of a new one with that Arabic name.
    QFuture<Result<QString>> ensurePropertyType(const QString& name) const;
    QFuture<Result<QString>> ensureNodeType(const QString& name) const;
    PropertiesLive<std::vector<PropertyType>> watchPropertyTypes() const;     // live, for pickers
    PropertiesLive<std::vector<NodeType>> watchNodeTypes() const;
    PropertiesLive<std::vector<PropertyType>> watchPropertyTypesAll() const;  // not deleted, for settings
    PropertiesLive<std::vector<NodeType>> watchNodeTypesAll() const;
    PropertiesLive<QHash<QString, std::int64_t>> watchPropertyTypeUsage() const;
    PropertiesLive<QHash<QString, std::int64_t>> watchNodeTypeUsage() const;
    QFuture<VoidResult> renamePropertyType(const QString& id, const QString& name) const;
    QFuture<VoidResult> renameNodeType(const QString& id, const QString& name) const;
    QFuture<VoidResult> archivePropertyType(const QString& id) const;
    QFuture<VoidResult> archiveNodeType(const QString& id) const;
    QFuture<VoidResult> unarchivePropertyType(const QString& id) const;
    QFuture<VoidResult> unarchiveNodeType(const QString& id) const;
    // True when deleted; false for a system type, an unknown id or a type in use.
    QFuture<Result<bool>> deletePropertyType(const QString& id) const;
    QFuture<Result<bool>> deleteNodeType(const QString& id) const;

    // ---- occupancy and list rows ("today" is bound when the query is set up and when the date moves)
    PropertiesLive<QSet<QString>> watchOccupiedNodeIds(const QString& propertyId) const;
    PropertiesLive<std::vector<PropertyListRow>> watchListRows() const;

    // The statements of the list rows (today bound as ?1) and of the rentable
    // units; benchmarks run them raw beside the typed layer.
    static const QString& listRowsSql();
    static const QString& rentableUnitsSql();

private:
    QString todayIso() const;

    AppDatabase& db_;
    const Clock& clock_;
};

}  // namespace dv
