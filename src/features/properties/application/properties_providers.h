#pragma once

#include "features/properties/application/property_occupancy.h"
#include "features/properties/data/properties_repository.h"

#include <QHash>

#include <memory>

namespace dv {

template <typename T>
using PropertiesShared = std::shared_ptr<LiveQuery<T>>;

// The shared live values of the properties section, by what they show. A
// plain stream is shared by everyone who holds it and made anew after the
// last holder lets go; a family entry (one per property id) lives, with its
// live query, for the rest of the run. Other sections read the properties
// and the rentable units from here.
class PropertiesProviders {
public:
    explicit PropertiesProviders(const PropertiesRepository& repository) : repo_(repository) {}

    const PropertiesRepository& propertiesRepositoryProvider() const { return repo_; }

    PropertiesShared<std::vector<Property>> propertiesStreamProvider();
    PropertiesShared<std::vector<RentableUnit>> rentableUnitsStreamProvider();
    PropertiesShared<std::vector<PropertyListRow>> propertyListRowsProvider();
    PropertiesShared<std::vector<PropertyType>> propertyTypesStreamProvider();
    PropertiesShared<std::vector<NodeType>> nodeTypesStreamProvider();
    PropertiesShared<std::vector<PropertyType>> propertyTypesSettingsProvider();
    PropertiesShared<std::vector<NodeType>> nodeTypesSettingsProvider();
    PropertiesShared<QHash<QString, std::int64_t>> propertyTypeUsageProvider();
    PropertiesShared<QHash<QString, std::int64_t>> nodeTypeUsageProvider();

    PropertiesShared<std::optional<PropertyWithOwner>> propertyDetailProvider(const QString& propertyId);
    PropertiesShared<std::vector<PropertyNode>> propertyNodesProvider(const QString& propertyId);
    PropertiesShared<QSet<QString>> occupiedNodeIdsProvider(const QString& propertyId);
    std::shared_ptr<PropertyOccupancy> propertyOccupancyProvider(const QString& propertyId);

private:
    const PropertiesRepository& repo_;

    std::weak_ptr<LiveQuery<std::vector<Property>>> properties_;
    std::weak_ptr<LiveQuery<std::vector<RentableUnit>>> rentableUnits_;
    std::weak_ptr<LiveQuery<std::vector<PropertyListRow>>> listRows_;
    std::weak_ptr<LiveQuery<std::vector<PropertyType>>> propertyTypes_, propertyTypesAll_;
    std::weak_ptr<LiveQuery<std::vector<NodeType>>> nodeTypes_, nodeTypesAll_;
    std::weak_ptr<LiveQuery<QHash<QString, std::int64_t>>> propertyTypeUsage_, nodeTypeUsage_;

    QHash<QString, PropertiesShared<std::optional<PropertyWithOwner>>> details_;
    QHash<QString, PropertiesShared<std::vector<PropertyNode>>> nodes_;
    QHash<QString, PropertiesShared<QSet<QString>>> occupied_;
    QHash<QString, std::shared_ptr<PropertyOccupancy>> occupancy_;
};

}  // namespace dv
