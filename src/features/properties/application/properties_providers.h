#pragma once

#include "features/properties/application/property_occupancy.h"
#include "features/properties/data/properties_repository.h"

#include <QHash>

#include <memory>

namespace dv {

template <typename T>
using SharedLive = std::shared_ptr<LiveQuery<T>>;

// The shared live values of the properties section, by what they show. A
// plain stream is shared by everyone who holds it and made anew after the
// last holder lets go; a family entry (one per property id) lives, with its
// live query, for the rest of the run. Other sections read the properties
// and the rentable units from here.
class PropertiesProviders {
public:
    explicit PropertiesProviders(const PropertiesRepository& repository) : repo_(repository) {}

    const PropertiesRepository& propertiesRepositoryProvider() const { return repo_; }

    SharedLive<std::vector<Property>> propertiesStreamProvider();
    SharedLive<std::vector<RentableUnit>> rentableUnitsStreamProvider();
    SharedLive<std::vector<PropertyListRow>> propertyListRowsProvider();
    SharedLive<std::vector<PropertyType>> propertyTypesStreamProvider();
    SharedLive<std::vector<NodeType>> nodeTypesStreamProvider();
    SharedLive<std::vector<PropertyType>> propertyTypesSettingsProvider();
    SharedLive<std::vector<NodeType>> nodeTypesSettingsProvider();
    SharedLive<QHash<QString, std::int64_t>> propertyTypeUsageProvider();
    SharedLive<QHash<QString, std::int64_t>> nodeTypeUsageProvider();

    SharedLive<std::optional<PropertyWithOwner>> propertyDetailProvider(const QString& propertyId);
    SharedLive<std::vector<PropertyNode>> propertyNodesProvider(const QString& propertyId);
    SharedLive<QSet<QString>> occupiedNodeIdsProvider(const QString& propertyId);
    std::shared_ptr<PropertyOccupancy> propertyOccupancyProvider(const QString& propertyId);

private:
    const PropertiesRepository& repo_;

    std::weak_ptr<LiveQuery<std::vector<Property>>> properties_;
    std::weak_ptr<LiveQuery<std::vector<RentableUnit>>> rentableUnits_;
    std::weak_ptr<LiveQuery<std::vector<PropertyListRow>>> listRows_;
    std::weak_ptr<LiveQuery<std::vector<PropertyType>>> propertyTypes_, propertyTypesAll_;
    std::weak_ptr<LiveQuery<std::vector<NodeType>>> nodeTypes_, nodeTypesAll_;
    std::weak_ptr<LiveQuery<QHash<QString, std::int64_t>>> propertyTypeUsage_, nodeTypeUsage_;

    QHash<QString, SharedLive<std::optional<PropertyWithOwner>>> details_;
    QHash<QString, SharedLive<std::vector<PropertyNode>>> nodes_;
    QHash<QString, SharedLive<QSet<QString>>> occupied_;
    QHash<QString, std::shared_ptr<PropertyOccupancy>> occupancy_;
};

}  // namespace dv
